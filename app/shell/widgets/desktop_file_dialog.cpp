#include "shell/widgets/desktop_file_dialog.h"

#include "core/sdk_log.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace ui_widgets {

namespace {

std::shared_ptr<NativeFolderDialog> &folderDialog() {
  static std::shared_ptr<NativeFolderDialog> dialog;
  return dialog;
}

std::shared_ptr<NativeFileDialog> &fileDialog() {
  static std::shared_ptr<NativeFileDialog> dialog;
  return dialog;
}

std::shared_ptr<NativeFileDialog> fileDialogInUse() {
  std::shared_ptr<NativeFileDialog> dialog = fileDialog();
  return dialog ? dialog : std::make_shared<QtNativeFileDialog>();
}

// The toolkit's name filters: "Settings files (*.zntu)"; no groups give no filter.
QStringList nameFilters(const QList<FileTypeGroup> &groups) {
  QStringList filters;
  for (const FileTypeGroup &group : groups) {
    QStringList patterns;
    for (const QString &extension : group.extensions) {
      patterns << QStringLiteral("*.") + extension;
    }
    const QString label = group.label.isEmpty() ? group.extensions.join(QLatin1Char(' ')) : group.label;
    filters << label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

ChosenFile chosenFile(const QString &path) {
  return {QFileInfo(path).fileName(), path};
}

// Over a window narrower than the dialog would be (the phone's), the dialog takes the
// window's width and at most its height, so no part of it lies outside the window.
void fitToWindow(QFileDialog &dialog) {
  const QWidget *window = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  if (!window) {
    return;
  }
  const QSize wanted = dialog.sizeHint().expandedTo(dialog.size());
  if (wanted.width() <= window->width()) {
    return;
  }
  dialog.setSizeGripEnabled(false);
  dialog.setMinimumSize(0, 0);
  const QSize fitted(window->width(), std::min(wanted.height(), window->height()));
  dialog.setGeometry(QRect(window->mapToGlobal(QPoint(0, (window->height() - fitted.height()) / 2)), fitted));
}

// Shows a toolkit dialog without blocking the event loop; the selected paths, or
// none when the dialog was closed without a choice.
QCoro::Task<std::optional<QStringList>> runFileDialog(QPointer<QFileDialog> dialog) {
  fitToWindow(*dialog);
  // Deleted only once the wait has resumed: the awaited signal reaches the coroutine
  // through the event loop, and a dialog deleted on close would drop it.
  dialog->open();
  const int result = co_await qCoro(dialog.data(), &QDialog::finished);
  if (!dialog) {
    co_return std::nullopt;
  }
  dialog->deleteLater();
  if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
    co_return std::nullopt;
  }
  co_return dialog->selectedFiles();
}

std::function<void()> &failureNotice() {
  static std::function<void()> notice;
  return notice;
}

}  // namespace

QCoro::Task<std::optional<QString>> QtNativeFolderDialog::pickFolder() {
  QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow());
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  auto running = runFileDialog(dialog);
  const std::optional<QStringList> chosen = co_await std::move(running);
  if (!chosen) {
    co_return std::nullopt;
  }
  co_return chosen->constFirst();
}

std::optional<QByteArray> ChosenFile::readBytes(qint64 maxBytes) const {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  if (maxBytes >= 0 && file.size() > maxBytes) {
    return std::nullopt;
  }
  // Read one byte past the limit, so that a file that grew since its size was
  // taken (or reports no size) is still refused.
  QByteArray bytes = maxBytes >= 0 ? file.read(maxBytes + 1) : file.readAll();
  if (maxBytes >= 0 && bytes.size() > maxBytes) {
    return std::nullopt;
  }
  return bytes;
}

QCoro::Task<std::optional<QStringList>> QtNativeFileDialog::pickFiles(QList<FileTypeGroup> typeGroups,
                                                                      QString initialDirectory,
                                                                      bool multiple) {
  return pickFilesTitled({}, std::move(typeGroups), std::move(initialDirectory), multiple);
}

QCoro::Task<std::optional<QStringList>> QtNativeFileDialog::pickFilesTitled(QString title,
                                                                            QList<FileTypeGroup> typeGroups,
                                                                            QString initialDirectory,
                                                                            bool multiple) {
  QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow());
  if (!title.isEmpty()) {
    dialog->setWindowTitle(title);
  }
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  if (!initialDirectory.isEmpty()) {
    dialog->setDirectory(initialDirectory);
  }
  if (!typeGroups.isEmpty()) {
    dialog->setNameFilters(nameFilters(typeGroups));
  }
  auto running = runFileDialog(dialog);
  co_return co_await std::move(running);
}

