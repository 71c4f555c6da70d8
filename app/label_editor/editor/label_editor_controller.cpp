/*
 * Builds and tears down the label editor, keeps the slot behind the program-wide instance, and
 * turns edits into signals, undo entries and the unsaved mark. An element added here goes to the
 * registry, which hands it back through a callback that records the addition. Label settings
 * changes pass through one handler that notifies and then marks the document dirty. The recording
 * and the marking share one condition: both are skipped while a file is loading or a tab restore
 * is in progress. View and save-state setters compare first and emit only on a real change.
 */
#include "label_editor/editor/label_editor_controller.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_document_source.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/utils/alignment_editor.h"
#include "label_editor/utils/clipboard_editor.h"

#include <nlohmann/json.hpp>

// Returned by reference, so that the destructor and ScopedLabelEditor can rewrite the pointer as
// well as read it.
LabelEditorController *&LabelEditorController::instanceSlot() {
  static LabelEditorController *slot = nullptr;
  return slot;
}

// Fills the slot whenever it is empty, so a call after the registered editor was destroyed makes a
// new one.
LabelEditorController &LabelEditorController::instance() {
  LabelEditorController *&slot = instanceSlot();
  if (!slot)
    slot = new LabelEditorController;  // lives as long as the process
  return *slot;
}

LabelEditorController *LabelEditorController::existingInstance() {
  return instanceSlot();
}

// Members are built in their declaration order: the notifiers, the settings before the
// registry, the files and the edit history, the data links, the print preview, the
// RFID data, the tab manager last.
LabelEditorController::LabelEditorController(QObject *parent)
    : QObject(parent),
      _computerFiles(this),
      _undoRedoController(this),
      _dataLinker(this),
      _printAndPreview(this),
      _tabManager(),
      _alignmentEditor(std::make_unique<AlignmentEditor>(*this)),
      _clipboardEditor(std::make_unique<ClipboardEditor>(this)) {
  connect(&_settingsManager, &LabelSettingsManager::changed, this,
          &LabelEditorController::_onSettingsChanged);
  // Registry changes are only passed on as changed(); unlike settings changes, they do not mark
  // the document dirty from here.
  connect(&_widgetManager, &WidgetManager::changed, this, &LabelEditorController::changed);
  _tabManager.init(this);
  // Set last: markDocumentDirty() and markDocumentEdited() return early until then, so building
  // the editor cannot mark it unsaved.
  _isInitialized = true;
}

LabelEditorController::~LabelEditorController() {
  // A free-standing editor is not in the slot and must leave the registered one there.
  if (instanceSlot() == this)
    instanceSlot() = nullptr;
  // Elements refer to the editor; let them go while it is still whole.
  _undoRedoController.clear();
  _widgetManager.labelItemsDisplay.clear();
  _widgetManager.labelItems.clear();
}

WidgetSpecificController *LabelEditorController::addLabelItem(
    std::shared_ptr<WidgetSpecificController> element,
    const std::optional<nlohmann::ordered_json> &storedEntry) {
  // Passes a pointer into the caller's optional, so the entry is not copied and has to stay alive
  // for the call.
  return _addLabelItem(std::move(element), storedEntry ? &*storedEntry : nullptr);
}

WidgetSpecificController *LabelEditorController::addLabelItem(
    std::shared_ptr<WidgetSpecificController> element, const nlohmann::ordered_json &storedEntry) {
  return _addLabelItem(std::move(element), &storedEntry);
}

WidgetSpecificController *LabelEditorController::_addLabelItem(
    std::shared_ptr<WidgetSpecificController> element, const nlohmann::ordered_json *storedEntry) {
  return _widgetManager.addLabelItem(
      element,
      [this](const WidgetManager::Element &added) {
        // A document being opened or a tab being restored brings its elements in: they
        // are not additions the user could take back.
        if (_computerFiles.isLoadingFile || _computerFiles.restoreDepth != 0)
          return;
        UndoEntry entry;
        entry.data["type"] = "addition";
        entry.elements.push_back(added);
        _undoRedoController.addUndoItem(std::move(entry));
      },
      storedEntry);
}

void LabelEditorController::draggingMultipleWidgets(const QString &uuid, double dx, double dy) {
  _widgetManager.draggingMultipleWidgets(uuid, dx, dy);
}

void LabelEditorController::setCurrentWidgetController(WidgetSpecificController *element) {
  _widgetManager.setCurrentWidgetController(element);
  // The current element's panel is shown; without one, the label settings.
  _sidebarContent.set(element ? SidebarContent::of(element) : SidebarContent::labelSettings());
}

void LabelEditorController::setZoom(double zoom) {
  if (zoom == _zoom)
    return;
  _zoom = zoom;
  emit zoomChanged(zoom);
}

// Values are not normalized: 450 is ignored, not turned into 90, and so is -90.
void LabelEditorController::updateCanvasRotation(int degrees) {
  if (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270)
    return;
  if (degrees == _canvasRotation)
    return;
  _canvasRotation = degrees;
  emit canvasRotationChanged(degrees);
  emit changed();
}

void LabelEditorController::setCursorChange(bool on) {
  if (on == _cursorChange)
    return;
  _cursorChange = on;
  emit cursorChangeChanged(on);
}

void LabelEditorController::setFileSaveState(const QString &text) {
  if (_fileSaveStateNotifier.stateText() == text)
    return;
  // Empty text is stored as no state, which fileSaveState() reads back as an empty string.
  _fileSaveStateNotifier.set(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
  emit fileSaveStateChanged(text);
}

void LabelEditorController::setFileSaveStateKey(const QString &key) {
  const QString text = i18n::tr(key);
  // Both are compared because the same key gives another text after a change of language.
  if (_fileSaveStateNotifier.stateKey() == key && _fileSaveStateNotifier.stateText() == text)
    return;
  _fileSaveStateNotifier.setKey(key, text);
  emit fileSaveStateChanged(text);
}

void LabelEditorController::markDocumentDirty() {
  if (!_isInitialized || _computerFiles.isLoadingFile || _computerFiles.restoreDepth != 0)
    return;
  // Runs even when the document is already dirty; only the step from clean to dirty emits the
  // signal.
  _tabManager.markUnsaved();
  if (_documentDirty)
    return;
  _documentDirty = true;
  emit documentDirtyChanged(true);
}

void LabelEditorController::markDocumentEdited() {
  // Repeats the guard of markDocumentDirty() because the save state is set before that call and
  // would otherwise say unsaved during a load.
  if (!_isInitialized || _computerFiles.isLoadingFile || _computerFiles.restoreDepth != 0)
    return;
  setFileSaveStateKey(QStringLiteral("changeUnsaved"));
  markDocumentDirty();
}

void LabelEditorController::_onSettingsChanged() {
  emit changed();
  // A reset still notifies listeners but does not count as an edit.
  if (!_resettingDocument)
    markDocumentDirty();
}

ScopedLabelEditor::ScopedLabelEditor()
    : _previous(LabelEditorController::instanceSlot()), _editor(std::make_unique<LabelEditorController>()) {
  // The previous pointer was read before the new editor was built, and the slot changes only once
  // that editor is complete.
  LabelEditorController::instanceSlot() = _editor.get();
}

ScopedLabelEditor::~ScopedLabelEditor() {
  // The editor's destructor empties the slot, so the previous pointer is put back after it. Nested
  // scopes have to end in reverse order.
  _editor.reset();
  LabelEditorController::instanceSlot() = _previous;
}
