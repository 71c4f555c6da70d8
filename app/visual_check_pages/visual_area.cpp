/*
 * Draws the inspection picture with its coloured regions and turns mouse, wheel and keys into
 * panning, zooming, selections and dialogs. Points pass through three spaces: camera pixels, in
 * which regions are stored; display pixels, after the quarter turns; and viewport pixels, after
 * the controller's zoom and pan matrix. The controller owns that matrix, the region lists and the
 * picture bytes; its change signal leads to _onControllerChanged, which refreshes picture,
 * overlays and fit. Input handlers write the matrix back to the controller, and its signal brings
 * the repaint.
 */
#include "visual_check_pages/visual_area.h"

#include "transport/report_listener.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "visual_check/view_transform.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/comparison_dialog.h"
#include "visual_check_pages/ocr_overlay_view.h"
#include "visual_check_pages/placeholder_result_view.h"
#include "visual_check_pages/visual_area_toolbar.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>

namespace visual_area {

namespace {

// Left and top edges inside, right and bottom outside.
bool regionContains(const QRectF &rect, const QPointF &p) {
  // With half-open edges two touching regions never both claim a point: for x from 0 to 10 and
  // from 10 to 20, x = 10 belongs to the second. An empty rectangle contains nothing.
  return rect.left() <= p.x() && p.x() < rect.right() && rect.top() <= p.y() && p.y() < rect.bottom();
}

template <class Pred>
std::optional<SelectableRect> firstHit(const QList<SelectableRect> &list, const QPointF &p, Pred keep) {
  // List order decides between overlapping regions: the first that passes the filter and contains
  // the point wins.
  for (const SelectableRect &r : list) {
    if (keep(r) && regionContains(r.rect, p))
      return r;
  }
  return std::nullopt;
}

}  // namespace

// The order of the tests is the priority: a region that is not verified is black even if it has an
// error, and an error stays red even if accepted.
QColor regionColor(const SelectableRect &region) {
  if (region.type == RectType::noVerify)
    return QColor::fromRgba(BlackRgb);
  if (region.type == RectType::templateError || region.isError)
    return QColor::fromRgba(RedRgb);
  return QColor::fromRgba(region.isAccepted ? GreyRgb : GreenRgb);
}

// Expects a point in camera pixels, the space of the region lists.
std::optional<RegionHit> hitAt(const VisualCheckController &c, const QPointF &p) {
  const auto all = [](const SelectableRect &) { return true; };
  const auto accepted = [](const SelectableRect &r) { return r.isAccepted; };
  const auto open = [](const SelectableRect &r) { return !r.isAccepted; };
  using Action = RegionHit::Action;
  struct Rule {
    bool visible;
    const QList<SelectableRect> *list;
    std::function<bool(const SelectableRect &)> keep;
    Action action;
  };
  // Order is priority: where regions overlap, the first visible rule with a hit decides. The
  // selectable list appears twice with opposite filters, so each half follows its own visibility
  // switch and a hidden region cannot be clicked.
  const Rule rules[] = {
      {c.showAcceptedRects, &c.selectableRects, accepted, Action::comparison},
      {c.showErrorRects, &c.errorRects, all, Action::comparison},
      {c.showNormalRects, &c.selectableRects, open, Action::comparison},
      {c.showBarcodeRects, &c.barcodeRects, all, Action::barcodeData},
      {c.showNoVerifyRects, &c.noVerifyRects, all, Action::comparison},
      {c.showAcceptedRects, &c.userAdhesionRects, all, Action::comparison},
  };
  for (const Rule &rule : rules) {
    if (!rule.visible)
      continue;
    if (auto hit = firstHit(*rule.list, p, rule.keep))
      return RegionHit{rule.action, *hit};
  }
  return std::nullopt;
}

BarcodeDataTexts barcodeDataTexts(const VisualCheckController &c, const SelectableRect &region) {
  BarcodeDataTexts texts;
  // An index outside the list leaves the content empty, and the dialog then shows its "no data"
  // text.
  if (region.index >= 0 && region.index < c.barcodeData.size())
    texts.content = c.barcodeData.at(region.index);
  // Cuts the fraction off instead of rounding: 12.9 shows as 12.
  const auto whole = [](double v) { return QString::number(qint64(std::trunc(v))); };
  texts.position = i18n::tr(QStringLiteral("visualCheckPosition")) + QStringLiteral(": (") +
                   whole(region.rect.left()) + QStringLiteral(", ") + whole(region.rect.top()) +
                   QStringLiteral(")");
  texts.size = i18n::tr(QStringLiteral("visualCheckSize")) + QStringLiteral(": ") +
               whole(region.rect.width()) + QStringLiteral(" × ") + whole(region.rect.height());
  return texts;
}

// Builds the dialog without showing it. The caller receives the pointer and has to delete the
// dialog, or leave that to the parent.
QDialog *makeBarcodeDataDialog(const VisualCheckController &controller, const SelectableRect &region,
                               QWidget *parent) {
  const BarcodeDataTexts texts = barcodeDataTexts(controller, region);
  auto *dialog = new QDialog(parent);
  dialog->setWindowTitle(i18n::tr(QStringLiteral("visualCheckBarcodeData")));
  dialog->setFixedWidth(400);
  auto *layout = new QVBoxLayout(dialog);
  auto *title = new QLabel(i18n::tr(QStringLiteral("visualCheckBarcodeData")), dialog);
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  title->setFont(bold);
  layout->addWidget(title);
  layout->addWidget(new QLabel(i18n::tr(QStringLiteral("visualCheckBarcodeContent")), dialog));
  auto *content = new QLabel(dialog);
  if (texts.content.isEmpty()) {
    content->setText(i18n::tr(QStringLiteral("visualCheckNoBarcodeData")));
    content->setStyleSheet(QStringLiteral("color: #9E9E9E"));
  } else {
    content->setText(texts.content);
    // Lets the operator select and copy the code.
    content->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  content->setWordWrap(true);
  layout->addWidget(content);
  layout->addWidget(new QLabel(texts.position, dialog));
  layout->addWidget(new QLabel(texts.size, dialog));
  auto *close = new QPushButton(i18n::tr(QStringLiteral("visualCheckClose")), dialog);
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  return dialog;
}

}  // namespace visual_area

namespace {

// The display transform of the turned picture: camera pixels to display pixels.
QTransform pictureTurn(int quarterTurns, const QSize &camera) {
  QTransform t;
  // The mask accepts any integer: 5 turns count as 1, and -1 as 3.
  switch (quarterTurns & 3) {
    case 1:
      // Qt applies the call made last to the point first, so the picture turns about its origin
      // and is then shifted back into positive coordinates. With a 400 x 300 picture and one turn,
      // (x, y) goes to (300 - y, x): the corner (0, 0) lands at (300, 0) and the display is 300 x
      // 400.
      t.translate(camera.height(), 0);
      t.rotate(90);
      break;
    case 2:
      t.translate(camera.width(), camera.height());
      t.rotate(180);
      break;
    case 3:
      t.translate(0, camera.width());
      t.rotate(270);
      break;
    default:
      break;
  }
  return t;
}

}  // namespace

PictureArea1::PictureArea1(QWidget *parent) : QWidget(parent) {
  // May be null; the handlers then do little or nothing, and painting stops after the background.
  _controller = core::ServiceLocator::instance().tryFind<VisualCheckController>();
  _noImage.load(QStringLiteral(":/assets/pages/visualcheck/noImage.png"));
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  setCursor(Qt::PointingHandCursor);
  if (_controller)
    connect(_controller, &VisualCheckController::changed, this, &PictureArea1::_onControllerChanged);
  // Zooming and panning need a repaint but no fresh look at picture or mode, so this signal goes
  // straight to update.
  if (_controller && _controller->transformationController)
    connect(_controller->transformationController.get(), &TransformationController::changed, this,
            qOverload<>(&QWidget::update));
  _resultView = new PlaceholderResultView(InspectionViewMode::offset, this);
  _resultView->hide();
  _toolbar = new TopToolbar(this);
  _toolbar->setGeometry(0, 0, width(), _toolbar->height());
  // The OCR view exists only in its own mode, hence the check; a view created later asks the
  // toolbar for the value itself.
  connect(_toolbar, &TopToolbar::bandBottomChanged, this, [this](int bandBottom) {
    if (_ocrView)
      _ocrView->setTopInset(bandBottom);
  });
  // Both of the status listener's notifications: a status report tells its listeners
  // (refreshed), other changes ask views to rebuild (updated).
  if (auto *listener = core::ServiceLocator::instance().tryFind<ReportListener>()) {
    connect(listener, &ReportListener::updated, this, &PictureArea1::_updateFailedCard);
    connect(listener, &ReportListener::refreshed, this, &PictureArea1::_updateFailedCard);
  }
  // Takes over the state the controller already has, since no signal announces it to a new widget.
  _onControllerChanged();
}

PictureArea1::~PictureArea1() {
  // A pending long press would otherwise call back into a widget that is gone.
  _cancelLongPress();
}

void PictureArea1::_onControllerChanged() {
  if (_controller) {
    const QByteArray bytes = _controller->resultImageBytes.value_or(QByteArray());
    if (bytes.isEmpty()) {
      _picture = QImage();
      _pictureBytes.clear();
    } else if (bytes != _pictureBytes) {
      QImage decoded;
      // A picture that does not decode leaves the previous one on screen.
      if (decoded.loadFromData(bytes)) {
        _picture = decoded;
        _pictureBytes = bytes;
      }
    }
    // The arrow cursor shows that the long press has switched pan and zoom on.
    setCursor(_controller->imagePanZoomActive ? Qt::ArrowCursor : Qt::PointingHandCursor);
    const InspectionViewMode mode = _controller->viewMode;
    const bool feature = mode == InspectionViewMode::offset || mode == InspectionViewMode::printCheck;
    if (_resultView && feature) {
      _resultView->setMode(mode);
      _resultView->setGeometry(rect());
      _resultView->show();
      // The result view fills the whole widget, so the toolbar has to be lifted above it again.
      _toolbar->raise();
    } else if (_resultView) {
      _resultView->hide();
    }
    if (mode == InspectionViewMode::ocr && !_ocrView) {
      _ocrView = new OcrOverlayView(this);
      _ocrView->setTopInset(_toolbar->bandBottom());
      _ocrView->setGeometry(rect());
      _ocrView->show();
      _toolbar->raise();
    } else if (mode != InspectionViewMode::ocr && _ocrView) {
      // deleteLater waits for the event loop, so the view is hidden at once and the pointer
      // cleared, which lets a quick return to OCR mode create a new one.
      _ocrView->hide();
      _ocrView->deleteLater();
      _ocrView = nullptr;
    }
  }
  _updateFailedCard();
  _fitImageIfNew();
  update();
}

void PictureArea1::zoomInOut(double scale) {
  if (_controller)
    _controller->zoomInOut(scale, getSize());
}

// Chooses the zoom at which the whole picture fits the band between the top and bottom margins,
// and centres it there. A 2000 x 1000 display in a 1000 x 800 band gives the ratios 0.5 and 0.8;
// the smaller one, 0.5, is used, within the scale limits.
void PictureArea1::fitImageToView() {
  if (!_controller)
    return;
  const QSize display = _controller->displayImageSize();
  const QSizeF band(width(), height() - FitBandTop - FitBandBottomMargin);
  if (display.isEmpty() || band.isEmpty())
    return;
  const double zoom = std::clamp(std::min(band.width() / display.width(), band.height() / display.height()),
                                 MinScale, MaxScale);
  QMatrix4x4 matrix;
  // The centring works in the band's own coordinates, so the result is shifted down to where the
  // band begins.
  matrix.translate(0, float(FitBandTop));
  matrix *= view_transform::centredOn(QPointF(display.width() / 2.0, display.height() / 2.0), zoom, band);
  _controller->viewPortSize = getSize();
  _controller->transformationController->setValue(matrix);
  // The matrix was set directly, so the separate zoom value, which the keys start from, has to be
  // brought in line.
  _controller->syncZoomValue(zoom);
}

void PictureArea1::_fitImageIfNew() {
  // A hidden widget or one without a picture is not fitted; the show, resize and change handlers
  // call again later.
  if (!_controller || !isVisible() || _picture.isNull() || _controller->imageSize.isEmpty())
    return;
  // A new picture of the same size keeps the operator's zoom and position. If the widget is too
  // small to hold the band, the size is not recorded, so a later resize tries again.
  if (_controller->imageSize == _fittedImageSize || width() <= 0 ||
      height() <= FitBandTop + FitBandBottomMargin)
    return;
  // Recorded first: the zoom's notification comes back here.
  _fittedImageSize = _controller->imageSize;
  fitImageToView();
}

void PictureArea1::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A picture that arrived while the widget was hidden was skipped and gets its fit now.
  _fitImageIfNew();
}

