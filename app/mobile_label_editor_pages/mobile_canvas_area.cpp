/*
 * Shows the label on the phone's canvas and turns touches into selecting, dragging and panning.
 * relayout computes one geometry from the controller, the width and the available height;
 * painting, hit testing and the child bars all read that geometry, so it has to be current before
 * them. Painting goes from the card through the selection layer to the rulers. Mouse and touch
 * events both end in pointerDown, pointerMove and pointerUp, which keep one press and offer it
 * first to the selection handles, then to the shape views, and last to the area's own drag or pan.
 * Changes are written to the controller, whose signals bring control back to relayout or update.
 */
#include "mobile_label_editor_pages/mobile_canvas_area.h"

#include "mobile_label_editor/canvas/mobile_canvas_view_policy.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/gestures/mobile_canvas_gesture_policy.h"
#include "mobile_label_editor/mobile_connect_each.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor_pages/mobile_canvas_gesture_scope.h"
#include "mobile_label_editor_pages/mobile_canvas_hit_testing.h"
#include "mobile_label_editor_pages/mobile_canvas_overlay_toolbar.h"
#include "mobile_label_editor_pages/mobile_record_bar.h"
#include "mobile_label_editor_pages/rendering/canvas_node.h"
#include "mobile_label_editor_pages/rendering/canvas_with_function_buttons.h"
#include "mobile_label_editor_pages/rendering/mobile_canvas_content.h"
#include "mobile_label_editor_pages/rendering/mobile_canvas_selection_overlay.h"
#include "mobile_label_editor_pages/rendering/mobile_precision_grid_painter.h"
#include "mobile_label_editor_pages/rendering/mobile_rfid_indicator.h"
#include "mobile_label_editor_pages/rendering/mobile_ruler_painter.h"
#include "shell/widgets/design_units.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

using Controller = MobileLabelContentEditorController;

namespace {
const QColor kCanvasColor(0x1b, 0x1c, 0x20);

// The card's outline in its own unturned pixels, with the origin at its top left corner. It serves
// both as the clip and as the white ground of the card. A corner radius of 3 at a scale of 8
// becomes 24 px, and a negative one counts as zero.
QPainterPath cardOutline(const Controller &c, QSizeF size, double scale) {
  QPainterPath path;
  const QRectF box(QPointF(0, 0), size);
  if (c.document().labelShape() == 0) {
    const double radius = std::max(0.0, c.document().labelCornerRadius() * scale);
    path.addRoundedRect(box, radius, radius);
  } else if (c.document().labelShape() == 1) {
    path.addRect(box);
  } else {
    // Fully round.
    const double radius = std::min(9999.0, std::min(size.width(), size.height()) / 2);
    // Half the shorter side makes the short ends round: a card of 400 by 240 px gets a radius of
    // 120 and looks like a pill, a square one becomes a circle.
    path.addRoundedRect(box, radius, radius);
  }
  return path;
}
}  // namespace

