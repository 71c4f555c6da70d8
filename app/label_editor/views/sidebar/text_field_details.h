#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class Barcode1DController;
class CheckboxRow;
class CoalescedRefresh;
class LabelEditorDropDown;
class LabelEditorTextFieldDropDown;
class ListHolders;
class QLabel;
class QVBoxLayout;
class WidgetSpecificController;

namespace ui_widgets {
class TextModel;
}

// The human-readable text section of a linear code's panel: whether the text shows,
// and while it does its family, size, alignment, vertical offset, reverse printing and
// place above the bars. Family, size and reverse reach the whole selection through the
// editor; the rest changes this code only. It follows the code in place: rows show and
// hide, and a list is made anew when its shown value changed and none is open.
class TextFieldDetails : public QWidget {
  Q_OBJECT

 public:
  TextFieldDetails(Barcode1DController *controller, bool showTextAlign, bool showTextAboveBarcode,
                   ui_widgets::TextModel *offsetTextController,
                   std::function<void(double)> onVerticalOffsetChanged, QWidget *parent = nullptr);
  ~TextFieldDetails() override;

  // The section of a linear code with the flags of its kind (the EAN and UPC family
  // and ISBN have no alignment and no text above); none for any other element.
  static TextFieldDetails *forElement(WidgetSpecificController &element);

  static constexpr qreal ListWidth = 201;
  static constexpr qreal ListHeight = 28;

  static const QStringList &fontSizes();
  static const QStringList &verticalOffsets();
  // The offset field's edit rule: an optional minus, digits, one point and at most one
  // decimal; an edit that leaves that shape is refused and the text before it stays.
  static QString filterOffset(const QString &oldText, const QString &nextText);

  QLabel *title() const { return _title; }
  CheckboxRow *showTextRow() const { return _showText; }
  LabelEditorTextFieldDropDown *familyField() const { return _family; }
  LabelEditorDropDown *fontSizeList() const;
  // Null without alignment.
  LabelEditorDropDown *alignmentList() const;
  LabelEditorDropDown *offsetList() const;
  CheckboxRow *reverseRow() const { return _reverse; }
  // Null without the text-above row.
  CheckboxRow *textAboveRow() const { return _textAbove; }
  // Whether rows 3 to 9 are part of the section now.
  bool detailsShown() const;

  void submitFamily(const QString &typed);
  void submitFontSize(const QString &typed);
  void submitOffset(const QString &typed);

  void refresh();

 private:
  void rebuildLists();
  QString listsKey() const;

  QPointer<Barcode1DController> _code;
  bool _showTextAlign;
  bool _showTextAboveBarcode;
  QPointer<ui_widgets::TextModel> _offsetText;
  std::function<void(double)> _onVerticalOffsetChanged;
  QLabel *_title = nullptr;
  CheckboxRow *_showText = nullptr;
  QWidget *_details = nullptr;
  LabelEditorTextFieldDropDown *_family = nullptr;
  // Size, alignment, offset.
  std::unique_ptr<ListHolders> _lists;
  CheckboxRow *_reverse = nullptr;
  CheckboxRow *_textAbove = nullptr;
  QString _shownKey;
  CoalescedRefresh *_refresh = nullptr;
};
