/*
 * Adapts the transfer interfaces to the bottom tips panel and the desktop dialogs. The panel class
 * forwards its calls to the tips it holds a share of, and the pickers await a dialog and pass on
 * only the chosen paths.
 */
#include "printer_files/ui/files_transfer_screens.h"

#include "printer_files/ui/users_action_panel.h"

#include "i18n/app_localization.h"
#include "shell/lower_dialog_tips.h"
#include "shell/widgets/desktop_file_dialog.h"

namespace printer_files_ui {

LowerTransferPanel::LowerTransferPanel(const QString &textKey)
    : _tips(std::make_shared<shell::LowerDialogTips>(i18n::tr(textKey))) {}

void LowerTransferPanel::showLoading() {
  _tips->showLoading();
}

void LowerTransferPanel::setMessage(const QString &text) {
  _tips->updateMessage(text);
}

void LowerTransferPanel::finish(bool success) {
  // Hands over the shared pointer rather than the bare tips, so the helper can keep them alive
  // after this panel is gone.
  finishLowerDialogTips(_tips, success);
}

void LowerTransferPanel::dismiss() {
  _tips->dismiss();
}

std::shared_ptr<file_management::TransferPanel> DesktopTransferUi::panel(const QString &textKey) {
  return std::make_shared<LowerTransferPanel>(textKey);
}

QCoro::Task<std::optional<QString>> DesktopTransferUi::pickFile() {
  auto picking = ui_widgets::DesktopFileDialog::openFile();
  const std::optional<ui_widgets::ChosenFile> chosen = co_await std::move(picking);
  if (!chosen) {
    co_return std::nullopt;
  }
  co_return chosen->path;
}

QCoro::Task<QStringList> DesktopTransferUi::pickFiles() {
  auto picking = ui_widgets::DesktopFileDialog::openFiles();
  const QList<ui_widgets::ChosenFile> chosen = co_await std::move(picking);
  // Nothing chosen yields an empty list; unlike pickFile there is no separate value for it.
  QStringList paths;
  for (const ui_widgets::ChosenFile &file : chosen) {
    paths << file.path;
  }
  co_return paths;
}

QCoro::Task<std::optional<QString>> DesktopTransferUi::pickFolder() {
  auto picking = ui_widgets::DesktopFileDialog::getDirectoryPath();
  std::optional<QString> folder = co_await std::move(picking);
  co_return folder;
}

}  // namespace printer_files_ui
