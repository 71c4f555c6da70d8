/*
 * Runs, stops and uploads scripts through printer commands and passes the results to the console
 * controller and the open script page. The controller is held as a QPointer, because it may go
 * while the printer answers, and is checked before it is used after a wait. A successful run leads
 * on to writeRunPicture, whose file path then goes to both the controller and the page.
 */
#include "printer_files/qv_script_actions.h"

#include "printer_files/files_transfer_ui.h"
#include "printer_files/qv_script_class.h"

#include "command/cmd_files.h"
#include "command/cmd_scripts.h"
#include "command/cmd_scripts_console.h"
#include "command/connect_handshake.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "link/sdk_func.h"
#include "printers/printer_page_hooks.h"

#include <QPointer>
#include <QSaveFile>

namespace qv_script {

QString writeRunPicture(const QString &base64) {
  if (base64.isEmpty()) {
    return QString();
  }
  const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
  const QString target = globals::workingDirectory + kRunPictureName;
  QSaveFile out(target);
  // Text that decodes to nothing fails before the file is opened. QSaveFile replaces the target
  // only on commit, so a failed write leaves an earlier picture in place.
  if (bytes.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() ||
      !out.commit()) {
    sdk_func::warning(QStringLiteral("[qvscript] the run's picture could not be written: ") + target);
    return QString();
  }
  return target;
}

QCoro::Task<bool> execute(QvScriptController &console) {
  QPointer<QvScriptController> controller(&console);
  const QString path = controller->selectedFilePath();
  if (path.isEmpty()) {
    co_return false;
  }
  // The main-menu record keeps the script page's entry (a printer switch then lists
  // the printer's scripts again).
  controller->refresh();
  bool ran = false;
  // Source 2 is a script on the printer and source 1 a local one, as set by selectRow. Any other
  // value leaves ran false and ends in the failure tip.
  if (controller->fileSource() == 2) {
    auto running = sdk_func::QvscriptRunFile(path, controller.data());
    ran = co_await std::move(running);
  } else if (controller->fileSource() == 1) {
    auto updating = sdk_func::QvscriptUpdateFile(path);
    ran = co_await std::move(updating);
  }
  if (!controller) {
    co_return ran;
  }
  if (!ran) {
    printer_hooks::showTip(QStringLiteral("0x009"), QStringLiteral("runQVScriptFailed"));
    co_return false;
  }
  controller->updateSearch();
  const QString picture = writeRunPicture(sdk_func::label.previewImage);
  if (!picture.isEmpty()) {
    controller->setPreviewImagePath(picture);
    // The copied shared pointer keeps the page object alive while its callbacks run; there may
    // also be no page.
    if (std::shared_ptr<QvScriptClass> page = current()) {
      if (page->updateImg) {
        page->updateImg(picture);
      }
      if (page->stateChanges) {
        page->stateChanges();
      }
    }
  }
  co_return true;
}

QCoro::Task<> shutdown() {
  const std::function<void()> removeCover =
      printer_hooks::showLoadingCover(printer_hooks::translate(QStringLiteral("terminating")), true);
  auto closing = sdk_func::QvscriptClose();
  co_await std::move(closing);
  // The cover stays for the full pause after the close command has returned, whatever its result.
  co_await core::clock().delay(kStopCoverMs);
  if (removeCover) {
    removeCover();
  }
}

QCoro::Task<bool> uploadFile(QvScriptController &console) {
  QPointer<QvScriptController> controller(&console);
  if (!globals::isConnected) {
    printer_hooks::showTip(QStringLiteral("0x001"), QStringLiteral("connectFail"));
    co_return false;
  }
  std::shared_ptr<file_management::TransferPanel> panel =
      file_management::transferUi().panel(QStringLiteral("uploadSuccess"));
  panel->showLoading();
  bool sent = false;
  try {
    auto sending = sdk_func::fileUpload(3, controller ? controller->selectedFilePath() : QString());
    sent = co_await std::move(sending);
  } catch (const std::exception &e) {
    // An unreadable local file is a failed upload.
    sdk_func::warning(QStringLiteral("[qvscript] upload failed: ") + QString::fromUtf8(e.what()));
    sent = false;
  }
  // The pause comes before either outcome, not just after a success.
  co_await core::clock().delay(kUploadSettleMs);
  if (!sent) {
    printer_hooks::showTip(QStringLiteral("0x05"), QStringLiteral("uploadFail"));
    panel->finish(false);
    co_return false;
  }
  panel->finish(true);
  if (std::shared_ptr<QvScriptClass> page = current()) {
    // The new listing runs detached, so the upload's result does not wait for it.
    printer_hooks::runDetached(page->getPrinterFilePaths(), QStringLiteral("qvscript list"));
  }
  co_return true;
}

QCoro::Task<bool> getQVScriptVersion(QvScriptController &console) {
  QPointer<QvScriptController> controller(&console);
  if (!globals::isConnected) {
    co_return false;
  }
  auto checking = sdk_func::QvscriptCheck();
  const bool checked = co_await std::move(checking);
  if (!checked || !controller) {
    co_return false;
  }
  // The version is read from the shared label, so this has to follow a successful check.
  controller->updateVersion(sdk_func::label.qvScriptVersion);
  co_return true;
}

}  // namespace qv_script
