// The canvas view of the controller: fit, easy edit, focus on a component, quarter
// turns and the layout metrics the editing page reports.

#include "mobile_label_editor/canvas/mobile_canvas_view_policy.h"
#include "mobile_label_editor/canvas/mobile_small_label_layout_policy.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

using Controller = MobileLabelContentEditorController;

namespace {
// A line is drawn as thick as its thickness, never thinner than this.
constexpr double kMinLineHeightMm = 0.35135135135135137;
// Scale and offsets come from floating-point pan and zoom steps, so the fit view is recognised
// within this margin.
constexpr double kAtFitTolerance = 0.000001;

bool positiveSize(QSizeF size) {
  return size.width() > 0 && size.height() > 0;
}
}  // namespace

// An odd number of quarter turns lays the label on its side: 1 and 3 count as rotated, 0 and 2 do
// not.
bool MobileLabelEditing::isCanvasViewRotated() const {
  return MobileCanvasViewPolicy::normalizedQuarterTurns(_canvasViewQuarterTurns) % 2 == 1;
}

void MobileLabelEditing::toggleCanvasViewRotation() {
  turnCanvasViewTo(isCanvasViewRotated() ? 0 : 1);
}

// Records the wanted turn and goes back to the fit view. The easy edit is only marked as pending,
// because the layout metrics still describe the old orientation; updateCanvasMetrics starts it
// once the page reports the same turn.
void MobileLabelEditing::turnCanvasViewTo(int quarterTurns) {
  const int turns = MobileCanvasViewPolicy::normalizedQuarterTurns(quarterTurns);
  if (turns == _canvasViewQuarterTurns) {
    return;
  }
  _isEasyEditPendingAfterRotation = true;
  // The postponed easy edit applies only if the view is at fit when its frame arrives, so scale
  // and offsets are all reset here.
  setCanvasViewScale(1.0);
  setCanvasViewOffsetX(0.0);
  setCanvasViewOffsetY(0.0);
  setCanvasViewQuarterTurns(turns);
}

void MobileLabelEditing::resetCanvasView() {
  _clearExclusiveModesExcept();
  setCanvasViewScale(1.0);
  setCanvasViewOffsetX(0.0);
  setCanvasViewOffsetY(0.0);
  _isCanvasViewManuallyAdjusted = false;
}

bool MobileLabelEditing::isCanvasViewAtFit() const {
  return std::fabs(_canvasViewScale - 1.0) < kAtFitTolerance &&
         std::fabs(_canvasViewOffsetX) < kAtFitTolerance && std::fabs(_canvasViewOffsetY) < kAtFitTolerance;
}

// Pixel size of the label at fit, as it lies on screen after the layout's turn: 40 x 30 mm at 8 px
// per mm is 320 x 240, and 240 x 320 after one quarter turn.
QSizeF MobileLabelEditing::orientedCanvasSizePx() const {
  return MobileCanvasViewPolicy::orientedSize(
      QSizeF(_canvasLabelWidthMm * _canvasBaseScale, _canvasLabelHeightMm * _canvasBaseScale),
      _canvasLayoutQuarterTurns);
}

QPointF MobileLabelEditing::fitLabelCenterPx() const {
  const QSizeF size = orientedCanvasSizePx();
  return _canvasLabelOrigin + QPointF(size.width() / 2, size.height() / 2);
}

// Zooms and moves the view so that pointMm, given on the unturned label, lands on the centre of
// the fitted label.
bool MobileLabelEditing::_centerCanvasPoint(QPointF pointMm, double zoom) {
  const double pxPerMm = _canvasBaseScale * zoom;
  const QSizeF contentSize(_canvasLabelWidthMm * pxPerMm, _canvasLabelHeightMm * pxPerMm);
  const QPointF view =
      MobileCanvasViewPolicy::contentPointToView(contentSize, pointMm * pxPerMm, _canvasLayoutQuarterTurns);
  // The offset counts from the label origin, which cancels out here. With a 320 x 240 fitted label
  // and a point that falls at (160, 160) on the zoomed one, the offset is (0, -40).
  const QPointF offset = (fitLabelCenterPx() - _canvasLabelOrigin) - view;
  // Tested before the first setter, so a failure leaves the view as it was.
  if (!(std::isfinite(zoom) && zoom > 0) || !std::isfinite(offset.x()) || !std::isfinite(offset.y())) {
    return false;
  }
  setCanvasViewScale(zoom);
  setCanvasViewOffsetX(offset.x());
  setCanvasViewOffsetY(offset.y());
  return true;
}

