#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>

// The label editor's open documents as the shell needs them: whether any tab has
// unsaved changes, and saving them all. The label editor registers its implementation;
// until it exists, NoLabelDocuments reports none unsaved.
class LabelEditorDocuments : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  // Throws when the editor cannot say.
  virtual bool hasAnyUnsavedChanges() const = 0;
  // True when every unsaved tab was saved; false when the user cancelled a Save As.
  virtual QCoro::Task<bool> saveAllUnsavedFileTabs() = 0;
  // Opens a label document in the editor.
  virtual QCoro::Task<> openFileDirectly(QString path) = 0;

 signals:
  // The editor or its tab manager changed.
  void changed();
};

// The document source while the label editor is not built: no documents, none unsaved.
class NoLabelDocuments final : public LabelEditorDocuments {
  Q_OBJECT

 public:
  using LabelEditorDocuments::LabelEditorDocuments;
  bool hasAnyUnsavedChanges() const override { return false; }
  QCoro::Task<bool> saveAllUnsavedFileTabs() override { co_return true; }
  QCoro::Task<> openFileDirectly(QString path) override;
};
