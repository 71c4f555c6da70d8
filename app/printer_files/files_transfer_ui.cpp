#include "printer_files/files_transfer_ui.h"

#include "core/sdk_log.h"

namespace file_management {

namespace {

class SilentTransferPanel final : public TransferPanel {
 public:
  explicit SilentTransferPanel(QString key) : _key(std::move(key)) {}
  void showLoading() override {}
  void setMessage(const QString &) override {}
  void finish(bool success) override {
    sdk_func::info(QStringLiteral("[files] ") + _key +
                   (success ? QStringLiteral(": done") : QStringLiteral(": failed")));
  }
  void dismiss() override {}

 private:
  QString _key;
};

class SilentTransferUi final : public FilesTransferUi {
 public:
  std::shared_ptr<TransferPanel> panel(const QString &textKey) override {
    return std::make_shared<SilentTransferPanel>(textKey);
  }
  QCoro::Task<std::optional<QString>> pickFile() override {
    sdk_func::info(QStringLiteral("[files] no file dialog in this program"));
    co_return std::nullopt;
  }
  QCoro::Task<QStringList> pickFiles() override {
    sdk_func::info(QStringLiteral("[files] no file dialog in this program"));
    co_return QStringList();
  }
  QCoro::Task<std::optional<QString>> pickFolder() override {
    sdk_func::info(QStringLiteral("[files] no folder dialog in this program"));
    co_return std::nullopt;
  }
};

std::shared_ptr<FilesTransferUi> &registeredUi() {
  static std::shared_ptr<FilesTransferUi> ui;
  return ui;
}

}  // namespace

FilesTransferUi &transferUi() {
  static SilentTransferUi silent;
  const auto &ui = registeredUi();
  return ui ? *ui : silent;
}

void setTransferUi(std::shared_ptr<FilesTransferUi> ui) {
  registeredUi() = std::move(ui);
}

}  // namespace file_management
