/*
 * Starts the editor's open, save and recent-file operations and lets them run on without the
 * caller waiting. Each command packs its arguments into a callable, and detachFileCommand passes
 * it the editor's files controller, awaits the operation and logs a failure.
 */
#include "label_editor/views/editor_file_commands.h"

#include "core/sdk_log.h"
#include "label_editor/editor/files_controller.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/views/desktop_file_operations.h"
#include "link/globals_error_log.h"

#include <qcoro/qcorotask.h>
#include <QPointer>

#include <exception>

namespace label_editor::editor_file_commands {

namespace {

TipsFactory &installedTipsFactory() {
  // Empty until setTipsFactory assigns through the returned reference; fileNotice then falls back
  // to the bottom panel.
  static TipsFactory factory;
  return factory;
}

std::shared_ptr<FileOperationTips> fileNotice(const QString &key) {
  if (const TipsFactory &factory = installedTipsFactory())
    return factory(key);
  return fileCommandTips(key);
}

void logFileCommandFailure(const QString &command, const std::exception &error) {
  const QString message =
      QStringLiteral("[label editor] %1 failed: ").arg(command) + QString::fromUtf8(error.what());
  sdk_func::error(message);
  globals::errorLogs(message);
}

// Runs the operation of the editor's files controller to its end, detached.
template <typename Start>
void detachFileCommand(LabelEditorController &editor, QString command, Start start) {
  // Owner, name and callable are parameters so that they live in the coroutine's frame. The
  // callable holds the notice, which therefore stays alive until the operation ends, though the
  // command function has long returned.
  [](QPointer<LabelEditorController> owner, QString name, Start begin) -> QCoro::Task<> {
    if (!owner)
      co_return;
    try {
      co_await begin(*owner->computerFiles());
    } catch (const std::exception &error) {
      // Nobody awaits this task, so the error has to be handled here to be reported. The log call
      // uses only the name, as the editor may be gone by now.
      logFileCommandFailure(name, error);
    }
  }(QPointer<LabelEditorController>(&editor), std::move(command), std::move(start));
}

}  // namespace

void importFile(LabelEditorController &editor) {
  auto tips = fileNotice(QStringLiteral("retrievingFile"));
  detachFileCommand(editor, QStringLiteral("open"),
                    [tips](FilesController &files) { return files.importStateFromFile(tips); });
}

void saveFile(LabelEditorController &editor, bool saveAs) {
  auto tips = fileNotice(QStringLiteral("saveFile"));
  detachFileCommand(
      editor, saveAs ? QStringLiteral("save as") : QStringLiteral("save"),
      [tips, saveAs](FilesController &files) { return files.saveLabelEditorFile(tips, saveAs); });
}

void openRecent(LabelEditorController &editor, const QString &path) {
  // The path is copied into the callable because the operation can outlast the caller's string. No
  // notice is made for this command.
  detachFileCommand(editor, QStringLiteral("open recent"),
                    [path](FilesController &files) { return files.openFileDirectly(path); });
}

void setTipsFactory(TipsFactory factory) {
  // Affects commands started from now on; a running one keeps the notice it was given.
  installedTipsFactory() = std::move(factory);
}

}  // namespace label_editor::editor_file_commands