MobileCanvasArea::MobileCanvasArea(Controller &controller, std::function<void()> showCanvasView,
                                   QWidget *parent)
    : QWidget(parent), _controller(&controller) {
  setObjectName(QStringLiteral("canvas_area"));
  // Promises Qt that each paint covers the whole widget. The fill at the start of paintEvent keeps
  // that promise; without it old pixels would remain.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without this the touches would not arrive in event() as touch events.
  setAttribute(Qt::WA_AcceptTouchEvents);
  _content = std::make_unique<MobileCanvasContent>(controller, this);
  _recognizer = std::make_unique<CanvasGestureRecognizer>();
  // A hidden widget that paints nothing itself. It gives the selection layer a place of its own
  // for the gesture scope, which relayout installs with other values than on the area.
  _overlayScope = new QWidget(this);
  _overlayScope->setObjectName(QStringLiteral("canvas_selection_overlay_scope"));
  _overlayScope->setAttribute(Qt::WA_TransparentForMouseEvents);
  _overlayScope->hide();
  _overlay = std::make_unique<MobileCanvasSelectionOverlay>(controller, _overlayScope);
  _rfid = std::make_unique<MobileRfidIndicator>(controller);
  _functionButtons = new CanvasWithFunctionButtons(controller, this);
  _toolbar = new MobileCanvasOverlayToolbar(controller, std::move(showCanvasView), this);
  _recordBar = new MobileRecordBar(controller, this);
  // What the area shows: its layout is made again on these.
  connectEach(&controller.document(),
              {&MobileLabelDocument::labelWidthChanged, &MobileLabelDocument::labelHeightChanged,
               &MobileLabelDocument::shapesChanged, &MobileLabelDocument::textXMmChanged,
               &MobileLabelDocument::textYMmChanged, &MobileLabelDocument::textWidthMmChanged,
               &MobileLabelDocument::textHeightMmChanged},
              this, &MobileCanvasArea::relayout);
  // The selection belongs to this group because the geometry carries the selected extent that the
  // rulers highlight; a repaint alone would show the old one.
  connectEach(
      &controller.editing(),
      {&MobileLabelEditing::canvasViewScaleChanged, &MobileLabelEditing::canvasViewOffsetXChanged,
       &MobileLabelEditing::canvasViewOffsetYChanged, &MobileLabelEditing::canvasViewQuarterTurnsChanged,
       &MobileLabelEditing::selectedShapeIndexChanged},
      this, &MobileCanvasArea::relayout);
  connectEach(&controller.codes(), {&MobileLabelCodesAndData::previewRecordIndexChanged}, this,
              &MobileCanvasArea::relayout);
  // ... and repainted on these.
  connectEach(&controller.document(),
              {&MobileLabelDocument::labelShapeChanged, &MobileLabelDocument::labelCornerRadiusChanged,
               &MobileLabelDocument::textContentChanged, &MobileLabelDocument::textRotationDegChanged,
               &MobileLabelDocument::hasTextWidgetChanged},
              this, qOverload<>(&QWidget::update));
  // These change what is drawn but not where the card lies, so the geometry can stay as it is.
  connectEach(&controller.editing(),
              {&MobileLabelEditing::isCanvasLockedChanged, &MobileLabelEditing::isMultiTouchActiveChanged,
               &MobileLabelEditing::gridVisibleChanged, &MobileLabelEditing::gridSpacingMmChanged,
               &MobileLabelEditing::snappingLinesChanged, &MobileLabelEditing::multiSelectedIndicesChanged,
               &MobileLabelEditing::isMultiSelectModeChanged},
              this, qOverload<>(&QWidget::update));
  connectEach(&controller.codes(), {&MobileLabelCodesAndData::rfidRevisionChanged}, this,
              qOverload<>(&QWidget::update));
  connect(&EditorUnitPreference::instance(), &EditorUnitPreference::unitChanged, this,
          &MobileCanvasArea::relayout);
}

MobileCanvasArea::~MobileCanvasArea() = default;

// The node is asked for at the current scale by painting and by pointerDown alike, so a touch is
// tested against the shapes at the size they are drawn.
std::shared_ptr<CanvasNode> MobileCanvasArea::contentNode() const {
  return _content->build(_geometry.scale);
}

std::shared_ptr<CanvasNode> MobileCanvasArea::overlayNode() const {
  return _overlay->build(_geometry.scale);
}

// In a product of QTransforms the left one acts first. The selection layer's origin lies kMarginPx
// outside the card's corner, so its point (m, m) is moved to the card's (0, 0) and then placed and
// turned like the card.
QTransform MobileCanvasArea::overlayTransform() const {
  const double m = MobileCanvasSelectionOverlay::kMarginPx;
  return QTransform::fromTranslate(-m, -m) * cardTransform();
}

void MobileCanvasArea::setAvailableHeight(double height) {
  _availableHeight = height;
  relayout();
}

void MobileCanvasArea::resizeEvent(QResizeEvent *) {
  relayout();
}

