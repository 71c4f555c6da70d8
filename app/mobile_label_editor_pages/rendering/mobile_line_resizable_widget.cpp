/*
 * Draws a line shape and, when it is selected, adds a drag bar and two endpoint handles. A build
 * copies the widget's inputs into a state object from the gesture table, and the pan handlers
 * reach that state through weak pointers. Drags turn pixel steps into millimetres and report them
 * through callbacks; the geometry itself is not changed here, so a moved line appears once a build
 * brings new inputs.
 */
#include "mobile_label_editor_pages/rendering/mobile_line_resizable_widget.h"

#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor_pages/mobile_canvas_gesture_scope.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
const QColor kLineSelectionColor(QRgb(0xFF66A2FF));
constexpr double kEndpointBoxPx = 40;
constexpr double kBarEndGapPx = 40;

template <class Fn, class... Args>
void invokeLineCallback(const Fn &fn, Args... args) {
  if (fn) {
    // Runs a copy because the callback may lead to a rebuild that overwrites the config, and with
    // it the function being run.
    const Fn copy = fn;
    copy(args...);
  }
}

using LineStateWeak = std::weak_ptr<MobileLineResizableWidgetState>;

void attachLinePan(CanvasNode &node, const LineStateWeak &weak,
                   std::function<void(MobileLineResizableWidgetState &, QPointF)> step) {
  node.isAlive = [weak] { return !weak.expired(); };
  node.onPanStart = [weak](const CanvasNode::PanEvent &) {
    if (auto s = weak.lock()) {
      s->beginDrag();
    }
  };
  node.onPanUpdate = [weak, step](const CanvasNode::PanEvent &e) {
    if (auto s = weak.lock()) {
      step(*s, e.contentDelta);
    }
  };
  node.onPanEnd = [weak] {
    if (auto s = weak.lock()) {
      s->endDrag();
    }
  };
  node.onPanCancel = [weak] {
    if (auto s = weak.lock()) {
      s->cancelDrag();
    }
  };
}
}  // namespace

QPointF MobileLineResizableWidget::startMm() const {
  const double half = lengthMm / 2, theta = rotation * std::numbers::pi / 180;
  // Half the length is taken along the angle to each side of the centre. A 20 mm line at (50, 30)
  // turned by 90 degrees starts at (50, 20) and ends at (50, 40).
  return QPointF(xMm - std::cos(theta) * half, yMm - std::sin(theta) * half);
}

QPointF MobileLineResizableWidget::endMm() const {
  const double half = lengthMm / 2, theta = rotation * std::numbers::pi / 180;
  return QPointF(xMm + std::cos(theta) * half, yMm + std::sin(theta) * half);
}

