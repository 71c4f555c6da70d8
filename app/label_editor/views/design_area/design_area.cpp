/*
 * Runs the editing canvas: rulers, graphics view, tools and scrollbars stacked in one widget and
 * driven by one view transform. Wheel, hand tool, scrollbar drags and editor commands each compute
 * a transform and pass it to setViewTransform(), whose signal updates the saved matrix, canvas,
 * rulers and bars together. The zoom is also held by the editor, so the order of setting the
 * editor's zoom and the view matters: a zoom signal can recentre the view. Keys come in through an
 * application-wide filter, while mouse and wheel events come from the canvas viewport.
 */
#include "label_editor/views/design_area/design_area.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "label_editor/canvas/label_canvas_view.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/editor/rfid_data_linking_controller.h"
#include "label_editor/utils/key_events.h"
#include "label_editor/views/design_area/floating_toolbar.h"
#include "label_editor/views/design_area/multi_select_area.h"
#include "label_editor/views/design_area/ruler_widget.h"
#include "label_editor/views/design_area/zoom_im_out.h"
#include "label_editor/views/editor_overlays.h"
#include "label_editor/views/sidebar/label_details_dialog.h"
#include "shell/overlay_controllers.h"
#include "shell/popup_keep_clear.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include <cmath>

namespace design_area {

// A local static, made on first use and shared by all areas. The returned reference is also what
// setContextMenuHook() assigns through.
std::function<void(EditableArea &, QPointF)> &contextMenuHook() {
  static std::function<void(EditableArea &, QPointF)> hook;
  return hook;
}

// When set, this takes the place of the editor's own key handling, and its result decides whether
// the event is stopped.
std::function<bool(QKeyEvent &, LabelEditorController &)> &globalKeyHandler() {
  static std::function<bool(QKeyEvent &, LabelEditorController &)> handler;
  return handler;
}

// While this is empty, openLabelDetails() makes the standard dialog.
std::function<std::unique_ptr<QWidget>(LabelEditorController &, shell::OverlayControllers &)>
    &labelDetailsFactory() {
  static std::function<std::unique_ptr<QWidget>(LabelEditorController &, shell::OverlayControllers &)>
      factory;
  return factory;
}

// A text field (or a part of one) has the focus, or a canvas whose focused item is an
// inline text editor: typed keys belong to it, not to the shortcuts.
bool widgetTextInputFocused() {
  QWidget *focused = QApplication::focusWidget();
  // Inline editors are scene items, not widgets, so for a graphics view the scene's focus item
  // gives the answer and the parents are not searched.
  if (auto *view = qobject_cast<QGraphicsView *>(focused)) {
    QGraphicsScene *scene = view->scene();
    QGraphicsItem *item = scene ? scene->focusItem() : nullptr;
    if (auto *text = dynamic_cast<QGraphicsTextItem *>(item))
      return text->textInteractionFlags().testFlag(Qt::TextEditable);
    return false;
  }
  // The focus may sit on an inner part of a field, so the parents are searched too. The nearest
  // field decides: a read-only text edit answers false even inside something editable.
  for (QWidget *widget = focused; widget; widget = widget->parentWidget()) {
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractSpinBox *>(widget))
      return true;
    if (auto *edit = qobject_cast<QTextEdit *>(widget))
      return !edit->isReadOnly();
    if (auto *edit = qobject_cast<QPlainTextEdit *>(widget))
      return !edit->isReadOnly();
    if (auto *box = qobject_cast<QComboBox *>(widget))
      return box->isEditable();
    // Stops at the window, so a field that holds a dialog as its child does not count for the
    // dialog's widgets.
    if (widget->isWindow())
      break;
  }
  return false;
}