// Recomputes the geometry and passes it on to everything that depends on it: the gesture scopes,
// the editing metrics, the toolbar, the record bar and the function buttons. The computation has
// to come first, since all later steps read _geometry. After the controller is disposed the last
// geometry stays.
void MobileCanvasArea::relayout() {
  if (!_controller || _controller->isDisposed()) {
    return;
  }
  const auto units = ui_widgets::DesignUnits::of(this);
  _geometry = MobileCanvasAreaGeometry::compute(units, width(), _availableHeight, *_controller);
  const int areaHeight = qRound(_geometry.areaHeight);
  // Setting a fixed height can resize the area and so lead back here through resizeEvent. The
  // comparison ends that round as soon as both limits have the wanted value.
  if (minimumHeight() != areaHeight || maximumHeight() != areaHeight) {
    setFixedHeight(areaHeight);
  }
  // The shape views inside the card read the view's turns from here.
  MobileCanvasGestureScope::install(this, {_geometry.quarterTurns, false});
  // ... and the selection layer's frames draw their decorations.
  MobileCanvasGestureScope::install(_overlayScope, {_geometry.quarterTurns, true});
  _controller->editing().updateCanvasMetrics(
      _geometry.labelOrigin, _geometry.quarterTurns, QSizeF(_geometry.screenWidth, _geometry.areaHeight),
      _geometry.baseScale, _controller->document().labelHeight(), _controller->document().labelWidth());
  // The toolbar scales with the design units but does not get lower than 44 px, which keeps it
  // large enough for a finger.
  const int extent = qRound(std::max(44.0, units.w(44)));
  _toolbar->setGeometry(0, qRound(_geometry.toolbarTop), width(), extent);
  // The record bar sits just above the overlay toolbar, inside the area.
  _recordBar->adjustSize();
  // The bar keeps its preferred width and is at least 36 px high. In an area 360 px wide, a bar of
  // 200 by 36 with the toolbar at 500 goes to x 80 and y 462, which leaves 2 px between them.
  const QSize bar = _recordBar->sizeHint().expandedTo(QSize(0, qRound(std::max(36.0, units.h(36)))));
  _recordBar->setGeometry((width() - bar.width()) / 2, qRound(_geometry.toolbarTop) - bar.height() - 2,
                          bar.width(), bar.height());
  _recordBar->raise();
  _functionButtons->place(_geometry.scale, _geometry.quarterTurns,
                          QSizeF(_geometry.screenWidth, _geometry.areaHeight), _geometry.safeRect,
                          _geometry.cardTopLeft());
  update();
}

// Maps the card's unturned pixels to the area. Turning about the origin would swing the card out
// to the left or above, so each case first moves it back; the call written last acts first on a
// point. For a card of 300 by 200 and one quarter turn, (0, 0) lands at (200, 0) and (300, 0) at
// (200, 300) from cardTopLeft, which fills a box of 200 by 300.
QTransform MobileCanvasArea::cardTransform() const {
  QTransform transform;
  const QPointF topLeft = _geometry.cardTopLeft();
  transform.translate(topLeft.x(), topLeft.y());
  const double w = _geometry.cardSize.width();
  const double h = _geometry.cardSize.height();
  switch (_geometry.quarterTurns) {
    case 1:
      transform.translate(h, 0);
      transform.rotate(90);
      break;
    case 2:
      transform.translate(w, h);
      transform.rotate(180);
      break;
    case 3:
      transform.translate(0, w);
      transform.rotate(270);
      break;
    default:
      break;
  }
  return transform;
}

// Takes an area point back through the card's place and turn, then divides by the scale to get
// millimetres. Unturned, with the card at (40, 100) and a scale of 8, the point (120, 180) is (10,
// 10) mm. Points beside the card give values outside the label and are not clamped.
QPointF MobileCanvasArea::labelPointAt(QPointF areaPoint) const {
  bool invertible = false;
  const QTransform inverse = cardTransform().inverted(&invertible);
  // Written as a negation so that a scale that is not a number is caught as well as zero. The
  // result is then NaN, which callers have to test with isfinite before they use it.
  if (!invertible || !(_geometry.scale > 0)) {
    return QPointF(qQNaN(), qQNaN());
  }
  return inverse.map(areaPoint) / _geometry.scale;
}

// Starts to the right of the corner square, which both rulers leave free. The width is held at
// zero or more for an area narrower than the left ruler.
QRectF MobileCanvasArea::horizontalRulerRect() const {
  return QRectF(_geometry.leftRulerWidth, 0, std::max(0.0, width() - _geometry.leftRulerWidth),
                _geometry.topRulerHeight);
}