// Undoes the zoom and pan first and the quarter turns second, the reverse of drawing. If the
// matrix cannot be inverted, the point is taken as a display point as it is.
QPointF PictureArea1::viewportToCamera(const QPointF &viewportPoint) const {
  if (!_controller)
    return viewportPoint;
  bool invertible = false;
  const QTransform inverse =
      _controller->transformationController->value().toTransform().inverted(&invertible);
  const QPointF display = invertible ? inverse.map(viewportPoint) : viewportPoint;
  return _controller->displayToOriginalOffset(display);
}

void PictureArea1::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0xF2, 0xF3, 0xF5));
  if (!_controller)
    return;
  const VisualCheckController &c = *_controller;
  p.setTransform(c.transformationController->value().toTransform());
  if (_picture.isNull()) {
    // No picture yet: the no-image drawing in the middle of the view.
    p.resetTransform();
    if (!_noImage.isNull())
      p.drawImage(QPointF((width() - _noImage.width()) / 2.0, (height() - _noImage.height()) / 2.0),
                  _noImage);
  } else {
    p.save();
    // Combined with the view matrix, not replacing it: a camera pixel is turned first, then zoomed
    // and panned. The save and restore keep the turn away from the regions, which are converted to
    // display pixels one by one.
    p.setTransform(pictureTurn(c.rotationQuarterTurns, _picture.size()), true);
    p.drawImage(QPointF(0, 0), _picture);
    p.restore();
  }
  // Set again because the branch without a picture reset it.
  p.setTransform(c.transformationController->value().toTransform());
  // Borders keep their width on screen whatever the zoom.
  const double zoom = std::max(1e-6, view_transform::zoomOf(c.transformationController->value()));
  const auto layer = [&](const QList<SelectableRect> &list, auto keep, auto border,
                         std::optional<QColor> fill) {
    for (const SelectableRect &r : list) {
      if (!keep(r))
        continue;
      // Regions are stored in camera pixels and follow the quarter turns through this conversion.
      const QRectF shown = c.originalToDisplayRect(r.rect);
      if (fill)
        p.fillRect(shown, *fill);
      QPen pen(border(r), visual_area::BorderWidth / zoom);
      pen.setJoinStyle(Qt::MiterJoin);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawRect(shown);
    }
  };
  const auto all = [](const SelectableRect &) { return true; };
  const auto accepted = [](const SelectableRect &r) { return r.isAccepted; };
  const auto open = [](const SelectableRect &r) { return !r.isAccepted; };
  const auto byRule = [](const SelectableRect &r) { return visual_area::regionColor(r); };
  const auto fixed = [](QRgb rgb) { return [rgb](const SelectableRect &) { return QColor::fromRgba(rgb); }; };
  const auto faded = [](QRgb rgb, double alpha) {
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(float(alpha));
    return color;
  };
  // Later layers cover earlier ones: errors are drawn above the plain, barcode and unverified
  // regions, and accepted ones on top of those.
  if (c.showNormalRects)
    layer(c.selectableRects, open, byRule, std::nullopt);
  if (c.showAcceptedRects)
    layer(c.userAdhesionRects, all, fixed(visual_area::GreyRgb), faded(visual_area::GreyRgb, 0.3));
  if (c.showBarcodeRects)
    layer(c.barcodeRects, all, fixed(visual_area::BlueRgb), faded(visual_area::BlueRgb, 0.2));
  if (c.showNoVerifyRects)
    layer(c.noVerifyRects, all, fixed(visual_area::BlackRgb), faded(visual_area::BlackRgb, 0.4));
  if (c.showErrorRects)
    layer(c.errorRects, all, byRule, std::nullopt);
  if (c.showAcceptedRects)
    layer(c.selectableRects, accepted, fixed(visual_area::GreyRgb), faded(visual_area::GreyRgb, 0.3));
  // A selection without area has nothing to show. Like the regions it is kept in camera pixels and
  // converted for drawing.
  if (_isSelecting && _selectionRect && _selectionRect->width() > 0 && _selectionRect->height() > 0) {
    const visual_area::SelectionLook look = visual_area::selectionPreviewDecoration(c.mouseMode);
    const QRectF shown = c.originalToDisplayRect(*_selectionRect);
    p.fillRect(shown, look.fill);
    QPen pen(look.border, visual_area::BorderWidth / zoom);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(shown);
  }
  p.end();
  // What waited for a drawn frame (a pan correction's second look) runs after it.
  if (!_frameNoticePending) {
    // Several paints before the event loop gets round to the call share one notice.
    _frameNoticePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Cleared before the call, so that a paint caused by frameDrawn can queue a notice of
          // its own.
          _frameNoticePending = false;
          if (_controller)
            _controller->frameDrawn();
        },
        Qt::QueuedConnection);
  }
}