// Sees every key event of the application once, at its window, while the area exists:
// keeps the held keys for the shortcuts (and forgets them when the application loses
// the focus, as their releases then go elsewhere) and hands the event on.
class GlobalKeyFilter : public QObject {
 public:
  // Being a child of the area, the filter is deleted with it, and its destructor takes it off the
  // application.
  explicit GlobalKeyFilter(EditableArea *area) : QObject(area), _area(area) {
    KeyEvents::setTextInputProbe(widgetTextInputFocused);
    qApp->installEventFilter(this);
  }
  ~GlobalKeyFilter() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::ApplicationDeactivate) {
      KeyEvents::clearHeldKeys();
      return false;
    }
    // A key whose release went to no window of ours (a dialog closed by its press, a
    // display without a window manager) would stay held for good and block every
    // shortcut: a window that hides, or a click, forgets the held keys other than the
    // modifiers (a Control held for a Control+click stays).
    if (watched->isWindowType() &&
        (event->type() == QEvent::Hide || event->type() == QEvent::MouseButtonPress)) {
      KeyEvents::forgetHeldActionKeys();
      return false;
    }
    // Qt delivers a key to the native window object first and then to widgets. Taking just the
    // first delivery keeps one press from being handled several times.
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
        !watched->isWindowType())
      return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Tracked before the area sees it, so a shortcut check already counts this key as held or
    // released.
    KeyEvents::trackKeyEvent(*key);
    // A true result stops the event here, before the focused widget gets it.
    return _area->_onGlobalKey(*key);
  }

 private:
  EditableArea *_area;
};

}  // namespace design_area

// ---- CanvasScrollBar ----

CanvasScrollBar::CanvasScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), _orientation(orientation) {
  setAttribute(Qt::WA_TranslucentBackground);
  // Hidden at first: the pointer goes through to the canvas.
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  // Repaints on each step of the fade; without it a change of opacity would not appear.
  connect(&_fade, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

// Called on view changes even while the bar is hidden, so the thumb is in the right place when it
// fades in.
void CanvasScrollBar::setBar(const CanvasScrollbarGeometry &bar) {
  _bar = bar;
  update();
}

void CanvasScrollBar::setShown(bool shown) {
  if (shown == _shown)
    return;
  _shown = shown;
  // Switched at once rather than at the end of the fade: while the bar fades out, clicks already
  // reach the canvas below.
  setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
  _fade.animateTo(shown ? 1.0 : 0.0, canvas_view::scrollbarFadeMs);
}

double CanvasScrollBar::along(const QMouseEvent *event) const {
  return _orientation == Qt::Horizontal ? event->position().x() : event->position().y();
}

void CanvasScrollBar::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    // Ignoring the event lets Qt offer it to the parent widget.
    event->ignore();
    return;
  }
  // Moves and releases count only after a left press on the bar, so this flag must be set before
  // the callback.
  _dragging = true;
  if (onDragStart)
    onDragStart(along(event));
}

void CanvasScrollBar::mouseMoveEvent(QMouseEvent *event) {
  if (_dragging && onDragUpdate)
    onDragUpdate(along(event));
}

void CanvasScrollBar::mouseReleaseEvent(QMouseEvent *event) {
  if (!_dragging || event->button() != Qt::LeftButton)
    return;
  _dragging = false;
  if (onDragEnd)
    onDragEnd();
}

void CanvasScrollBar::paintEvent(QPaintEvent *) {
  // A fully faded bar draws nothing, not even its track.
  if (_fade.value() <= 0)
    return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(_fade.value());
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2C, 0x2C, 0x2C, 0xB0));
  painter.drawRect(rect());
  const bool horizontal = _orientation == Qt::Horizontal;
  // The thumb is inset by 3 pixels on both long sides, hence the 6 taken off its thickness.
  const QRectF thumb = horizontal ? QRectF(_bar.thumbOffset, 3, _bar.thumbLength, height() - 6)
                                  : QRectF(3, _bar.thumbOffset, width() - 6, _bar.thumbLength);
  painter.setBrush(QColor(0x9A, 0x9A, 0x9A));
  // Half the thickness as the radius makes the thumb's ends semicircles.
  const double r = (horizontal ? thumb.height() : thumb.width()) / 2;
  painter.drawRoundedRect(thumb, r, r);
}

// ---- EditableArea ----

