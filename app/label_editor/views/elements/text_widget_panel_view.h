#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class CheckboxRow;
class CoalescedRefresh;
class ExpandFromCenterCheckbox;
class LabelEditorDropDown;
class LabelEditorTextFieldDropDown;
class ListHolders;
class QVBoxLayout;
class TextWidgetController;
class WidgetSpecificController;

namespace ui_widgets {
class TooltipHover;
}

// One style toggle of the text panel: a 28 x 28 button with corners of radius 2 and a
// thin border around a 12 x 12 icon; lighter with a white icon while on, darker with a
// grey one while off. A click runs its action; the owner sets the new state.
class TextStyleWidget : public QWidget {
  Q_OBJECT

 public:
  TextStyleWidget(QString icon, QString tooltip, bool on, std::function<void()> action,
                  QWidget *parent = nullptr);

  static constexpr int Side = 28;
  static constexpr int IconSide = 12;
  static constexpr qreal Radius = 2;

  void setOn(bool on);
  bool isOn() const { return _on; }
  const QString &icon() const { return _icon; }
  const QString &tooltip() const { return _tooltip; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString _icon;
  QString _tooltip;
  bool _on;
  std::function<void()> _action;
  ui_widgets::TooltipHover *_tip = nullptr;
};

// The text element's own settings under its section title: font family, font size,
// letter spacing, line spacing (multi-line), aspect ratio (single-line, upright), the
// reverse, multi-line, sideways and expand-from-centre rows and the five style
// buttons. Style, size, family and reverse reach the whole selection through the
// editor; the layout settings change this text only. It follows the text: rows show
// and hide in place, and a list is made anew when its shown value changed, never
// while one is open (the family field is never rebuilt, so typing in it survives).
class TextWidgetSettingsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TextWidgetSettingsPanel(TextWidgetController *text, QWidget *parent = nullptr);
  ~TextWidgetSettingsPanel() override;

  enum Style { bold, italic, underline, overline, strikethrough };

  LabelEditorTextFieldDropDown *familyField() const { return _family; }
  LabelEditorDropDown *fontSizeList() const;
  LabelEditorDropDown *letterSpacingList() const;
  LabelEditorDropDown *lineSpacingList() const;
  LabelEditorDropDown *aspectRatioList() const;
  CheckboxRow *reverseRow() const { return _reverse; }
  CheckboxRow *multiLineRow() const { return _multiLine; }
  CheckboxRow *sidewaysRow() const { return _sideways; }
  ExpandFromCenterCheckbox *expandRow() const { return _expand; }
  TextStyleWidget *styleButton(Style which) const { return _styles[size_t(which)]; }
  // Whether a row is part of the panel now (its visibility rule).
  bool lineSpacingShown() const;
  bool aspectRatioShown() const;
  bool sidewaysShown() const;
  bool expandShown() const;

  // The lists' entries.
  static const QStringList &fontSizeItems();
  static const QStringList &letterSpacingItems();
  static const QStringList &lineSpacingItems();
  static const QStringList &aspectRatioItems();
  // The entry of a list that a value selects: the entry equal to the value (with one
  // decimal for the spacing and ratio lists); -1 for none, where a list falls back to
  // an entry of its own (letter spacing "2.0", line spacing "1.0").
  static int fontSizeIndexFor(const QString &size);
  static int letterSpacingIndexFor(double spacing);
  static int lineSpacingIndexFor(double spacing);
  static int aspectRatioIndexFor(double ratio);

  // A typed family: the first listed family equal to it after trimming and lower
  // case goes to the selection; none shows the text's family again.
  void submitFamily(const QString &typed);
  // A typed size goes to the selection when it is a size; else the field shows the
  // current size as a whole number.
  void submitFontSize(const QString &typed);
  // A typed ratio greater than 0 applies to this text; anything else is ignored.
  void submitAspectRatio(const QString &typed);

  void refresh();

  // The text element's whole panel: header, position (size read-only, fixed angles),
  // these settings, the data area and the label settings.
  static QWidget *buildPanel(WidgetSpecificController &element, QWidget *parent);

 private:
  void rebuildLists();
  QString listsKey() const;

  QPointer<TextWidgetController> _text;
  QVBoxLayout *_column = nullptr;
  LabelEditorTextFieldDropDown *_family = nullptr;
  // Size, letter spacing, line spacing, aspect ratio.
  std::unique_ptr<ListHolders> _lists;
  CheckboxRow *_reverse = nullptr;
  CheckboxRow *_multiLine = nullptr;
  CheckboxRow *_sideways = nullptr;
  ExpandFromCenterCheckbox *_expand = nullptr;
  std::array<TextStyleWidget *, 5> _styles{};
  QString _shownKey;
  CoalescedRefresh *_refresh = nullptr;
};
