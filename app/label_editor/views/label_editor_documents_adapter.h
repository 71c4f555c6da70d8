#pragma once

#include "shell/label_editor_documents.h"

#include <QPointer>

class LabelEditorController;

// The shell's view of the editor's documents: the tab manager's unsaved check and save
// all, opening a file through the editor's files, and a change on every notification
// of the tab manager.
class LabelEditorDocumentsAdapter final : public LabelEditorDocuments {
  Q_OBJECT

 public:
  explicit LabelEditorDocumentsAdapter(LabelEditorController *editor, QObject *parent = nullptr);

  bool hasAnyUnsavedChanges() const override;
  QCoro::Task<bool> saveAllUnsavedFileTabs() override;
  QCoro::Task<> openFileDirectly(QString path) override;

 private:
  QPointer<LabelEditorController> _editor;
};
