/*
 * Keeps one replaceable hook per dialog in function-local statics and forwards each request to the
 * hook set last. Both request functions are coroutines, so the error for a hook that is not set
 * reaches the caller when it awaits the task, not at the call.
 */
#include "label_editor/elements/support/media_picking_hooks.h"

#include <stdexcept>

namespace media_picking {

namespace {
OpenFileHook &installedOpenFile() {
  static OpenFileHook hook;
  return hook;
}
ImportPdfPagesHook &installedImportPdfPages() {
  static ImportPdfPagesHook hook;
  return hook;
}
}  // namespace

void setOpenFile(OpenFileHook hook) {
  installedOpenFile() = std::move(hook);
}

void setImportPdfPages(ImportPdfPagesHook hook) {
  installedImportPdfPages() = std::move(hook);
}

QCoro::Task<std::optional<QString>> openFile(QList<PickerTypeGroup> groups) {
  // A copy held in this coroutine's frame: a lambda coroutine reads its captures through the
  // callable, so it must outlive the suspension even if another hook is set meanwhile.
  const OpenFileHook hook = installedOpenFile();
  if (!hook)
    throw std::runtime_error("no file dialog is installed");
  QCoro::Task<std::optional<QString>> shown = hook(std::move(groups));
  co_return co_await std::move(shown);
}

QCoro::Task<std::optional<std::vector<int>>> importPdfPages(QString path,
                                                            std::optional<std::vector<int>> initial) {
  const ImportPdfPagesHook hook = installedImportPdfPages();
  if (!hook)
    throw std::runtime_error("no PDF import dialog is installed");
  QCoro::Task<std::optional<std::vector<int>>> shown = hook(std::move(path), std::move(initial));
  co_return co_await std::move(shown);
}

}  // namespace media_picking