void PictureArea1::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  _toolbar->setGeometry(0, 0, width(), _toolbar->height());
  _resultView->setGeometry(rect());
  if (_ocrView)
    _ocrView->setGeometry(rect());
  _showFailedCard();
  // The controller keeps its own copy of the viewport size, which has to follow the widget.
  if (_controller)
    _controller->viewPortSize = getSize();
  _fitImageIfNew();
}

// Needs a controller; the caller has checked for one.
void PictureArea1::_publish(const QTransform &viewportMove) {
  // A move in viewport pixels, applied on top of the current matrix.
  const QMatrix4x4 current = _controller->transformationController->value();
  // The move stands on the left and so acts after the current matrix, in screen pixels: a drag of
  // 10 pixels shifts the picture by 10 at any zoom.
  _controller->transformationController->setValue(QMatrix4x4(viewportMove) * current);
  _controller->limitPanBoundaries(getSize());
}

void PictureArea1::wheelEvent(QWheelEvent *event) {
  if (!_controller)
    return;
  const double scale = view_transform::zoomOf(_controller->transformationController->value());
  // A usual wheel notch reports 120, so finer devices yield fractions of a step.
  const double steps = event->angleDelta().y() / 120.0;
  // A purely horizontal scroll gives 0 steps and changes nothing; a scale of 0 would break the
  // division below.
  if (steps == 0 || scale <= 0)
    return;
  // Each step multiplies by 1.1: two notches from 1.0 give 1.21. The factor comes from the clamped
  // value, so at a limit it is 1 and the picture stays put.
  const double wanted = std::clamp(scale * std::pow(1.1, steps), MinScale, MaxScale);
  const double factor = wanted / scale;
  const QPointF at = event->position();
  // The point under the pointer stays where it is.
  QTransform about;
  // Moves the pointer to the origin, scales, and moves back. With the pointer at x = 100 and a
  // factor of 1.1, x = 100 stays and x = 200 goes to 210.
  about.translate(at.x(), at.y());
  about.scale(factor, factor);
  about.translate(-at.x(), -at.y());
  // The third axis scales too, so the zoom reads right below 1.
  QMatrix4x4 move(about);
  move(2, 2) = float(factor);
  const QMatrix4x4 current = _controller->transformationController->value();
  _controller->transformationController->setValue(move * current);
  _controller->limitPanBoundaries(getSize());
  event->accept();
}

