#pragma once

#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor_pages/rendering/canvas_node.h"
#include "mobile_label_editor_pages/rendering/mobile_line_resizable_widget.h"
#include "mobile_label_editor_pages/rendering/mobile_resizable_widget.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

// What a frame reported, in order.
struct FrameCalls {
  int starts = 0;
  int ends = 0;
  std::vector<QSizeF> resizes;
  std::vector<QPointF> moves;
  std::vector<QPointF> deltas;
  std::vector<std::array<double, 4>> transforms;
  int taps = 0;
  int snaps = 0;
};

// A frame and its gesture state table, driven through the recogniser with root
// points (the frame's parent pixels) that are also the global points.
struct FrameHarness {
  CanvasGestureStateTable table;
  std::shared_ptr<int> owner = std::make_shared<int>(0);
  std::shared_ptr<ManualFrameScheduler> frames = std::make_shared<ManualFrameScheduler>();
  FrameCalls calls;
  CanvasGestureRecognizer recognizer;
  std::shared_ptr<CanvasNode> root;

  // A body node of the frame's body size that counts taps.
  std::shared_ptr<CanvasNode> tappableBody(double widthPx, double heightPx) {
    auto body = std::make_shared<CanvasNode>();
    body->key = QStringLiteral("body");
    body->size = QSizeF(widthPx, heightPx);
    body->behavior = CanvasNode::HitBehavior::opaque;
    body->onTap = [this](QPointF) { ++calls.taps; };
    return body;
  }
  void bind(MobileResizableWidget &frame) {
    frame.frames = frames;
    frame.onResize = [this](double w, double h) { calls.resizes.emplace_back(w, h); };
    frame.onMove = [this](double l, double t) { calls.moves.emplace_back(l, t); };
    frame.onInteractionStart = [this] { ++calls.starts; };
    frame.onInteractionEnd = [this] { ++calls.ends; };
  }
  void bind(MobileLineResizableWidget &frame) {
    frame.frames = frames;
    frame.onTransform = [this](double x, double y, double l, double r) {
      calls.transforms.push_back({x, y, l, r});
    };
    frame.onDragDelta = [this](double dx, double dy) { calls.deltas.emplace_back(dx, dy); };
    frame.onInteractionStart = [this] { ++calls.starts; };
    frame.onInteractionEnd = [this] { ++calls.ends; };
  }
  template <class Frame>
  std::shared_ptr<CanvasNode> build(const Frame &frame) {
    root = frame.build(table, owner);
    return root;
  }
  // The centre of a keyed node in root points; none when it is not there.
  std::optional<QPointF> centreOf(const QString &key) const {
    QTransform rootToLocal;
    const CanvasNode *node = root->find(key);
    if (!node || !root->transformTo(key, rootToLocal)) {
      return std::nullopt;
    }
    QTransform toRoot = rootToLocal.inverted();
    // transformTo starts below the root: add the root's own placement.
    toRoot = toRoot * root->toParent();
    return toRoot.map(QPointF(node->size.width() / 2, node->size.height() / 2));
  }
  std::optional<QSizeF> sizeOf(const QString &key) const {
    const CanvasNode *node = root->find(key);
    return node ? std::optional<QSizeF>(node->size) : std::nullopt;
  }
  // The top-most key taken at a root point.
  QString keyAt(QPointF point) const {
    for (const auto &entry : CanvasNode::hitTestRoot(root, point)) {
      if (!entry.node->key.isEmpty()) {
        return entry.node->key;
      }
    }
    return {};
  }
  // A drag from a point by steps, each one pointer update; ends unless told.
  void drag(QPointF from, const std::vector<QPointF> &steps, bool release = true) {
    recognizer.down(root, from, from);
    QPointF at = from;
    for (const QPointF &step : steps) {
      at += step;
      recognizer.move(at, at);
    }
    if (release) {
      recognizer.up(at, at);
    }
  }
  void tap(QPointF at) {
    recognizer.down(root, at, at);
    recognizer.up(at, at);
  }
};
