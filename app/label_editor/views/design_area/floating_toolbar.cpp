/*
 * Draws the canvas's bar of insert buttons and runs their commands, with undo and redo past a
 * separator at its end. The pointer drives everything: a button paints its own hover state, shows
 * a delayed tooltip through an event filter and calls its stored action when a left click is
 * released over it. Insert actions go through one helper that needs a live editor and runs them
 * under the command guard, while the menu buttons open overlays anchored to the button. The row is
 * built once in a fixed order, since later code finds buttons by index, and it is scaled as a
 * whole to fit its strip.
 */
#include "label_editor/views/design_area/floating_toolbar.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/editor_command_guard.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/elements/non_code/media_widget.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/utils/const/const_editor.h"
#include "label_editor/utils/id_editor.h"
#include "label_editor/views/elements/table_size_picker_view.h"
#include "label_editor/views/sidebar/controls/center_drop_down.h"
#include "label_editor/views/sidebar/media_panel.h"
#include "link/globals.h"
#include "shell/overlay_controllers.h"

#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace floating_toolbar {

const QColor panelColour(0x2B, 0x2B, 0x2B);
const QColor panelBorder(0x4A, 0x4A, 0x4A);
const QColor hoverColour(0x4A, 0x4A, 0x4A);
// Only the red, green and blue count here: tintedIcon sets the alpha on a copy for each icon.
const QColor iconColour(0xD9, 0xD9, 0xD9);

// An SVG icon in one colour, at a size and alpha, mirrored left to right when asked.
QPixmap tintedIcon(const QString &asset, int size, int alpha, bool mirrored, qreal ratio) {
  // The pixmap is allocated in device pixels but painted in logical ones: size 24 at ratio 1.5
  // gives 36 x 36 pixels, so the icon stays sharp on scaled screens.
  QPixmap pixmap(QSize(size, size) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QSvgRenderer renderer(QStringLiteral(":/") + asset);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  if (mirrored) {
    // The shift has to come before the flip. Together they map x to size - x, so the left edge 0
    // lands on size; the flip alone would put the icon at negative x, outside the pixmap.
    painter.translate(size, 0);
    painter.scale(-1, 1);
  }
  renderer.render(&painter, QRectF(0, 0, size, size));
  painter.resetTransform();
  // SourceIn keeps the shape already drawn and replaces its colour, multiplying the coverage by
  // the new alpha. At alpha 80 a solid part of the icon ends at 80/255, about 31%, and clear parts
  // stay clear.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  QColor colour = iconColour;
  colour.setAlpha(alpha);
  painter.fillRect(QRectF(0, 0, size, size), colour);
  return pixmap;
}

}  // namespace floating_toolbar

// ---- ClampedCenterDelegate ----

ClampedCenterDelegate::Placement ClampedCenterDelegate::place(double stripWidth, double stripHeight,
                                                              double barWidth, double barHeight) {
  // The bar is only ever shrunk, by one factor for both directions. With 300 px between the
  // insets, a 400 px bar and enough height, the scale is 0.75 and the placed width 300. A strip
  // narrower than its two insets gives maxWidth 0 and so scale 0, not a negative size.
  Placement placement;
  const double maxWidth = std::max(0.0, stripWidth - leftInset - rightInset);
  double scale = 1;
  if (barWidth > maxWidth || barHeight > stripHeight)
    scale = std::min(barWidth > 0 ? maxWidth / barWidth : 1.0, barHeight > 0 ? stripHeight / barHeight : 1.0);
  placement.scale = scale;
  placement.width = barWidth * scale;
  placement.height = barHeight * scale;
  // Centred in the whole strip first, then pushed inside the insets, so unequal insets only shift
  // the bar when it would cross one. The inner max keeps the upper bound from falling below
  // leftInset, which std::clamp does not allow.
  placement.x = std::clamp((stripWidth - placement.width) / 2, leftInset,
                           std::max(leftInset, stripWidth - rightInset - placement.width));
  placement.y = (stripHeight - placement.height) / 2;
  return placement;
}

// ---- ToolbarTooltip ----

ToolbarTooltip::ToolbarTooltip(QString text, QWidget *button)
    : QObject(button), _text(std::move(text)), _button(button) {
  // One wait gives one tooltip: a single-shot timer does not bring the label back after a press
  // has hidden it while the pointer is still on the button.
  _wait.setSingleShot(true);
  connect(&_wait, &core::Timer::timeout, this, &ToolbarTooltip::show);
  button->installEventFilter(this);
}

