/*
 * Paints a tree of boxes, finds which of them lie under a point, and turns pointer events into
 * taps and pans on them. Painting applies each child's toParent on the way down, and hit testing
 * applies the inverse, so both agree on where a box is. The recogniser takes a hit path at the
 * press and works from that stored path and its transforms until release, whatever tree is current
 * by then. The state table holds what gestures must keep while nodes are replaced.
 */
#include "mobile_label_editor_pages/rendering/canvas_node.h"

#include <QGuiApplication>
#include <QLineF>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace {
// Isolated paintings larger than this are painted directly rather than kept.
constexpr double kMaxIsolatedPixels = 4096.0 * 4096.0;

bool finitePoint(QPointF p) {
  return std::isfinite(p.x()) && std::isfinite(p.y());
}
}  // namespace

// An empty box of zero width or height passes; NaN or infinity in the size, offset or angle rules
// the node out together with its subtree.
bool CanvasNode::hasUsableBox() const {
  return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() >= 0 &&
         size.height() >= 0 && finitePoint(offset) && std::isfinite(rotationDeg);
}

// Qt applies the call made last to a point first: centre to origin, turn, back, then offset. With
// a 100 x 20 box at offset 0 turned by 90 degrees, the corner (0, 0) lands on (60, -40) while the
// centre (50, 10) stays put.
QTransform CanvasNode::toParent() const {
  QTransform transform;
  transform.translate(offset.x(), offset.y());
  if (rotationDeg != 0) {
    transform.translate(size.width() / 2, size.height() / 2);
    transform.rotate(rotationDeg);
    transform.translate(-size.width() / 2, -size.height() / 2);
  }
  return transform;
}

void CanvasNode::paintContent(QPainter &painter) const {
  // The clip is set before paintSelf, so it cuts the node's own painting too. It is undone by the
  // caller's restore, or ends with the temporary image painter.
  if (clipsChildren) {
    painter.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
  }
  if (paintSelf) {
    painter.save();
    paintSelf(painter, size);
    painter.restore();
  }
  for (const auto &child : children) {
    if (!child || !child->hasUsableBox()) {
      continue;
    }
    painter.save();
    painter.setTransform(child->toParent(), true);
    child->paint(painter);
    painter.restore();
  }
}

void CanvasNode::paint(QPainter &painter) const {
  if (!hasUsableBox()) {
    return;
  }
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  // The limit counts device pixels: 3000 x 2000 at ratio 2 makes 24 million, above the limit of
  // about 16.8 million, and is painted directly.
  const double pixels = size.width() * size.height() * ratio * ratio;
  if (!isolatesPainting || size.isEmpty() || pixels > kMaxIsolatedPixels) {
    painter.save();
    paintContent(painter);
    painter.restore();
    return;
  }
  // Only a changed pixel ratio renews the image. Altering the fields or children of a node already
  // painted this way does not show; the node has to be replaced.
  if (_isolated.isNull() || _isolatedRatio != ratio) {
    const QSize pixelSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
    _isolated = QImage(pixelSize, QImage::Format_ARGB32_Premultiplied);
    _isolated.setDevicePixelRatio(ratio);
    _isolated.fill(Qt::transparent);
    _isolatedRatio = ratio;
    // This painter ends with the block, before the image is drawn. Its hints are copied because a
    // new painter starts with the defaults.
    QPainter inner(&_isolated);
    inner.setRenderHints(painter.renderHints());
    paintContent(inner);
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QPointF(0, 0), _isolated);
  painter.restore();
}

// Children are tried before the node adds itself, which puts the deepest, top-most entry first in
// path.
bool CanvasNode::hitTest(const std::shared_ptr<CanvasNode> &node, QPointF local,
                         const QTransform &rootToLocal, HitPath &path) {
  if (!node || node->ignoresPointer || !node->hasUsableBox() || !finitePoint(local)) {
    return false;
  }
  // The right and bottom edges are excluded, so of two boxes that touch, a point on the shared
  // edge belongs to one.
  const bool inside =
      local.x() >= 0 && local.x() < node->size.width() && local.y() >= 0 && local.y() < node->size.height();
  if (!inside && !node->childrenHitOutsideBox) {
    return false;
  }
  if (node->hitTestSelf && !node->hitTestSelf(local)) {
    return false;
  }
  bool taken = false;
  for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
    const auto &child = *it;
    if (!child || !child->hasUsableBox()) {
      continue;
    }
    bool invertible = false;
    const QTransform toChild = child->toParent().inverted(&invertible);
    if (!invertible) {
      continue;
    }
    // The left factor applies first, so the product maps root to this node to child. A translucent
    // child adds itself to path yet returns false, so the loop goes on to the siblings beneath.
    if (hitTest(child, toChild.map(local), rootToLocal * toChild, path)) {
      taken = true;
      break;
    }
  }
  if (!taken && inside && node->behavior == HitBehavior::opaque) {
    taken = true;
  }
  if (taken || (inside && node->behavior == HitBehavior::translucent)) {
    path.push_back({node, rootToLocal});
  }
  return taken;
}

CanvasNode::HitPath CanvasNode::hitTestRoot(const std::shared_ptr<CanvasNode> &root, QPointF point) {
  HitPath path;
  if (root && root->hasUsableBox()) {
    bool invertible = false;
    const QTransform toRoot = root->toParent().inverted(&invertible);
    if (invertible) {
      hitTest(root, toRoot.map(point), toRoot, path);
    }
  }
  return path;
}

