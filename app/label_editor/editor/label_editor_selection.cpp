// The editor's selection and the snap guides of a drag.
#include "label_editor/editor/label_editor_controller.h"

#include "label_editor/elements/widget_specific_controller.h"

#include <algorithm>

void LabelEditorController::clearSelection() {
  for (const auto &element : _widgetManager.labelItemsDisplay)
    if (element->unHighLightWidget)
      element->unHighLightWidget();
  _widgetManager.collidingWidgets.clear();
  _widgetManager.setCurrentWidgetController(nullptr);
}

void LabelEditorController::copySelectedWidgets(WidgetSpecificController *element) {
  if (!element)
    return;
  const QStringList &selection = _widgetManager.collidingWidgets;
  const QStringList ids =
      selection.size() >= 2 && selection.contains(element->uuid()) ? selection : QStringList{element->uuid()};
  _undoRedoController.beginAdditionBatch();
  for (const QString &id : ids) {
    WidgetSpecificController *copied = _widgetManager.element(id);
    if (!copied || (copied->hasLabelWidgetType() && copied->labelWidgetType() == LabelWidgetType::rfid))
      continue;
    if (copied->copyCurrentWidget)
      copied->copyCurrentWidget();
  }
  _undoRedoController.endAdditionBatch();
}

void LabelEditorController::updateSnappingLines(HandleDirection draggingCornerOrBorder) {
  if (_widgetManager.collidingWidgets.size() > 1)
    return;
  clearSnappingLinesQuietly();
  clearSnappingPoints();
  WidgetSpecificController *current = currentWidgetController();
  if (!current)
    return;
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
  emit snappingLinesChanged();
}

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
  for (const auto &element : _widgetManager.labelItemsDisplay)
    for (int row = 0; row < 2; ++row)
      for (int column = 0; column < 2; ++column)
        element->updateSnappingPoint(row, column, false);
}
