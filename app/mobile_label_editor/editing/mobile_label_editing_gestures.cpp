#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

using Controller = MobileLabelContentEditorController;

namespace {
bool isFiniteCanvasPoint(QPointF p) {
  return std::isfinite(p.x()) && std::isfinite(p.y());
}
}  // namespace

void MobileLabelEditing::onCanvasPointerDown(int pointerId, QPointF position) {
  auto it = std::find_if(activeCanvasPointers.begin(), activeCanvasPointers.end(),
                         [pointerId](const auto &entry) { return entry.first == pointerId; });
  if (it != activeCanvasPointers.end()) {
    it->second = position;
  } else {
    activeCanvasPointers.emplace_back(pointerId, position);
  }
  syncMultiTouchState();
}

void MobileLabelEditing::onCanvasPointerMove(int pointerId, QPointF position) {
  auto it = std::find_if(activeCanvasPointers.begin(), activeCanvasPointers.end(),
                         [pointerId](const auto &entry) { return entry.first == pointerId; });
  if (it == activeCanvasPointers.end()) {
    return;
  }
  it->second = position;
  if (_isMultiTouchActive && activeCanvasPointers.size() > 1) {
    _scheduleMultiTouchTransform();
  }
}

void MobileLabelEditing::onCanvasPointerUp(int pointerId) {
  std::erase_if(activeCanvasPointers, [pointerId](const auto &entry) { return entry.first == pointerId; });
  syncMultiTouchState();
}

void MobileLabelEditing::syncMultiTouchState() {
  const bool several = activeCanvasPointers.size() >= 2;
  if (several && !_isMultiTouchActive) {
    multiTouchStartCentroid = computeCentroid();
    multiTouchAnchor =
        multiTouchStartCentroid - (canvasLabelOrigin + QPointF(_canvasViewOffsetX, _canvasViewOffsetY));
    multiTouchStartDistance = computePrimaryDistance();
    multiTouchStartScale = _canvasViewScale;
    // The start values are in place before anyone hears of the gesture.
    setIsMultiTouchActive(true);
  } else if (!several && _isMultiTouchActive) {
    setIsMultiTouchActive(false);
  }
}

QPointF MobileLabelEditing::computeCentroid() const {
  if (activeCanvasPointers.empty()) {
    return {0, 0};
  }
  QPointF sum(0, 0);
  for (const auto &[id, position] : activeCanvasPointers) {
    sum += position;
  }
  return sum / double(activeCanvasPointers.size());
}

double MobileLabelEditing::computePrimaryDistance() const {
  if (activeCanvasPointers.size() < 2) {
    return 0;
  }
  const QPointF d = activeCanvasPointers[1].second - activeCanvasPointers[0].second;
  return std::hypot(d.x(), d.y());
}

void MobileLabelEditing::_scheduleMultiTouchTransform() {
  if (isMultiTouchFrameScheduled || !_editor.frameScheduler) {
    return;
  }
  isMultiTouchFrameScheduled = true;
  QPointer<Controller> self(&_editor);
  _editor.frameScheduler->postFrame([self] {
    if (!self) {
      return;
    }
    self->editing().isMultiTouchFrameScheduled = false;
    if (self->isDisposed) {
      return;
    }
    if (self->editing().activeCanvasPointers.size() > 1 && self->editing().isMultiTouchActive()) {
      self->editing().applyMultiTouchTransform();
    }
  });
  _editor.frameScheduler->requestFrame();
}

void MobileLabelEditing::applyMultiTouchTransform() {
  const QPointF c = computeCentroid();
  if (!isFiniteCanvasPoint(c) || _isCanvasLocked) {
    return;
  }
  const double distance = computePrimaryDistance();
  const double ratio = distance > 0 && multiTouchStartDistance > 0 ? distance / multiTouchStartDistance : 1.0;
  double z = multiTouchStartScale * ratio;
  if (!std::isfinite(z) || z <= 0) {
    return;
  }
  markCanvasViewManuallyAdjusted();
  z = std::clamp(z, kMinPinchScale, kMaxPinchScale);
  setCanvasViewScale(z);
  // The label point under the fingers at the start stays under their centroid.
  const QPointF offset = c - canvasLabelOrigin - multiTouchAnchor * (z / multiTouchStartScale);
  if (!isFiniteCanvasPoint(offset)) {
    return;
  }
  double x = offset.x();
  double y = offset.y();
  if (z < multiTouchStartScale) {
    // Zooming out pulls the view back so the label cannot drift out of sight.
    double width = canvasLabelWidthMm * canvasBaseScale * z;
    double height = canvasLabelHeightMm * canvasBaseScale * z;
    if (canvasLayoutQuarterTurns % 2 != 0) {
      std::swap(width, height);
    }
    if (std::isfinite(width) && std::isfinite(height)) {
      x = std::clamp(x, -std::abs(width) / 2, std::abs(width) / 2);
      y = std::clamp(y, -std::abs(height) / 2, std::abs(height) / 2);
    }
  }
  setCanvasViewOffsetX(x);
  setCanvasViewOffsetY(y);
}

void MobileLabelEditing::markCanvasViewManuallyAdjusted() {
  isCanvasViewManuallyAdjusted = true;
}

void MobileLabelEditing::clearSelection() {
  setSelectedShapeIndex(-1);
  setIsSelectedShapeLocked(false);
  setMultiSelectedIndices({});
}

void MobileLabelEditing::clearMultiSelection() {
  setMultiSelectedIndices({});
  setIsMultiSelectMode(false);
  setSelectedShapeIndex(-1);
}

void MobileLabelEditing::toggleShapeInMultiSelect(int index) {
  if (index < 0 || index >= int(_editor.document().shapes().size())) {
    return;
  }
  const std::vector<int> group = _persistentGroupIndexesFor(index);
  MobileIndexSet indices = _multiSelectedIndices;
  // The tapped member decides for its whole group.
  if (indices.count(index) != 0) {
    for (int member : group) {
      indices.erase(member);
    }
  } else {
    indices.insert(group.begin(), group.end());
  }
  setMultiSelectedIndices(indices);
  setSelectedShapeIndex(-1);
}
