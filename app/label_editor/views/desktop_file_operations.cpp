/*
 * Connects the editor's file operations to the shell's file dialogs, confirmation dialog and
 * progress panel. The dialog methods are coroutines that suspend until the user answers, so they
 * keep what they need in their own frame or in shared state.
 */
#include "label_editor/views/desktop_file_operations.h"

#include "core/app_folders.h"
#include "i18n/app_localization.h"
#include "shell/completion.h"
#include "shell/lower_dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/desktop_file_dialog.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace label_editor {

namespace desktop_file_operations {
QList<ui_widgets::FileTypeGroup> labelTypeGroups() {
  return {ui_widgets::FileTypeGroup{QStringLiteral("Label"), {QStringLiteral("znte")}}};
}
}  // namespace desktop_file_operations

QString DesktopFileOperationDialogs::startFolder(const QStringList &recentFiles) {
  for (const QString &file : recentFiles) {
    // Only the folder has to exist, not the file: a deleted label still leads to its folder, while
    // one on an unplugged drive is passed over for the next entry.
    const QFileInfo folder(QFileInfo(file).absolutePath());
    if (!file.isEmpty() && folder.isDir())
      return folder.absoluteFilePath();
  }
  const QString documents = core::userDocumentsFolder();
  return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString DesktopFileOperationDialogs::startFolder() const {
  return startFolder(_recentFiles ? _recentFiles() : QStringList());
}

QCoro::Task<QStringList> DesktopFileOperationDialogs::openLabelFiles() {
  auto asking =
      ui_widgets::DesktopFileDialog::openFiles(desktop_file_operations::labelTypeGroups(), startFolder());
  const QList<ui_widgets::ChosenFile> files = co_await std::move(asking);
  QStringList paths;
  for (const ui_widgets::ChosenFile &file : files)
    paths << file.path;
  co_return paths;
}

QCoro::Task<std::optional<QString>> DesktopFileOperationDialogs::saveLabelLocation(QString suggestedName) {
  // A bare name is offered in the start folder.
  if (!QFileInfo(suggestedName).isAbsolute())
    suggestedName = QDir(startFolder()).filePath(suggestedName);
  auto asking = ui_widgets::DesktopFileDialog::getSaveLocation(suggestedName,
                                                               desktop_file_operations::labelTypeGroups());
  co_return co_await std::move(asking);
}

QCoro::Task<bool> DesktopFileOperationDialogs::confirm(QString message) {
  shell::Completion answered;
  // The flag is shared because the dialog's callbacks hold it too and may outlive this coroutine's
  // frame.
  auto confirmed = std::make_shared<bool>(false);
  shell::ShowDialogTips dialog(
      shell::Tips::customTips(QStringLiteral("0x000"), true, message), QStringLiteral("cancel"),
      [answered, confirmed]() mutable {
        *confirmed = true;
        // The flag must be set before this call, since completing may resume the coroutine, which
        // reads the flag next.
        answered.complete();
      },
      [answered]() mutable { answered.complete(); });
  QWidget *shown = dialog.showDialog();
  // With no widget there is nothing to answer or destroy, so waiting would never end.
  if (!shown)
    co_return false;
  // Another dialog may take the slot before this one is answered.
  QObject::connect(shown, &QObject::destroyed, [answered]() mutable { answered.complete(); });
  // A button's answer and the widget's later destruction both complete the wait, so Completion has
  // to accept a second call. Destruction alone leaves the flag false.
  co_await answered;
  co_return *confirmed;
}

void LowerDialogFileTips::showLoading() {
  _panel->showLoading();
}

void LowerDialogFileTips::operationDone(bool success) {
  // The panel shows the result and goes by itself; this keeps it alive until then.
  auto panel = _panel;
  // The panel and result are passed as parameters, not captured: parameters are copied into the
  // coroutine's frame, while the lambda object is gone after this statement.
  [](std::shared_ptr<shell::LowerDialogTips> held, bool ok) -> QCoro::Task<> {
    auto done = held->operationDone(ok);
    co_await std::move(done);
  }(std::move(panel), success);
}

std::shared_ptr<LowerDialogFileTips> fileCommandTips(const QString &textKey) {
  return std::make_shared<LowerDialogFileTips>(
      std::make_shared<shell::LowerDialogTips>(i18n::tr(textKey), 35));
}

}  // namespace label_editor
