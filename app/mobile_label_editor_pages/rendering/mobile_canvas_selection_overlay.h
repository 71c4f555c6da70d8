#pragma once

#include "mobile_label_editor_pages/rendering/canvas_node.h"

#include <QPointer>

#include <memory>

class MobileLabelContentEditorController;
class MobileShape;
class QWidget;

// The selection layer above the canvas content: the frame of the selected shape with
// its resize and end-point handles, a read-only frame for every member of a
// multi-selection, or the frame of the legacy text layer. The frames carry only the
// handles; their bodies let touches through to the content beneath, which moves the
// shapes. The overlay's box is the label's plus kMarginPx on every side, the label's
// top-left at (kMarginPx, kMarginPx), and nothing is clipped to it so handles reach
// beyond. Built in a scope that shows selection decorations.
class MobileCanvasSelectionOverlay {
 public:
  static constexpr double kMarginPx = 40;

  // scopeContext: where the frames read the view's turns and whether they draw their
  // decorations (the page gives a scope that shows them).
  MobileCanvasSelectionOverlay(MobileLabelContentEditorController &controller,
                               const QWidget *scopeContext = nullptr);
  ~MobileCanvasSelectionOverlay();

  // The frames at this scale (pixels per millimetre); an empty stack when nothing is
  // selected or a pinch is in progress.
  std::shared_ptr<CanvasNode> build(double scale);
  const CanvasGestureStateTable &gestureStates() const { return _states; }

 private:
  std::shared_ptr<CanvasNode> buildBox(const std::shared_ptr<const MobileShape> &shape,
                                       bool readOnlySelection, double scale);
  std::shared_ptr<CanvasNode> buildLine(const std::shared_ptr<const MobileShape> &shape,
                                        bool readOnlySelection, double scale);
  std::shared_ptr<CanvasNode> buildLegacyText(double scale);

  QPointer<MobileLabelContentEditorController> _controller;
  const QWidget *_scopeContext;
  CanvasGestureStateTable _states;
  // The legacy text frame's gesture state is kept under this owner.
  std::shared_ptr<int> _legacyTextOwner = std::make_shared<int>(0);
};