EditableArea::EditableArea(LabelEditorController *editor, QWidget *parent)
    : QWidget(parent), _editor(editor) {
  setObjectName(QStringLiteral("designArea"));
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
  setPalette(colours);

  // Paint order, bottom first: rulers, corner, canvas view, zoom control, scrollbars.
  _horizontalRuler = new RulerWidget(editor, RulerDirection::horizontal, this);
  _verticalRuler = new RulerWidget(editor, RulerDirection::vertical, this);
  _corner = new QWidget(this);
  _corner->setAutoFillBackground(true);
  QPalette cornerColours = _corner->palette();
  cornerColours.setColor(QPalette::Window, RulerWidget::background);
  _corner->setPalette(cornerColours);

  _canvas = new LabelCanvasView(editor, this);
  _canvas->setTransparentBackground();
  _canvas->setDrivenTransform(_viewTransform.matrix());
  // A graphics view receives mouse and wheel events on its viewport, so the filter has to sit
  // there and not on the view.
  _canvas->viewport()->installEventFilter(this);
  _band = new MultiSelectArea(editor);
  // The scene takes ownership of the band, which is why its callback holds a guarded pointer and
  // the destructor clears it.
  _canvas->scene()->addItem(_band);
  QPointer<EditableArea> self(this);
  _band->openLabelDetails = [self] {
    if (self)
      self->openLabelDetails();
  };

  // Above the canvas view, below the zoom control.
  _toolbar = new FloatingToolbar(
      editor, [this]() -> shell::OverlayControllers & { return overlayControllers(); }, this);
  _zoom = new ZoomInOut(editor, this);
  // A printer's pop-up notice goes above the canvas's tools, not over them.
  PopupKeepClear::instance().keep(_zoom);
  PopupKeepClear::instance().keep(_toolbar);
  _horizontalBar = new CanvasScrollBar(Qt::Horizontal, this);
  _verticalBar = new CanvasScrollBar(Qt::Vertical, this);
  // These callbacks may capture the area directly, because the bars are its children.
  _horizontalBar->onDragStart = [this](double pos) { _handleHorizontalScrollStart(pos); };
  _horizontalBar->onDragUpdate = [this](double pos) { _handleHorizontalScrollUpdate(pos); };
  _horizontalBar->onDragEnd = [this] { _handleScrollEnd(); };
  _verticalBar->onDragStart = [this](double pos) { _handleVerticalScrollStart(pos); };
  _verticalBar->onDragUpdate = [this](double pos) { _handleVerticalScrollUpdate(pos); };
  _verticalBar->onDragEnd = [this] { _handleScrollEnd(); };

  _scrollbarHideTimer.setSingleShot(true);
  // Ends what _flashScrollbars() began. Clearing the flag lets the next flash fade the bars in
  // again.
  connect(&_scrollbarHideTimer, &core::Timer::timeout, this, [this] {
    _showScrollbars = false;
    _horizontalBar->setShown(false);
    _verticalBar->setShown(false);
  });
  _longPressTimer.setSingleShot(true);
  connect(&_longPressTimer, &core::Timer::timeout, this, &EditableArea::onLongPress);

  // Without an editor the area still lays itself out, but it has no commands and follows no
  // signals.
  if (editor) {
    // The commands stay installed after the area goes; they then do nothing.
    editor->canvasCommands.zoomInOut = [self](double zoom) {
      if (self)
        self->zoomInOut(zoom);
    };
    editor->canvasCommands.switchPanOrZoom = [self] {
      if (self)
        self->switchPanOrZoom();
    };
    editor->canvasCommands.applyRestoredTransform = [self] {
      if (self)
        self->_applyRestoredTransform();
    };
    connect(editor->rfidDataLinking(), &RFIDDataLinkingController::changed, this,
            &EditableArea::_onRfidChanged);
    connect(editor, &LabelEditorController::cursorChangeChanged, this, &EditableArea::followPanFlag);
    connect(editor, &LabelEditorController::zoomChanged, this, &EditableArea::_followEditorZoom);
    // A new label size moves the label's corner and with it the rulers' origin, although the view
    // transform stays the same.
    connect(editor->settingsManager(), &LabelSettingsManager::changed, this,
            &EditableArea::_onTransformChanged);
  }
  // Connected before the first call of setViewTransform(), which relies on this signal to update
  // the layers.
  connect(this, &EditableArea::viewTransformChanged, this, &EditableArea::_onTransformChanged);
  new design_area::GlobalKeyFilter(this);
  // The signals report later changes only, so the cursor, geometry and transform are brought into
  // line once here.
  followPanFlag();
  layoutLayers();
  _onTransformChanged();
}

// The timers stop first, so neither can call into an area that is being taken down.
EditableArea::~EditableArea() {
  _scrollbarHideTimer.stop();
  _longPressTimer.stop();
  if (_band)
    _band->openLabelDetails = nullptr;
}

// Applies to all areas, existing ones included, because the hook is looked up at each right press.
// An empty function turns it off.
void EditableArea::setContextMenuHook(std::function<void(EditableArea &, QPointF)> hook) {
  design_area::contextMenuHook() = std::move(hook);
}

