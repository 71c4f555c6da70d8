#include "label_editor/utils/shortcut_target.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/utils/clipboard_editor.h"

bool ControllerShortcutTarget::isPreviewOpen() const {
  return _editor.printAndPreview()->isOpen();
}

bool ControllerShortcutTarget::hasCurrentElement() const {
  return _editor.currentWidgetController() != nullptr;
}

bool ControllerShortcutTarget::hasSelection() const {
  return !_editor.collidingWidgets().isEmpty();
}

double ControllerShortcutTarget::zoom() const {
  return _editor.zoom();
}

void ControllerShortcutTarget::togglePanMode() {
  _editor.setCursorChange(!_editor.cursorChange());
  _editor.canvasCommands.switchPanOrZoom();
}

void ControllerShortcutTarget::nudge(double dx, double dy) {
  if (WidgetSpecificController *current = _editor.currentWidgetController())
    current->addToPosition(dx, dy);
}

void ControllerShortcutTarget::removeCurrentWidget() {
  _editor.removeCurrentWidget();
}

void ControllerShortcutTarget::undo() {
  _editor.undoRedoController()->undo();
}

void ControllerShortcutTarget::redo() {
  _editor.undoRedoController()->redo();
}

void ControllerShortcutTarget::zoomInOut(double zoom) {
  _editor.canvasCommands.zoomInOut(zoom);
}

void ControllerShortcutTarget::groupWidgets() {
  _editor.groupWidgets();
}

void ControllerShortcutTarget::cancelGroupWidgets() {
  _editor.cancelGroupWidgets();
}

void ControllerShortcutTarget::selectAllWidgets() {
  _editor.selectAllWidgets();
}

void ControllerShortcutTarget::copy() {
  _editor.clipboardEditor()->copy();
}

void ControllerShortcutTarget::cut() {
  _editor.clipboardEditor()->cut();
}

void ControllerShortcutTarget::paste() {
  _editor.clipboardEditor()->paste();
}

void ControllerShortcutTarget::toggleCurrentLock() {
  if (WidgetSpecificController *current = _editor.currentWidgetController())
    current->updateIsLocked(!current->isLocked());
}

void ControllerShortcutTarget::bringToFront() {
  _editor.bringToFront();
}

void ControllerShortcutTarget::bringToBack() {
  _editor.bringToBack();
}

void ControllerShortcutTarget::bringToNextLayer() {
  _editor.bringToNextLayer();
}

void ControllerShortcutTarget::bringToPreviousLayer() {
  _editor.bringToPreviousLayer();
}

void ControllerShortcutTarget::saveOrSaveAs() {
  _editor.saveOrSaveAs();
}

void ControllerShortcutTarget::showPrintAndPreview() {
  _editor.printAndPreview()->showPrintAndPreview();
}