// The label is a child of the window, not of this object, so it would outlive the button unless it
// is deleted here.
ToolbarTooltip::~ToolbarTooltip() {
  _wait.stop();
  if (_label)
    _label->deleteLater();
}

QLabel *ToolbarTooltip::shownLabel() const {
  return _label && _label->isVisible() ? _label.data() : nullptr;
}

// Watches the button without consuming anything: the result is false in every case, so the button
// still gets its own enter, leave and press events. A press or a hide cancels a pending tooltip
// just as leaving does.
bool ToolbarTooltip::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _button) {
    switch (event->type()) {
      case QEvent::Enter:
        _wait.start(waitMs);
        break;
      case QEvent::Leave:
      case QEvent::MouseButtonPress:
      case QEvent::Hide:
        _wait.stop();
        hide();
        break;
      default:
        break;
    }
  }
  return false;
}

// Runs when the wait is over. The label is built on the first showing and reused after that, so
// its text and style are set once, while its place is worked out anew each time.
void ToolbarTooltip::show() {
  if (!_button || !_button->isVisible())
    return;
  QWidget *window = _button->window();
  if (!_label) {
    _label = new QLabel(_text, window);
    _label->setObjectName(QStringLiteral("toolbarTooltip"));
    // Near the top of the window the label can cover the button. If it took the pointer, the
    // button would get a leave event and hide the label again.
    _label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = _label->font();
    font.setFamilies({globals::fontFamily(), QStringLiteral("noto sans")});
    font.setPixelSize(12);
    _label->setFont(font);
    _label->setStyleSheet(
        QStringLiteral("#toolbarTooltip { background: rgba(20, 20, 20, 230); color: white;"
                       " border-radius: 4px; padding: 4px 8px; }"));
  }
  _label->adjustSize();
  // Centred above the button, inside the window.
  const QPoint top = _button->mapTo(window, QPoint(_button->width() / 2, 0));
  // Held inside the window: a 60 px label over a button centred at x 20 would start at -10 and is
  // moved to 0. The inner max covers a label wider than the window, which then starts at the left
  // edge.
  int x = top.x() - _label->width() / 2;
  x = std::clamp(x, 0, std::max(0, window->width() - _label->width()));
  _label->move(x, std::max(0, top.y() - _label->height() - 6));
  _label->raise();
  _label->show();
}

void ToolbarTooltip::hide() {
  if (_label)
    _label->hide();
}

// ---- ToolbarButton ----

ToolbarButton::ToolbarButton(QString iconAsset, QString tooltipText, std::function<void()> action,
                             QWidget *parent)
    : QWidget(parent),
      _iconAsset(std::move(iconAsset)),
      _action(std::move(action)),
      _tooltip(new ToolbarTooltip(std::move(tooltipText), this)) {
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  resize(buttonSize, buttonSize);
}

// Called on every change notification of the editor, so an unchanged alpha returns early and costs
// no repaint.
void ToolbarButton::setIconAlpha(int alpha) {
  if (alpha == _alpha)
    return;
  _alpha = alpha;
  update();
}

void ToolbarButton::setMirrored(bool mirrored) {
  _mirrored = mirrored;
  update();
}

// Affects only what is painted; the button's geometry is set separately by
// FloatingToolbar::layoutRow, which has to use the same scale.
void ToolbarButton::setScale(double scale) {
  _scale = scale;
  update();
}

void ToolbarButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (_hovered) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(floating_toolbar::hoverColour);
    const double r = 6 * _scale;
    painter.drawRoundedRect(QRectF(rect()), r, r);
  }
  // At least one pixel, because a very narrow strip can bring the scale down to 0 and the pixmap
  // needs a size.
  const int icon = std::max(1, int(std::lround(iconSize * _scale)));
  const QPixmap pixmap =
      floating_toolbar::tintedIcon(_iconAsset, icon, _alpha, _mirrored, devicePixelRatioF());
  painter.drawPixmap(QPoint((width() - icon) / 2, (height() - icon) / 2), pixmap);
}

void ToolbarButton::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  _hovered = true;
  update();
  emit hoverChanged(true);
}

void ToolbarButton::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  _hovered = false;
  update();
  emit hoverChanged(false);
}

void ToolbarButton::mousePressEvent(QMouseEvent *event) {
  // Taken, so that the release comes back here.
  event->setAccepted(event->button() == Qt::LeftButton);
}

