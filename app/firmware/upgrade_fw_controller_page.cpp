// The controller operations that only the firmware window's page uses: selection,
// hover and cancel of the download, the loading cover, the folder list and opening
// the firmware folder.
#include "firmware/upgrade_fw_controller.h"

#include "core/sdk_log.h"
#include "firmware/upgrade_firmware.h"
#include "printers/printer_page_hooks.h"

#include <QProcess>

void UpgradeFWController::updateSelect(int index) {
  selectIndex = index;
  hasSelection = index != -1;
  update();
}

void UpgradeFWController::updateSelectAll(bool flag) {
  isSelectAll = flag;
  update();
}

void UpgradeFWController::initPrintersListBtns(bool flag) {
  updatePrintersListBtns(QList<bool>(updatablePrinters.size(), flag));
}

void UpgradeFWController::updatePrintersListBtns(const QList<bool> &list) {
  printersListBtns = list;
  update();
}

void UpgradeFWController::updateOnHover(bool flag) {
  isHover = flag;
  update();
}

void UpgradeFWController::updateShowProgress(bool flag) {
  showProgress = flag;
  update();
}

void UpgradeFWController::updateButtonName(const QString &text) {
  buttonName = text;
  update();
}

void UpgradeFWController::updateProgressValue(double value) {
  downloadProgress = value;
  update();
}

void UpgradeFWController::updateIscancelDownload() {
  isCancelDownload = false;
  update();
}

void UpgradeFWController::cancelDownload() {
  isCancelDownload = true;
  update();
}

void UpgradeFWController::showLoadingOverlayMessage(bool show, const QString &message) {
  if (!show) {
    return;
  }
  if (loadingDialog) {
    std::exchange(loadingDialog, {})();
  }
  loadingDialog = printer_hooks::showLoadingCover(message, false);
  isLoadingShown = true;
}

void UpgradeFWController::updateBtns(int index) {
  if (fwPathEntries.size() <= 1) {
    return;
  }
  applyFwPathEntries(firmware_path_entries::selectFirmwarePath(fwPathEntries, index));
  _persistFwPathEntries(fwPathEntries);
  UpgradeFirmware(*this).getLocalFW(fwPath);
  update();
}

void UpgradeFWController::updateDataRemover(int index) {
  applyFwPathEntries(firmware_path_entries::removeFirmwarePath(fwPathEntries, index));
  _persistFwPathEntries(fwPathEntries);
  UpgradeFirmware(*this).getLocalFW(fwPath);
  update();
}

void UpgradeFWController::openFirmwareDirectory() {
  const QString folder = ensureDefaultFwPath();
  if (folder.isEmpty()) {
    return;
  }
  bool opened = false;
  try {
    opened = launchFolderUrl && launchFolderUrl(QUrl::fromLocalFile(folder));
    if (!opened) {
      sdk_func::printConsole(QStringLiteral("打开固件目录失败(launchUrl): ") + folder);
    }
  } catch (...) {
    sdk_func::printConsole(QStringLiteral("打开固件目录失败(launchUrl): ") +
                           upgradeFWController::currentErrorText());
  }
  if (opened) {
    return;
  }
  // The desktop's own opener of folders.
  QString error;
  const auto start = startFolderProgram
                         ? startFolderProgram
                         : [](const QString &program, const QStringList &arguments, QString *why) {
                             const bool ok = QProcess::startDetached(program, arguments);
                             if (!ok && why) {
                               *why = QStringLiteral("cannot start ") + program;
                             }
                             return ok;
                           };
  if (!start(QStringLiteral("xdg-open"), {folder}, &error)) {
    sdk_func::printConsole(QStringLiteral("打开固件目录失败(Process): ") + error);
  }
}
