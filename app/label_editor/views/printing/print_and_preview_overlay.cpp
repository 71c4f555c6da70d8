/*
 * Puts the print preview over the editor: a panel with one or two page viewports, a page bar and
 * the print sidebar. The controller holds the pages, the current page and the zoom; its changed
 * signal runs refresh(), which hands each viewport a page to show as live views, a captured
 * picture or a spinner. Live pages are captured a little later and given back to the controller as
 * pictures. One matrix is shared by both viewports, and zoom changes made here are reported to the
 * controller. Much of the work runs from timers, so callbacks hold weak pointers and check them
 * first.
 */
#include "label_editor/views/printing/print_and_preview_overlay.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "label_editor/canvas/label_canvas_view.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/views/editor_overlays.h"
#include "label_editor/views/overlay_dialog_fade.h"
#include "label_editor/views/printing/change_page_num.h"
#include "label_editor/views/printing/preview_card_item.h"
#include "label_editor/views/printing/preview_edge_tip.h"
#include "label_editor/views/printing/print_sidebar.h"
#include "shell/overlay_controllers.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPreviewPerMm = 7.115384615384615;
constexpr double kPreviewCanvas = 10000;
constexpr double kPreviewCentre = 5000;
constexpr int kSidebarReserve = 261;
constexpr double kMaxCaptureSide = 8192;
}  // namespace

// The label's height comes before its width here, unlike in the viewport's size. The tighter side
// decides, with 15% left free: a 711 x 1067 px label in an 800 x 600 viewport gives min(0.956,
// 0.478) = 0.478. Small labels stop at 1, huge ones at 0.2, and an empty size on either side gives
// 1.
double computePreviewFitScale(QSizeF viewport, double labelHeightPx, double labelWidthPx) {
  if (labelWidthPx <= 0 || labelHeightPx <= 0 || viewport.width() <= 0 || viewport.height() <= 0)
    return 1;
  const double fit =
      std::min(0.85 * viewport.width() / labelWidthPx, 0.85 * viewport.height() / labelHeightPx);
  return std::clamp(fit, 0.2, 1.0);
}

// In canvas units, because the matrix translates first and scales after. For a viewport 800 wide
// at scale 0.5 the shift is 800 - 5000 = -4200, so canvas x 5000 lands at 800 * 0.5 = 400, the
// viewport's middle. The scale must not be zero.
QPointF previewViewTranslation(QSizeF viewport, double scale, double centreY) {
  return {viewport.width() / 2 / scale - kPreviewCentre, viewport.height() / 2 / scale - centreY};
}

QTransform previewViewMatrix(QSizeF viewport, double scale, double centreY) {
  const QPointF t = previewViewTranslation(viewport, scale, centreY);
  return QTransform::fromScale(scale, scale).translate(t.x(), t.y());
}

// Picture pixels per card unit, or 0 when no useful picture fits. A screen ratio of 1 gives 1.5, 2
// gives 2.4 and 3 gives 3. A side of 10000 px would need 15000 pixels, so the ratio drops to
// 0.8192; beyond 81920 px it falls under 0.1 and becomes 0, which captureViewport() takes as a
// refusal.
double previewCaptureRatio(double devicePixelRatio, double widthPx, double heightPx) {
  const double dpr = devicePixelRatio > 0 ? devicePixelRatio : 1;
  double ratio = std::clamp(dpr * 1.2, 1.5, 3.0);
  const double longer = std::max(widthPx, heightPx);
  // A label of metres would ask for a picture of tens of gigabytes.
  if (longer * ratio > kMaxCaptureSide)
    ratio = kMaxCaptureSide / longer;
  return ratio < 0.1 ? 0 : ratio;
}

// The page viewport.