// Bounds of the selected component after its rotation, or nothing without a usable selection.
// Shapes store their centre, but the legacy text layer stores its corner, hence the added half
// sizes in its branch. rotatedBounds takes height, then rotation, then width.
std::optional<QRectF> MobileLabelEditing::selectedComponentBoundsMm() const {
  QRectF bounds;
  if (_selectedShapeIndex == -2) {
    bounds = MobileSmallLabelLayoutPolicy::rotatedBounds(
        _editor.document().textLayer().textXMm + _editor.document().textLayer().textWidthMm / 2,
        _editor.document().textLayer().textYMm + _editor.document().textLayer().textHeightMm / 2,
        _editor.document().textLayer().textHeightMm, _editor.document().textLayer().textRotationDeg,
        _editor.document().textLayer().textWidthMm);
  } else if (_selectedShapeIndex >= 0 && _selectedShapeIndex < int(_editor.document().shapes().size()) &&
             _editor.document().shapes()[std::size_t(_selectedShapeIndex)]) {
    const MobileShape &shape = *_editor.document().shapes()[std::size_t(_selectedShapeIndex)];
    // The thickness is what counts for a line, not its height. The lower limit also keeps a line
    // of thickness 0 from being rejected by the height test below.
    const double height =
        shape.type == MobileShapeType::line ? std::max(shape.thickness, kMinLineHeightMm) : shape.height;
    bounds =
        MobileSmallLabelLayoutPolicy::rotatedBounds(shape.x, shape.y, height, shape.rotation, shape.width);
  } else {
    return std::nullopt;
  }
  // An empty or non-finite box gives no sensible zoom. applyEasyEditCanvasView then centres the
  // label instead.
  if (!std::isfinite(bounds.left()) || !std::isfinite(bounds.top()) || !std::isfinite(bounds.width()) ||
      !std::isfinite(bounds.height()) || !(bounds.width() > 0) || !(bounds.height() > 0)) {
    return std::nullopt;
  }
  return bounds;
}

bool MobileLabelEditing::_focusComponentBounds(const QRectF &boundsMm) {
  const double preferred =
      MobileCanvasViewPolicy::easyEditScale(_canvasBaseScale, _canvasLabelHeightMm, _canvasLabelWidthMm);
  // The viewport is measured as seen on screen, so the component's box is turned the same way
  // before the two are compared. The centre passed on below stays in unturned label millimetres.
  const QSizeF size = MobileCanvasViewPolicy::orientedSize(boundsMm.size(), _canvasLayoutQuarterTurns);
  const double zoom =
      MobileCanvasViewPolicy::focusScale(_canvasBaseScale, size.height(), size.width(), preferred,
                                         _canvasViewportSize.height(), _canvasViewportSize.width());
  return _centerCanvasPoint(boundsMm.center(), zoom);
}

// False without usable bounds, before a viewport size above 0 has been reported, or when the
// resulting zoom or offset is unusable.
bool MobileLabelEditing::focusSelectedComponent() {
  const auto bounds = selectedComponentBoundsMm();
  if (!bounds || !positiveSize(_canvasViewportSize)) {
    return false;
  }
  return _focusComponentBounds(*bounds);
}

bool MobileLabelEditing::applyEasyEditCanvasView() {
  const double zoom =
      MobileCanvasViewPolicy::easyEditScale(_canvasBaseScale, _canvasLabelHeightMm, _canvasLabelWidthMm);
  // Written as a negation so that NaN lands here too. No enlargement is called for, so the view
  // returns to fit.
  if (!(zoom > 1)) {
    setCanvasViewScale(1.0);
    setCanvasViewOffsetX(0.0);
    setCanvasViewOffsetY(0.0);
    return false;
  }
  // A selected component takes priority, with its own zoom from focusScale. The zoom worked out
  // above is then used only when the label centre is shown.
  if (const auto bounds = selectedComponentBoundsMm(); bounds && positiveSize(_canvasViewportSize)) {
    return _focusComponentBounds(*bounds);
  }
  return _centerCanvasPoint(QPointF(_canvasLabelWidthMm / 2, _canvasLabelHeightMm / 2), zoom);
}

