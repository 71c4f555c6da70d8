/*
 * Gives the screens of an editor page their shared objects, found by walking up the widget tree
 * from any of them. The managers are asked of the editor on each call through a guarded pointer,
 * which turns null once the editor is destroyed, so callers must expect null. The services are
 * shared by the whole program, while the print transport belongs to one scope.
 */
#include "label_editor/editor_scope.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/services/data_pipeline_service.h"
#include "label_editor/services/image_processing_service.h"
#include "label_editor/services/print_command_service.h"
#include "label_editor/services/print_transport_service.h"
#include "zint/barcode_generation_service.h"

#include <QWidget>

EditorScope::EditorScope(LabelEditorController *editor, QWidget *page) : QObject(page), _editor(editor) {}

// Defined here because deleting the transport needs its complete type, which the header only
// forward-declares.
EditorScope::~EditorScope() = default;

EditorScope *EditorScope::of(const QWidget *widget) {
  // The widget itself is tried before its parents, and a null widget ends in null. Only direct
  // children count, so a scope must stay an immediate child of its page.
  for (const QWidget *w = widget; w; w = w->parentWidget())
    if (auto *scope = w->findChild<EditorScope *>(QString(), Qt::FindDirectChildrenOnly))
      return scope;
  return nullptr;
}

WidgetManager *EditorScope::widgetManager() const {
  return _editor ? _editor->widgetManager() : nullptr;
}
LabelSettingsManager *EditorScope::settingsManager() const {
  return _editor ? _editor->settingsManager() : nullptr;
}
TabManager *EditorScope::tabManager() const {
  return _editor ? _editor->tabManager() : nullptr;
}
DataLinker *EditorScope::dataLinker() const {
  return _editor ? _editor->dataLinker() : nullptr;
}
PrintAndPreviewController *EditorScope::printAndPreview() const {
  return _editor ? _editor->printAndPreview() : nullptr;
}
UndoRedoController *EditorScope::undoRedoController() const {
  return _editor ? _editor->undoRedoController() : nullptr;
}
label_editor::FilesController *EditorScope::computerFiles() const {
  return _editor ? _editor->computerFiles() : nullptr;
}

// A reference cannot be null as the managers can, so without an editor the shared instance's
// profile is returned.
const PrinterProfile &EditorScope::printerProfile() const {
  return _editor ? _editor->printerProfile() : LabelEditorController::instance().printerProfile();
}

const ImageProcessingService &EditorScope::imageProcessingService() {
  static const ImageProcessingService service;
  return service;
}
const DataPipelineService &EditorScope::dataPipelineService() {
  static const DataPipelineService service;
  return service;
}
const BarcodeGenerationService &EditorScope::barcodeGenerationService() {
  static const BarcodeGenerationService service;
  return service;
}
const PrintCommandService &EditorScope::printCommandService() {
  static const PrintCommandService service;
  return service;
}

// The reference is valid only as long as this scope lives.
PrintTransportService &EditorScope::printTransportService() {
  if (!_printTransport)
    _printTransport = std::make_unique<PrintTransportService>();
  return *_printTransport;
}