PreviewPageViewport::PreviewPageViewport(LabelEditorController &editor, PrintAndPreviewController &preview,
                                         QWidget *parent)
    : QGraphicsView(parent), _editor(&editor), _preview(&preview), _scene(new QGraphicsScene(this)) {
  _scene->setSceneRect(0, 0, kPreviewCanvas, kPreviewCanvas);
  // Element views ask the scene whether they are drawn in the preview.
  _scene->setProperty(PreviewScope::kSceneProperty, true);
  _card = new PreviewCardItem();
  // The scene owns the card from here. The destructor still deletes it first, which is sound
  // because a deleted item takes itself out of its scene.
  _scene->addItem(_card);
  setScene(_scene);
  setInteractive(false);
  setFrameShape(QFrame::NoFrame);
  // The panel's colour, painted by the view itself: a page change repaints the view
  // alone, never the panel under it.
  setBackgroundBrush(QColor(0x2F, 0x2E, 0x2D));
  setStyleSheet(QStringLiteral("QGraphicsView { border: none; }"));
  // Qt no longer clears the viewport before painting, so drawBackground() and the card together
  // must cover every pixel, or old ones stay on screen.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // With no anchors Qt does not shift the view on a new transform or size; the matrix alone
  // decides where the page stands.
  setTransformationAnchor(QGraphicsView::NoAnchor);
  setResizeAnchor(QGraphicsView::NoAnchor);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setRenderHint(QPainter::Antialiasing);
  setRenderHint(QPainter::SmoothPixmapTransform);
  setFocusPolicy(Qt::NoFocus);
}

PreviewPageViewport::~PreviewPageViewport() {
  // The card's views go before the scene.
  delete _card;
  _card = nullptr;
}

// The page number is stored even when nothing can be drawn, since captureViewport() compares it
// later. Page 0 or less means an empty card without a spinner.
void PreviewPageViewport::showPage(int page, bool doublePage, bool highlighted) {
  _page = page;
  if (!_editor || !_preview)
    return;
  const LabelSettingsManager &settings = *_editor->settingsManager();
  const double w = settings.labelWidth * kPreviewPerMm;
  const double h = settings.labelHeight * kPreviewPerMm;
  const double f = doublePage ? 0.7 : 1.0;
  // The card is scaled about its own centre, not its corner. A single page therefore has its
  // middle at (5000, 4960). In the double layout a card 400 wide starts at 5000 - 140 - 110 = 4750
  // and has its middle at 4950.
  const QPointF topLeft(kPreviewCentre - w * f / 2 - (doublePage ? 110 : 0),
                        kPreviewCentre - h * f / 2 - (doublePage ? 90 : 0) - 40);
  _card->setGeometry(topLeft, QSizeF(w, h), f);
  _card->setHighlighted(highlighted);
  _card->setReversed(_editor->printDirection == 1);
  if (page <= 0) {
    _card->showSpinner(false);
  } else if (_preview->hasLiveForPage(page)) {
    // Live views win over a captured picture while the controller still has the page's copies; the
    // picture serves once they are gone.
    const auto copies = _preview->getPreviewWidgets(page);
    _card->showLive(std::vector<std::shared_ptr<WidgetSpecificController>>(copies.begin(), copies.end()));
  } else if (const auto raster = _preview->getRasterForPage(page)) {
    _card->showRaster(*raster);
  } else {
    _card->showSpinner(_preview->loading);
  }
}

QImage PreviewPageViewport::captureLive(double ratio) const {
  return _card->renderLive(ratio);
}

void PreviewPageViewport::setViewMatrix(const QTransform &matrix) {
  _matrix = matrix;
  applyMatrix();
}

void PreviewPageViewport::applyMatrix() {
  // The scene rectangle covers whatever the viewport shows, so the view adds no offset.
  const QRectF shown = _matrix.inverted().mapRect(QRectF(QPointF(0, 0), QSizeF(viewport()->size())));
  const QRectF canvas(0, 0, kPreviewCanvas, kPreviewCanvas);
  // The rectangle must reach past the viewport on all sides. If the scene were smaller than the
  // view, Qt would align it inside the viewport and add an offset of its own, and scroll value 0
  // could fall outside the bars' range.
  const double margin = std::max(shown.width(), shown.height()) + kPreviewCanvas;
  setSceneRect(canvas.united(shown).adjusted(-margin, -margin, margin, margin));
  setTransform(_matrix);
  // Last, because a new scene rectangle or transform recalculates the scroll ranges and may move
  // the values. At 0 the view's transform is exactly the matrix.
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
}

void PreviewPageViewport::resizeEvent(QResizeEvent *event) {
  QGraphicsView::resizeEvent(event);
  // The area shown depends on the viewport's size, so the scene rectangle is worked out again for
  // the same matrix.
  applyMatrix();
}