void EditableArea::setGlobalKeyHandler(std::function<bool(QKeyEvent &, LabelEditorController &)> handler) {
  design_area::globalKeyHandler() = std::move(handler);
}

// An empty function brings back the standard dialog; the factory is looked up each time the
// details are opened.
void EditableArea::setLabelDetailsDialogFactory(
    std::function<std::unique_ptr<QWidget>(LabelEditorController &, shell::OverlayControllers &)> factory) {
  design_area::labelDetailsFactory() = std::move(factory);
}

shell::OverlayControllers &EditableArea::overlayControllers() {
  // The editor's dialogs share its first slot, whichever screen opens them.
  if (_editor)
    return editor_overlays::of(*_editor);
  // An area without an editor makes its own controllers on first use and keeps them, so later
  // calls return the same object.
  if (!_ownOverlays)
    _ownOverlays = std::make_unique<shell::OverlayControllers>();
  return *_ownOverlays;
}

void EditableArea::openLabelDetails() {
  if (!_editor)
    return;
  shell::OverlayControllers &overlay = overlayControllers();
  const auto &factory = design_area::labelDetailsFactory();
  std::unique_ptr<QWidget> dialog =
      factory ? factory(*_editor, overlay) : std::make_unique<LabelDetailsDialog>(overlay, *_editor);
  // A factory may return null, and then nothing opens. Otherwise ownership of the dialog passes to
  // the overlay.
  if (dialog)
    overlay.showOverlay(std::move(dialog));
}

void EditableArea::layoutLayers() {
  const int w = width();
  const int h = height();
  // The lengths are held at zero or more, since an area smaller than the insets would give
  // negative sizes.
  _horizontalRuler->setGeometry(rulerStart, 0, std::max(0, w - rulerStart), rulerThickness);
  _verticalRuler->setGeometry(0, rulerStart, rulerThickness, std::max(0, h - rulerStart));
  _corner->setGeometry(0, 0, rulerThickness, rulerThickness);
  // The canvas covers the whole area from (0, 0), so its viewport shares the area's coordinates,
  // and the rulers underneath show through its transparent background.
  _canvas->setGeometry(0, 0, w, h);
  _toolbar->placeInStrip(
      QRect(0, h - FloatingToolbar::stripBottom - FloatingToolbar::barHeight, w, FloatingToolbar::barHeight));
  _zoom->move(int(ZoomInOut::gap), int(h - ZoomInOut::gap - ZoomInOut::controlHeight));
  _horizontalBar->setGeometry(horizontalBarLeft, h - horizontalBarBottom - scrollbarThickness,
                              std::max(0, w - horizontalBarLeft - horizontalBarRight), scrollbarThickness);
  _verticalBar->setGeometry(w - scrollbarThickness, verticalBarTop, scrollbarThickness,
                            std::max(0, h - verticalBarTop - verticalBarBottom));
  // The tracks depend on the area's size, so the thumbs are worked out again after the bars have
  // their new geometry.
  updateScrollbars();
}

void EditableArea::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // A size received while hidden is not taken as the real one; until then getSize() answers with
  // the fallback.
  if (isVisible() && width() > 0 && height() > 0)
    _laidOut = true;
  layoutLayers();
  // Until the first view comes (after the first frame), the label is kept centred at
  // the editor's zoom, so no frame shows the bare working surface.
  if (_laidOut && !_initialised && _editor)
    setViewTransform(CanvasViewTransform::centred(_editor->zoom(), getSize()));
}

void EditableArea::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Covers an area that got its size before it was shown, when resizeEvent() did not count it.
  if (width() > 0 && height() > 0)
    _laidOut = true;
  if (_laidOut && !_initialised && _editor)
    setViewTransform(CanvasViewTransform::centred(_editor->zoom(), getSize()));
  // Later shows keep the current view unless forgetFirstView() has cleared the flag.
  if (_firstFrameScheduled)
    return;
  _firstFrameScheduled = true;
  // The first view once the area has its size.
  QPointer<EditableArea> self(this);
  // Put off to the clock's callback rather than run inside the show event; the guard covers an
  // area deleted in between.
  core::clock().callAfter(0, this, [self] {
    if (self)
      self->initTransform();
  });
}

QSizeF EditableArea::getSize() const {
  // The fallback of 1000 x 800 lets the scrollbars be computed before layout, with tracks of 955
  // and 714.
  return _laidOut ? QSizeF(size()) : canvas_view::unlaidSize;
}

