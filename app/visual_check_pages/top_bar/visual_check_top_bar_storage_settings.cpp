// The bar's image and log storage settings: the dialog, its folder pickers, Confirm &
// Enable, and the menu's "failed images only" switch.
#include "core/clock.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "shell/lower_dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "visual_check_pages/storage_settings_dialog.h"
#include "visual_check_pages/visual_check_top_bar_state.h"

#include <qcoro/qcorosignal.h>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace visual_check {

namespace {

// How long the "failed images only" notice shows its loading state before its outcome.
constexpr qint64 kOnlyFetchNoticeMs = 100;

void showStorageSettingsTip(const QString &key) {
  shell::ShowDialogTips(shell::Tips::customTips(QStringLiteral("0x001"), false, i18n::tr(key)),
                        QStringLiteral("tips"))
      .show();
}

// The test's picker or the desktop's folder dialog (a plain call: no temporary task is
// awaited inside a conditional).
QCoro::Task<std::optional<QString>> pickDirectory(
    const std::function<QCoro::Task<std::optional<QString>>()> &picker) {
  if (picker)
    return picker();
  return ui_widgets::DesktopFileDialog::getDirectoryPath();
}

bool folderExists(const QString &path) {
  return !path.isEmpty() && QFileInfo(path).isDir();
}

}  // namespace

QCoro::Task<> TopbarState::_showImageStorageSettingsDialog() {
  QWidget *window = host ? host->window() : nullptr;
  // Without a host widget there is no window to lay the dialog over, so nothing opens.
  if (!window)
    co_return;
  const QPointer<TopbarState> self(this);
  auto *dialog = new StorageSettingsDialog(window, *this);
  // Remembered so that the switches and the path pickers can reach the open dialog to rebuild its
  // rows or close it.
  openDialog = dialog;
  // A separate weak pointer to this very dialog. If another one has been opened by the time this
  // one closes, openDialog differs and must not be cleared.
  const QPointer<QWidget> shown(dialog);
  co_await qCoro(dialog, &SettingsOverlay::closed);
  if (self && openDialog == shown)
    openDialog = nullptr;
}

QCoro::Task<> TopbarState::_toggleImageStorageFromDialog() {
  const QPointer<TopbarState> self(this);
  _imageStorageEnabled = !_imageStorageEnabled;
  // The notice about a missing folder belongs to the previous setting, so turning the switch makes
  // it obsolete.
  _missingFolderNotice.clear();
  if (auto *dialog = qobject_cast<StorageSettingsDialog *>(openDialog.data()))
    dialog->rebuildRows();
  if (mounted) {
    emit changed();
    co_await _saveLocalSettings();
  }
}

// Switch 0 is "save failed images only", 1 is "save OCR images", and any other number is log
// storage. The sync below carries switches 1 and 2 to the controller; switch 0 is just saved.
void TopbarState::_toggleStorageSwitch(int which) {
  if (which == 0)
    _onlySaveErrorImages = !_onlySaveErrorImages;
  else if (which == 1)
    _saveOcrImages = !_saveOcrImages;
  else
    _logStorageEnabled = !_logStorageEnabled;
  if (auto *dialog = qobject_cast<StorageSettingsDialog *>(openDialog.data()))
    dialog->rebuildRows();
  _syncSettingsToController();
  _saveLocalSettings();  // not awaited; it logs its own failures
}

// Closes the settings dialog, lets the operator pick, then opens a new dialog that shows the
// resulting path. It reopens after a cancelled or rejected choice as well, so the operator ends up
// back in the settings.
QCoro::Task<> TopbarState::_changePathFromDialog(bool logFolder) {
  const QPointer<TopbarState> self(this);
  if (auto *dialog = qobject_cast<SettingsOverlay *>(openDialog.data()))
    dialog->closeOverlay();
  if (logFolder)
    co_await _selectLogStoragePath();
  else
    co_await _selectImageStoragePath();
  if (self)
    co_await _showImageStorageSettingsDialog();
}

QCoro::Task<> TopbarState::_selectImageStoragePath() {
  co_await _selectStorageFolder(&TopbarState::_imageStoragePath, false, QStringLiteral("选择路径失败: "));
}

QCoro::Task<> TopbarState::_selectLogStoragePath() {
  co_await _selectStorageFolder(&TopbarState::_logStoragePath, true, QStringLiteral("选择日志路径失败: "));
}