void PictureArea1::mousePressEvent(QMouseEvent *event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::RightButton && _controller) {
    _onSecondaryTap(event->position());
    return;
  }
  if (event->button() != Qt::LeftButton || !_controller)
    return;
  _dragging = true;
  _moved = false;
  _pressAt = _lastDragAt = event->position();
  // Two presses must not leave two timers running, since only the latest id is kept.
  _cancelLongPress();
  _longPressTimer = core::clock().callAfter(LongPressMs, this, [this] {
    // Zero with no movement is how the release handler recognises a long press that has fired.
    _longPressTimer = 0;
    if (_moved || !_controller)
      return;
    _controller->imagePanZoomActive = !_controller->imagePanZoomActive;
    // Called directly, because the flag is set by plain assignment and the cursor has to follow
    // it.
    _onControllerChanged();
  });
}

void PictureArea1::mouseMoveEvent(QMouseEvent *event) {
  if (!_dragging || !_controller)
    return;
  const QPointF at = event->position();
  // A little trembling still counts as a click: an offset of (1, 1) adds up to 2 and is ignored,
  // (2, 1) reaches 3 and starts the drag.
  if (!_moved && (at - _pressAt).manhattanLength() < 3)
    return;
  _moved = true;
  _cancelLongPress();
  // In the normal mode a drag pans; the selection modes draw instead, from where the
  // press was.
  if (_controller->mouseMode != MouseMode::normal) {
    const QPointF now = viewportToCamera(at);
    if (!_isSelecting) {
      _isSelecting = true;
      _selectionStart = viewportToCamera(_pressAt);
      _selectionRect = QRectF(_selectionStart, QSizeF(1, 1));
    }
    // Sorting the coordinates keeps width and height positive when the drag runs up or to the
    // left.
    _selectionRect =
        QRectF(QPointF(std::min(_selectionStart.x(), now.x()), std::min(_selectionStart.y(), now.y())),
               QPointF(std::max(_selectionStart.x(), now.x()), std::max(_selectionStart.y(), now.y())));
    update();
    return;
  }
  QTransform move;
  move.translate(at.x() - _lastDragAt.x(), at.y() - _lastDragAt.y());
  // Each event pans by the distance since the last one. Before the first pan this is still the
  // press position, so the few pixels below the threshold are not lost.
  _lastDragAt = at;
  _publish(move);
}

