// The editor's selection and the snap guides of a drag.
#include "label_editor/editor/label_editor_controller.h"

#include "label_editor/elements/widget_specific_controller.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

void LabelEditorController::clearSelection() {
  _widgetManager.clearSelection([this] { showLabelSettingsPanel(); });
}

// Copies the whole selection when the given element belongs to a selection of two or more, and
// otherwise that element alone. The ids are held in a list of their own, so a copy that changes
// the selection does not disturb the loops.
void LabelEditorController::copySelectedWidgets(WidgetSpecificController *element) {
  if (!element)
    return;
  const QStringList &selection = _widgetManager.collidingWidgets;
  const QStringList ids =
      selection.size() >= 2 && selection.contains(element->uuid()) ? selection : QStringList{element->uuid()};
  // The sources as they were, so that one undo also takes back what copying changed.
  QStringList originWidgets;
  nlohmann::ordered_json originValues = nlohmann::ordered_json::array();
  for (const QString &id : ids) {
    if (WidgetSpecificController *source = _widgetManager.element(id)) {
      originWidgets.append(id);
      originValues.push_back({{"uuid", id.toStdString()}, {"allValues", source->returnCopyValues()}});
    }
  }
  // Whatever is added until the batch ends belongs to one undo step. The batch is closed on the
  // exception path too, before the error goes on.
  _undoRedoController.beginAdditionBatch();
  try {
    for (const QString &id : ids) {
      WidgetSpecificController *copied = _widgetManager.element(id);
      // The id is looked up again because an earlier copy may have changed the label. RFID
      // elements are passed over, although their values are already in the snapshot.
      if (!copied || (copied->hasLabelWidgetType() && copied->labelWidgetType() == LabelWidgetType::rfid))
        continue;
      if (copied->copyCurrentWidget)
        copied->copyCurrentWidget();
    }
  } catch (...) {
    _undoRedoController.endAdditionBatch(originWidgets, originValues);
    throw;
  }
  _undoRedoController.endAdditionBatch(originWidgets, originValues);
}

void LabelEditorController::updateSnappingLines(HandleDirection draggingCornerOrBorder) {
  if (_widgetManager.collidingWidgets.size() > 1)
    return;
  // The pass clears every element's snapping state and sets it again; only elements
  // whose state differs at its end are told, once.
  const auto &display = _widgetManager.labelItemsDisplay;
  std::vector<unsigned> before;
  before.reserve(display.size());
  for (const auto &element : display)
    before.push_back(element->snappingStateBits());
  // Every exit after the pass has begun goes through here. The list of moved elements is emptied
  // before the first notification, and an element that went from 10 to 12 and back to 10 is not
  // announced.
  const auto announce = [&] {
    _snappingPass = false;
    for (const MovedInPass &moved : std::exchange(_movedInSnappingPass, {}))
      if (moved.element && (moved.element->xPos() != moved.fromX || moved.element->yPos() != moved.fromY)) {
        moved.element->updateTextControllers();
        moved.element->notifyListeners();
      }
    // States are paired by index, and both sizes are checked because the notifications above may
    // have changed the display list.
    for (int i = 0; i < int(before.size()) && i < display.size(); ++i)
      if (display[i]->snappingStateBits() != before[i])
        emit display[i]->snappingStateChanged();
  };
  _snappingPass = true;
  clearSnappingLinesQuietly();
  clearSnappingPoints();
  WidgetSpecificController *current = currentWidgetController();
  if (!current) {
    announce();
    return;
  }
  // Taken once before the loop, so all elements are compared with the same end points even if the
  // current element moves meanwhile.
  const std::array<double, 4> endPoints = current->getEndPoints();
  std::vector<SnapGuide> &guides = _widgetManager.snappingLines;
  for (const auto &element : _widgetManager.labelItemsDisplay) {
    const std::vector<SnapGuide> found =
        element->getSnappingLines(endPoints, element.get() == current, draggingCornerOrBorder);
    // The label-corner guides come once per element; one of each is kept.
    for (const SnapGuide &guide : found)
      if (std::find(guides.begin(), guides.end(), guide) == guides.end())
        guides.push_back(guide);
  }
  announce();
  emit snappingLinesChanged();
}

// Only the first position in a pass is kept. Later calls for the same element are ignored, which
// lets the end of the pass compare start with finish.
void LabelEditorController::noteMovedInSnappingPass(WidgetSpecificController *element) {
  const bool noted = std::any_of(_movedInSnappingPass.begin(), _movedInSnappingPass.end(),
                                 [element](const MovedInPass &moved) { return moved.element == element; });
  if (!noted)
    _movedInSnappingPass.push_back({element, element->xPos(), element->yPos()});
}

// Leaves the signal to the caller, so a pass can clear and refill the guides and emit once.
void LabelEditorController::clearSnappingLinesQuietly() {
  _widgetManager.snappingLines.clear();
  if (WidgetSpecificController *current = currentWidgetController()) {
    current->updateIsHorizontalSnapping(false);
    current->updateIsVerticalSnapping(false);
  }
}

void LabelEditorController::clearSnappingLines() {
  clearSnappingLinesQuietly();
  emit snappingLinesChanged();
}

void LabelEditorController::clearSnappingPoints() {
  _widgetManager.clearSnappingPoints();
}