std::shared_ptr<CanvasNode> MobileLineResizableWidget::build(CanvasGestureStateTable &table,
                                                             const std::weak_ptr<const void> &owner,
                                                             const QString &role) const {
  auto frame = std::make_shared<CanvasNode>();
  auto state = table.stateFor<MobileLineResizableWidgetState>(owner, role);
  // Refreshed at each build, so a drag in progress carries on with the newest geometry, scale and
  // callbacks.
  state->config = *this;
  const QPointF start = startMm(), end = endMm();
  // The margin keeps the same pixel width at any scale. The division comes before the scale is
  // checked; a zero or NaN scale is caught below.
  const double r = kMarginPx / scale;
  const double minX = std::min(start.x(), end.x()), maxX = std::max(start.x(), end.x());
  const double minY = std::min(start.y(), end.y()), maxY = std::max(start.y(), end.y());
  const QPointF topLeftMm(minX - r, minY - r);
  frame->offset = origin + topLeftMm * scale;
  frame->size = QSizeF((maxX - minX + 2 * r) * scale, (maxY - minY + 2 * r) * scale);
  frame->behavior = CanvasNode::HitBehavior::deferToChild;
  if (!frame->hasUsableBox() || !std::isfinite(thicknessMm) || !(scale > 0)) {
    // Nothing to place: no painting, no touches.
    frame->size = QSizeF(0, 0);
    frame->offset = QPointF(0, 0);
    return frame;
  }
  // Relative to the frame's top-left, because the children are placed inside it.
  const QPointF startPx = (start - topLeftMm) * scale, endPx = (end - topLeftMm) * scale;
  if (paintLine) {
    auto line = std::make_shared<CanvasNode>();
    line->key = QStringLiteral("mobile_line_stroke");
    line->size = frame->size;
    line->ignoresPointer = true;
    const double width = std::max(thicknessMm * scale, 1.0);
    line->paintSelf = [startPx, endPx, width](QPainter &p, QSizeF) {
      QPen pen(Qt::black, width);
      // A square cap extends the stroke by half its width past each end.
      pen.setCapStyle(Qt::SquareCap);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(pen);
      p.drawLine(QLineF(startPx, endPx));
    };
    frame->children.push_back(line);
  }
  // The stroke is already in place, so an unselected line still returns a complete node.
  if (!isSelected || !MobileCanvasGestureScope::showSelectionDecorationsOf(scopeContext)) {
    return frame;
  }
  const LineStateWeak weak = state;
  const double lengthPx = lengthMm * scale;
  // The bar leaves 20 px free at each end, just what half an endpoint box covers. A 100 px line
  // gets a 60 px bar; at 48 px or less there is none.
  if (lengthPx - kBarEndGapPx > 8) {
    auto bar = std::make_shared<CanvasNode>();
    bar->key = QStringLiteral("mobile_line_drag_bar");
    bar->size = QSizeF(lengthPx - kBarEndGapPx, std::max(thicknessMm * scale + 16, 28.0));
    bar->offset = QPointF((frame->size.width() - bar->size.width()) / 2,
                          (frame->size.height() - bar->size.height()) / 2);
    bar->rotationDeg = rotation;
    bar->behavior = CanvasNode::HitBehavior::opaque;
    // A locked line keeps its bar and handles but gets no pan handlers.
    if (!isLocked) {
      attachLinePan(*bar, weak, [](MobileLineResizableWidgetState &s, QPointF d) { s.dragBarBy(d); });
    }
    frame->children.push_back(bar);
  }
  for (const bool isEnd : {false, true}) {
    auto handle = std::make_shared<CanvasNode>();
    handle->key =
        QStringLiteral("mobile_line_endpoint_") + (isEnd ? QStringLiteral("end") : QStringLiteral("start"));
    handle->size = QSizeF(kEndpointBoxPx, kEndpointBoxPx);
    // Centres the 40 px touch box on the endpoint; the drawn disc is much smaller.
    handle->offset = (isEnd ? endPx : startPx) - QPointF(kEndpointBoxPx / 2, kEndpointBoxPx / 2);
    handle->behavior = CanvasNode::HitBehavior::opaque;
    handle->paintSelf = [](QPainter &p, QSizeF size) {
      // In a 14 x 14 box: a white disc of radius 7 under a 2 px circle of radius 5.
      const QPointF c(size.width() / 2, size.height() / 2);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawEllipse(c, 7, 7);
      p.setPen(QPen(kLineSelectionColor, 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(c, 5, 5);
    };
    if (!isLocked) {
      attachLinePan(*handle, weak,
                    [isEnd](MobileLineResizableWidgetState &s, QPointF d) { s.dragEndpointBy(isEnd, d); });
    }
    frame->children.push_back(handle);
  }
  return frame;
}

void MobileLineResizableWidgetState::beginDrag() {
  // A callback may cause the table to drop this state, so a strong reference holds it until the
  // method returns.
  const auto keep = shared_from_this();
  _isDragging = true;
  // Invalidates an end still waiting from an earlier cancelled drag.
  ++_dragGeneration;
  invokeLineCallback(config.onInteractionStart);
}

void MobileLineResizableWidgetState::dragEndpointBy(bool isEnd, QPointF d) {
  if (!_isDragging || !config.onTransform || !(std::isfinite(config.scale) && config.scale > 0)) {
    return;
  }
  const auto keep = shared_from_this();
  const QPointF step = d / config.scale;
  // The step is added to the ends as the last build had them, and the other end stays where it is.
  QPointF start = config.startMm(), end = config.endMm();
  (isEnd ? end : start) += step;
  const double length = QLineF(start, end).length();
  if (!std::isfinite(length) || length < 1) {
    return;  // a line never gets shorter than 1 mm
  }
  // Pulling the end of a line from (0, 0) to (20, 0) down by 20 gives centre (10, 10), length 28.3
  // and angle 45.
  const QPointF mid = (start + end) / 2;
  const double angle = std::atan2(end.y() - start.y(), end.x() - start.x()) * 180 / std::numbers::pi;
  invokeLineCallback(config.onTransform, mid.x(), mid.y(), length, angle);
}

void MobileLineResizableWidgetState::dragBarBy(QPointF d) {
  if (!_isDragging || !(std::isfinite(config.scale) && config.scale > 0)) {
    return;
  }
  const auto keep = shared_from_this();
  invokeLineCallback(config.onDragDelta, d.x() / config.scale, d.y() / config.scale);
}

void MobileLineResizableWidgetState::endDrag() {
  // Without a running drag, or after a cancel, nothing is reported, so an interaction is not ended
  // twice.
  if (!_isDragging) {
    return;
  }
  const auto keep = shared_from_this();
  _isDragging = false;
  invokeLineCallback(config.onInteractionEnd);
}

void MobileLineResizableWidgetState::cancelDrag() {
  if (!_isDragging) {
    return;
  }
  _isDragging = false;
  // Remembered so that the posted end can tell whether another drag has begun since. If the
  // cancelled drag was number 5 and number 6 starts before the frame, the callback finds 6 and
  // stays silent.
  const int generation = _dragGeneration;
  const auto frames = config.frames.lock();
  // With no scheduler left to wait for, the end is reported at once.
  if (!frames) {
    invokeLineCallback(config.onInteractionEnd);
    return;
  }
  const std::weak_ptr<MobileLineResizableWidgetState> weak = weak_from_this();
  frames->postFrame([weak, generation] {
    const auto self = weak.lock();
    if (self && self->_dragGeneration == generation && !self->_isDragging) {
      invokeLineCallback(self->config.onInteractionEnd);
    }
  });
  // Requests a frame so that the posted end need not wait for some other change to bring one.
  frames->requestFrame();
}
