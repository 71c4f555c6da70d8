#include "label_editor/editor/print_and_preview_controller.h"

#include "label_editor/editor/label_editor_controller.h"

PrintAndPreviewController::PrintAndPreviewController(LabelEditorController *editor, QObject *parent)
    : QObject(parent), _editor(editor) {
  if (!editor)
    return;
  LabelSettingsManager &settings = *editor->settingsManager();
  printAmountController = &settings._printAmountController;
  printCopiesController = &settings._printCopiesController;
  offsetTopController = &settings._offsetTopController;
  offsetLeftController = &settings._offsetLeftController;
  printDensityController = &settings._printDensityController;
  printSpeedController = &settings._printSpeedController;
}

void PrintAndPreviewController::showPrintAndPreview() {
  if (_isOpen || _isClosing)
    return;
  _isOpen = true;
  emit changed();
}

void PrintAndPreviewController::onDismiss() {
  if (!_isOpen || _isClosing)
    return;
  _isClosing = true;
  emit changed();
}

void PrintAndPreviewController::onClosed() {
  if (!_isOpen && !_isClosing)
    return;
  _isOpen = false;
  _isClosing = false;
  emit changed();
}