// Acts on release, not on press, so dragging off the button before letting go cancels the click.
void ToolbarButton::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _action)
    _action();
}

// ---- FloatingToolbar ----

FloatingToolbar::FloatingToolbar(LabelEditorController *editor,
                                 std::function<shell::OverlayControllers &()> overlays, QWidget *parent)
    : QWidget(parent), _editor(editor), _overlays(std::move(overlays)) {
  // The media button picks through the desktop's dialogs; they were installed only with
  // the first element view, which an empty document has not made yet.
  MediaPanel::installPickingHooks();
  setObjectName(QStringLiteral("floatingToolbar"));
  // paintEvent fills only a rounded panel, so the corners outside it have to stay clear.
  setAttribute(Qt::WA_TranslucentBackground);
  auto *shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(12);
  shadow->setOffset(0, 2);
  shadow->setColor(QColor(0, 0, 0, 90));
  setGraphicsEffect(shadow);

  // The order of the addButton calls is fixed: 4 is the table button, 5 barcode, 6 2D barcode, 8
  // undo and 9 redo. A button added or moved before these means changing the indices in the
  // constructor, layoutRow, refreshUndoRedo and the menu methods.
  addButton(QStringLiteral("assets/pages/lab_editor/clickable_icon_text.svg"),
            i18n::tr(QStringLiteral("text")), [this] { addText(); });
  addButton(QStringLiteral("assets/pages/lab_editor/icon_biasline.svg"), i18n::tr(QStringLiteral("line")),
            [this] { addLine(); });
  addButton(QStringLiteral("assets/pages/lab_editor/icon_rectangle.svg"),
            i18n::tr(QStringLiteral("rectangle")), [this] { addRectangle(); });
  addButton(QStringLiteral("assets/pages/lab_editor/icon_media.svg"), i18n::tr(QStringLiteral("media")),
            [this] { _pickMedia(); })
      ->setObjectName(QStringLiteral("floating-toolbar-media"));
  addButton(QStringLiteral("assets/pages/lab_editor/icon_table.svg"), i18n::tr(QStringLiteral("table")),
            [this] { showTablePicker(); })
      ->setObjectName(QStringLiteral("tableButtonKey"));
  ToolbarButton *barcode = addButton(QStringLiteral("assets/pages/lab_editor/icon_barCode.svg"),
                                     i18n::tr(QStringLiteral("barcode")), [this] { showBarcodeMenu(); });
  // Registered under a shared key, through which showBarcodeMenu looks up its anchor again.
  const_editor::barcodeKey().attach(barcode);
  ToolbarButton *code2d = addButton(QStringLiteral("assets/pages/lab_editor/icon_qrCode.svg"),
                                    i18n::tr(QStringLiteral("tdBarcode")), [this] { show2DBarcodeMenu(); });
  const_editor::qrCodeKey().attach(code2d);
  addButton(QStringLiteral("assets/label_editor/rfid_active.svg"), QStringLiteral("RFID"),
            [this] { addOrSelectRfid(); });
  _separator = new QWidget(this);
  _separator->setAutoFillBackground(true);
  QPalette line = _separator->palette();
  line.setColor(QPalette::Window, floating_toolbar::panelBorder);
  _separator->setPalette(line);
  // Builds the action for either direction from a pointer to the controller's method. The name is
  // kept as a bare pointer until the click, so it must be a string literal or something else that
  // outlives the toolbar.
  const auto undoRedo = [this](const char *what, void (UndoRedoController::*step)()) {
    return [this, what, step] {
      if (_editor)
        editor_command_guard::run(QLatin1String(what), [&] { (_editor->undoRedoController()->*step)(); });
      refreshUndoRedo();
    };
  };
  addButton(QStringLiteral("assets/label_editor/redo_arrow.svg"), QStringLiteral("Undo"),
            undoRedo("undo", &UndoRedoController::undo));
  addButton(QStringLiteral("assets/label_editor/redo_arrow.svg"), QStringLiteral("Redo"),
            undoRedo("redo", &UndoRedoController::redo))
      ->setMirrored(true);
  // The strength is taken when the buttons are built again: on entering or leaving
  // them, and with the canvas (every notification of the editor).
  for (int i : {8, 9})
    connect(_buttons[i], &ToolbarButton::hoverChanged, this, &FloatingToolbar::refreshUndoRedo);
  if (editor)
    connect(editor, &LabelEditorController::changed, this, &FloatingToolbar::refreshUndoRedo);
  // Both history buttons must exist by now, as this indexes 8 and 9 directly. It gives them their
  // first strength before any notification has come.
  refreshUndoRedo();
  resize(naturalWidth(), barHeight);
  layoutRow();
}

