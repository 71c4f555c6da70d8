#pragma once

#include "label_editor/repositories/label_file_repository.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class LabelEditorController;

namespace core {
class Timer;
}

namespace label_editor {

// The bottom progress panel a file command hands to the operation: the operation shows
// its loading state and finishes it with the result.
class FileOperationTips {
 public:
  virtual ~FileOperationTips() = default;
  virtual void showLoading() = 0;
  virtual void operationDone(bool success) = 0;
};

// The dialogs the file operations ask: the open and save dialogs for label documents
// and the application's confirmation dialog. The page installs the desktop ones.
class FileOperationDialogs {
 public:
  virtual ~FileOperationDialogs() = default;
  // The picked paths; empty when cancelled or failed.
  virtual QCoro::Task<QStringList> openLabelFiles() = 0;
  // The chosen path, none when cancelled or failed.
  virtual QCoro::Task<std::optional<QString>> saveLabelLocation(QString suggestedName) = 0;
  // The application-wide question with confirm and cancel; true for confirm.
  virtual QCoro::Task<bool> confirm(QString message) = 0;
};

// Asks where to save a label document: the chosen path, with ".znte" added where it
// lacks it; where that names an existing file the save dialog did not ask about, only
// once the overwrite is confirmed. None when cancelled or when there are no dialogs.
// `dialogs` is asked again before each question: their owner may be gone meanwhile.
QCoro::Task<std::optional<QString>> chooseLabelSavePath(std::function<FileOperationDialogs *()> dialogs);

// The editor's document files: opening a document into a tab, saving it in place or
// under a new name, the current file and whether it is read-only, the auto-save every
// 5 s with its 60 s watchdog, the recent files and the label folder.
class FilesController : public QObject {
  Q_OBJECT

 public:
  explicit FilesController(LabelEditorController *editor, QObject *parent = nullptr);
  ~FilesController() override;

  LabelEditorController *editor() const { return _editor; }

  // True while a document file is read into the editor.
  bool isLoadingFile = false;
  // Nesting depth of tab restores in progress.
  int restoreDepth = 0;
  // The current file exists but cannot be opened for writing.
  bool isReadOnly = false;
  // True while an auto-save writes.
  bool isSaving = false;

  // The document's file; empty while it has none.
  QString currentFilePath;

  static constexpr qint64 autoSaveIntervalMs = 5000;
  static constexpr qint64 watchdogIntervalMs = 60000;
  // The pause between a file dialog and the bottom panel's loading state.
  static constexpr qint64 dialogSettleMs = 300;

  // Empty path: false; no file there: true; otherwise whether it opens for appending.
  static bool isFileWritable(const QString &path);
  // What isFileWritable asks of an existing file (tests put their own; an empty one
  // puts the file system back).
  using AppendProbe = std::function<bool(const QString &path)>;
  static void setAppendProbe(AppendProbe probe);

  // Reads the document into the editor's canvas (the canvas is emptied first): label
  // settings, data links, elements, the resolution migration of barcodes, the RFID
  // section; then keeps the decrypted map as the merge base and learns whether the file
  // is read-only. Repairs are logged and announced with their counts; any failure shows
  // "fileIncorrect" and gives false.
  QCoro::Task<bool> retrieveStateFromFile(QString path);
  // Writes the text to the current file. Throws LabelFileWriteError (also when the
  // document has no file).
  QCoro::Task<void> writeToCurrentFile(QString text);

  // Opens the document at the path in a tab of its own (a tab already showing the file
  // is switched to instead). Missing or unreadable files leave the recent list.
  QCoro::Task<void> openFileDirectly(QString path);
  // Asks for a document with the open dialog and opens it; tips shows the progress.
  QCoro::Task<bool> importStateFromFile(std::shared_ptr<FileOperationTips> tips);
  // Saves the current document in place, or asks where (save as, an untitled or a
  // read-only document). Failures are logged and shown; false when nothing was written.
  QCoro::Task<bool> saveLabelEditorFile(std::shared_ptr<FileOperationTips> tips, bool saveAs = false);

  // Opens the file without a tab (recent list: added on success, removed on failure)
  // and makes it the current file.
  QCoro::Task<bool> openFile(QString path);
  // Saves the document to the current file and adds it to the recent list. Throws
  // what the save throws.
  QCoro::Task<void> saveFile();

  // Auto-save and its watchdog. start* starts a timer only when it is not running.
  void startAutoSaveTimer();
  void restartAutoSaveTimer();
  void stopAutoSaveTimer();
  bool isAutoSaveRunning() const;
  void startWatchdogTimer();
  bool isWatchdogRunning() const;
  // One auto-save tick (the timer's work).
  QCoro::Task<void> autoSaveTick();

  // Tab restores: begin returns the depth before and raises it; end lowers it, never
  // below 0.
  int beginTabRestore();
  void endTabRestore();

  // The recent files, most recent first, as the repository last returned them.
  QStringList recentFiles;
  void loadRecentFiles();
  // Adds a path that is not empty to the front of the recent list and notifies.
  void addToRecentFiles(const QString &path);
  void addRecentFile(const QString &path);
  void removeRecentFile(const QString &path);

  // The label documents (.znte) under the folder; their count is added to fileTotal.
  DirectoryScanResult listLabelFolder(const QString &root);
  int fileTotal = 0;

  LabelFileRepository &repository() { return _repository; }

  // The dialogs asked by the open and save flows; none answers as cancelled.
  void setDialogs(std::shared_ptr<FileOperationDialogs> dialogs) { _dialogs = std::move(dialogs); }
  FileOperationDialogs *dialogs() const { return _dialogs.get(); }

  // The save-state message of a failed save: "saveFailNoPermission" for a permission
  // error of the file system, "saveFailDiskFull" for a full disk (or quota), else
  // "saveFail".
  static QString saveFailureKey(const std::exception &error);

 signals:
  void changed();

 private:
  QCoro::Task<bool> _loadIntoNewTab(QString path, bool currentBeforeLoad);
  QCoro::Task<bool> _saveAs(std::shared_ptr<FileOperationTips> tips);
  // Writes the document (to target, else the current file) behind the panel's loading
  // state; a failure is reported and ends the panel. True when written.
  QCoro::Task<bool> _writeDocument(std::shared_ptr<FileOperationTips> tips, std::optional<QString> target);
  void _finishSave(const QString &path, const std::shared_ptr<FileOperationTips> &tips);
  void _reportSaveFailure(const char *logPrefix, const std::exception &error);
  void _onWatchdog();
  void _afterOpened(const QString &path);

  LabelEditorController *_editor;
  LabelFileRepository _repository;
  std::shared_ptr<FileOperationDialogs> _dialogs;
  // Where a save as writes before the current file moves there.
  std::optional<QString> _saveAsTarget;
  std::unique_ptr<core::Timer> _autoSaveTimer;
  std::unique_ptr<core::Timer> _watchdogTimer;
};

}  // namespace label_editor