void PreviewPageViewport::drawBackground(QPainter *painter, const QRectF &) {
  // The panel's colour over whole device pixels, around the card's opaque middle that
  // the card paints over anyway: the scene rectangle filled under the view's scale with
  // antialiasing on runs as a polygon and costs more than the page's picture itself.
  const QRect all = viewport()->rect();
  const double scale = std::hypot(_matrix.m11(), _matrix.m12()) * _card->cardScale();
  // Steps in past the rounded corners, where the card does not cover the panel's colour. At a view
  // scale of 0.5 and a card scale of 0.7 this is 13 * 0.35 + 1 = 5.55 pixels, and the rounded
  // rectangle is then shrunk by one more on each side.
  const double inset = (PreviewCardItem::kCornerRadius + 1) * scale + 1;
  const QRect hole = viewportTransform()
                         .mapRect(_card->mapRectToScene(QRectF(QPointF(0, 0), _card->cardSize())))
                         .adjusted(inset, inset, -inset, -inset)
                         .toAlignedRect()
                         .adjusted(1, 1, -1, -1) &
                     all;
  // Rectangle by rectangle, each within the part the page repaints (all but the page
  // bar's box): a fill that crosses into the box takes the painter's slow clipped path.
  QRegion fill = QRegion(all).subtracted(hole);
  // The bar and the viewport are not parent and child, so the position goes through their common
  // window; the check on window() makes that mapping valid.
  if (_cover && _cover->isVisible() && _cover->window() == window())
    fill -= QRect(viewport()->mapFrom(window(), _cover->mapTo(window(), QPoint(0, 0))), _cover->size());
  painter->save();
  // The rectangles are in viewport pixels, so the view's transform must be off while they are
  // filled. The restore below gives it back for the items drawn next.
  painter->resetTransform();
  painter->setRenderHint(QPainter::Antialiasing, false);
  const QColor colour = backgroundBrush().color();
  for (const QRect &part : fill)
    painter->fillRect(part, colour);
  painter->restore();
}

void PreviewPageViewport::wheelEvent(QWheelEvent *event) {
  // Positive downwards: the pixel delta when the device gives one, else one notch as 100.
  const double dy = !event->pixelDelta().isNull() ? double(event->pixelDelta().y())
                                                  : -event->angleDelta().y() * 100.0 / 120.0;
  // The base class is not called, so the wheel never scrolls the view, and accepting keeps the
  // event from going on to the parent widgets.
  event->accept();
  if (onScroll && dy != 0)
    onScroll(dy);
}

// The overlay.

void PrintAndPreviewOverlay::installPresenter(LabelEditorController &editor) {
  // The hook is kept by the controller and may be called late, so it holds the editor weakly and
  // does nothing once the editor is gone.
  QPointer<LabelEditorController> owner(&editor);
  editor.printAndPreview()->showOverlay = [owner](PrintAndPreviewController &preview) {
    if (!owner)
      return;
    shell::OverlayControllers &overlays = editor_overlays::of(*owner);
    // Not awaited: without a window nothing is shown.
    overlays.showOverlay(std::make_unique<PrintAndPreviewOverlay>(overlays, preview, *owner));
  };
}

