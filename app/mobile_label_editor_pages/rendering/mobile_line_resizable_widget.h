#pragma once

#include "mobile_label_editor_pages/rendering/canvas_node.h"

#include <QPointF>

#include <functional>
#include <memory>

class FrameScheduler;
class QWidget;

// The frame of a line: the stored centre, length and angle become two end points
// ("start" and "end"); while selected, each end point has a handle and a bar along the
// line moves the whole line. Dragging an end moves that end alone and reports the
// line's new centre, length and angle; nothing is changed here.
struct MobileLineResizableWidget {
  // The margin around the line's bounds, in px.
  static constexpr double kMarginPx = 30;

  double xMm = 0;
  double yMm = 0;
  double lengthMm = 0;
  double rotation = 0;
  double thicknessMm = 0;
  bool isSelected = false;
  bool isLocked = false;
  double scale = 1;
  std::function<void(double xMm, double yMm, double lengthMm, double rotationDeg)> onTransform;
  std::function<void(double dxMm, double dyMm)> onDragDelta;
  std::function<void()> onInteractionStart;
  std::function<void()> onInteractionEnd;
  bool paintLine = false;
  QPointF origin;
  const QWidget *scopeContext = nullptr;
  std::weak_ptr<FrameScheduler> frames;

  // The end points in label mm, from the current inputs.
  QPointF startMm() const;
  QPointF endMm() const;

  std::shared_ptr<CanvasNode> build(CanvasGestureStateTable &table, const std::weak_ptr<const void> &owner,
                                    const QString &role = QStringLiteral("line_frame")) const;
};

class MobileLineResizableWidgetState : public std::enable_shared_from_this<MobileLineResizableWidgetState> {
 public:
  MobileLineResizableWidget config;

  bool isDragging() const { return _isDragging; }
  void beginDrag();
  // An end point's own step in canvas content px; the other end stays.
  void dragEndpointBy(bool isEnd, QPointF contentDeltaPx);
  void dragBarBy(QPointF contentDeltaPx);
  void endDrag();
  void cancelDrag();

 private:
  bool _isDragging = false;
  int _dragGeneration = 0;
};