const CanvasNode *CanvasNode::find(const QString &wanted) const {
  if (key == wanted) {
    return this;
  }
  for (const auto &child : children) {
    if (child) {
      if (const CanvasNode *found = child->find(wanted)) {
        return found;
      }
    }
  }
  return nullptr;
}

// On entry rootToLocal must already map to this node's axes; it changes only on success. Starting
// at the root with an identity therefore leaves out the root's own offset and turn, unlike
// hitTestRoot.
bool CanvasNode::transformTo(const QString &wanted, QTransform &rootToLocal) const {
  if (key == wanted) {
    return true;
  }
  for (const auto &child : children) {
    if (!child) {
      continue;
    }
    bool invertible = false;
    const QTransform toChild = child->toParent().inverted(&invertible);
    QTransform inner = rootToLocal * toChild;
    if (invertible && child->transformTo(wanted, inner)) {
      rootToLocal = inner;
      return true;
    }
  }
  return false;
}

CanvasGestureRecognizer::CanvasGestureRecognizer()
    : slop(QGuiApplication::instance() ? QGuiApplication::styleHints()->startDragDistance() : 10) {}

bool CanvasGestureRecognizer::down(const std::shared_ptr<CanvasNode> &root, QPointF rootPoint,
                                   QPointF globalPoint) {
  // A pan still running is cancelled first, so its onPanCancel runs before the new press is
  // recorded.
  cancel();
  _path = CanvasNode::hitTestRoot(root, rootPoint);
  const bool claimed = std::any_of(_path.begin(), _path.end(), [](const CanvasNode::HitEntry &entry) {
    return entry.node->onTap || entry.node->hasPanHandlers();
  });
  if (!claimed) {
    _path.clear();
    return false;
  }
  _state = State::pressed;
  _downGlobal = globalPoint;
  _downRoot = rootPoint;
  _lastRoot = rootPoint;
  return true;
}

void CanvasGestureRecognizer::move(QPointF rootPoint, QPointF globalPoint) {
  if (_state == State::pressed) {
    if (QLineF(_downGlobal, globalPoint).length() <= slop) {
      return;
    }
    const auto panner = std::find_if(_path.begin(), _path.end(), [](const CanvasNode::HitEntry &entry) {
      return entry.node->hasPanHandlers();
    });
    if (panner == _path.end()) {
      // A moved press is no tap, and nothing here pans.
      _state = State::rejected;
      return;
    }
    _panNode = panner->node;
    _panRootToLocal = panner->rootToLocal;
    _state = State::panning;
    _path.clear();
    // This copy keeps the node alive if its handler calls cancel, which resets _panNode.
    const auto node = _panNode;
    if (auto start = node->onPanStart) {
      start({_downGlobal, _panRootToLocal.map(_downRoot), QPointF(0, 0)});
    }
    // The first update covers the travel within the slop as well: pressed at x 100 and moved to
    // 115 with a slop of 10, it reports a step of 15.
    _lastRoot = _downRoot;
  }
  // The state is tested again because onPanStart may have cancelled the gesture.
  if (_state != State::panning) {
    return;
  }
  const auto node = _panNode;
  if (node->isAlive && !node->isAlive()) {
    cancel();
    return;
  }
  const QPointF step = rootPoint - _lastRoot;
  _lastRoot = rootPoint;
  if (auto update = node->onPanUpdate) {
    update({globalPoint, _panRootToLocal.map(rootPoint), step});
  }
}

void CanvasGestureRecognizer::up(QPointF rootPoint, QPointF) {
  const State state = _state;
  const auto node = _panNode;
  auto path = std::move(_path);
  // The recogniser is idle before any handler runs, so a handler may start or cancel a gesture
  // without disturbing this release.
  _state = State::idle;
  _panNode.reset();
  _path.clear();
  if (state == State::panning) {
    if (auto end = node->onPanEnd) {
      end();
    }
    return;
  }
  if (state != State::pressed) {
    return;
  }
  const auto tapper = std::find_if(path.begin(), path.end(),
                                   [](const CanvasNode::HitEntry &entry) { return bool(entry.node->onTap); });
  if (tapper != path.end()) {
    const auto tap = tapper->node->onTap;
    // The tap is reported where the pointer was released, in the tapped node's axes.
    tap(tapper->rootToLocal.map(rootPoint));
  }
}

void CanvasGestureRecognizer::cancel() {
  const State state = _state;
  const auto node = _panNode;
  _state = State::idle;
  _panNode.reset();
  _path.clear();
  if (state == State::panning && node) {
    if (auto cancelled = node->onPanCancel) {
      cancelled();
    }
  }
}

std::shared_ptr<void> CanvasGestureStateTable::find(const std::weak_ptr<const void> &owner,
                                                    const QString &role) {
  // Comparing locked owners rather than stored addresses keeps a new object at a reused address
  // from inheriting old state.
  const auto wanted = owner.lock();
  if (!wanted) {
    return nullptr;
  }
  for (const Entry &entry : _entries) {
    if (entry.role == role && entry.owner.lock() == wanted) {
      return entry.state;
    }
  }
  return nullptr;
}

void CanvasGestureStateTable::retain(const std::function<bool(const void *owner)> &keep) {
  // Moved out first: a state's destructor may run code that looks at the table.
  std::vector<Entry> dropped;
  std::vector<Entry> kept;
  // Entries are moved out during this loop, so keep must not look at the table. It is not called
  // for owners already gone.
  for (Entry &entry : _entries) {
    const auto owner = entry.owner.lock();
    (owner && keep(owner.get()) ? kept : dropped).push_back(std::move(entry));
  }
  _entries = std::move(kept);
}
