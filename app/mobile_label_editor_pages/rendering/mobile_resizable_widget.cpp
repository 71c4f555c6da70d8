/*
 * Builds the node tree of an element's frame and turns drags on it into new sizes and positions,
 * which it reports through callbacks without changing the element itself. build stores the inputs
 * in a state object kept by the gesture table, and the nodes reach that state through weak
 * pointers. A handle drag records the start size and a fixed anchor point, then works out each new
 * size from that start; a body drag passes on single steps. A drag opens with onInteractionStart
 * and closes with onInteractionEnd, with _isPanning guarding against updates or ends outside a
 * drag.
 */
#include "mobile_label_editor_pages/rendering/mobile_resizable_widget.h"

#include "mobile_label_editor/canvas/mobile_small_label_layout_policy.h"
#include "mobile_label_editor/gestures/mobile_canvas_gesture_policy.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor_pages/mobile_canvas_gesture_scope.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
const QColor kFrameSelectionColor(QRgb(0xFF66A2FF));
// The touch box of a side handle, much larger than the 10 x 5 pill drawn in it.
constexpr double kSideHandleBoxPx = 30;
// How far a corner's touch area reaches outward from the corner, and the most it reaches inward.
constexpr double kCornerOutwardPx = 32;

// Callbacks are copied before they run: what they start may rebuild the frame and
// replace the configuration that holds them.
template <class Fn, class... Args>
void invokeCopy(const Fn &fn, Args... args) {
  if (fn) {
    const Fn copy = fn;
    copy(args...);
  }
}

// The frame's geometry in px. The body is the unturned element; the bounds are large enough for it
// both unturned and turned. bodyLeftPx and bodyTopPx are measured from the frame's corner and
// include the margin.
struct SelectionMetrics {
  double bodyWidthPx;
  double bodyHeightPx;
  double boundsWidthPx;
  double boundsHeightPx;
  double bodyLeftPx;
  double bodyTopPx;
  double angleRad;
};

SelectionMetrics selectionMetrics(const MobileResizableWidget &frame) {
  SelectionMetrics m{};
  m.bodyWidthPx = frame.widthMm * frame.scale;
  m.bodyHeightPx = frame.heightMm * frame.scale;
  m.angleRad = frame.rotation * std::numbers::pi / 180;
  const double c = std::abs(std::cos(m.angleRad));
  const double s = std::abs(std::sin(m.angleRad));
  // Example: a 100 x 20 body turned by 90 degrees would need 20 x 100. Taking the larger value per
  // side gives 100 x 100, so the unturned body fits too and lies 40 px below the top of the
  // bounds.
  m.boundsWidthPx = std::max(m.bodyWidthPx, m.bodyWidthPx * c + m.bodyHeightPx * s);
  m.boundsHeightPx = std::max(m.bodyHeightPx, m.bodyWidthPx * s + m.bodyHeightPx * c);
  m.bodyLeftPx = (m.boundsWidthPx - m.bodyWidthPx) / 2 + MobileResizableWidget::kMarginPx;
  m.bodyTopPx = (m.boundsHeightPx - m.bodyHeightPx) / 2 + MobileResizableWidget::kMarginPx;
  return m;
}

// NaN fails the >= 0 tests, so a NaN or negative body is refused as well. A size of zero passes.
bool finiteMetrics(const SelectionMetrics &m, const MobileResizableWidget &frame) {
  return std::isfinite(m.boundsWidthPx) && std::isfinite(m.boundsHeightPx) && m.bodyWidthPx >= 0 &&
         m.bodyHeightPx >= 0 && std::isfinite(m.angleRad) && std::isfinite(frame.leftMm) &&
         std::isfinite(frame.topMm) && std::isfinite(frame.origin.x()) && std::isfinite(frame.origin.y());
}

using FrameStateWeak = std::weak_ptr<MobileResizableWidgetState>;