// The order matters: the viewports and the page bar must exist before the first refresh() or
// layout, and the double-page choice is made before refresh() reads it. buildIn() and
// initTransform() only start timers here, so their work runs after the constructor has returned.
PrintAndPreviewOverlay::PrintAndPreviewOverlay(shell::OverlayControllers &overlayControllers,
                                               PrintAndPreviewController &preview,
                                               LabelEditorController &editor, QWidget *parent)
    : QWidget(parent), _overlay(overlayControllers), _preview(&preview) {
  setObjectName(QStringLiteral("PrintAndPreviewOverlay"));
  // 1.
  _labelEditorController = &editor;

  _panel = new QWidget(this);
  _panel->setObjectName(QStringLiteral("PrintPreviewPanel"));
  _panel->setAttribute(Qt::WA_StyledBackground);
  _panel->setStyleSheet(QStringLiteral(
      "QWidget#PrintPreviewPanel { background: #2F2E2D; border: 1px solid #4A4948; border-radius: 12px; }"));
  overlay_dialog::fadePanelWith(*this, *_panel, _fade);
  connect(&_slide, &ui_widgets::ClockAnimation::valueChanged, this, [this] { layoutPanel(); });

  auto *row = new QHBoxLayout(_panel);
  // Inset so that the pages never paint over the panel's rounded corners.
  row->setContentsMargins(12, 12, 0, 12);
  row->setSpacing(0);
  _left = new PreviewPageViewport(editor, preview);
  _left->setObjectName(QStringLiteral("PreviewLeftViewport"));
  _right = new PreviewPageViewport(editor, preview);
  _right->setObjectName(QStringLiteral("PreviewRightViewport"));
  _rightEmpty = new QWidget();
  _rightEmpty->setObjectName(QStringLiteral("PreviewRightEmpty"));
  _divider = new QWidget();
  _divider->setFixedWidth(1);
  _divider->setAttribute(Qt::WA_StyledBackground);
  _divider->setStyleSheet(QStringLiteral("background: #4A4948;"));
  _sidebar = new PrintSidebar(overlayControllers, preview, editor, [this] { buildOut(); });
  row->addWidget(_left, 1);
  row->addWidget(_right, 1);
  row->addWidget(_rightEmpty, 1);
  row->addWidget(_divider);
  row->addWidget(_sidebar);
  for (PreviewPageViewport *viewport : {_left, _right})
    viewport->onScroll = [this](double dy) { _handleScrollZoom(dy); };
  _changer = new ChangePageNum(preview, _panel);
  // The bar's rounded corners show the panel's colour, which the pages show around the
  // card: so the bar is opaque, and a page's repaint leaves the bar's box out instead of
  // repainting the bar over it.
  _changer->setCornerColour(_left->backgroundBrush().color());
  for (PreviewPageViewport *viewport : {_left, _right})
    viewport->setCover(_changer);

  connect(&preview, &PrintAndPreviewController::changed, this, &PrintAndPreviewOverlay::refresh);
  _edgeTip = new PreviewEdgeTip(preview, this);

  // 2.-3.
  buildIn();
  initTransform();
  // 4.
  QPointer<PrintAndPreviewOverlay> self(this);
  preview.zoomInOut = [self](double zoom) {
    if (self)
      self->_zoomInOut(zoom);
  };
  // 5.
  qApp->installEventFilter(this);
  // 6.
  preview.viewCallback = [self] {
    // The zoom is read when the timer fires, not when the callback came, so a change within those
    // 50 ms counts.
    core::clock().callAfter(50, self, [self] {
      if (self && self->_preview)
        self->_zoomToCenter(self->_preview->zoom);
    });
  };
  // 7.
  preview.setDoublePage();
  refresh();
  // 8. After the first frame.
  core::clock().callAfter(0, this, [self] {
    // The task is not awaited; a QCoro coroutine starts at the call and runs on after its task
    // object is dropped. Pages that it makes ready appear through the changed signal.
    if (self && self->_preview) [[maybe_unused]]
      auto built = self->_preview->createPreviewControllers();
  });
}

// Takes back the hooks that the constructor set. zoomInOut gets an empty function instead of null,
// because calling a null std::function throws.
PrintAndPreviewOverlay::~PrintAndPreviewOverlay() {
  qApp->removeEventFilter(this);
  if (_preview) {
    _preview->onClosed();
    _preview->zoomInOut = [](double) {};
    _preview->viewCallback = nullptr;
  }
}

// The fade starts after 1 ms and the slide 100 ms later. Until _shown is set, Escape does not
// close the preview.
void PrintAndPreviewOverlay::buildIn() {
  QPointer<PrintAndPreviewOverlay> self(this);
  core::clock().callAfter(1, this, [self] {
    if (!self)
      return;
    self->_shown = true;
    self->_fade.animateTo(1, kFadeMs, QEasingCurve::OutCubic);
    core::clock().callAfter(100, self, [self] {
      if (!self)
        return;
      self->_topOffset += 75;
      self->_slide.animateTo(self->_topOffset, kFadeMs, QEasingCurve::OutCubic);
    });
  });
}

QSizeF PrintAndPreviewOverlay::viewportSize() const {
  return _left ? QSizeF(_left->viewport()->size()) : QSizeF();
}

QSizeF PrintAndPreviewOverlay::fitArea() const {
  QSizeF size = viewportSize();
  // The page bar floats over the bottom of the page area: the label fits above it.
  if (_left && _changer && _changer->isVisibleTo(_panel)) {
    // The bar's position is in the panel's coordinates and is mapped into the viewport's. With a
    // page area 600 high and the bar's top at 540, the label is fitted into 540; a top outside the
    // area changes nothing.
    const int top = _left->viewport()->mapFrom(_panel, _changer->geometry().topLeft()).y();
    if (top > 0 && top < size.height())
      size.setHeight(top);
  }
  return size;
}