QPointF EditableArea::getLabelOffsetInViewport() const {
  if (!_editor)
    return _viewTransform.translation();
  const LabelSettingsManager *settings = _editor->settingsManager();
  return _viewTransform.labelOffsetInViewport(QSizeF(settings->labelWidth, settings->labelHeight));
}

// The one way to change the view after construction. Writing the member directly would leave the
// saved matrix, canvas, rulers, bars and outside listeners at the old view.
void EditableArea::setViewTransform(const CanvasViewTransform &transform) {
  _viewTransform = transform;
  emit viewTransformChanged();
}

// Pushes the current view outwards and never changes it, so it can also run for a mere settings
// change without looping through the signal.
void EditableArea::_onTransformChanged() {
  if (_editor)
    _editor->savedCanvasTransform = _viewTransform.matrix();
  _canvas->setDrivenTransform(_viewTransform.matrix());
  const QPointF origin = getLabelOffsetInViewport();
  // The origin is in the area's coordinates, while each ruler begins at rulerStart; the
  // subtraction turns it into the ruler's own.
  _horizontalRuler->setOriginOffset(origin.x() - rulerStart);
  _verticalRuler->setOriginOffset(origin.y() - rulerStart);
  updateScrollbars();
}

void EditableArea::updateScrollbars() {
  const QSizeF area = getSize();
  const QPointF t = _viewTransform.translation();
  const double s = _viewTransform.zoom();
  _horizontalBar->setBar(
      CanvasViewTransform::scrollbar(t.x(), s, area.width() - canvas_view::horizontalTrackInset));
  _verticalBar->setBar(
      CanvasViewTransform::scrollbar(t.y(), s, area.height() - canvas_view::verticalTrackInset));
}

void EditableArea::initTransform() {
  // Returning before the flag is set leaves the area uninitialised, so the show and resize events
  // go on centring the label.
  if (!_laidOut || !_editor)
    return;
  const QSizeF area = getSize();
  const double zoom = CanvasViewTransform::initialZoom(area.width());
  _initialised = true;
  _editor->setZoom(zoom);
  // Needed even if the zoom did not change, because the label must also be centred again.
  setViewTransform(CanvasViewTransform::centred(zoom, area));
}

namespace {
// Zooms that differ only by the rounding of a matrix round trip are the same.
bool designAreaSameZoom(double a, double b) {
  // The tolerance grows with the values: at zoom 5 a difference of up to 5e-9 counts as equal.
  return std::abs(a - b) <= 1e-9 * std::max(std::abs(a), std::abs(b));
}
}  // namespace

// The next show event then schedules initTransform() again. The current view is not touched here.
void EditableArea::forgetFirstView() {
  _firstFrameScheduled = false;
  _initialised = false;
}

void EditableArea::_followEditorZoom() {
  // A document read from a file, a restored tab or a reset sets the editor's zoom
  // directly; the view, the rulers and the pointer's moves must all use that one.
  // Before the area has its size the show and resize events centre the label at it.
  if (!_editor || !_laidOut)
    return;
  const double zoom = _editor->zoom();
  // Rejects NaN, infinite, zero and negative zooms. An equal zoom is skipped because centring
  // would throw away the user's pan.
  if (!std::isfinite(zoom) || zoom <= 0 || designAreaSameZoom(_viewTransform.zoom(), zoom))
    return;
  setViewTransform(CanvasViewTransform::centred(zoom, getSize()));
}

// Centres the label at the given zoom, dropping any pan. The value is passed on as it is; the
// limits in wheelZoom() apply to the wheel only.
void EditableArea::zoomInOut(double zoom) {
  if (!_laidOut || !_editor)
    return;
  _editor->setZoom(zoom);
  setViewTransform(CanvasViewTransform::centred(zoom, getSize()));
}

void EditableArea::switchPanOrZoom() {
  // Flips the mode rather than setting it, so a second call undoes the first. onLongPress() flips
  // the editor's pan flag along with it.
  _isPanMode = !_isPanMode;
  // The band layer is there only while the hand tool is off; its state goes with it.
  _band->reset();
  _band->setVisible(!_isPanMode);
}

