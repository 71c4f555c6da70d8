#pragma once

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

// The phone canvas is one painted widget; the shape views on it are nodes of a
// retained tree that is rebuilt from the document as often as it changes.
//
// A node is a box (size in px) at an offset in its parent, optionally turned about its
// centre, with children in paint order. It paints itself below its children and takes
// part in hit testing by its behaviour:
//   opaque        taken wherever the point lies in its box, and nothing beneath is tried;
//   translucent   taken in its box, and the siblings beneath are tried too;
//   deferToChild  taken only where a child is taken.
// A node that ignores the pointer is never taken, nor is anything below it. Hit
// testing runs from the top-most child down and turns the point through each node's
// transform, so a turned node sees positions in its own unturned axes.
//
// A node's configuration (its fields and handlers) is thrown away and made again
// freely; what a gesture needs to survive that (start values, generations) lives in
// a CanvasGestureStateTable of the node's owner, keyed by the shape's identity and a
// role. A handler holds its state weakly: "the frame is still shown" is "its entry
// still exists". The recogniser keeps the node that took a pan for the pan's whole
// life, so the node's handlers keep running while newer trees replace it.
class CanvasNode {
 public:
  enum class HitBehavior { opaque, translucent, deferToChild };

  // Pan positions: global in the widget's (screen) pixels, local in the node's own
  // axes, contentDelta the step since the last update in the tree root's pixels.
  struct PanEvent {
    QPointF globalPosition;
    QPointF localPosition;
    QPointF contentDelta;
  };

  QString key;
  QSizeF size;
  QPointF offset;
  double rotationDeg = 0;
  std::vector<std::shared_ptr<CanvasNode>> children;
  HitBehavior behavior = HitBehavior::deferToChild;
  bool ignoresPointer = false;
  // Children are painted (and taken) only inside the box.
  bool clipsChildren = false;
  // Children are tried even where a point lies outside this box (a turned child
  // reaching beyond it); the node itself is taken only inside.
  bool childrenHitOutsideBox = false;
  // The node's own painting, in its axes, below its children.
  std::function<void(QPainter &, QSizeF)> paintSelf;
  // A shape test that a point must pass before the node or anything below it is hit.
  std::function<bool(QPointF)> hitTestSelf;
  // The node and its children are painted through an image kept until the node is
  // replaced: a node rebuilt only when its configuration changes repaints only then.
  bool isolatesPainting = false;

  std::function<void(QPointF localPosition)> onTap;
  std::function<void(const PanEvent &)> onPanStart;
  std::function<void(const PanEvent &)> onPanUpdate;
  std::function<void()> onPanEnd;
  std::function<void()> onPanCancel;
  // Whether the state the pan works on still exists; a pan whose state is gone is
  // cancelled at its next update.
  std::function<bool()> isAlive;

  bool hasPanHandlers() const { return bool(onPanStart) || bool(onPanUpdate) || bool(onPanEnd); }
  // Whether the box is a real one: finite and not negative.
  bool hasUsableBox() const;
  // Local to parent: translate by the offset, then turn about the centre.
  QTransform toParent() const;

  // Paints the node with the painter at the node's own origin.
  void paint(QPainter &painter) const;
  // Hit path entries, top-most first, with the transform from the root to each node.
  struct HitEntry {
    std::shared_ptr<CanvasNode> node;
    QTransform rootToLocal;
  };
  using HitPath = std::vector<HitEntry>;
  // Hit tests node (at local point, reached from the root by rootToLocal); whether it
  // was taken. Entries go into path.
  static bool hitTest(const std::shared_ptr<CanvasNode> &node, QPointF local, const QTransform &rootToLocal,
                      HitPath &path);
  // The path at a root point.
  static HitPath hitTestRoot(const std::shared_ptr<CanvasNode> &root, QPointF point);

  // The first node with this key, depth first; and its transform from the root.
  const CanvasNode *find(const QString &key) const;
  bool transformTo(const QString &key, QTransform &rootToLocal) const;

 private:
  void paintContent(QPainter &painter) const;
  mutable QImage _isolated;
  mutable qreal _isolatedRatio = 0;
};

// Tells taps from pans on a node tree. A pointer down collects the hit path; a move
// beyond the drag distance starts a pan on the top-most node of the path with pan
// handlers; a release without a pan is a tap for the top-most node with a tap handler.
// The pan's node receives every update until the pointer is released (end) or the
// gesture is cancelled (a second finger, or its state disappeared).
class CanvasGestureRecognizer {
 public:
  CanvasGestureRecognizer();

  // Whether a node on the path takes taps or pans: the tree claims this pointer.
  bool down(const std::shared_ptr<CanvasNode> &root, QPointF rootPoint, QPointF globalPoint);
  void move(QPointF rootPoint, QPointF globalPoint);
  void up(QPointF rootPoint, QPointF globalPoint);
  void cancel();

  bool isTracking() const { return _state != State::idle; }
  bool isPanning() const { return _state == State::panning; }
  // The move beyond which a press is a pan (QStyleHints::startDragDistance()).
  double slop;

 private:
  enum class State { idle, pressed, panning, rejected };
  State _state = State::idle;
  CanvasNode::HitPath _path;
  std::shared_ptr<CanvasNode> _panNode;
  QTransform _panRootToLocal;
  QPointF _downGlobal;
  QPointF _downRoot;
  QPointF _lastRoot;
};

// Gesture state by the shape's identity and a role. An entry lives while its owner
// lives and the table's user keeps it; a state handed out is held weakly by handlers.
class CanvasGestureStateTable {
 public:
  template <class State>
  std::shared_ptr<State> stateFor(const std::weak_ptr<const void> &owner, const QString &role) {
    if (auto found = find(owner, role)) {
      return std::static_pointer_cast<State>(found);
    }
    auto made = std::make_shared<State>();
    _entries.push_back({owner, role, made});
    return made;
  }
  bool contains(const std::weak_ptr<const void> &owner, const QString &role) const {
    return bool(const_cast<CanvasGestureStateTable *>(this)->find(owner, role));
  }
  // Drops the entries whose owner is gone or fails keep.
  void retain(const std::function<bool(const void *owner)> &keep);
  int size() const { return int(_entries.size()); }

 private:
  std::shared_ptr<void> find(const std::weak_ptr<const void> &owner, const QString &role);
  struct Entry {
    std::weak_ptr<const void> owner;
    QString role;
    std::shared_ptr<void> state;
  };
  std::vector<Entry> _entries;
};