void PictureArea1::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !_dragging || !_controller)
    return;
  _dragging = false;
  // Has to be read before the cancel below, which sets the timer id to zero in every case.
  const bool longPressDone = _longPressTimer == 0 && !_moved;
  _cancelLongPress();
  if (_isSelecting) {
    // Taken out before the handler runs, so the preview disappears while the operator is still
    // being asked.
    const std::optional<QRectF> selection = std::exchange(_selectionRect, std::nullopt);
    _isSelecting = false;
    update();
    if (selection)
      _handleSelectionEnd(*selection);  // not awaited: it asks and sends on its own
    return;
  }
  if (_moved) {
    // The end of a pan is no click, so no region is looked up.
    _controller->limitPanBoundaries(getSize());
    return;
  }
  // Only a short click in normal mode opens a region; a long press has already done its work.
  if (longPressDone || _controller->mouseMode != MouseMode::normal)
    return;
  if (const auto hit = visual_area::hitAt(*_controller, viewportToCamera(event->position()))) {
    if (hit->action == visual_area::RegionHit::Action::barcodeData)
      _showBarcodeDataDialog(hit->region);
    else
      _showRegionImages(hit->region);
  }
}

void PictureArea1::keyPressEvent(QKeyEvent *event) {
  // Combinations with Ctrl, Alt or Meta are left to the parent widgets; Shift is not excluded.
  if (!_controller || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
    QWidget::keyPressEvent(event);
    return;
  }
  const double zoom = _controller->zoomValue;
  if (event->key() == Qt::Key_Minus) {
    // Steps of 0.1 stop at the ends: 0.2 still goes to 0.1, and 7.9 to 8.0. Beyond that the key is
    // consumed without effect.
    if (zoom >= 0.2)
      zoomInOut(zoom - 0.1);
    return;
  }
  if (event->key() == Qt::Key_Equal) {
    if (zoom <= 7.9)
      zoomInOut(zoom + 0.1);
    return;
  }
  QWidget::keyPressEvent(event);
}

