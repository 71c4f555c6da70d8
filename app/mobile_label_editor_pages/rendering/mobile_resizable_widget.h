#pragma once

#include "mobile_label_editor_pages/rendering/canvas_node.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FrameScheduler;
class QWidget;

enum class CornerPosition { topLeft, topRight, bottomRight, bottomLeft };
enum class SidePosition { top, bottom, left, right };
// "CornerPosition." and "SidePosition." followed by the value's name.
QString toString(CornerPosition corner);
QString toString(SidePosition side);

// The frame every box-shaped shape is drawn in: it places the body (the shape's own
// drawing, which draws its own rotation) at the label position, gives it a touch area
// and, while selected, a border with corner and side handles turned with the shape.
// It changes nothing itself: drags on the handles report a size and a top-left, drags
// on the body report moves, all in label millimetres.
//
// Handles by kind, as the owners set showSideHandles and keepAspectRatio (corner
// handles are always shown on an unlocked, selected shape):
//   single-line text            no side handles   proportions kept
//   multi-line text             side handles      free
//   image with a picture        side handles when proportions are not kept; kept when
//                               keepImageAspectRatio is on and imageAspectRatio > 0
//   image without a picture     never shown as selected
//   rectangle or ellipse        side handles      kept for the circle kind only
//   table                       side handles      free
//   linear barcode              side handles      free; width snapped to whole module
//                               sizes, least width and height from the code
//   QR, Data Matrix, PDF417, Han Xin   no side handles   kept
//   legacy text layer           no side handles   free
struct MobileResizableWidget {
  static constexpr double kDefaultMinSizeMm = 0.35135135135135137;  // 13/37 mm
  // The margin around the turned body that the handles live in.
  static constexpr double kMarginPx = 40;

  std::shared_ptr<CanvasNode> child;
  double widthMm = 0;
  double heightMm = 0;
  double leftMm = 0;
  double topMm = 0;
  bool isSelected = false;
  double scale = 1;
  std::function<void(double widthMm, double heightMm)> onResize;
  std::function<double(double widthMm)> snapWidthMm;
  std::function<std::optional<double>()> snapBaseWidthMm;
  std::function<void(double leftMm, double topMm)> onMove;
  std::function<void(double dxMm, double dyMm)> onDragDelta;
  std::function<void()> onInteractionStart;
  std::function<void()> onInteractionEnd;
  bool showSideHandles = false;
  bool isLocked = false;
  double rotation = 0;
  bool keepAspectRatio = false;
  double minSizeMm = kDefaultMinSizeMm;
  std::optional<double> minWidthMm;
  CanvasNode::HitBehavior bodyHitTestBehavior = CanvasNode::HitBehavior::deferToChild;
  bool enableBodyDrag = false;
  QPointF origin;
  std::optional<double> minHeightMm;
  // Where the canvas scope is read from (none: no scope), and the frames a cancelled
  // gesture's end waits for (none: the end comes at once).
  const QWidget *scopeContext = nullptr;
  std::weak_ptr<FrameScheduler> frames;

  double minWMm() const;
  double minHMm() const;
  double preSnapMinWMm() const { return snapWidthMm ? 0.0 : minWMm(); }

  // The frame's node; its gesture state is kept in table under (owner, role).
  std::shared_ptr<CanvasNode> build(CanvasGestureStateTable &table, const std::weak_ptr<const void> &owner,
                                    const QString &role = QStringLiteral("frame")) const;
};

// A frame's gesture state and the current configuration it acts on; the owner
// rebuilds the configuration after every update, the start values stay.
class MobileResizableWidgetState : public std::enable_shared_from_this<MobileResizableWidgetState> {
 public:
  struct Handle {
    bool isCorner = true;
    CornerPosition corner = CornerPosition::topLeft;
    SidePosition side = SidePosition::top;
  };

  MobileResizableWidget config;
  int viewQuarterTurns = 0;

  bool isPanning() const { return _isPanning; }
  int panGeneration() const { return _panGeneration; }
  QPointF anchorMm() const { return _anchorMm; }

  void beginHandlePan(Handle handle, QPointF globalPosition);
  void updateHandlePan(QPointF globalPosition);
  void beginBodyPan();
  void updateBodyPan(QPointF contentDeltaPx);
  void endPan();
  void cancelPan();

 private:
  void beginPan();
  void initDragLock(QPointF globalPosition);
  void handleCornerResize(QPointF deltaMm);
  void handleSideResize(QPointF deltaMm);
  void applyNewState(double w, double h, double ax, double ay, bool snapWidth);

  bool _isPanning = false;
  int _panGeneration = 0;
  Handle _handle;
  QPointF _anchorMm;
  double _startWidthMm = 0;
  double _startSnapBaseWidthMm = 0;
  double _startHeightMm = 0;
  QPointF _panStartGlobal;
};