void EditableArea::_applyRestoredTransform() {
  // A hidden area ignores the command, so it does not put its own view into the editor.
  if (!_editor || !isVisible())
    return;
  // With nothing saved, the area starts from its first view instead.
  if (!_editor->savedCanvasTransform) {
    initTransform();
    return;
  }
  // Taken as a copy first, because setViewTransform() writes the saved matrix again.
  const CanvasViewTransform restored = CanvasViewTransform::fromMatrix(*_editor->savedCanvasTransform);
  // The view goes first: if setZoom() below signals a zoom change, _followEditorZoom() finds the
  // same zoom here and leaves the restored pan alone.
  setViewTransform(restored);
  // The tab's view comes back with its pan; the editor takes its zoom, so that drawing,
  // rulers and the pointer's moves keep to one scale.
  if (!designAreaSameZoom(restored.zoom(), _editor->zoom()))
    _editor->setZoom(restored.zoom());
}

void EditableArea::_onRfidChanged() {
  if (!isVisible())
    return;
  _canvas->syncElements();
  _canvas->viewport()->update();
}

void EditableArea::followPanFlag() {
  // The pointing hand over the canvas while the pan flag is on; the elements decide
  // otherwise.
  if (_editor && _editor->cursorChange())
    _canvas->viewport()->setCursor(Qt::PointingHandCursor);
  else
    _canvas->viewport()->unsetCursor();
}

void EditableArea::_flashScrollbars() {
  // The fade starts only on the first call; repeated calls while the bars are shown just reach the
  // timer.
  if (!_showScrollbars) {
    _showScrollbars = true;
    _horizontalBar->setShown(true);
    _verticalBar->setShown(true);
  }
  // Started on each call, so that continued scrolling or dragging puts off the hiding.
  _scrollbarHideTimer.start(canvas_view::scrollbarHideMs);
}

void EditableArea::_handleHorizontalScrollStart(double pos) {
  _flashScrollbars();
  const CanvasScrollbarGeometry bar = _horizontalBar->bar();
  // Keeps the pointer at the same spot of the thumb while dragging. For a thumb 100 long at offset
  // 200, a press at 230 grabs at 30; a press at 500 grabs at 50.
  _horizontalThumbGrab = CanvasViewTransform::grabOffset(bar, pos);
  // A press on the track moves the thumb at once, without waiting for a move: in the same example
  // it jumps to 450, centred on the pointer.
  if (CanvasViewTransform::pressOutsideThumb(bar, pos))
    _handleHorizontalScrollUpdate(pos);
}

void EditableArea::_handleHorizontalScrollUpdate(double pos) {
  if (!_horizontalThumbGrab)
    return;
  // The geometry is read anew for each move. Its extent and thumb length do not depend on the
  // translation, so the drag does not change its own scale.
  const auto u = CanvasViewTransform::translationForThumb(_horizontalBar->bar(), pos, *_horizontalThumbGrab);
  if (_editor)
    sdk_func::debug(QStringLiteral("scale: ") + QString::number(_editor->zoom()));
  if (!u)
    return;
  // The horizontal bar replaces u only; the zoom and v are carried over.
  setViewTransform({_viewTransform.zoom(), QPointF(*u, _viewTransform.translation().y())});
}

void EditableArea::_handleVerticalScrollStart(double pos) {
  _flashScrollbars();
  const CanvasScrollbarGeometry bar = _verticalBar->bar();
  _verticalThumbGrab = CanvasViewTransform::grabOffset(bar, pos);
  // As on the horizontal bar, the grab must be set first, because the update does nothing without
  // one.
  if (CanvasViewTransform::pressOutsideThumb(bar, pos))
    _handleVerticalScrollUpdate(pos);
}

void EditableArea::_handleVerticalScrollUpdate(double pos) {
  if (!_verticalThumbGrab)
    return;
  const auto v = CanvasViewTransform::translationForThumb(_verticalBar->bar(), pos, *_verticalThumbGrab);
  // With no room for the thumb to move, the view stays where it is.
  if (!v)
    return;
  setViewTransform({_viewTransform.zoom(), QPointF(_viewTransform.translation().x(), *v)});
}

// Serves both bars, so both grabs are cleared. The last flash keeps the bars up for a while after
// the drag.
void EditableArea::_handleScrollEnd() {
  _horizontalThumbGrab.reset();
  _verticalThumbGrab.reset();
  _flashScrollbars();
}

// A true result keeps the event from the canvas; other event types pass through.
bool EditableArea::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _canvas->viewport()) {
    switch (event->type()) {
      case QEvent::Wheel:
        return onWheel(static_cast<QWheelEvent *>(event));
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease:
        return onPointer(static_cast<QMouseEvent *>(event));
      default:
        return false;
    }
  }
  return false;
}

