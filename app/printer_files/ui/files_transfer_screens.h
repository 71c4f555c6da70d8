/*
 * Declares the on-screen side of the transfer interfaces: a factory that opens the pickers and
 * makes result panels, and the panel type it hands out as the interface.
 */
#pragma once

// The printer-file transfers on screen: the bottom result panel (LowerDialogTips) and
// the desktop file and folder dialogs.

#include "printer_files/files_transfer_ui.h"

#include <memory>

namespace shell {
class LowerDialogTips;
}

namespace printer_files_ui {

class LowerTransferPanel final : public file_management::TransferPanel {
 public:
  explicit LowerTransferPanel(const QString &textKey);
  void showLoading() override;
  void setMessage(const QString &text) override;
  void finish(bool success) override;
  void dismiss() override;

  const std::shared_ptr<shell::LowerDialogTips> &tips() const { return _tips; }

 private:
  // Shared, not solely owned: finish passes the pointer on and tips() lets others copy it, so the
  // tips may outlive this object.
  std::shared_ptr<shell::LowerDialogTips> _tips;
};

class DesktopTransferUi final : public file_management::FilesTransferUi {
 public:
  std::shared_ptr<file_management::TransferPanel> panel(const QString &textKey) override;
  QCoro::Task<std::optional<QString>> pickFile() override;
  QCoro::Task<QStringList> pickFiles() override;
  QCoro::Task<std::optional<QString>> pickFolder() override;
};

}  // namespace printer_files_ui
