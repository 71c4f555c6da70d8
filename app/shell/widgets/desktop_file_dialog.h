#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace ui_widgets {

// The platform's folder dialog behind a small interface, so that tests can answer it.
class NativeFolderDialog {
 public:
  virtual ~NativeFolderDialog() = default;
  // The folder the user picked, or none when the user cancelled. Throws when the
  // dialog cannot be shown.
  virtual QCoro::Task<std::optional<QString>> pickFolder() = 0;
};

// A group of file types a dialog offers, such as "Settings files" with "zntu" (the
// extensions without their dot).
struct FileTypeGroup {
  QString label;
  QStringList extensions;
};

// A file the user chose to open: its name without folder and its full path.
struct ChosenFile {
  QString name;
  QString path;
  // The file's bytes; none when it cannot be read or, with a limit, is larger than
  // maxBytes (then nothing is read into memory).
  std::optional<QByteArray> readBytes(qint64 maxBytes = -1) const;
};

// The platform's open and save dialogs behind a small interface, so that tests can
// answer them. Each throws when the dialog cannot be shown.
class NativeFileDialog {
 public:
  virtual ~NativeFileDialog() = default;
  // The chosen files (at most one unless multiple), or none when cancelled.
  virtual QCoro::Task<std::optional<QStringList>> pickFiles(QList<FileTypeGroup> typeGroups,
                                                            QString initialDirectory, bool multiple) = 0;
  // The chosen save path, or none when cancelled.
  virtual QCoro::Task<std::optional<QString>> pickSaveLocation(QString suggestedName,
                                                               QList<FileTypeGroup> typeGroups) = 0;
  // The same with the dialog's title; a dialog that shows none ignores it.
  virtual QCoro::Task<std::optional<QStringList>> pickFilesTitled(QString title,
                                                                  QList<FileTypeGroup> typeGroups,
                                                                  QString initialDirectory, bool multiple) {
    Q_UNUSED(title);
    return pickFiles(std::move(typeGroups), std::move(initialDirectory), multiple);
  }
  virtual QCoro::Task<std::optional<QString>> pickSaveLocationTitled(QString title, QString suggestedName,
                                                                     QList<FileTypeGroup> typeGroups) {
    Q_UNUSED(title);
    return pickSaveLocation(std::move(suggestedName), std::move(typeGroups));
  }
};

class QtNativeFileDialog final : public NativeFileDialog {
 public:
  QCoro::Task<std::optional<QStringList>> pickFiles(QList<FileTypeGroup> typeGroups, QString initialDirectory,
                                                    bool multiple) override;
  QCoro::Task<std::optional<QString>> pickSaveLocation(QString suggestedName,
                                                       QList<FileTypeGroup> typeGroups) override;
  QCoro::Task<std::optional<QStringList>> pickFilesTitled(QString title, QList<FileTypeGroup> typeGroups,
                                                          QString initialDirectory, bool multiple) override;
  QCoro::Task<std::optional<QString>> pickSaveLocationTitled(QString title, QString suggestedName,
                                                             QList<FileTypeGroup> typeGroups) override;
};

// The folder dialog of the desktop toolkit (the platform's native one where the
// platform provides it), shown without blocking the event loop.
class QtNativeFolderDialog final : public NativeFolderDialog {
 public:
  QCoro::Task<std::optional<QString>> pickFolder() override;
};

// The shell's wrapper of the native file and folder dialogs.
class DesktopFileDialog {
 public:
  // Lets the user pick a folder; none when the user cancels or the dialog fails.
  static QCoro::Task<std::optional<QString>> getDirectoryPath();
  // Lets the user pick one file of the accepted types; none when cancelled or failed.
  static QCoro::Task<std::optional<ChosenFile>> openFile(QList<FileTypeGroup> acceptedTypeGroups = {},
                                                         QString initialDirectory = {}, QString title = {});
  // Lets the user pick files (starting in the folder, when one is given); empty when
  // cancelled or failed.
  static QCoro::Task<QList<ChosenFile>> openFiles(QList<FileTypeGroup> typeGroups = {},
                                                  QString initialDirectory = {});
  // Asks where to save; the chosen path, none when cancelled or failed.
  static QCoro::Task<std::optional<QString>> getSaveLocation(QString suggestedName,
                                                             QList<FileTypeGroup> acceptedTypeGroups = {},
                                                             QString title = {});

  // The dialog in use (the toolkit's unless set); nullptr restores the default.
  static void setNativeFolderDialog(std::shared_ptr<NativeFolderDialog> dialog);
  static void setNativeFileDialog(std::shared_ptr<NativeFileDialog> dialog);
  // Shows the user that the file dialog failed (the window's tip with the text of
  // "fileDialogFailed"); while unset, a failure is only logged.
  static void setFailureNotice(std::function<void()> notice);

  // Awaits a native dialog call; when it throws, logs the failure under label, tells
  // the user, and gives fallback.
  template <class T>
  static QCoro::Task<T> _guardNative(std::function<QCoro::Task<T>()> action, T fallback, QString label);

 private:
  static void reportFailure(const QString &label, const QString &error);
};

template <class T>
QCoro::Task<T> DesktopFileDialog::_guardNative(std::function<QCoro::Task<T>()> action, T fallback,
                                               QString label) {
  QString error;
  try {
    QCoro::Task<T> native = action();
    co_return co_await std::move(native);
  } catch (const std::exception &e) {
    error = QString::fromUtf8(e.what());
  } catch (...) {
    error = QStringLiteral("unknown error");
  }
  reportFailure(label, error);
  co_return fallback;
}

}  // namespace ui_widgets