ToolbarButton *FloatingToolbar::addButton(const QString &icon, const QString &tooltip,
                                          std::function<void()> action) {
  auto *button = new ToolbarButton(icon, tooltip, std::move(action), this);
  _buttons.push_back(button);
  return button;
}

// The unscaled width. Ten buttons have nine spaces between them, but the one before undo holds the
// separator, hence count - 2 normal gaps plus a separatorGap on each side of a 1 px line. It has
// to agree with the steps in layoutRow.
int FloatingToolbar::naturalWidth() const {
  const int count = int(_buttons.size());
  return 2 * barPadding + count * ToolbarButton::buttonSize + (count - 2) * buttonGap + 2 * separatorGap + 1;
}

void FloatingToolbar::placeInStrip(const QRect &strip) {
  const ClampedCenterDelegate::Placement at =
      ClampedCenterDelegate::place(strip.width(), strip.height(), naturalWidth(), barHeight);
  // The scale and the geometry must both be set before layoutRow, which reads _scale and the new
  // height.
  _scale = at.scale;
  setGeometry(strip.x() + int(std::lround(at.x)), strip.y() + int(std::lround(at.y)),
              int(std::lround(at.width)), int(std::lround(at.height)));
  layoutRow();
}

void FloatingToolbar::layoutRow() {
  // The position is summed as a double and rounded only for each widget, so errors do not add up:
  // steps of 30.4 from 0 land on 30, 61 and 91, not 30, 60 and 90.
  double x = barPadding * _scale;
  const double side = ToolbarButton::buttonSize * _scale;
  const double top = (height() - side) / 2;
  for (int i = 0; i < int(_buttons.size()); ++i) {
    if (i == 8) {
      // The previous pass has already added a normal buttonGap after the RFID button; taking it
      // off here leaves exactly one separatorGap before the line.
      x += (separatorGap - buttonGap) * _scale;
      const double lineHeight = 24 * _scale;
      _separator->setGeometry(int(std::lround(x)), int(std::lround((height() - lineHeight) / 2)),
                              std::max(1, int(std::lround(_scale))), int(std::lround(lineHeight)));
      x += (1 + separatorGap) * _scale;
    }
    _buttons[i]->setScale(_scale);
    _buttons[i]->setGeometry(int(std::lround(x)), int(std::lround(top)), int(std::lround(side)),
                             int(std::lround(side)));
    x += side + buttonGap * _scale;
  }
}

void FloatingToolbar::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(floating_toolbar::panelBorder, 1));
  painter.setBrush(floating_toolbar::panelColour);
  const double r = 8 * _scale;
  // The half-pixel inset centres the 1 px border on the outermost pixels; on the bare rectangle
  // half of its width would be cut off.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
}

// Only the icon's strength changes: 80 with an empty list, 255 otherwise. The button stays
// enabled, and a click on a dimmed one still reaches the controller.
void FloatingToolbar::refreshUndoRedo() {
  if (!_editor)
    return;
  const UndoRedoController &history = *_editor->undoRedoController();
  _buttons[8]->setIconAlpha(history.undoList().isEmpty() ? 80 : 255);
  _buttons[9]->setIconAlpha(history.redoList().isEmpty() ? 80 : 255);
}

// Common path of the insert buttons: without an editor it does nothing, otherwise it runs make
// under the guard with a name such as "insert text".
void FloatingToolbar::insert(const char *what, const std::function<void(LabelEditorController &)> &make) {
  if (!_editor)
    return;
  LabelEditorController &editor = *_editor;
  editor_command_guard::run(QStringLiteral("insert ") + QLatin1String(what), [&] { make(editor); });
}

void FloatingToolbar::addText() {
  insert("text", [](LabelEditorController &editor) {
    const QString id = IDEditor::generateID(editor);
    editor.addLabelItem(std::make_shared<TextWidgetController>(&editor, id));
  });
}

void FloatingToolbar::addLine() {
  insert("line", [](LabelEditorController &editor) {
    const QString id = IDEditor::generateID(editor);
    editor.addLabelItem(std::make_shared<LineWidgetController>(&editor, id));
  });
}

