/*
 * Passes the shell's document calls on to the label editor behind a guarded pointer, and once that
 * editor is gone throws std::runtime_error, which the two coroutines deliver when awaited.
 */
#include "label_editor/views/label_editor_documents_adapter.h"

#include "label_editor/editor/files_controller.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/tab_manager.h"

#include <stdexcept>

LabelEditorDocumentsAdapter::LabelEditorDocumentsAdapter(LabelEditorController *editor, QObject *parent)
    : LabelEditorDocuments(parent), _editor(editor) {
  // A null editor is accepted here and leaves nothing connected.
  if (editor)
    connect(editor->tabManager(), &TabManager::changed, this, &LabelEditorDocuments::changed);
}

bool LabelEditorDocumentsAdapter::hasAnyUnsavedChanges() const {
  if (!_editor)
    throw std::runtime_error("the label editor is gone");
  return _editor->tabManager()->hasAnyUnsavedChanges();
}

QCoro::Task<bool> LabelEditorDocumentsAdapter::saveAllUnsavedFileTabs() {
  if (!_editor)
    throw std::runtime_error("the label editor is gone");
  // The editor is reached before the suspension and not after it, so nothing here touches _editor
  // when the save resumes.
  auto saving = _editor->tabManager()->saveAllUnsavedFileTabs();
  co_return co_await std::move(saving);
}

QCoro::Task<> LabelEditorDocumentsAdapter::openFileDirectly(QString path) {
  if (!_editor)
    throw std::runtime_error("the label editor is gone");
  auto opening = _editor->computerFiles()->openFileDirectly(path);
  co_await std::move(opening);
}