bool EditableArea::_onGlobalKey(QKeyEvent &event) {
  // The filter sees keys for the whole application, so a hidden area must leave them to others.
  if (!_editor || !isVisible())
    return false;
  if (const auto &handler = design_area::globalKeyHandler())
    return handler(event, *_editor);
  return _editor->keyEvents().handleGlobalKeyEvent(event, *_editor);
}

bool EditableArea::onWheel(QWheelEvent *event) {
  if (!_editor)
    return false;
  _flashScrollbars();
  const QPointF amount = CanvasViewTransform::scrollAmountOf(event->angleDelta(), event->pixelDelta());
  // Control counts if either the tracked keys or the event itself reports it.
  const bool command = KeyEvents::isCommandPressed() || event->modifiers().testFlag(Qt::ControlModifier);
  if (command) {
    const double zoom = CanvasViewTransform::wheelZoom(_editor->zoom(), amount);
    // The zoom keeps the canvas point under the pointer in place, so the pointer must be in the
    // same coordinates as the translation.
    const QPointF pointer = _canvas->viewport()->mapTo(this, event->position());
    // The translation is scaled by the ratio to the matrix's own zoom.
    const CanvasViewTransform next =
        CanvasViewTransform(_editor->zoom(), _viewTransform.translation()).zoomedAbout(pointer, zoom);
    // The target was computed before this call, since a zoom signal may recentre the view; setting
    // the target afterwards puts the pointer's point back.
    _editor->setZoom(zoom);
    setViewTransform(next);
  } else {
    setViewTransform(_viewTransform.scrolled(amount));
  }
  event->accept();
  // Consumed with or without Control, so that the graphics view does not also scroll by itself.
  return true;
}

// Watches the pointer for the hand tool, the long press and the context menu. Most events return
// false so that the canvas still handles them; a move that pans is consumed.
bool EditableArea::onPointer(QMouseEvent *event) {
  const QPointF pos = _canvas->viewport()->mapTo(this, event->position());
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (event->button() == Qt::RightButton) {
        // The menu's position is in window coordinates, so its y is turned from viewport to window
        // before the lift near the bottom is applied.
        const QPointF windowPos = mapTo(window(), pos);
        const auto &hook = design_area::contextMenuHook();
        if (hook)
          hook(*this, QPointF(windowPos.x(), CanvasViewTransform::contextMenuY(windowPos.y())));
        return false;
      }
      // Compares the full set of held buttons: a left press while another button is down starts
      // neither a pan nor a long press.
      if (event->buttons() == Qt::LeftButton) {
        _isPrimaryDown = true;
        _panStartPosition = pos;
        // Each pan move is computed from this snapshot and the press position, so steps do not add
        // up rounding errors.
        _panStartTransform = _viewTransform;
        _longPressTimer.start(longPressMs);
      }
      return false;
    case QEvent::MouseMove:
      // Moving as far as Qt's drag distance makes the gesture a drag and cancels the long press;
      // smaller jitter leaves it running.
      if (_longPressTimer.isActive() &&
          (pos - _panStartPosition).manhattanLength() >= QApplication::startDragDistance())
        _longPressTimer.stop();
      // The hand tool needs a press seen by this area, the left button alone and pan mode;
      // otherwise the move goes to the canvas.
      if (!_isPrimaryDown || event->buttons() != Qt::LeftButton || !_panStartTransform || !_isPanMode)
        return false;
      _flashScrollbars();
      setViewTransform(_panStartTransform->panned(pos - _panStartPosition));
      return true;
    case QEvent::MouseButtonRelease:
      if (event->button() == Qt::LeftButton) {
        _isPrimaryDown = false;
        // Dropped with the button, so a later move cannot pan from an old starting view.
        _panStartTransform.reset();
        _longPressTimer.stop();
      }
      return false;
    default:
      return false;
  }
}

// Toggles the hand tool after a held press: the editor's flag changes the cursor through
// followPanFlag(), and the command flips the pan mode. The press data is kept, so if the tool is
// now on, moving on without letting go pans at once.
void EditableArea::onLongPress() {
  if (!_editor || !_isPrimaryDown)
    return;
  _editor->setCursorChange(!_editor->cursorChange());
  _editor->canvasCommands.switchPanOrZoom();
}