// Connects a handle node to the drag state. The weak pointer keeps nodes from prolonging the
// state's life, and isAlive tells when it has gone. Handles pass on the global position because
// updateHandlePan measures from the start of the drag.
void attachHandlePan(CanvasNode &node, const FrameStateWeak &weak,
                     MobileResizableWidgetState::Handle handle) {
  node.isAlive = [weak] { return !weak.expired(); };
  node.onPanStart = [weak, handle](const CanvasNode::PanEvent &e) {
    if (auto s = weak.lock()) {
      s->beginHandlePan(handle, e.globalPosition);
    }
  };
  node.onPanUpdate = [weak](const CanvasNode::PanEvent &e) {
    if (auto s = weak.lock()) {
      s->updateHandlePan(e.globalPosition);
    }
  };
  node.onPanEnd = [weak] {
    if (auto s = weak.lock()) {
      s->endPan();
    }
  };
  node.onPanCancel = [weak] {
    if (auto s = weak.lock()) {
      s->cancelPan();
    }
  };
}

std::shared_ptr<CanvasNode> sideHandle(SidePosition side, QPointF at, const FrameStateWeak &weak) {
  auto node = std::make_shared<CanvasNode>();
  // The key takes the part after the dot, "top" from "SidePosition.top", so the texts in toString
  // are part of the node keys.
  node->key = QStringLiteral("mobile_resize_side_") + toString(side).section(QLatin1Char('.'), 1);
  node->size = QSizeF(kSideHandleBoxPx, kSideHandleBoxPx);
  node->offset = at - QPointF(kSideHandleBoxPx / 2, kSideHandleBoxPx / 2);
  node->behavior = CanvasNode::HitBehavior::opaque;
  // The pill lies along its edge: wide on the top and bottom, tall on the left and right.
  const bool across = side == SidePosition::top || side == SidePosition::bottom;
  node->paintSelf = [across](QPainter &p, QSizeF size) {
    const QSizeF pill = across ? QSizeF(10, 5) : QSizeF(5, 10);
    const QRectF box(QPointF((size.width() - pill.width()) / 2, (size.height() - pill.height()) / 2), pill);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kFrameSelectionColor, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(box, 5, 5);
  };
  // The corner given here is a filler; with isCorner false only the side is read.
  attachHandlePan(*node, weak, {false, CornerPosition::topLeft, side});
  return node;
}

std::shared_ptr<CanvasNode> cornerHandle(CornerPosition corner, QPointF at, const SelectionMetrics &m,
                                         const FrameStateWeak &weak) {
  auto node = std::make_shared<CanvasNode>();
  node->key = QStringLiteral("mobile_resize_corner_") + toString(corner).section(QLatin1Char('.'), 1);
  const bool left = corner == CornerPosition::topLeft || corner == CornerPosition::bottomLeft;
  const bool top = corner == CornerPosition::topLeft || corner == CornerPosition::topRight;
  // Inward, the area stops at the middle of the body, so the areas of two neighbouring corners
  // meet but do not overlap. On a body 40 px wide each reaches 20 px in; from 64 px on it is the
  // full 32.
  const double inX = std::clamp(m.bodyWidthPx / 2, 0.0, kCornerOutwardPx);
  const double inY = std::clamp(m.bodyHeightPx / 2, 0.0, kCornerOutwardPx);
  const double x0 = left ? at.x() - kCornerOutwardPx : at.x() - inX;
  const double x1 = left ? at.x() + inX : at.x() + kCornerOutwardPx;
  const double y0 = top ? at.y() - kCornerOutwardPx : at.y() - inY;
  const double y1 = top ? at.y() + inY : at.y() + kCornerOutwardPx;
  node->offset = QPointF(x0, y0);
  node->size = QSizeF(x1 - x0, y1 - y0);
  node->behavior = CanvasNode::HitBehavior::opaque;
  // The ring sits on the corner itself, which is usually not the middle of the touch area: 32 px
  // from the left of a 52 px wide area for a left corner of that 40 px body.
  const QPointF ring = at - node->offset;
  node->paintSelf = [ring](QPainter &p, QSizeF) {
    // An 8 x 8 ring: a white disc of radius 4 under a 1 px circle of radius 3.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(ring, 4, 4);
    p.setPen(QPen(kFrameSelectionColor, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring, 3, 3);
  };
  attachHandlePan(*node, weak, {true, corner, SidePosition::top});
  return node;
}
}  // namespace

QString toString(CornerPosition corner) {
  switch (corner) {
    case CornerPosition::topLeft:
      return QStringLiteral("CornerPosition.topLeft");
    case CornerPosition::topRight:
      return QStringLiteral("CornerPosition.topRight");
    case CornerPosition::bottomRight:
      return QStringLiteral("CornerPosition.bottomRight");
    case CornerPosition::bottomLeft:
      return QStringLiteral("CornerPosition.bottomLeft");
  }
  return {};
}

