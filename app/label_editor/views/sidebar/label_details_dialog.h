#pragma once

#include "shell/widgets/clock_animation.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CheckboxRow;
class CoalescedRefresh;
class EncodingRadio;
class LabelEditorController;
class LabelEditorDropDown;
class LabelPaperPreview;
class LabelSettingsDialogViewModel;
class LabelSettingsManager;
class PanelFocusNode;
class QLabel;
class UIEditBox;
struct UIEditBoxOptions;

namespace shell {
class OverlayControllers;
}
namespace ui_widgets {
class TextModel;
class WidgetButtonClose;
}  // namespace ui_widgets

// The label setup dialog ("Page Setting"): paper width and left margin, the gap to the
// next label, label size, shape and corner radius, the label columns and their gap,
// with the paper preview beside the form. Every change is written into the document's
// label settings at once and, except a change of shape, gets a label undo entry of its
// own; closing keeps everything.
class LabelDetailsDialog : public QWidget {
  Q_OBJECT

 public:
  LabelDetailsDialog(shell::OverlayControllers &overlayControllers, LabelEditorController &editor,
                     QWidget *parent = nullptr);
  ~LabelDetailsDialog() override;

  static constexpr int PanelWidth = 600;
  static constexpr int PanelHeight = 590;
  static constexpr int PanelShiftX = 65;
  static constexpr int PanelShiftY = 25;
  static constexpr int TitleHeight = 40;
  static constexpr int CaptionWidth = 32;
  static constexpr qreal BackdropOpacity = 0.45;
  static constexpr qreal ShownOpacity = 0.99;
  static constexpr qint64 FadeMs = 450;
  static constexpr qint64 FocusAfterMs = 550;
  static constexpr int ListedColumns = 12;

  // The seven boxes whose focus the preview follows, in the order that decides which
  // one counts when several report focus.
  enum class Field {
    paperWidth,
    paperLeftMargin,
    labelWidth,
    labelHeight,
    cornerRadius,
    columnGap,
    topMargin
  };
  static QString fieldName(Field field);

  // What the preview shows an arrow for: a field's name, or empty.
  const QString &focusedField() const { return _focusedField; }
  bool shownFlag() const { return _visible; }
  bool closing() const { return _closing; }
  qreal fadeLevel() const { return _fade.value(); }
  QRect panelGeometry() const;

  UIEditBox *paperWidthBox() const { return _paperWidth; }
  UIEditBox *paperHeightBox() const { return _paperHeight; }
  UIEditBox *leftMarginBox() const { return _leftMargin; }
  UIEditBox *topMarginBox() const { return _topMargin; }
  CheckboxRow *manualRow() const { return _manual; }
  UIEditBox *labelWidthBox() const { return _labelWidth; }
  UIEditBox *labelHeightBox() const { return _labelHeight; }
  EncodingRadio *shapeRadio(int shape) const;
  UIEditBox *cornerRadiusBox() const { return _cornerRadius; }
  LabelEditorDropDown *columnList() const { return _columns; }
  UIEditBox *columnGapBox() const { return _columnGap; }
  LabelPaperPreview *preview() const { return _preview; }
  ui_widgets::WidgetButtonClose *closeButton() const { return _close; }
  QLabel *titleLabel() const { return _title; }

  // Closes with the fade; the changes stay.
  void _onCancel();

  // Commits a box's text: a number that differs from the present value goes to the
  // setter; accepted, it gets a label undo entry and the row's follow-up.
  void _submitLabelSetting(const QString &text, double present, const std::function<bool(double)> &setter,
                           const std::function<void()> &onApplied);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  QWidget *buildTitleBar();
  QWidget *buildForm();
  UIEditBox *box(const char *tooltipKey, const char *captionKey, ui_widgets::TextModel *text, Field field,
                 std::function<void(const QString &)> commit, bool editable = true,
                 const std::function<void(UIEditBoxOptions &)> &more = {});
  void buildColumnList();
  void addLabelUndoEntry();
  void _onFocusChange();
  void refresh();
  void layoutPanel();
  void buildOut();

  shell::OverlayControllers &_overlay;
  QPointer<LabelEditorController> _editor;
  LabelSettingsManager *_settings = nullptr;
  std::unique_ptr<LabelSettingsDialogViewModel> _vm;

  ui_widgets::ClockAnimation _fade{0};
  bool _visible = false;
  bool _closing = false;
  QString _focusedField;

  QWidget *_panel = nullptr;
  QLabel *_title = nullptr;
  ui_widgets::WidgetButtonClose *_close = nullptr;
  std::array<PanelFocusNode *, 7> _focusNodes{};
  UIEditBox *_paperWidth = nullptr;
  UIEditBox *_paperHeight = nullptr;
  UIEditBox *_leftMargin = nullptr;
  UIEditBox *_topMargin = nullptr;
  CheckboxRow *_manual = nullptr;
  UIEditBox *_labelWidth = nullptr;
  UIEditBox *_labelHeight = nullptr;
  std::vector<EncodingRadio *> _shapes;
  QWidget *_cornerRadiusRow = nullptr;
  UIEditBox *_cornerRadius = nullptr;
  QWidget *_columnRow = nullptr;
  LabelEditorDropDown *_columns = nullptr;
  int _columnsBuiltFor = 0;
  UIEditBox *_columnGap = nullptr;
  LabelPaperPreview *_preview = nullptr;
  CoalescedRefresh *_refresh = nullptr;
};

namespace label_details_dialog {

// Shows the dialog over the editor, in the first slot of its overlays.
void show(LabelEditorController &editor);
// Makes the label settings panel's Page Setting button and the canvas's double click
// open this dialog.
void install();

}  // namespace label_details_dialog