void FloatingToolbar::addRectangle() {
  insert("rectangle", [](LabelEditorController &editor) {
    const QString id = IDEditor::generateID(editor);
    editor.addLabelItem(std::make_shared<FillBoxesController>(&editor, id));
  });
}

void FloatingToolbar::_pickMedia() {
  // A second click while the file dialog is open is ignored.
  if (_isPickingMedia || !_editor)
    return;
  // Set before the coroutine starts, so that a click arriving while it is suspended finds the
  // flag.
  _isPickingMedia = true;
  // The lambda captures nothing and takes its pointers as parameters, because parameters are
  // copied into the coroutine frame while captures would die with the temporary lambda at the
  // first suspension. Nobody awaits the returned task, so exceptions are caught and logged inside.
  [](QPointer<FloatingToolbar> self, QPointer<LabelEditorController> editor) -> QCoro::Task<> {
    try {
      QCoro::Task<MediaWidgetController *> pick = MediaWidgetController::pickAndAdd(editor.data());
      co_await std::move(pick);
    } catch (const std::exception &error) {
      sdk_func::error(QStringLiteral("[FloatingToolbar._pickMedia] 新建图片组件失败"),
                      QString::fromUtf8(error.what()), QStringLiteral("FloatingToolbar::_pickMedia"));
    } catch (...) {
      sdk_func::error(QStringLiteral("[FloatingToolbar._pickMedia] 新建图片组件失败"),
                      QStringLiteral("unknown error"), QStringLiteral("FloatingToolbar::_pickMedia"));
    }
    // Reached after success and after either catch, so a failed pick does not block the next one.
    // The toolbar may have been destroyed while the dialog was open, in which case self is null.
    if (self)
      self->_isPickingMedia = false;
  }(this, _editor);
}

void FloatingToolbar::showTablePicker() {
  if (!_editor || !_overlays)
    return;
  editor_command_guard::run(QStringLiteral("table picker"),
                            [&] { (void)TableSizePicker::open(_overlays(), _editor, _buttons[4]); });
}

void FloatingToolbar::showBarcodeMenu() {
  if (!_overlays)
    return;
  shell::OverlayControllers &overlays = _overlays();
  // The widget registered under the key is preferred; the toolbar's own barcode button stands in
  // when the key has none.
  auto *anchor = qobject_cast<QWidget *>(const_editor::barcodeKey().target());
  editor_command_guard::run(QStringLiteral("barcode menu"), [&] {
    (void)overlays.showOverlay(std::make_unique<CenterDropDown>(
        const_editor::linearBarcodeMenu(),
        [](int index) {
          // This runs later, when an entry is chosen, so it gets a guard of its own and captures
          // only the index, nothing of the toolbar.
          editor_command_guard::run(QStringLiteral("insert barcode"),
                                    [index] { const_editor::generateBarcode(index); });
        },
        &overlays, anchor ? anchor : _buttons[5], 28, 125));
  });
}

void FloatingToolbar::show2DBarcodeMenu() {
  if (!_overlays)
    return;
  shell::OverlayControllers &overlays = _overlays();
  // Same scheme as showBarcodeMenu, with the 2D key and button 6 as the fallback.
  auto *anchor = qobject_cast<QWidget *>(const_editor::qrCodeKey().target());
  editor_command_guard::run(QStringLiteral("2D barcode menu"), [&] {
    (void)overlays.showOverlay(std::make_unique<CenterDropDown>(
        const_editor::twoDBarcodeMenu(),
        [](int index) {
          editor_command_guard::run(QStringLiteral("insert 2D barcode"),
                                    [index] { const_editor::generate2DBarcode(index); });
        },
        &overlays, anchor ? anchor : _buttons[6], 26, 100));
  });
}

void FloatingToolbar::addOrSelectRfid() {
  insert("RFID", [](LabelEditorController &editor) {
    // A label has one RFID element at most: the existing one is selected instead.
    if (RfidWidgetController *existing = editor.rfidWidget()) {
      // Cleared before the focus request, so that elements selected earlier do not stay selected
      // beside the RFID one. The return leaves only the lambda, skipping the creation below.
      editor.clearSelection();
      existing->requestFocus();
      return;
    }
    const QString id = IDEditor::generateID(editor);
    editor.addLabelItem(std::make_shared<RfidWidgetController>(&editor, id));
  });
}
