#pragma once

#include "label_editor/repositories/label_file_repository.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <QStringList>

class LabelEditorController;

namespace label_editor {

// The editor's document files: opening a document into the editor, writing the
// current one, the recent files and the label folder.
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

  // The document's file; empty while it has none.
  QString currentFilePath;

  // Reads the document into the editor: decode, decrypt the passwords, label
  // settings, data links, elements, the RFID section; then keeps the decrypted map as
  // the merge base. Skipped and preserved elements and unreadable passwords are
  // announced with their counts. Any failure shows "fileIncorrect" and gives false.
  QCoro::Task<bool> retrieveStateFromFile(QString path);
  // Writes the text to the current file. Throws LabelFileWriteError (also when the
  // document has no file).
  QCoro::Task<void> writeToCurrentFile(QString text);

  // Opens the file (recent list: added on success, removed on failure) and makes it
  // the current file.
  QCoro::Task<bool> openFile(QString path);
  // Saves the document to the current file and adds it to the recent list. Throws
  // what the save throws.
  QCoro::Task<void> saveFile();

  // The recent files, most recent first, as the repository last returned them.
  QStringList recentFiles;
  void loadRecentFiles();
  // Adds a path that is not empty to the front of the recent list.
  void addRecentFile(const QString &path);
  void removeRecentFile(const QString &path);

  // The label documents (.znte) under the folder; their count is added to fileTotal.
  DirectoryScanResult listLabelFolder(const QString &root);
  int fileTotal = 0;

  LabelFileRepository &repository() { return _repository; }

 private:
  LabelEditorController *_editor;
  LabelFileRepository _repository;
};

}  // namespace label_editor