QRectF MobileCanvasArea::verticalRulerRect() const {
  return QRectF(0, _geometry.topRulerHeight, _geometry.leftRulerWidth,
                std::max(0.0, _geometry.areaHeight - _geometry.topRulerHeight));
}

// Paints in the card's own unturned pixels; the caller sets the transform. The order is white
// ground, grid, shapes, snapping lines, all clipped to the outline. renderLabelCard uses it too,
// so a visible grid and current snapping lines also appear in its image.
void MobileCanvasArea::paintCardContent(QPainter &painter) const {
  const Controller &c = *_controller;
  const QPainterPath outline = cardOutline(c, _geometry.cardSize, _geometry.scale);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipPath(outline);
  painter.fillPath(outline, Qt::white);
  if (c.editing().gridVisible()) {
    MobilePrecisionGridPainter{_geometry.scale, c.editing().gridSpacingMm()}.paint(painter,
                                                                                   _geometry.cardSize);
  }
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing);
  contentNode()->paint(painter);
  painter.restore();
  if (!c.editing().snappingLines().isEmpty()) {
    painter.setPen(QPen(QColor(0xe5, 0x39, 0x35), 1));
    for (const QLineF &line : c.editing().snappingLines()) {
      // Snapping lines are kept in millimetres: a line at x 10 is drawn at 80 px when the scale is
      // 8.
      painter.drawLine(QLineF(line.p1() * _geometry.scale, line.p2() * _geometry.scale));
    }
  }
  painter.restore();
}

// Gives the card unturned, whatever the view's quarter turns, and a null image when the card would
// have no pixels.
QImage MobileCanvasArea::renderLabelCard(qreal pixelRatio) const {
  const QSize size = (_geometry.cardSize * pixelRatio).toSize();
  if (!_controller || size.isEmpty()) {
    return {};
  }
  // A painter does not draw smaller than the card on an image of a ratio below 1 (a
  // zoomed canvas): it would show only the card's top left corner. The card is drawn
  // at its own size and then made smaller.
  const qreal drawnRatio = std::max<qreal>(pixelRatio, 1);
  // For a card of 800 by 400 and a ratio of 0.5 this image has 800 by 400 pixels and is then
  // scaled to 400 by 200. With a ratio of 2 it has 1600 by 800 and is returned as it is.
  QImage image((_geometry.cardSize * drawnRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(drawnRatio);
  image.fill(Qt::transparent);
  {
    // The painter lives in its own block so that it has finished with the image before that is
    // returned or scaled.
    QPainter painter(&image);
    paintCardContent(painter);
  }
  if (drawnRatio == pixelRatio) {
    return image;
  }
  QImage smaller = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // The ratio is set again on the scaled image, so its logical size equals the card's size on the
  // canvas.
  smaller.setDevicePixelRatio(pixelRatio);
  return smaller;
}

// Used both for painting and by tapAt, so the place that reacts is the place that is drawn. Empty
// when the indicator is not shown or has no size.
QRectF MobileCanvasArea::rfidIndicatorRect() const {
  if (!_controller || !_rfid->isShown()) {
    return {};
  }
  const auto units = ui_widgets::DesignUnits::of(this);
  const QRectF shown(_geometry.cardTopLeft(), _geometry.orientedCardSize);
  const QSizeF size = _rfid->size(shown.width());
  if (size.isEmpty()) {
    return {};
  }
  // Centred in a row as wide as the label, h(6) below it.
  return QRectF(shown.center().x() - size.width() / 2, shown.bottom() + units.h(6), size.width(),
                size.height());
}

// Each layer has its own save and restore, because the card's transform and clip must not reach
// the next one. The viewport clip is set before the transform and is therefore in area
// coordinates.
void MobileCanvasArea::paintLabelBlock(QPainter &painter) const {
  const Controller &c = *_controller;
  painter.save();
  painter.setClipRect(_geometry.viewport);
  painter.setRenderHint(QPainter::Antialiasing);
  // The card's shadow (black, half opaque, blurred over 10 px, spread 2), drawn as
  // fading outlines around the oriented card.
  const QRectF shown(_geometry.cardTopLeft(), _geometry.orientedCardSize);
  // The same three shape cases as in cardOutline, so the shadow follows the card's corners.
  const double radius = c.document().labelShape() == 0
                            ? std::max(0.0, c.document().labelCornerRadius() * _geometry.scale)
                        : c.document().labelShape() == 1 ? 0.0
                                                         : std::min(shown.width(), shown.height()) / 2;
  painter.setPen(Qt::NoPen);
  // Goes from the widest outline, 12 px out, to the narrowest, 3 px out. All are filled and
  // overlap, so the darkness adds up towards the card; the opacity of a single one rises from 2 to
  // 23 of 255. The card then covers the middle.
  for (int i = 10; i >= 1; --i) {
    const double grow = 2 + i;
    painter.setBrush(QColor(0, 0, 0, int(128 * 0.18 * (11 - i) / 10)));
    painter.drawRoundedRect(shown.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
  }
  // The second argument adds the card's transform to the one the painter already has instead of
  // replacing it.
  painter.setTransform(cardTransform(), true);
  paintCardContent(painter);
  painter.restore();
  // The selection layer, above the card and outside its clip.
  painter.save();
  painter.setClipRect(_geometry.viewport);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setTransform(overlayTransform(), true);
  overlayNode()->paint(painter);
  painter.restore();
  if (const QRectF box = rfidIndicatorRect(); !box.isEmpty()) {
    painter.save();
    painter.setClipRect(_geometry.viewport);
    _rfid->paint(painter, box);
    painter.restore();
  }
}

// The rulers come last so that they lie over the label block.
void MobileCanvasArea::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), kCanvasColor);
  if (!_controller) {
    return;
  }
  paintLabelBlock(painter);
  paintRulers(painter);
}