// Shared by both folders: the member pointer says which field to set, and toController marks the
// log folder, the one the controller also keeps. The failure text is taken by value so that the
// coroutine owns it across its waits.
QCoro::Task<> TopbarState::_selectStorageFolder(QString TopbarState::*path, bool toController,
                                                QString failureLine) {
  const QPointer<TopbarState> self(this);
  try {
    const std::optional<QString> folder = co_await pickDirectory(directoryPicker);
    // No value means the operator cancelled, which changes nothing and shows no tip.
    if (!self || !folder)
      co_return;
    // Checked before the field is touched, so an invalid choice leaves the former path in force.
    if (!folderExists(*folder)) {
      showStorageSettingsTip(QStringLiteral("visualCheckPathInvalid"));
      co_return;
    }
    this->*path = *folder;
    // The missing folder notice concerns image storage, so choosing a log folder leaves it alone.
    if (!toController)
      _missingFolderNotice.clear();
    emit changed();
    // The controller gets the new log path before the save starts, so it need not wait for the
    // store.
    if (toController)
      _syncSettingsToController();
    co_await _saveLocalSettings();
  } catch (const std::exception &e) {
    sdk_func::info(failureLine + QString::fromUtf8(e.what()));
    showStorageSettingsTip(QStringLiteral("visualCheckSelectPathFailed"));
  }
}

QCoro::Task<> TopbarState::_confirmImageStorage() {
  // The proposed folder (a fresh home has no downloads folder yet) is made on the
  // operator's confirm; a picked folder may have gone since it was picked, and is not
  // made again behind the operator's back.
  if (!folderExists(_imageStoragePath) && !_imageStoragePath.isEmpty() &&
      QDir::cleanPath(_imageStoragePath) == QDir::cleanPath(proposedImageStorageFolder())) {
    // mkpath creates missing parents too. Both paths were cleaned first, so "/a/b/" and "/a/b"
    // count as the same folder. A failure needs no branch here, because the next check finds the
    // folder still missing.
    if (QDir().mkpath(_imageStoragePath))
      sdk_func::info(QStringLiteral("已创建图片存储目录: ") + _imageStoragePath);
  }
  // Checked afresh, since the folder may just have been made.
  if (folderExists(_imageStoragePath)) {
    if (auto *dialog = qobject_cast<SettingsOverlay *>(openDialog.data()))
      dialog->closeOverlay();
    co_await _enableImageStorage();
  } else if (openDialog) {
    // The dialog stays open under the tip, so another folder can be picked right away.
    showStorageSettingsTip(QStringLiteral("visualCheckCurrentStoragePathInvalid"));
  }
}

QCoro::Task<> TopbarState::_enableImageStorage() {
  if (!mounted)
    co_return;
  const QPointer<TopbarState> self(this);
  auto notice =
      std::make_shared<shell::LowerDialogTips>(i18n::tr(QStringLiteral("visualCheckEnablingImageStorage")));
  notice->showLoading();
  bool ok = true;
  try {
    // Set before the save, which stores the switch as on because the caller has just made sure
    // that the folder exists.
    _imageStorageEnabled = true;
    _missingFolderNotice.clear();
    emit changed();
    co_await _saveLocalSettings();
  } catch (const std::exception &e) {
    ok = false;
    sdk_func::info(QStringLiteral("开启图片存储功能失败: ") + QString::fromUtf8(e.what()));
  }
  notice->message = i18n::tr(ok ? QStringLiteral("visualCheckImageStorageEnabled")
                                : QStringLiteral("visualCheckImageStorageEnableFailed"));
  // The log line goes through a member and needs the bar; the notice belongs to this coroutine and
  // finishes without it.
  if (ok && self)
    _debug(QStringLiteral("图片存储功能已开启"));
  co_await notice->operationDone(ok);
}

QCoro::Task<> TopbarState::_toggleOnlyFetchErrorImages() {
  const QPointer<TopbarState> self(this);
  _onlyFetchErrorImages = !_onlyFetchErrorImages;
  emit changed();
  // Here the save comes first and the controller is updated after it, so the bar has to be checked
  // in between.
  co_await _saveLocalSettings();
  if (!self)
    co_return;
  _syncSettingsToController();
  if (!mounted)
    co_return;
  const QString text =
      i18n::tr(_onlyFetchErrorImages ? QStringLiteral("visualCheckFailedImagesOnlyEnabled")
                                     : QStringLiteral("visualCheckFailedImagesOnlyDisabled"));
  auto notice = std::make_shared<shell::LowerDialogTips>(text);
  notice->showLoading();
  // The switch itself takes no noticeable time; the short delay lets the loading state be seen
  // before the notice turns to done.
  co_await core::clock().delay(kOnlyFetchNoticeMs);
  notice->message = text;
  co_await notice->operationDone(true);
}

}  // namespace visual_check