// Takes over the layout that the editing page reports. The new values are stored before an easy
// edit is scheduled, so the postponed work uses them. A finished rotation and a new label size can
// both ask for it in one call; the second request is dropped because one is already scheduled.
void MobileLabelEditing::updateCanvasMetrics(QPointF labelOrigin, int quarterTurns, QSizeF viewportSize,
                                             double baseScale, double labelHeightMm, double labelWidthMm) {
  // Exact comparison; no recorded size yet differs from every size.
  const bool sizeChanged = !_lastMetricsLabelWidthMm || !_lastMetricsLabelHeightMm ||
                           *_lastMetricsLabelWidthMm != labelWidthMm ||
                           *_lastMetricsLabelHeightMm != labelHeightMm;
  _canvasBaseScale = baseScale;
  _canvasLabelWidthMm = labelWidthMm;
  _canvasLabelHeightMm = labelHeightMm;
  _canvasLabelOrigin = labelOrigin;
  _canvasViewportSize = viewportSize;
  _canvasLayoutQuarterTurns = MobileCanvasViewPolicy::normalizedQuarterTurns(quarterTurns);
  // Waits for the reported turn to match the wanted one; metrics from a layout still in the old
  // orientation leave the request pending.
  if (_isEasyEditPendingAfterRotation && _canvasLayoutQuarterTurns == _canvasViewQuarterTurns) {
    _isEasyEditPendingAfterRotation = false;
    _scheduleInitialEasyEditView();
  }
  if (sizeChanged) {
    _isCanvasViewManuallyAdjusted = false;
    _lastMetricsLabelWidthMm = labelWidthMm;
    _lastMetricsLabelHeightMm = labelHeightMm;
    _scheduleInitialEasyEditView();
  }
}

// Queues the easy edit for a frame, with at most one waiting at a time. Without a scheduler, or
// after disposal, the request is dropped.
void MobileLabelEditing::_scheduleInitialEasyEditView() {
  if (_isInitialEasyEditScheduled || _editor.isDisposed() || !_editor.frameScheduler()) {
    return;
  }
  _isInitialEasyEditScheduled = true;
  QPointer<Controller> self(&_editor);
  _editor.frameScheduler()->postFrame([self, part = this] {
    if (!self) {
      return;
    }
    // Reset whether or not the view is changed, so the next label size or rotation can schedule
    // again.
    part->_isInitialEasyEditScheduled = false;
    // A pan or zoom before the frame ended wins over the automatic easy edit.
    if (!self->isDisposed() && self->editing().isCanvasViewAtFit()) {
      self->editing().applyEasyEditCanvasView();
    }
  });
  _editor.frameScheduler()->requestFrame();
}

// Exclusive modes and the lock.

void MobileLabelEditing::_clearExclusiveModesExcept(bool keepMultiSelect, bool keepPanel) {
  // The selection is dropped only when multi-select mode is actually being left; a single
  // selection made outside that mode survives this call.
  if (!keepMultiSelect && _isMultiSelectMode) {
    setIsMultiSelectMode(false);
    setMultiSelectedIndices({});
    setSelectedShapeIndex(-1);
  }
  if (!keepPanel && _panelMode != 0) {
    setPanelMode(0);
  }
}

void MobileLabelEditing::toggleCanvasLock() {
  setIsCanvasLocked(!_isCanvasLocked);
}

// Entering moves the selected shape from the single selection into the set, so it is not held in
// both. Leaving empties the set and does not select a shape again.
void MobileLabelEditing::toggleMultiSelectMode() {
  if (!_isMultiSelectMode) {
    setIsMultiSelectMode(true);
    // The mode is already on at this point, so without keepMultiSelect this call would switch it
    // straight off.
    _clearExclusiveModesExcept(/*keepMultiSelect=*/true);
    MobileIndexSet indices = _multiSelectedIndices;
    // The legacy text layer (-2) never joins a multi-selection.
    if (_selectedShapeIndex >= 0) {
      indices.insert(_selectedShapeIndex);
    }
    setMultiSelectedIndices(indices);
    setSelectedShapeIndex(-1);
    setPanelMode(0);
  } else {
    setIsMultiSelectMode(false);
    setMultiSelectedIndices({});
  }
}

// Panel mode 0 means closed, 1 is the position mode and 2 the layer mode. Calling this while its
// own mode is open closes it.
void MobileLabelEditing::togglePositionMode() {
  if (_panelMode == 1) {
    setPanelMode(0);
    return;
  }
  // keepPanel lets an open layer panel change directly to the position panel, without passing
  // through the closed state.
  _clearExclusiveModesExcept(/*keepMultiSelect=*/false, /*keepPanel=*/true);
  // With a single shape and nothing selected there is no doubt which one is meant, so it is
  // selected. A selected legacy text layer (-2) is left alone.
  if (_editor.document().shapes().size() == 1 && _selectedShapeIndex == -1) {
    selectShapeAndNavigate(0);
  }
  setPanelMode(1);
}

void MobileLabelEditing::toggleLayerMode() {
  if (_panelMode == 2) {
    setPanelMode(0);
    return;
  }
  _clearExclusiveModesExcept(/*keepMultiSelect=*/false, /*keepPanel=*/true);
  setPanelMode(2);
}

void MobileLabelEditing::handleGlobalFocusChange() {
  // Without a focus watcher this counts as no text input having focus.
  setHasTextInputFocus(_editor.focusWatcher() && _editor.focusWatcher()->hasPrimaryInputFocus());
}