// Horizontal and vertical rulers follow the screen, while label sizes and selection follow the
// label. With an odd number of quarter turns width and height change places, here for the
// highlight and below for the extents.
void MobileCanvasArea::paintRulers(QPainter &painter) const {
  const Controller &c = *_controller;
  const bool odd = _geometry.quarterTurns % 2 == 1;
  const auto units = ui_widgets::DesignUnits::of(this);
  std::optional<std::pair<double, double>> across, down;
  if (_geometry.selectionMm) {
    const QRectF &s = *_geometry.selectionMm;
    // A selection from x 10 to 30 and y 5 to 15 mm highlights 10 to 30 on the horizontal ruler
    // when unturned, and 5 to 15 after one quarter turn.
    across = odd ? std::pair(s.top(), s.bottom()) : std::pair(s.left(), s.right());
    down = odd ? std::pair(s.left(), s.right()) : std::pair(s.top(), s.bottom());
  }
  const auto rulerFor = [&](MobileRulerPainter::Orientation orientation, double origin, double extent,
                            const std::optional<std::pair<double, double>> &highlight, bool reversed) {
    MobileRulerPainter ruler;
    ruler.orientation = orientation;
    ruler.scale = _geometry.scale;
    ruler.origin = origin;
    ruler.extent = extent;
    // Without a selection the highlight fields keep the painter's own defaults.
    if (highlight) {
      ruler.highlightStart = highlight->first;
      ruler.highlightEnd = highlight->second;
    }
    ruler.reversed = reversed;
    ruler.unit = EditorUnitPreference::instance().unit();
    ruler.units = units;
    return ruler;
  };
  const QColor background = QColor::fromRgba(MobileRulerPainter::kBackgroundColor);
  // Moves the origin to the box's corner and clips there, so a ruler draws from (0, 0) and cannot
  // run into the canvas or the other ruler.
  const auto paintOne = [&](const MobileRulerPainter &ruler, const QRectF &box) {
    painter.save();
    painter.translate(box.topLeft());
    painter.setClipRect(QRectF(QPointF(0, 0), box.size()));
    painter.fillRect(QRectF(QPointF(0, 0), box.size()), background);
    ruler.paint(painter, box.size());
    painter.restore();
  };
  // The origin is where the label begins inside the ruler's own box, so the width of the other
  // ruler is taken off. A label origin of 60, a left ruler of 24 and a view offset of 10 give 46.
  paintOne(rulerFor(MobileRulerPainter::Orientation::horizontal,
                    _geometry.labelOrigin.x() - _geometry.leftRulerWidth + _geometry.viewOffset.x(),
                    odd ? c.document().labelHeight() : c.document().labelWidth(), across, odd),
           horizontalRulerRect());
  paintOne(rulerFor(MobileRulerPainter::Orientation::vertical,
                    _geometry.labelOrigin.y() - _geometry.topRulerHeight + _geometry.viewOffset.y(),
                    odd ? c.document().labelWidth() : c.document().labelHeight(), down, false),
           verticalRulerRect());
  // The corner square, in the rulers' colour.
  painter.fillRect(QRectF(0, 0, _geometry.leftRulerWidth, _geometry.topRulerHeight), background);
}

