#include "shell/widgets/desktop_file_dialog.h"

#include "core/sdk_log.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace ui_widgets {

namespace {

std::shared_ptr<NativeFolderDialog> &folderDialog() {
  static std::shared_ptr<NativeFolderDialog> dialog;
  return dialog;
}

std::function<void()> &failureNotice() {
  static std::function<void()> notice;
  return notice;
}

}  // namespace

QCoro::Task<std::optional<QString>> QtNativeFolderDialog::pickFolder() {
  QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  dialog->open();
  const int result = co_await qCoro(dialog.data(), &QDialog::finished);
  if (!dialog || result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
    co_return std::nullopt;
  }
  co_return dialog->selectedFiles().constFirst();
}

void DesktopFileDialog::setNativeFolderDialog(std::shared_ptr<NativeFolderDialog> dialog) {
  folderDialog() = std::move(dialog);
}

void DesktopFileDialog::setFailureNotice(std::function<void()> notice) {
  failureNotice() = std::move(notice);
}

QCoro::Task<std::optional<QString>> DesktopFileDialog::getDirectoryPath() {
  std::shared_ptr<NativeFolderDialog> dialog = folderDialog();
  if (!dialog) {
    dialog = std::make_shared<QtNativeFolderDialog>();
  }
  // The guarded task is made in a statement of its own: temporaries that share a
  // full-expression with co_await are not safe with every compiler.
  std::function<QCoro::Task<std::optional<QString>>()> action = [dialog] { return dialog->pickFolder(); };
  QCoro::Task<std::optional<QString>> guarded = _guardNative<std::optional<QString>>(
      std::move(action), std::nullopt, QStringLiteral("getDirectoryPath"));
  co_return co_await std::move(guarded);
}

void DesktopFileDialog::reportFailure(const QString &label, const QString &error) {
  sdk_func::error(QStringLiteral("[DesktopFileDialog] 原生文件对话框失败（") + label + QStringLiteral("）"),
                  error, std::nullopt);
  if (const std::function<void()> notice = failureNotice()) {
    notice();
  }
}

}  // namespace ui_widgets
