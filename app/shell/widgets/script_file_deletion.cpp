/*
 * Deletes the selected script file and brings the page's state in line with the result. The
 * selection source decides the path: a local file is removed from disk at once, while a printer
 * file is deleted by an awaited command with a panel showing progress. The selection is reset only
 * after a successful deletion.
 */
#include "shell/widgets/script_file_deletion.h"

#include "shell/widgets/script_page_services.h"

#include <QDebug>
#include <QFile>
#include <nlohmann/json.hpp>

namespace ui_widgets::script_file_deletion {

bool removeTopLevelEntry(nlohmann::ordered_json &tree, const QString &path) {
  if (!tree.is_object() || tree.empty()) {
    return false;
  }
  // begin() has a value only in a non-empty object, which the check above ensures.
  nlohmann::ordered_json &entries = tree.begin().value();
  if (!entries.is_array()) {
    return false;
  }
  const std::string target = path.toStdString();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->is_string() && it->get<std::string>() == target) {
      // Erasing invalidates the iterator, so the function returns at once; a duplicate of the path
      // further on would stay.
      entries.erase(it);
      return true;
    }
  }
  return false;
}

QCoro::Task<ScriptDeleteOutcome> deleteFile(ScriptPageServices &services, ScriptFileTexts texts) {
  const int source = services.selectionSource();
  if (source == 1) {
    const QString path = services.selectedLocalPath();
    if (path.isEmpty()) {
      co_return ScriptDeleteOutcome::Nothing;
    }
    QFile file(path);
    // On failure the tree, preview and selection stay as they were.
    if (!file.remove()) {
      qWarning().noquote() << "delete" << path << "failed:" << file.errorString();
      co_return ScriptDeleteOutcome::LocalFailed;
    }
    // This is a copy, so it must be stored back, which happens only when an entry was removed.
    nlohmann::ordered_json tree = services.localFileTree();
    if (removeTopLevelEntry(tree, path)) {
      services.setLocalFileTree(tree);
    }
    services.setPreviewImagePath(QString());
    services.updateData(QString::fromLatin1(RunningStatus));
    services.setSelectionSource(0);
    co_return ScriptDeleteOutcome::LocalDeleted;
  }
  if (source == 2) {
    const nlohmann::ordered_json files = services.printerFileList();
    const int index = services.selectedPrinterFileIndex();
    // The index is checked against the list fetched just above, so the files[] access below stays
    // in range.
    if (!files.is_array() || files.empty() || index < 0 || index >= int(files.size())) {
      co_return ScriptDeleteOutcome::Nothing;
    }
    std::shared_ptr<LowerPanel> panel = services.makeLowerPanel(texts.deleteSuccess);
    panel->showLoading();
    // The call is made in a statement of its own: a by-value argument that shares a
    // full-expression with co_await is not safe with every compiler.
    QCoro::Task<bool> deleting = services.fileDeleteSingle(files[std::size_t(index)]);
    // The coroutine can suspend here. The texts were taken by value and the panel is shared, so
    // both live on in its frame; services is a reference and must outlive the task.
    const bool deleted = co_await std::move(deleting);
    if (!deleted) {
      services.showTip(QString::fromLatin1(DeleteFailCode), false, texts.deleteFail);
      panel->operationDone(false);
      co_return ScriptDeleteOutcome::PrinterFailed;
    }
    services.setPreviewImagePath(QString());
    services.clearPrinterSelectionFlags();
    // The old list is cleared before the new listing is requested, and the steps below do not wait
    // for it to arrive.
    services.clearPrinterFileList();
    services.getPrinterFilePaths();
    services.updateData(QString::fromLatin1(RunningStatus));
    services.setSelectionSource(0);
    panel->operationDone(true);
    co_return ScriptDeleteOutcome::PrinterDeleted;
  }
  co_return ScriptDeleteOutcome::Nothing;
}

void openFolder(ScriptPageServices &services, const ScriptFileTexts &texts) {
  services.getFilePathsNew(services.makeLowerPanel(texts.retrievingFile));
}

}  // namespace ui_widgets::script_file_deletion
