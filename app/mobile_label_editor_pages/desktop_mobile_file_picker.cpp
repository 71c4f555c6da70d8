#include "mobile_label_editor_pages/desktop_mobile_file_picker.h"

#include "i18n/app_localization.h"
#include "mobile/phone_notices.h"
#include "shell/widgets/desktop_file_dialog.h"

#include <QFileInfo>

namespace {
// Outside the coroutine: GCC 12 cannot compile QStringLiteral in a coroutine body.
QList<ui_widgets::FileTypeGroup> typeGroupOf(const QStringList &extensions) {
  return {ui_widgets::FileTypeGroup{extensions.join(QStringLiteral(", ")), extensions}};
}
PhoneNotices::ConfirmRequest replaceQuestionFor(const QString &path) {
  PhoneNotices::ConfirmRequest request;
  request.message =
      i18n::tr(QStringLiteral("fileExistsOverwrite")) + QLatin1Char('\n') + QFileInfo(path).fileName();
  return request;
}
}  // namespace

QCoro::Task<std::optional<QString>> DesktopMobileFilePicker::pickFile(QStringList extensions) {
  // One group of the custom types; the dialog's own failures come back as no files.
  const QList<ui_widgets::ChosenFile> files =
      co_await ui_widgets::DesktopFileDialog::openFiles(typeGroupOf(extensions));
  if (files.isEmpty() || files.first().path.isEmpty()) {
    co_return std::nullopt;
  }
  co_return files.first().path;
}

QCoro::Task<std::optional<QList<MobilePickedFile>>> DesktopMobileFilePicker::pickFiles(QStringList extensions,
                                                                                       qint64 maxBytes) {
  const QList<ui_widgets::ChosenFile> chosen =
      co_await ui_widgets::DesktopFileDialog::openFiles(typeGroupOf(extensions));
  if (chosen.isEmpty()) {
    co_return std::nullopt;
  }
  QList<MobilePickedFile> files;
  for (const ui_widgets::ChosenFile &file : chosen) {
    // An unreadable or oversized file comes without bytes; the caller drops it.
    files.append({file.name, file.path, file.readBytes(maxBytes).value_or(QByteArray())});
  }
  co_return files;
}

QCoro::Task<std::optional<QString>> DesktopMobileFilePicker::saveFile(QString, QString suggestedName,
                                                                      QStringList extensions) {
  co_return co_await ui_widgets::DesktopFileDialog::getSaveLocation(suggestedName, typeGroupOf(extensions));
}

QCoro::Task<bool> DesktopMobileFilePicker::confirmReplace(QString path) {
  // The save dialog asked about the name without the extension: the file the name
  // became is asked about here, never replaced unasked.
  co_return co_await phoneNotices().confirm(replaceQuestionFor(path)) == MobileDialogResult::confirm;
}

void DesktopMobileFilePicker::installIfNone() {
  if (!MobileFilePicker::current()) {
    MobileFilePicker::setCurrent(std::make_shared<DesktopMobileFilePicker>());
  }
}