// Mouse events Qt makes from touches are dropped: a finger never counts twice.
void MobileCanvasArea::mousePressEvent(QMouseEvent *event) {
  if (event->source() != Qt::MouseEventNotSynthesized || event->button() != Qt::LeftButton) {
    return;
  }
  pointerDown(kMousePointerId, event->position());
}

void MobileCanvasArea::mouseMoveEvent(QMouseEvent *event) {
  if (event->source() != Qt::MouseEventNotSynthesized) {
    return;
  }
  // Needs no check of the buttons: pointerMove drops an id that has no accepted press.
  pointerMove(kMousePointerId, event->position());
}

void MobileCanvasArea::mouseReleaseEvent(QMouseEvent *event) {
  if (event->source() != Qt::MouseEventNotSynthesized || event->button() != Qt::LeftButton) {
    return;
  }
  pointerUp(kMousePointerId, event->position(), false);
}

bool MobileCanvasArea::event(QEvent *event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
      auto *touch = static_cast<QTouchEvent *>(event);
      const bool cancelled = event->type() == QEvent::TouchCancel;
      for (const QEventPoint &point : touch->points()) {
        // A cancel ends all points of the event, whatever their state. Points that have not moved
        // match none of the branches and are passed over.
        if (cancelled || point.state() == QEventPoint::Released) {
          pointerUp(point.id(), point.position(), cancelled);
        } else if (point.state() == QEventPoint::Pressed) {
          pointerDown(point.id(), point.position());
        } else if (point.state() == QEventPoint::Updated) {
          pointerMove(point.id(), point.position());
        }
      }
      // An accepted TouchBegin makes Qt send the rest of the touch sequence here.
      event->accept();
      return true;
    }
    default:
      return QWidget::event(event);
  }
}

QRectF MobileCanvasArea::shownCardRect() const {
  return QRectF(_geometry.cardTopLeft(), _geometry.orientedCardSize);
}

// The card with its margin. A press outside this block moves the view, a press inside belongs to
// the label.
QRectF MobileCanvasArea::labelBlockRect() const {
  const double m = _geometry.margin;
  return shownCardRect().adjusted(-m, -m, m, m);
}