QCoro::Task<std::optional<QString>> QtNativeFileDialog::pickSaveLocation(QString suggestedName,
                                                                         QList<FileTypeGroup> typeGroups) {
  return pickSaveLocationTitled({}, std::move(suggestedName), std::move(typeGroups));
}

QCoro::Task<std::optional<QString>> QtNativeFileDialog::pickSaveLocationTitled(
    QString title, QString suggestedName, QList<FileTypeGroup> typeGroups) {
  QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow());
  if (!title.isEmpty()) {
    dialog->setWindowTitle(title);
  }
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  if (!typeGroups.isEmpty()) {
    dialog->setNameFilters(nameFilters(typeGroups));
  }
  dialog->selectFile(suggestedName);
  auto running = runFileDialog(dialog);
  const std::optional<QStringList> chosen = co_await std::move(running);
  if (!chosen) {
    co_return std::nullopt;
  }
  co_return chosen->constFirst();
}

void DesktopFileDialog::setNativeFileDialog(std::shared_ptr<NativeFileDialog> dialog) {
  fileDialog() = std::move(dialog);
}

QCoro::Task<std::optional<ChosenFile>> DesktopFileDialog::openFile(QList<FileTypeGroup> acceptedTypeGroups,
                                                                   QString initialDirectory, QString title) {
  std::shared_ptr<NativeFileDialog> dialog = fileDialogInUse();
  std::function<QCoro::Task<std::optional<QStringList>>()> action = [dialog, acceptedTypeGroups,
                                                                     initialDirectory, title] {
    return title.isEmpty() ? dialog->pickFiles(acceptedTypeGroups, initialDirectory, false)
                           : dialog->pickFilesTitled(title, acceptedTypeGroups, initialDirectory, false);
  };
  QCoro::Task<std::optional<QStringList>> guarded =
      _guardNative<std::optional<QStringList>>(std::move(action), std::nullopt, QStringLiteral("openFile"));
  const std::optional<QStringList> paths = co_await std::move(guarded);
  if (!paths || paths->isEmpty() || paths->constFirst().isEmpty()) {
    co_return std::nullopt;
  }
  co_return chosenFile(paths->constFirst());
}

QCoro::Task<QList<ChosenFile>> DesktopFileDialog::openFiles(QList<FileTypeGroup> typeGroups,
                                                            QString initialDirectory) {
  std::shared_ptr<NativeFileDialog> dialog = fileDialogInUse();
  std::function<QCoro::Task<std::optional<QStringList>>()> action = [dialog, typeGroups, initialDirectory] {
    return dialog->pickFiles(typeGroups, initialDirectory, true);
  };
  QCoro::Task<std::optional<QStringList>> guarded =
      _guardNative<std::optional<QStringList>>(std::move(action), std::nullopt, QStringLiteral("openFiles"));
  const std::optional<QStringList> paths = co_await std::move(guarded);
  QList<ChosenFile> files;
  for (const QString &path : paths.value_or(QStringList())) {
    if (!path.isEmpty()) {
      files << chosenFile(path);
    }
  }
  co_return files;
}

QCoro::Task<std::optional<QString>> DesktopFileDialog::getSaveLocation(
    QString suggestedName, QList<FileTypeGroup> acceptedTypeGroups, QString title) {
  std::shared_ptr<NativeFileDialog> dialog = fileDialogInUse();
  std::function<QCoro::Task<std::optional<QString>>()> action = [dialog, suggestedName, acceptedTypeGroups,
                                                                 title] {
    return title.isEmpty() ? dialog->pickSaveLocation(suggestedName, acceptedTypeGroups)
                           : dialog->pickSaveLocationTitled(title, suggestedName, acceptedTypeGroups);
  };
  QCoro::Task<std::optional<QString>> guarded = _guardNative<std::optional<QString>>(
      std::move(action), std::nullopt, QStringLiteral("getSaveLocation"));
  std::optional<QString> path = co_await std::move(guarded);
  if (path && path->isEmpty()) {
    co_return std::nullopt;
  }
  co_return path;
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
