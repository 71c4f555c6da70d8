#pragma once

#include <QObject>

class LabelEditorController;

namespace label_editor {

// The editor's document files. Here only what keeps a load or a tab restore from
// marking the document unsaved.
class FilesController : public QObject {
  Q_OBJECT

 public:
  explicit FilesController(LabelEditorController *editor, QObject *parent = nullptr)
      : QObject(parent), _editor(editor) {}

  LabelEditorController *editor() const { return _editor; }

  // True while a document file is read into the editor.
  bool isLoadingFile = false;
  // Nesting depth of tab restores in progress.
  int restoreDepth = 0;

 private:
  LabelEditorController *_editor;
};

}  // namespace label_editor