// Decides who owns a press, in a fixed order: pinch, selection handles, shape views, then the
// area's own pan or shape drag. A press outside the viewport is not recorded, so its later moves
// and its release are ignored too.
void MobileCanvasArea::pointerDown(int id, QPointF position) {
  if (!_controller || _controller->isDisposed() || !_geometry.viewport.contains(position)) {
    return;
  }
  Controller &c = *_controller;
  // An id is listed once even if it is pressed again, so that a single release removes it.
  const bool known = std::any_of(_canvasPointerIds.begin(), _canvasPointerIds.end(),
                                 [id](const auto &entry) { return entry.first == id; });
  if (!known) {
    _canvasPointerIds.emplace_back(id, position);
  }
  _isBackgroundPanActive = false;
  // Has to come before isMultiTouchActive is asked below, so that the answer takes this pointer
  // into account.
  c.editing().onCanvasPointerDown(id, position);
  if (!c.editing().isCanvasLocked()) {
    _isBackgroundPanActive = !labelBlockRect().contains(position);
  }
  if (c.editing().isMultiTouchActive()) {
    // A second finger: the pinch takes over from any one-finger gesture.
    endPress(true);
    return;
  }
  // Starts as a press that has not moved, with -1 for no shape to drag; the steps below fill in
  // what was hit.
  _press = {id, PointerState::pressed, position, position, -1};
  const QPointF mm = labelPointAt(position);
  const bool onCard = shownCardRect().contains(position) && std::isfinite(mm.x()) && std::isfinite(mm.y());
  // The selection's handles first (they reach beyond the card), then the shape views:
  // a touch on a drawn shape is theirs.
  const QPointF overlayOffset(MobileCanvasSelectionOverlay::kMarginPx,
                              MobileCanvasSelectionOverlay::kMarginPx);
  const bool finite = std::isfinite(mm.x()) && std::isfinite(mm.y());
  // The recogniser works in the pixels of the node it is given, so the millimetres are scaled up
  // again and the layer's margin is added. That offset is kept in the press, because moves and the
  // release must use the same origin.
  if (finite && _recognizer->down(overlayNode(), mm * _geometry.scale + overlayOffset, position)) {
    _press.byShapeViews = true;
    _press.rootOffset = overlayOffset;
    _isCanvasPanArmed = false;
    // A handle reaching beyond the label block drags the handle, not the view.
    _isBackgroundPanActive = false;
    return;
  }
  if (onCard && _recognizer->down(contentNode(), mm * _geometry.scale, position)) {
    _press.byShapeViews = true;
    _isCanvasPanArmed = false;
    return;
  }
  // Reached when neither a handle nor a shape view took the press. The pan is armed here but
  // starts in pointerMove after the tap slop.
  _isCanvasPanArmed = onCard && !c.editing().isCanvasLocked() &&
                      mobile_canvas_hits::shouldStartCanvasPan(c, mm, _geometry.scale);
  if (onCard && !_isCanvasPanArmed) {
    const int target = mobile_canvas_hits::dragTargetAt(c, mm, _geometry.scale);
    const auto &shapes = c.document().shapes();
    // A locked shape is not taken as a drag target. The press remains a possible tap on it, but
    // moving the finger then does nothing.
    if (target >= 0 && target < int(shapes.size()) && shapes[std::size_t(target)] &&
        !shapes[std::size_t(target)]->locked) {
      _press.dragIndex = target;
    }
  }
}

// Works with two distances: delta since this pointer's last event, for the background pan, and
// step since the press last moved, for drags and the armed pan.
void MobileCanvasArea::pointerMove(int id, QPointF position) {
  auto known = std::find_if(_canvasPointerIds.begin(), _canvasPointerIds.end(),
                            [id](const auto &entry) { return entry.first == id; });
  if (!_controller || known == _canvasPointerIds.end()) {
    return;
  }
  Controller &c = *_controller;
  const QPointF delta = position - known->second;
  known->second = position;
  c.editing().onCanvasPointerMove(id, position);
  // Follows the finger from the first movement, without the tap slop. Lock and multi-touch are
  // asked again here because they can change after the press.
  if (_isBackgroundPanActive && !c.editing().isMultiTouchActive() && !c.editing().isCanvasLocked()) {
    c.editing().markCanvasViewManuallyAdjusted();
    c.editing().setCanvasViewOffsetX(c.editing().canvasViewOffsetX() + delta.x());
    c.editing().setCanvasViewOffsetY(c.editing().canvasViewOffsetY() + delta.y());
  }
  // From here on just the pointer that made the press counts; a pinch is left to the editing part,
  // which has already been told of the move.
  if (id != _press.id || _press.state == PointerState::idle || c.editing().isMultiTouchActive()) {
    return;
  }
  if (_press.byShapeViews) {
    // The recogniser below gets the small movements too. The slop merely marks the press as moved.
    if (QLineF(_press.at, position).length() > kTapSlopPx) {
      _press.state = PointerState::moved;
    }
    _recognizer->move(labelPointAt(position) * _geometry.scale + _press.rootOffset, position);
    return;
  }
  if (_press.state == PointerState::pressed) {
    if (QLineF(_press.at, position).length() <= kTapSlopPx) {
      return;
    }
    // The drag starts: it takes the whole movement since the press.
    _press.state = PointerState::moved;
    _press.last = _press.at;
    if (_press.dragIndex >= 0) {
      // In multi-select mode the drag leaves the selection alone, and a shape that is already
      // selected is not selected again.
      if (!c.editing().isMultiSelectMode() && c.editing().selectedShapeIndex() != _press.dragIndex) {
        c.editing().selectShapeAndNavigate(_press.dragIndex);
      }
      // Comes before the first applyDragWithSnapping, so the stored state still has the shape at
      // its old place.
      c.document().pushUndoState();  // one undo step for the whole drag
    }
  }
  const QPointF step = position - _press.last;
  _press.last = position;
  if (_press.dragIndex >= 0) {
    // The step is in screen pixels, the drag needs millimetres along the label's axes. After one
    // quarter turn the label's x runs down the screen, so at a scale of 8 a movement of 16 px
    // downwards is 2 mm in x.
    const QPointF mm =
        MobileCanvasGesturePolicy::viewDeltaToContentMm(step, _geometry.quarterTurns, _geometry.scale);
    c.editing().applyDragWithSnapping(_press.dragIndex, mm.x(), mm.y(), _geometry.scale);
  } else if (_isCanvasPanArmed && !c.editing().isCanvasLocked()) {
    c.editing().markCanvasViewManuallyAdjusted();
    // The step goes to the card's axes and back, because the view offsets are kept along the
    // screen's axes, as the background pan above shows.
    const QPointF cardDelta = MobileCanvasViewPolicy::viewDeltaToContent(step, _geometry.quarterTurns);
    const QPointF view = MobileCanvasViewPolicy::contentDeltaToView(cardDelta, _geometry.quarterTurns);
    c.editing().setCanvasViewOffsetX(c.editing().canvasViewOffsetX() + view.x());
    c.editing().setCanvasViewOffsetY(c.editing().canvasViewOffsetY() + view.y());
  }
}