// May be called when no timer is running, since an id of zero means there is nothing to cancel.
void PictureArea1::_cancelLongPress() {
  if (_longPressTimer != 0)
    core::clock().cancel(_longPressTimer);
  _longPressTimer = 0;
}

void PictureArea1::_showRegionImages(const SelectableRect &region) {
  // The comparison needs both the template and the result picture, so nothing opens while one is
  // missing.
  if (!_controller || !_controller->templateImageBytes || !_controller->resultImageBytes)
    return;
  // A callback that is set takes the place of the modal dialog.
  if (onShowRegionImages) {
    onShowRegionImages(region);
    return;
  }
  std::optional<QList<int>> detail;
  if (region.detail)
    detail = QList<int>(region.detail->begin(), region.detail->end());
  ComparisonDialog dialog(*_controller->templateImageBytes, *_controller->resultImageBytes, region.rect,
                          _controller->rotationQuarterTurns, visual_area::regionColor(region), detail,
                          window());
  // Blocks in a nested event loop until the dialog closes.
  dialog.exec();
}

void PictureArea1::_showBarcodeDataDialog(const SelectableRect &region) {
  if (onShowBarcodeData) {
    onShowBarcodeData(region);
    return;
  }
  if (!_controller)
    return;
  // Owned here, so the dialog is deleted when it closes instead of remaining a child of the
  // window.
  std::unique_ptr<QDialog> dialog(visual_area::makeBarcodeDataDialog(*_controller, region, window()));
  dialog->exec();
}
