/*
 * Turns touch points on the label canvas into pinch zoom and pan, and changes which shapes are
 * selected. Pointer events update _activeCanvasPointers; syncMultiTouchState starts the gesture
 * when a second finger lands and ends it when fewer than two remain. Moves during a gesture ask
 * the frame scheduler for a callback, which runs applyMultiTouchTransform on the newest positions.
 * That method works from the values stored at the start, not from the previous frame, so rounding
 * errors do not add up.
 */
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
  auto it = std::find_if(_activeCanvasPointers.begin(), _activeCanvasPointers.end(),
                         [pointerId](const auto &entry) { return entry.first == pointerId; });
  // A repeated down for a known id moves its entry, since a duplicate would count as a second
  // finger and start a pinch.
  if (it != _activeCanvasPointers.end()) {
    it->second = position;
  } else {
    _activeCanvasPointers.emplace_back(pointerId, position);
  }
  syncMultiTouchState();
}

void MobileLabelEditing::onCanvasPointerMove(int pointerId, QPointF position) {
  auto it = std::find_if(_activeCanvasPointers.begin(), _activeCanvasPointers.end(),
                         [pointerId](const auto &entry) { return entry.first == pointerId; });
  if (it == _activeCanvasPointers.end()) {
    return;
  }
  it->second = position;
  if (_isMultiTouchActive && _activeCanvasPointers.size() > 1) {
    _scheduleMultiTouchTransform();
  }
}

void MobileLabelEditing::onCanvasPointerUp(int pointerId) {
  std::erase_if(_activeCanvasPointers, [pointerId](const auto &entry) { return entry.first == pointerId; });
  syncMultiTouchState();
}

void MobileLabelEditing::syncMultiTouchState() {
  const bool several = _activeCanvasPointers.size() >= 2;
  if (several && !_isMultiTouchActive) {
    _multiTouchStartCentroid = computeCentroid();
    // Vector from the label's shown origin to the centroid, in pixels at the start scale;
    // applyMultiTouchTransform stretches it with the zoom.
    _multiTouchAnchor =
        _multiTouchStartCentroid - (_canvasLabelOrigin + QPointF(_canvasViewOffsetX, _canvasViewOffsetY));
    _multiTouchStartDistance = computePrimaryDistance();
    _multiTouchStartScale = _canvasViewScale;
    // The start values are in place before anyone hears of the gesture.
    setIsMultiTouchActive(true);
  } else if (!several && _isMultiTouchActive) {
    setIsMultiTouchActive(false);
  }
}

QPointF MobileLabelEditing::computeCentroid() const {
  if (_activeCanvasPointers.empty()) {
    return {0, 0};
  }
  QPointF sum(0, 0);
  for (const auto &[id, position] : _activeCanvasPointers) {
    sum += position;
  }
  return sum / double(_activeCanvasPointers.size());
}

double MobileLabelEditing::computePrimaryDistance() const {
  if (_activeCanvasPointers.size() < 2) {
    return 0;
  }
  // Measures between the two entries that arrived first; further fingers shift the centroid but
  // not the zoom.
  const QPointF d = _activeCanvasPointers[1].second - _activeCanvasPointers[0].second;
  return std::hypot(d.x(), d.y());
}

void MobileLabelEditing::_scheduleMultiTouchTransform() {
  // The flag lets several moves before a frame share one callback.
  if (_isMultiTouchFrameScheduled || !_editor.frameScheduler()) {
    return;
  }
  _isMultiTouchFrameScheduled = true;
  QPointer<Controller> self(&_editor);
  _editor.frameScheduler()->postFrame([self, part = this] {
    // part is a bare pointer, so the guarded editor must be found alive before part is touched.
    // The flag is cleared ahead of the later returns; left set, it would block further scheduling.
    if (!self) {
      return;
    }
    part->_isMultiTouchFrameScheduled = false;
    if (self->isDisposed()) {
      return;
    }
    if (part->_activeCanvasPointers.size() > 1 && self->editing().isMultiTouchActive()) {
      self->editing().applyMultiTouchTransform();
    }
  });
  _editor.frameScheduler()->requestFrame();
}

void MobileLabelEditing::applyMultiTouchTransform() {
  const QPointF c = computeCentroid();
  if (!isFiniteCanvasPoint(c) || _isCanvasLocked) {
    return;
  }
  const double distance = computePrimaryDistance();
  // Fingers going from 100 to 150 pixels apart give 1.5, so a start scale of 2 becomes 3 before
  // the clamp. A zero distance gives 1, and the gesture just pans.
  const double ratio =
      distance > 0 && _multiTouchStartDistance > 0 ? distance / _multiTouchStartDistance : 1.0;
  double z = _multiTouchStartScale * ratio;
  if (!std::isfinite(z) || z <= 0) {
    return;
  }
  markCanvasViewManuallyAdjusted();
  // Clamped before the offset is worked out, so the anchor is stretched by the scale really set.
  z = std::clamp(z, kMinPinchScale, kMaxPinchScale);
  setCanvasViewScale(z);
  // The label point under the fingers at the start stays under their centroid.
  const QPointF offset = c - _canvasLabelOrigin - _multiTouchAnchor * (z / _multiTouchStartScale);
  if (!isFiniteCanvasPoint(offset)) {
    return;
  }
  double x = offset.x();
  double y = offset.y();
  if (z < _multiTouchStartScale) {
    // Zooming out pulls the view back so the label cannot drift out of sight.
    double width = _canvasLabelWidthMm * _canvasBaseScale * z;
    double height = _canvasLabelHeightMm * _canvasBaseScale * z;
    // An odd number of quarter turns lays the label on its side. A shown width of 100 pixels then
    // limits y, not x, to -50 to 50.
    if (_canvasLayoutQuarterTurns % 2 != 0) {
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
  _isCanvasViewManuallyAdjusted = true;
}

// Leaves multi-select mode as it is, whereas clearMultiSelection switches it off.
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
  // With shapes 1 and 2 in one group, a tap on 1 adds both or, if 1 is already chosen, removes
  // both.
  const std::vector<int> group = persistentGroupIndexesFor(index);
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
