#pragma once

#include "label_editor/editor/undo_redo_controller.h"
#include "shell/widgets/clock_animation.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

class CheckboxRow;
class CoalescedRefresh;
class LabelEditorDropDown;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QScrollArea;
class WidgetSpecificController;

namespace shell {
class OverlayControllers;
}
namespace ui_widgets {
class Button;
class TextModel;
class TooltipCustom;
class WidgetButtonClose;
}  // namespace ui_widgets

// The advanced options of an element's data: its character template, the minimum and
// maximum character counts, trimming, discarding and keeping characters, and the
// character filter. Every control writes into the element at once, so the canvas shows
// the effect while the dialog is open. Confirm keeps the values; Cancel (the button,
// the close button, the backdrop or Escape) puts back the values of the moment the
// dialog opened and takes the live edits' steps back out of the undo history.
class CharTemplateDialog : public QWidget {
  Q_OBJECT

 public:
  CharTemplateDialog(shell::OverlayControllers &overlayControllers, WidgetSpecificController &element,
                     QWidget *parent = nullptr);
  ~CharTemplateDialog() override;

  static constexpr int BodyWidth = 550;
  static constexpr int MinBodyHeight = 300;
  static constexpr int MaxBodyHeight = 500;
  static constexpr int HeaderHeight = 50;
  static constexpr int FooterHeight = 50;
  static constexpr qreal BackdropOpacity = 0.45;
  static constexpr qint64 FadeMs = 450;
  static constexpr qint64 ControllerMs = 280;
  static constexpr qint64 FocusAfterMs = 550;

  // The 19 processing options' keys in their stored order.
  static const QStringList &advancedKeys();
  // The help text of the template switch's icon.
  static QString templateHelpMessage();

  // The opening values.
  const nlohmann::ordered_json &initialAdvanced() const { return _initAdvanced; }
  bool initEnableCharTemplate() const { return _initEnableCharTemplate; }
  const QString &initCharTemplate() const { return _initCharTemplate; }

  bool shownFlag() const { return _visible; }
  bool closing() const { return _closing; }
  qreal fadeLevel() const { return _fade.value(); }
  qreal controllerValue() const { return _controller.value(); }
  QRect bodyGeometry() const;

  // The controls, for the tests.
  CheckboxRow *templateSwitch() const { return _useTemplate; }
  QWidget *helpIcon() const { return _helpIcon; }
  ui_widgets::TooltipCustom *helpTooltip() const { return _help; }
  QLineEdit *templateField() const { return _templateField; }
  CheckboxRow *minCountRow() const { return _minRow; }
  QLineEdit *minCountField() const { return _minField; }
  LabelEditorDropDown *padSideDropDown() const { return _padSide; }
  QLabel *fillLabel() const { return _fillLabel; }
  QLineEdit *fillField() const { return _fillField; }
  CheckboxRow *maxCountRow() const { return _maxRow; }
  QLineEdit *maxCountField() const { return _maxField; }
  LabelEditorDropDown *cutSideDropDown() const { return _cutSide; }
  CheckboxRow *trimLeftRow() const { return _trimLeft; }
  CheckboxRow *trimRightRow() const { return _trimRight; }
  CheckboxRow *discardLeftRow() const { return _discardLeft; }
  QLineEdit *discardLeftField() const { return _discardLeftField; }
  CheckboxRow *discardRightRow() const { return _discardRight; }
  QLineEdit *discardRightField() const { return _discardRightField; }
  CheckboxRow *keepLeftRow() const { return _keepLeft; }
  QLineEdit *keepLeftField() const { return _keepLeftField; }
  CheckboxRow *keepRightRow() const { return _keepRight; }
  QLineEdit *keepRightField() const { return _keepRightField; }
  LabelEditorDropDown *filterDropDown() const { return _filter; }
  QLineEdit *filterField() const { return _filterField; }
  ui_widgets::Button *confirmButton() const { return _confirm; }
  ui_widgets::Button *cancelButton() const { return _cancel; }
  ui_widgets::WidgetButtonClose *closeButton() const { return _close; }

  void confirm();
  void cancel();

  // A count field's text as the number it stores: none, or too large for 64 bits,
  // counts as 0; larger than an int holds stops at the largest int.
  static int countFromText(const QString &text);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QWidget *buildHeader();
  QWidget *buildSections();
  QWidget *buildFooter();
  QLineEdit *boundField(ui_widgets::TextModel *text, int width, int height, const QString &placeholder,
                        std::function<void(const QString &)> onEdit);
  QLineEdit *countField(ui_widgets::TextModel *text, void (WidgetSpecificController::*setter)(int));
  CheckboxRow *checkRow(const QString &key, void (WidgetSpecificController::*setter)(bool));
  CheckboxRow *checkRow(const QString &key, std::function<void(bool)> onChanged);
  void refresh();
  void layoutBody();
  void buildOut();
  // Hides this dialog's own overlay entry after the fade; then runs after (with or
  // without the dialog still there).
  void hideAfterFade(std::function<void()> after);
  bool handleKey(QKeyEvent *event);

  shell::OverlayControllers &_overlay;
  QPointer<WidgetSpecificController> _element;
  bool _initEnableCharTemplate = false;
  QString _initCharTemplate;
  nlohmann::ordered_json _initAdvanced;
  std::optional<UndoMark> _undoMark;
  ui_widgets::ClockAnimation _controller{0};
  ui_widgets::ClockAnimation _fade{0};
  bool _visible = false;
  bool _closing = false;
  int _filterModeAtRefresh = 0;

  QWidget *_body = nullptr;
  QScrollArea *_scroll = nullptr;
  QWidget *_footer = nullptr;
  ui_widgets::WidgetButtonClose *_close = nullptr;
  CheckboxRow *_useTemplate = nullptr;
  QWidget *_helpIcon = nullptr;
  ui_widgets::TooltipCustom *_help = nullptr;
  QLineEdit *_templateField = nullptr;
  CheckboxRow *_minRow = nullptr;
  QLineEdit *_minField = nullptr;
  LabelEditorDropDown *_padSide = nullptr;
  QGraphicsOpacityEffect *_padSideFade = nullptr;
  QLabel *_fillLabel = nullptr;
  QLineEdit *_fillField = nullptr;
  CheckboxRow *_maxRow = nullptr;
  QLineEdit *_maxField = nullptr;
  LabelEditorDropDown *_cutSide = nullptr;
  QGraphicsOpacityEffect *_cutSideFade = nullptr;
  CheckboxRow *_trimLeft = nullptr;
  CheckboxRow *_trimRight = nullptr;
  CheckboxRow *_discardLeft = nullptr;
  QLineEdit *_discardLeftField = nullptr;
  CheckboxRow *_discardRight = nullptr;
  QLineEdit *_discardRightField = nullptr;
  CheckboxRow *_keepLeft = nullptr;
  QLineEdit *_keepLeftField = nullptr;
  CheckboxRow *_keepRight = nullptr;
  QLineEdit *_keepRightField = nullptr;
  LabelEditorDropDown *_filter = nullptr;
  QLineEdit *_filterField = nullptr;
  ui_widgets::Button *_confirm = nullptr;
  ui_widgets::Button *_cancel = nullptr;
  CoalescedRefresh *_refresh = nullptr;
};