void MobileCanvasArea::pointerUp(int id, QPointF position, bool cancelled) {
  const auto known = std::find_if(_canvasPointerIds.begin(), _canvasPointerIds.end(),
                                  [id](const auto &entry) { return entry.first == id; });
  if (known == _canvasPointerIds.end()) {
    return;
  }
  // The entry goes first, even without a controller, so that no finger stays listed after it has
  // left the screen.
  _canvasPointerIds.erase(known);
  if (!_controller) {
    return;
  }
  Controller &c = *_controller;
  c.editing().onCanvasPointerUp(id);
  // Any listed pointer that is lifted ends the background pan; a finger that remains has to press
  // again to move the view.
  _isBackgroundPanActive = false;
  if (id != _press.id || _press.state == PointerState::idle) {
    return;
  }
  if (_press.byShapeViews) {
    // The offset is copied because the press is cleared before the recogniser runs. Whatever the
    // recogniser sets off then finds the area idle.
    const QPointF offset = _press.rootOffset;
    _press = {};
    _isCanvasPanArmed = false;
    if (cancelled) {
      _recognizer->cancel();
    } else {
      _recognizer->up(labelPointAt(position) * _geometry.scale + offset, position);
    }
    return;
  }
  // Read before endPress, which clears the state. A press that went beyond the slop or was
  // cancelled is no tap.
  const bool tap = _press.state == PointerState::pressed && !cancelled;
  endPress(cancelled);
  if (tap) {
    tapAt(position);
  }
}

// Closes the area's press at a release or when a second finger comes down.
void MobileCanvasArea::endPress(bool) {
  // A pan of a shape view ends as cancelled: its end comes one frame later.
  _recognizer->cancel();
  if (_controller) {
    // Has to look at the press before it is cleared below. Without this step the lines of a
    // finished drag would stay painted on the card.
    if (_press.state == PointerState::moved && _press.dragIndex >= 0) {
      _controller->editing().clearSnappingLines();
    }
    _isCanvasPanArmed = false;
  }
  _press = {};
}

// Checks the viewport again, as the finger may have slid a little over its edge since the press.
void MobileCanvasArea::tapAt(QPointF position) {
  if (!_controller || _controller->editing().isMultiTouchActive() || !_geometry.viewport.contains(position)) {
    return;
  }
  // The indicator is asked first because it lies below the card, where the label point would be
  // outside the label.
  if (rfidIndicatorRect().contains(position)) {
    _rfid->openRfidPanel();
    return;
  }
  const QPointF mm = labelPointAt(position);
  if (std::isfinite(mm.x()) && std::isfinite(mm.y())) {
    // The point may lie beside the label, for example at negative millimetres, since a tap on the
    // empty canvas comes here as well.
    mobile_canvas_hits::tapSelect(*_controller, mm, _geometry.scale);
  }
}