void PrintAndPreviewOverlay::initTransform() {
  QPointer<PrintAndPreviewOverlay> self(this);
  core::clock().callAfter(100, this, [self] {
    if (!self || !self->_labelEditorController)
      return;
    const QSizeF size = self->fitArea();
    const LabelSettingsManager &settings = *self->_labelEditorController->settingsManager();
    const double fit = computePreviewFitScale(size, settings.labelHeight * kPreviewPerMm,
                                              settings.labelWidth * kPreviewPerMm);
    // 4960 is the middle of a single page's card, which showPage() places 40 units above the
    // canvas centre. The fit area, not the whole viewport, is centred on it, so the label stands
    // clear of the bar.
    self->setMatrix(previewViewMatrix(size, fit, 4960));
    if (self->_preview)
      self->_preview->updateZoom(fit);
  });
}

void PrintAndPreviewOverlay::_zoomInOut(double zoom) {
  _zoomToCenter(zoom);
}

void PrintAndPreviewOverlay::_zoomToCenter(double zoom) {
  // A zoom out of range is ignored, not clamped. Both ends are allowed, and the wheel's own range
  // of 0.2 to 1.2 lies within them.
  if (zoom < 0.1 || zoom > 1.2)
    return;
  // Unlike the first fit, this centres canvas y 5000 in the whole viewport, so a single page's
  // middle sits 40 units, times the zoom, above the viewport's middle.
  setMatrix(previewViewMatrix(viewportSize(), zoom, kPreviewCentre));
  if (_preview)
    _preview->updateZoom(zoom);
}

double PrintAndPreviewOverlay::currentScale() const {
  return std::max(std::hypot(_matrix.m11(), _matrix.m12()), std::hypot(_matrix.m21(), _matrix.m22()));
}

void PrintAndPreviewOverlay::_handleScrollZoom(double dy) {
  const double current = currentScale();
  // One wheel notch away from the user arrives as -100 and adds 0.1, so 0.5 becomes 0.6. At either
  // end the clamped value equals the current one and nothing is redrawn.
  const double next = std::clamp(current + (-dy) * 0.001, 0.2, 1.2);
  if (next != current)
    _zoomToCenter(next);
}

void PrintAndPreviewOverlay::setMatrix(const QTransform &matrix) {
  _matrix = matrix;
  _left->setViewMatrix(matrix);
  _right->setViewMatrix(matrix);
}

void PrintAndPreviewOverlay::refresh() {
  if (!_preview)
    return;
  const bool doublePage = _preview->doublePage;
  const QList<int> pair = _preview->currentPagePair();
  if (!doublePage) {
    _left->showPage(_preview->currentPage, false, false);
    _right->hide();
    _rightEmpty->hide();
  } else {
    const int current = _preview->currentPage;
    // An empty pair gives page 0 and so an empty card. The highlight goes by the current page's
    // parity: odd pages are marked on the left, even ones on the right.
    _left->showPage(pair.value(0), true, current % 2 == 1);
    if (pair.size() > 1) {
      _right->showPage(pair[1], true, current % 2 == 0);
      _right->show();
      _rightEmpty->hide();
    } else {
      // Page 0 also makes the hidden card let go of its live views and picture before the
      // placeholder takes its space.
      _right->showPage(0, true, false);
      _right->hide();
      _rightEmpty->show();
    }
  }
  const bool live =
      (_left->card()->content() == PreviewCardItem::Content::live) ||
      (doublePage && _right->isVisible() && _right->card()->content() == PreviewCardItem::Content::live);
  if (live)
    _scheduleRasterCapture();
}

void PrintAndPreviewOverlay::_scheduleRasterCapture() {
  // Several refreshes within the delay share one capture. The flag is cleared before capturing, so
  // a refresh that happens during it can schedule the next.
  if (_captureScheduled)
    return;
  _captureScheduled = true;
  QPointer<PrintAndPreviewOverlay> self(this);
  core::clock().callAfter(kCaptureDelayMs, this, [self] {
    if (!self)
      return;
    self->_captureScheduled = false;
    self->_captureVisibleViewports();
  });
}