QString toString(SidePosition side) {
  switch (side) {
    case SidePosition::top:
      return QStringLiteral("SidePosition.top");
    case SidePosition::bottom:
      return QStringLiteral("SidePosition.bottom");
    case SidePosition::left:
      return QStringLiteral("SidePosition.left");
    case SidePosition::right:
      return QStringLiteral("SidePosition.right");
  }
  return {};
}

// The larger of the two limits wins, so an element's own minimum can raise minSizeMm but not lower
// it. minHMm does the same for the height.
double MobileResizableWidget::minWMm() const {
  return std::max(minWidthMm.value_or(0.0), minSizeMm);
}

double MobileResizableWidget::minHMm() const {
  return std::max(minHeightMm.value_or(0.0), minSizeMm);
}

std::shared_ptr<CanvasNode> MobileResizableWidget::build(CanvasGestureStateTable &table,
                                                         const std::weak_ptr<const void> &owner,
                                                         const QString &role) const {
  auto frame = std::make_shared<CanvasNode>();
  // The state is looked up by owner and role, so a rebuild during a drag finds the same object
  // with its start values intact.
  auto state = table.stateFor<MobileResizableWidgetState>(owner, role);
  // The inputs are replaced on each build, also in the middle of a drag; the pan methods read the
  // latest ones from here.
  state->config = *this;
  state->viewQuarterTurns = MobileCanvasGestureScope::viewQuarterTurnsOf(scopeContext);
  const SelectionMetrics m = selectionMetrics(*this);
  if (!finiteMetrics(m, *this)) {
    // Nothing to place: no painting, no touches.
    frame->size = QSizeF(0, 0);
    return frame;
  }
  const FrameStateWeak weak = state;
  frame->size = QSizeF(m.boundsWidthPx + 2 * kMarginPx, m.boundsHeightPx + 2 * kMarginPx);
  // Moving back by the margin and by half the extra bounds puts the unturned body exactly at
  // origin plus leftMm and topMm times the scale.
  frame->offset = QPointF(origin.x() - kMarginPx + leftMm * scale - (m.boundsWidthPx - m.bodyWidthPx) / 2,
                          origin.y() - kMarginPx + topMm * scale - (m.boundsHeightPx - m.bodyHeightPx) / 2);
  frame->behavior = CanvasNode::HitBehavior::deferToChild;

  // The body's touch area, the body centred in it at its own size.
  const double hitW = MobileSmallLabelLayoutPolicy::bodyHitExtentPx(isSelected, m.bodyWidthPx);
  const double hitH = MobileSmallLabelLayoutPolicy::bodyHitExtentPx(isSelected, m.bodyHeightPx);
  auto area = std::make_shared<CanvasNode>();
  area->key = QStringLiteral("mobile_resize_body");
  area->size = QSizeF(hitW, hitH);
  area->offset =
      QPointF(m.bodyLeftPx + (m.bodyWidthPx - hitW) / 2, m.bodyTopPx + (m.bodyHeightPx - hitH) / 2);
  area->behavior = bodyHitTestBehavior;
  // A turned body reaches beyond the unturned touch area: its own test decides there.
  area->childrenHitOutsideBox = true;
  if (child) {
    // This changes the child node itself, so each build needs a fresh child; a reused one would
    // collect the shift again. A 10 px body in a 30 px touch area moves by 10 px.
    child->offset += QPointF((hitW - m.bodyWidthPx) / 2, (hitH - m.bodyHeightPx) / 2);
    child->isolatesPainting = true;
    area->children.push_back(child);
  }
  // When locked, the area still carries the child but gets no drag callbacks.
  if (!isLocked && enableBodyDrag) {
    area->isAlive = [weak] { return !weak.expired(); };
    area->onPanStart = [weak](const CanvasNode::PanEvent &) {
      if (auto s = weak.lock()) {
        s->beginBodyPan();
      }
    };
    area->onPanUpdate = [weak](const CanvasNode::PanEvent &e) {
      if (auto s = weak.lock()) {
        s->updateBodyPan(e.contentDelta);
      }
    };
    area->onPanEnd = [weak] {
      if (auto s = weak.lock()) {
        s->endPan();
      }
    };
    area->onPanCancel = [weak] {
      if (auto s = weak.lock()) {
        s->cancelPan();
      }
    };
  }
  frame->children.push_back(area);

  // The body's touch area is already attached, so an element without decorations can still be
  // dragged.
  if (!isSelected || !MobileCanvasGestureScope::showSelectionDecorationsOf(scopeContext)) {
    return frame;
  }
  auto decoration = std::make_shared<CanvasNode>();
  decoration->key = QStringLiteral("mobile_resize_decoration");
  decoration->size = frame->size;
  // Border and handles are placed around the unturned body, and this single rotation turns them
  // together.
  decoration->rotationDeg = rotation;
  decoration->behavior = CanvasNode::HitBehavior::deferToChild;
  auto border = std::make_shared<CanvasNode>();
  border->key = QStringLiteral("mobile_resize_border");
  border->size = frame->size;
  // The border node spans the whole frame, margin included, so it must not take touches meant for
  // the body or the handles.
  border->ignoresPointer = true;
  const QRectF body(m.bodyLeftPx, m.bodyTopPx, m.bodyWidthPx, m.bodyHeightPx);
  border->paintSelf = [body](QPainter &p, QSizeF) {
    p.setPen(QPen(kFrameSelectionColor, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(body);
  };
  decoration->children.push_back(border);
  if (showSideHandles && !isLocked) {
    decoration->children.push_back(
        sideHandle(SidePosition::top, QPointF(body.center().x(), body.top()), weak));
    decoration->children.push_back(
        sideHandle(SidePosition::bottom, QPointF(body.center().x(), body.bottom()), weak));
    decoration->children.push_back(
        sideHandle(SidePosition::left, QPointF(body.left(), body.center().y()), weak));
    decoration->children.push_back(
        sideHandle(SidePosition::right, QPointF(body.right(), body.center().y()), weak));
  }
  // A locked, selected element shows the border alone.
  if (!isLocked) {
    decoration->children.push_back(cornerHandle(CornerPosition::topLeft, body.topLeft(), m, weak));
    decoration->children.push_back(cornerHandle(CornerPosition::topRight, body.topRight(), m, weak));
    decoration->children.push_back(cornerHandle(CornerPosition::bottomRight, body.bottomRight(), m, weak));
    decoration->children.push_back(cornerHandle(CornerPosition::bottomLeft, body.bottomLeft(), m, weak));
  }
  frame->children.push_back(decoration);
  return frame;
}

// The flag and the generation change before the callback runs, so the callback already sees an
// active drag. The new generation also voids an end that cancelPan postponed for an earlier drag.
// Callers hold a shared pointer to the state across this call.
void MobileResizableWidgetState::beginPan() {
  _isPanning = true;
  ++_panGeneration;
  invokeCopy(config.onInteractionStart);
}

void MobileResizableWidgetState::beginHandlePan(Handle handle, QPointF globalPosition) {
  // The callbacks may drop the last other reference to this state; keep holds it until the method
  // returns.
  const auto keep = shared_from_this();
  _handle = handle;
  beginPan();
  // Runs after onInteractionStart, so if that callback rebuilds the frame, the start size and
  // anchor come from the new inputs. It also needs _handle, set above.
  initDragLock(globalPosition);
}

// Records what must stay fixed during a handle drag: the start size, the start of the pointer, the
// base width for snapping and the anchor, the point opposite the handle.
void MobileResizableWidgetState::initDragLock(QPointF globalPosition) {
  _startWidthMm = config.widthMm;
  std::optional<double> base;
  if (config.snapBaseWidthMm) {
    const auto snapBase = config.snapBaseWidthMm;
    base = snapBase();
  }
  // A missing, non-finite or non-positive base falls back to the element's own width.
  _startSnapBaseWidthMm = base && std::isfinite(*base) && *base > 0 ? *base : config.widthMm;
  _startHeightMm = config.heightMm;
  _panStartGlobal = globalPosition;
  const double w = _startWidthMm, h = _startHeightMm;
  // The anchor relative to the body's centre, before turning. The top-left handle gets (w/2, h/2),
  // the bottom-right corner; a side handle gets the middle of the opposite side.
  double ax = 0, ay = 0;
  if (_handle.isCorner) {
    const bool left =
        _handle.corner == CornerPosition::topLeft || _handle.corner == CornerPosition::bottomLeft;
    const bool top = _handle.corner == CornerPosition::topLeft || _handle.corner == CornerPosition::topRight;
    ax = left ? w / 2 : -w / 2;
    ay = top ? h / 2 : -h / 2;
  } else {
    switch (_handle.side) {
      case SidePosition::left:
        ax = w / 2;
        break;
      case SidePosition::right:
        ax = -w / 2;
        break;
      case SidePosition::top:
        ay = h / 2;
        break;
      case SidePosition::bottom:
        ay = -h / 2;
        break;
    }
  }
  const double theta = config.rotation * std::numbers::pi / 180;
  const double c = std::cos(theta), s = std::sin(theta);
  // Turns the offset and adds the centre. Example: a 20 x 10 box at (10, 10) dragged by its right
  // side has its anchor at (10, 15); turned by 90 degrees, at (20, 5).
  _anchorMm = QPointF(config.leftMm + w / 2 + (ax * c - ay * s), config.topMm + h / 2 + (ax * s + ay * c));
}

void MobileResizableWidgetState::updateHandlePan(QPointF globalPosition) {
  if (!_isPanning) {
    return;
  }
  const auto keep = shared_from_this();
  // Measured from the start of the drag, not from the last event, so clamping and snapping in one
  // step leave no error in the next.
  QPointF d = globalPosition - _panStartGlobal;
  // The order matters: first from view px to label mm, undoing the view's quarter turns, then into
  // the element's own axes, where x runs along the width.
  d = MobileCanvasGesturePolicy::viewDeltaToContentMm(d, viewQuarterTurns, config.scale);
  d = MobileCanvasGesturePolicy::contentDeltaToComponentLocal(d, config.rotation);
  if (_handle.isCorner) {
    handleCornerResize(d);
  } else {
    handleSideResize(d);
  }
}

void MobileResizableWidgetState::handleCornerResize(QPointF d) {
  const bool left = _handle.corner == CornerPosition::topLeft || _handle.corner == CornerPosition::bottomLeft;
  const bool top = _handle.corner == CornerPosition::topLeft || _handle.corner == CornerPosition::topRight;
  // The signs make a move away from the body count as growth at each corner.
  const double sx = left ? -1 : 1;
  const double sy = top ? -1 : 1;
  const double startW = _startWidthMm, startH = _startHeightMm;
  double w = startW + d.x() * sx;
  double h = startH + d.y() * sy;
  if (config.keepAspectRatio && startW > 0 && startH > 0) {
    // The smallest factor at which both sides keep their minimum: 20 x 10 with minimums of 5 gives
    // 0.5. The cap at 1 keeps a box that starts below its minimum from jumping larger when the
    // drag begins.
    const double m = std::min(1.0, std::max(config.minWMm() / startW, config.minHMm() / startH));
    // Projects the dragged size onto the start diagonal, so both axes count. Example: 20 x 10
    // dragged 10 mm to the right asks for 30 x 10; k is 700 / 500 = 1.4, giving 28 x 14.
    double k = (w * startW + h * startH) / (startW * startW + startH * startH);
    if (!std::isfinite(k) || k < m) {
      k = m;
    }
    w = startW * k;
    h = startH * k;
  } else {
    w = std::max(w, config.preSnapMinWMm());
    h = std::max(h, config.minHMm());
  }
  // The negated signs name the opposite corner as the fixed point.
  applyNewState(w, h, -sx, -sy, true);
}

void MobileResizableWidgetState::handleSideResize(QPointF d) {
  const double startW = _startWidthMm, startH = _startHeightMm;
  double w = startW, h = startH;
  double ax = 0, ay = 0;
  const SidePosition side = _handle.side;
  switch (side) {
    case SidePosition::left:
      // Moving the left handle by -3 mm widens the box by 3.
      w = std::max(startW - d.x(), config.preSnapMinWMm());
      ax = 1;
      break;
    case SidePosition::right:
      w = std::max(startW + d.x(), config.preSnapMinWMm());
      ax = -1;
      break;
    case SidePosition::top:
      h = std::max(startH - d.y(), config.minHMm());
      ay = 1;
      break;
    case SidePosition::bottom:
      h = std::max(startH + d.y(), config.minHMm());
      ay = -1;
      break;
  }
  const bool horizontal = side == SidePosition::left || side == SidePosition::right;
  // The other dimension follows the dragged one. As the anchor is the middle of the opposite side,
  // the change spreads evenly: 20 x 10 widened to 30 becomes 15 high, 2.5 mm more on each side.
  if (config.keepAspectRatio && startW > 0 && startH > 0) {
    if (horizontal) {
      h = w * startH / startW;
    } else {
      w = h * startW / startH;
    }
  }
  applyNewState(w, h, ax, ay, horizontal);
}

// Finishes a resize: snaps the width if asked, then finds the position that keeps the anchor in
// place. ax and ay are -1, 0 or 1 and name the anchor in half widths and half heights from the
// centre, matching the signs in initDragLock.
void MobileResizableWidgetState::applyNewState(double w, double h, double ax, double ay, bool snapWidth) {
  if (snapWidth && config.snapWidthMm) {
    const auto snap = config.snapWidthMm;
    // The snap sees the base width plus the change, not w itself. With a start width of 20, a base
    // of 22 and w at 23, it is asked about 25.
    const double v = snap(_startSnapBaseWidthMm + (w - _startWidthMm));
    // An unusable snap result leaves the width as dragged.
    if (std::isfinite(v) && v > 0) {
      w = v;
    }
    if (w < config.minWMm()) {
      w = config.minWMm();
    }
  }
  const double theta = config.rotation * std::numbers::pi / 180;
  const double c = std::cos(theta), s = std::sin(theta);
  // The centre is the anchor minus the turned offset, and half the size leads on to the corner.
  // The 90 degree example, widened to 30, moves from (10, 10) to (5, 15) while its anchor stays at
  // (20, 5).
  const double left = _anchorMm.x() - (ax * (w / 2) * c - ay * (h / 2) * s) - w / 2;
  const double top = _anchorMm.y() - (ax * (w / 2) * s + ay * (h / 2) * c) - h / 2;
  // Copied before onResize runs, because that callback may replace config.
  const auto onMove = config.onMove;
  invokeCopy(config.onResize, w, h);
  invokeCopy(onMove, left, top);
}

void MobileResizableWidgetState::beginBodyPan() {
  const auto keep = shared_from_this();
  beginPan();
}

void MobileResizableWidgetState::updateBodyPan(QPointF contentDeltaPx) {
  // Testing the scale here also protects the divisions below.
  if (!_isPanning || !(std::isfinite(config.scale) && config.scale > 0)) {
    return;
  }
  const auto keep = shared_from_this();
  const double dx = contentDeltaPx.x() / config.scale;
  const double dy = contentDeltaPx.y() / config.scale;
  if (!std::isfinite(dx) || !std::isfinite(dy)) {
    return;
  }
  // onDragDelta takes precedence and gets the step alone: 12 px at scale 4 is 3 mm. The fallback
  // adds the step to the position in config, so it advances only if the owner rebuilds with each
  // reported position. The rotation plays no part, as left and top are in label axes.
  if (config.onDragDelta) {
    invokeCopy(config.onDragDelta, dx, dy);
  } else {
    invokeCopy(config.onMove, config.leftMm + dx, config.topMm + dy);
  }
}

void MobileResizableWidgetState::endPan() {
  if (!_isPanning) {
    return;
  }
  const auto keep = shared_from_this();
  // Cleared before the callback, so a second end or a late cancel does nothing.
  _isPanning = false;
  invokeCopy(config.onInteractionEnd);
}

// Stops the drag at once but, with a scheduler, reports the end only in a post-frame callback.
// Without one the end is reported immediately, and nothing of this object is used after that.
void MobileResizableWidgetState::cancelPan() {
  if (!_isPanning) {
    return;
  }
  _isPanning = false;
  const int generation = _panGeneration;
  const auto frames = config.frames.lock();
  if (!frames) {
    invokeCopy(config.onInteractionEnd);
    return;
  }
  const std::weak_ptr<MobileResizableWidgetState> weak = weak_from_this();
  frames->postFrame([weak, generation] {
    const auto self = weak.lock();
    // If another drag has begun since, the generation differs and this end is dropped; that drag
    // reports its own. The weak pointer covers a state that is gone by then.
    if (self && self->_panGeneration == generation && !self->_isPanning) {
      invokeCopy(self->config.onInteractionEnd);
    }
  });
  // Asks for a frame so the postponed end does not wait for some other change to cause one.
  frames->requestFrame();
}