void PrintAndPreviewOverlay::_captureVisibleViewports() {
  if (!_preview)
    return;
  // Read again when the timer fires, so the pages captured are the current ones, not those that
  // started the wait.
  const QList<int> pair = _preview->currentPagePair();
  captureViewport(_left, _preview->doublePage ? pair.value(0) : _preview->currentPage);
  if (_preview && _preview->doublePage && pair.size() > 1)
    captureViewport(_right, pair[1]);
}

void PrintAndPreviewOverlay::captureViewport(PreviewPageViewport *viewport, int page) {
  // A page that already has a picture is not captured again. The checks below then make sure that
  // the viewport really shows this page live; otherwise another page's picture could be stored
  // under this number.
  if (!_preview || !viewport || page <= 0 || !_preview->hasLiveForPage(page) ||
      _preview->getRasterForPage(page))
    return;
  if (viewport->card()->content() != PreviewCardItem::Content::live || viewport->page() != page)
    return;
  const QSizeF card = viewport->card()->cardSize();
  const double ratio = previewCaptureRatio(devicePixelRatioF(), card.width(), card.height());
  if (ratio <= 0) {
    sdk_func::warning(QStringLiteral("[PrintPreview] raster capture skipped (page ") + QString::number(page) +
                      QStringLiteral("): the picture would exceed 8192 pixels"));
    return;
  }
  // The picture is taken unturned even for a reversed label. The card turns it when showing it, so
  // turning it here as well would undo that.
  QImage image = viewport->captureLive(ratio);
  if (image.isNull()) {
    sdk_func::warning(QStringLiteral("[PrintPreview] raster capture skipped (page ") + QString::number(page) +
                      QStringLiteral("): the picture could not be made"));
    return;
  }
  _preview->cacheRasterForPage(page, std::move(image));
}

// Only starts the closing: the tip goes, the controller is told and the panel fades while sliding
// 20 px further down. It does not free the overlay slot; closeAfterFade() does that once the
// fade's time is over.
void PrintAndPreviewOverlay::buildOut() {
  _edgeTip->close();
  if (_preview)
    _preview->onDismiss();
  _shown = false;
  _fade.animateTo(0, kFadeMs, QEasingCurve::OutCubic);
  _topOffset += 20;
  _slide.animateTo(_topOffset, kFadeMs, QEasingCurve::OutCubic);
}

void PrintAndPreviewOverlay::closeAfterFade() {
  buildOut();
  overlay_dialog::hideSlotAfter(_overlay, *this, int(kFadeMs));
}

bool PrintAndPreviewOverlay::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    // The filter sits on the application, so Escape works wherever the focus is. It is left alone
    // while printing, while the overlay's shown1() holds, and once closing has begun. A held key's
    // repeats do not count.
    if (key->key() == Qt::Key_Escape && !key->isAutoRepeat() && _preview && !_preview->processing &&
        !_overlay.shown1() && _shown) {
      closeAfterFade();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PrintAndPreviewOverlay::mousePressEvent(QMouseEvent *event) {
  // A click on the dim layer closes the preview, except while printing.
  event->accept();
  if (_preview && _preview->processing)
    return;
  // Presses that the panel's children leave unhandled come up to this widget too, so the position
  // decides whether the click was really outside.
  if (!_panel->geometry().contains(event->position().toPoint()))
    closeAfterFade();
}

void PrintAndPreviewOverlay::paintEvent(QPaintEvent *) {
  overlay_dialog::paintBackdrop(*this, kBackdropOpacity, _fade.value());
}

void PrintAndPreviewOverlay::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutPanel();
}

// Runs on each step of the slide as well as on a resize. For a 1280 x 800 window the panel is 1024
// x 612 at x 128. The page area is then 763 wide, and a bar of 200 x 40 goes to (281, 522) within
// the panel.
void PrintAndPreviewOverlay::layoutPanel() {
  const int w = int(std::lround(width() * 0.8));
  const int h = int(std::lround(height() * 0.765));
  _panel->setGeometry((width() - w) / 2, int(std::lround(_slide.value())) - 50, w, h);
  // The page changer floats over the page area, 20 px above the panel's bottom and 30
  // px above the bottom of that space.
  const int pageArea = std::max(0, w - kSidebarReserve);
  const QSize bar = _changer->sizeHint();
  _changer->setGeometry((pageArea - bar.width()) / 2, h - 20 - 30 - bar.height(), bar.width(), bar.height());
  // The bar is not in the row layout and overlaps the viewports, so it has to be kept on top of
  // them.
  _changer->raise();
}
