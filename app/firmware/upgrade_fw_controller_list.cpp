// The firmware window's printer list: where printers come from, how one printer is
// recognised across USB, the network and the printers page, and the grouping.
#include "firmware/upgrade_fw_controller.h"

#include "command/discovery.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "firmware/firmware_search_retry.h"
#include "firmware/printer_platform.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "transport/qvmessage_library_calls.h"

#include <algorithm>

namespace {

constexpr auto kPlaceholderUid = "123456789";

QString fwListAddressLine(const QString &address, int usbport) {
  const QString port = QString::number(usbport).rightJustified(3, QLatin1Char('0'));
  if (address.contains(QLatin1String("nothing"))) {
    return QStringLiteral("USB : ") + port;
  }
  QString line = QStringLiteral("IP : ") + address + QLatin1Char(' ');
  if (usbport != 0) {
    line += QStringLiteral("; USB : ") + port;
  }
  return line;
}

bool fwListUsable(const QString &text) {
  return !text.trimmed().isEmpty() && text != QLatin1String("nothing");
}

QString fwListEntryText(const PrinterEntry &entry, const char *key, const QString &fallback) {
  return entry.contains(key) && !entry.value(key).is_null() ? entry.text(key) : fallback;
}

PrintersController *fwListPrintersPage() {
  return core::ServiceLocator::instance().tryFind<PrintersController>(QStringLiteral("pc"));
}

}  // namespace

std::optional<QString> UpgradeFWController::stableUidKey(const QString &uid) {
  const QString key = uid.trimmed().toUpper();
  if (key.isEmpty() || key == QLatin1String("NOTHING") || key == QLatin1String(kPlaceholderUid)) {
    return std::nullopt;
  }
  return key;
}

int UpgradeFWController::checkSamePrinter(const Printer &printer) const {
  for (int i = 0; i < printersList.size(); ++i) {
    const FirmwarePrinterRow &row = *printersList[i];
    if (printer.uid == QLatin1String(kPlaceholderUid)
            ? row.IP == printer.IP
            : row.uid.compare(printer.uid, Qt::CaseInsensitive) == 0) {
      return i;
    }
  }
  return -1;
}

bool UpgradeFWController::checkSamePrinterSort(const QList<PrinterRowRef> &group, const PrinterRowRef &row) {
  for (const PrinterRowRef &other : group) {
    if (row->uid == QLatin1String(kPlaceholderUid) ? other->IP == row->IP
                                                   : other->uid.compare(row->uid, Qt::CaseInsensitive) == 0) {
      return true;
    }
  }
  return false;
}

int UpgradeFWController::indexOfPrinterByUid(const QString &uid) const {
  if (uid.isEmpty()) {
    return -1;
  }
  for (int i = 0; i < printersList.size(); ++i) {
    if (printersList[i]->uid.compare(uid, Qt::CaseInsensitive) == 0) {
      return i;
    }
  }
  return -1;
}

int UpgradeFWController::indexOfPrinter(const QString &ip) const {
  for (int i = 0; i < printersList.size(); ++i) {
    if (printersList[i]->IP == ip) {
      return i;
    }
  }
  return -1;
}

int UpgradeFWController::indexOfPrinter_usb(int usbPort) const {
  for (int i = 0; i < printersList.size(); ++i) {
    if (printersList[i]->usbport == usbPort) {
      return i;
    }
  }
  return -1;
}

int UpgradeFWController::_anchorIndex(const QString &uid, const std::optional<QString> &host,
                                      const std::optional<int> &usbPort) const {
  if (stableUidKey(uid)) {
    const int byUid = indexOfPrinterByUid(uid);
    if (byUid >= 0) {
      return byUid;
    }
  }
  if (host && !host->isEmpty() && *host != QLatin1String("nothing")) {
    return indexOfPrinter(*host);
  }
  return usbPort ? indexOfPrinter_usb(*usbPort) : -1;
}

QString UpgradeFWController::_uidAt(int index) const {
  const PrinterRowRef row = rowAt(index);
  return row ? row->uid : QString();
}

void UpgradeFWController::initListData2() {
  for (QList<PrinterRowRef> *group :
       {&updatablePrinters, &checkFailedPrinters, &upToDatePrinters, &upgradingPrinters, &noPackagePrinters,
        &unsupportedPrinters, &rebootingPrinters, &pendingPrinters}) {
    group->clear();
  }
  for (QList<bool> *flags : {&printersListBtns, &checkFailedBtns, &upToDateBtns, &upgradingBtns,
                             &noPackageBtns, &unsupportedBtns, &rebootingBtns, &pendingBtns}) {
    flags->clear();
  }
}

void UpgradeFWController::sortPrinters() {
  initListData2();
  const QList<PrinterRowRef> rows = printersList;
  for (const PrinterRowRef &row : rows) {
    QList<PrinterRowRef> *group = &pendingPrinters;
    switch (row->upgradeStatus.value_or(upgrade_status::kPending)) {
      case upgrade_status::kUpdatable:
        group = &updatablePrinters;
        break;
      case upgrade_status::kUpToDate:
        group = &upToDatePrinters;
        break;
      case upgrade_status::kUpgrading:
        group = &upgradingPrinters;
        break;
      case upgrade_status::kRebooting:
        group = &rebootingPrinters;
        break;
      case upgrade_status::kFailed:
        group = &checkFailedPrinters;
        break;
      case upgrade_status::kNoPackage:
        group = &noPackagePrinters;
        break;
      case upgrade_status::kUnsupported:
        group = &unsupportedPrinters;
        break;
      default:
        break;
    }
    if (!checkSamePrinterSort(*group, row)) {
      group->append(row);
    }
  }
  // Every regroup clears every tick.
  printersListBtns = QList<bool>(updatablePrinters.size(), false);
  checkFailedBtns = QList<bool>(checkFailedPrinters.size(), false);
  upToDateBtns = QList<bool>(upToDatePrinters.size(), false);
  upgradingBtns = QList<bool>(upgradingPrinters.size(), false);
  noPackageBtns = QList<bool>(noPackagePrinters.size(), false);
  unsupportedBtns = QList<bool>(unsupportedPrinters.size(), false);
  rebootingBtns = QList<bool>(rebootingPrinters.size(), false);
  pendingBtns = QList<bool>(pendingPrinters.size(), false);
  update();
}

void UpgradeFWController::initListData() {
  printersList.removeIf([](const PrinterRowRef &row) {
    const int status = row->upgradeStatus.value_or(upgrade_status::kPending);
    return status != upgrade_status::kUpgrading && status != upgrade_status::kRebooting;
  });
  sortPrinters();
}

void UpgradeFWController::checkPrinterOnline() {
  for (qsizetype i = 0; i < printersList.size();) {
    const PrinterRowRef &row = printersList[i];
    const bool seen = std::any_of(newPrinters.cbegin(), newPrinters.cend(), [&](const Printer &p) {
      return p.uid.compare(row->uid, Qt::CaseInsensitive) == 0;
    });
    if (!seen && row->upgradeStatus != upgrade_status::kUpgrading) {
      printersList.removeAt(i);  // the next row moved into this place
      continue;
    }
    ++i;
  }
  update();
}

void UpgradeFWController::updateNewPrinters(const QList<Printer> &printers) {
  newPrinters = printers;
  if (printers.isEmpty()) {
    loggedFilterKeys.clear();
    filterReasons.clear();
  }
  update();
}

void UpgradeFWController::updateLoading(bool flag) {
  isLoading = flag;
  update();
}

int UpgradeFWController::selectedNum() {
  selectedCount = static_cast<int>(std::count(printersListBtns.cbegin(), printersListBtns.cend(), true));
  update();
  return selectedCount;
}

void UpgradeFWController::updateSelected() {
  selectedCount = 0;
  update();
}

void UpgradeFWController::_setSearchNotice(const QString &text) {
  if (searchNotice != text) {
    searchNotice = text;
    update();
  }
}

void UpgradeFWController::addNewPrintersList(const QList<Printer> &printers) {
  for (const Printer &p : printers) {
    if (!newPrinters.contains(p)) {
      newPrinters.append(p);
    }
  }
  update();
}

void UpgradeFWController::addPrintersList(const QList<Printer> &printers) {
  if (printers.isEmpty()) {
    update();
    return;
  }
  addNewPrintersList(printers);
  for (const Printer &p : std::as_const(newPrinters)) {
    QString address = p.IP;
    if (p.IP != QLatin1String("nothing") && p.IP.trimmed().isEmpty()) {
      address = fwListUsable(p.wifiIP) ? p.wifiIP : p.name + QStringLiteral(".local");
      sdk_func::printConsole(QStringLiteral("printer ") + p.name + QStringLiteral(" connect address: ") +
                             address);
    }
    const QString line = fwListAddressLine(address, p.usbport);
    const int i = checkSamePrinter(p);
    if (i == -1) {
      auto row = std::make_shared<FirmwarePrinterRow>();
      row->name = p.name;
      row->message = line;
      row->IP = address;
      row->uid = p.uid;
      row->status = p.status;
      row->usbport = p.usbport;
      row->model = p.model;
      row->driverName = p.driverName;
      row->icon = PrintersController::modelPic(p.model);
      row->upgradeStatus = p.upgradeStatus;
      printersList.append(row);
      for (const PrinterRowRef &other : std::as_const(printersList)) {
        if (other->uid != p.uid) {
          continue;
        }
        if (p.usbport != 0) {
          other->usbport = p.usbport;
        }
        if (p.IP != QLatin1String("nothing")) {
          other->name = p.name;
        }
      }
      continue;
    }
    FirmwarePrinterRow &row = *printersList[i];
    if (fwListUsable(p.model)) {
      row.model = p.model;
    }
    if (fwListUsable(p.driverName)) {
      row.driverName = p.driverName;
    }
    if (p.usbport != 0 && row.usbport == 0) {
      row.usbport = p.usbport;
    }
    // The line names the route the upgrade takes: a row that has a USB port is upgraded
    // over it, whichever source was merged last.
    row.message = p.usbport == 0 && row.usbport != 0 && !address.contains(QLatin1String("nothing"))
                      ? fwListAddressLine(address, row.usbport)
                      : line;
  }
  update();
}

void UpgradeFWController::addPrinterToList(const QList<Printer> &printers) {
  addPrinterToList(printers, FirmwareListSource::network);
}

void UpgradeFWController::addPrinterToList(const QList<Printer> &printers, FirmwareListSource source) {
  addPrintersList(filterLegacyPrintersForFirmware(printers, source));
  isSelectAll = false;
  update();
}

void UpgradeFWController::addConnectedPrinterListInfo() {
  QList<Printer> printers;
  if (PrintersController *page = fwListPrintersPage()) {
    for (const PrinterEntry &entry : std::as_const(page->connectedPrinterList)) {
      const std::optional<QString> model = upgradeFWController::printerModelField(entry.value("model"));
      const std::optional<QString> driverName =
          upgradeFWController::printerModelField(entry.value("driverName"));
      const QString uid = entry.text("uid");
      if (printer_upgrade_eligibility::isLegacyPrinterForFirmware(driverName, entry.isTrue("isOldPrinter"),
                                                                  model)) {
        filterReasons.insert(QStringLiteral("legacy"));
        logLegacyPrinterFiltered(driverName, model, FirmwareListSource::connectedList, uid);
        continue;
      }
      const std::optional<QString> hardwareVersion = printer_platform::hardwareVersionField(entry.json());
      if (printer_platform::platformFromHardwareVersion(hardwareVersion) == PrinterPlatform::nonQv) {
        filterReasons.insert(QStringLiteral("nonQvPlatform"));
        rememberNonQvPrinter(uid, hardwareVersion);
        logLegacyPrinterFiltered(driverName, model, FirmwareListSource::connectedList, uid,
                                 QStringLiteral("nonQvPlatform"), hardwareVersion);
        continue;
      }
      Printer p;
      p.name = fwListEntryText(entry, "name", p.name);
      p.uid = fwListEntryText(entry, "uid", p.uid);
      p.status = entry.integer("status").value_or(p.status);
      p.model = fwListEntryText(entry, "model", p.model);
      p.upgradeStatus = entry.integer("upgradeStatus").value_or(p.upgradeStatus);
      p.IP = fwListEntryText(entry, "IP", p.IP);
      p.usbport = entry.integer("usbport").value_or(p.usbport);
      p.wifiIP = fwListEntryText(entry, "wifiIP", p.wifiIP);
      printers << p;
    }
  }
  addPrinterToList(printers, FirmwareListSource::connectedList);
  update();
}

QCoro::Task<bool> UpgradeFWController::searchPrinter_upgrade(int kind) {
  if (kind != 0) {
    co_return true;
  }
  usbPrinters.clear();
  QString text;
  try {
    text = transport_func::getAllUsbPrinter();
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("firmware list: usb enumeration failed: ") + QString::fromUtf8(e.what()));
    co_return true;
  }
  for (const QString &entry : text.split(QLatin1Char(';'))) {
    if (entry.isEmpty()) {
      continue;
    }
    const QStringList parts = entry.split(QLatin1Char(':'));
    if (parts.size() < 3) {
      continue;  // not of the library's form; the refresh goes on
    }
    Printer p;
    const QString &modelText = parts[0];
    if (modelText == QLatin1String("UnknownPrinter")) {
      p.name = modelText;
      p.model = modelText;
    } else {
      p.name = modelText;
      p.driverName = modelText;
      p.model = QString(modelText).remove(QStringLiteral("ZANTOR "));
    }
    p.uid = parts.mid(2).join(QLatin1Char(':'));
    bool ok = false;
    p.usbport = parts[1].mid(3, 3).toInt(&ok);
    if (!ok) {
      continue;
    }
    if (std::any_of(usbPrinters.cbegin(), usbPrinters.cend(),
                    [&](const Printer &other) { return other.usbport == p.usbport; })) {
      continue;
    }
    usbPrinters.append(p);
    addPrintersList(filterLegacyPrintersForFirmware(usbPrinters, FirmwareListSource::usbWindows));
    isSelectAll = false;
    update();
  }
  co_return true;
}

QCoro::Task<> UpgradeFWController::searchPrinterDelay(int kind) {
  if (kind == 0) {
    co_await searchPrinter_upgrade(0);
    co_return;
  }
  if (kind != 1) {
    co_return;
  }
  QPointer<UpgradeFWController> self(this);
  // The callbacks are named objects and the search a named task: this compiler
  // destroys the temporaries of a co_await expression twice, and closures made
  // there released their QPointer guard twice, freeing it under its other holders.
  std::function<QCoro::Task<bool>()> attempt = [self]() -> QCoro::Task<bool> {
    const bool started = co_await sdk_func::searchPrinter(1, self.data());
    co_return started;
  };
  std::function<void(int, int)> onRetry = [self](int n, int max) {
    sdk_func::info(QStringLiteral("searchPrinter 被占用，%1ms 后重试 %2/%3")
                       .arg(firmware_search_retry::kRetryDelayMs)
                       .arg(n)
                       .arg(max));
    if (self) {
      self->_setSearchNotice(tr_(QStringLiteral("fwSearchBusy")));
    }
  };
  std::function<void(std::exception_ptr)> onError = [](std::exception_ptr error) {
    QString text;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception &e) {
      text = QString::fromUtf8(e.what());
    } catch (...) {
      text = QStringLiteral("unknown error");
    }
    sdk_func::error(QStringLiteral("固件页网络搜索失败"), text);
  };
  QCoro::Task<FirmwareSearchOutcome> search = firmware_search_retry::runFirmwareSearchWithRetry(
      std::move(attempt), std::move(onRetry), std::move(onError));
  const FirmwareSearchOutcome outcome = co_await std::move(search);
  if (!self) {
    co_return;
  }
  _setSearchNotice(QString());
  if (outcome == FirmwareSearchOutcome::ok) {
    co_return;
  }
  sdk_func::error(outcome == FirmwareSearchOutcome::busy
                      ? QStringLiteral("searchPrinter 互斥占用，固件页本轮未能搜索网络打印机")
                      : QStringLiteral("searchPrinter 抛异常，固件页本轮未能搜索网络打印机"));
  queueFwNotice(tr_(QStringLiteral("fwSearchBusyFailed")));
}

void UpgradeFWController::showLoadingOverlay(QObject *element, bool show) {
  if (!show || !element) {
    return;
  }
  if (loadingDialog) {
    loadingDialog();
  }
  loadingDialog = printer_hooks::showLoadingCover(tr_(QStringLiteral("DEF_LANG_CHECK_FOR_UPDATES")), false);
  isLoadingShown = true;
}

QCoro::Task<> UpgradeFWController::hideLoadingWindow(bool show) {
  if (!show) {
    co_return;
  }
  QPointer<UpgradeFWController> self(this);
  co_await core::clock().delay(200);
  if (!self || !isLoadingShown) {
    co_return;
  }
  isLoadingShown = false;
  if (loadingDialog) {
    std::exchange(loadingDialog, {})();
  }
  update();
}

void UpgradeFWController::noticeCustomDirReadOnlyOnce() {
  if (readOnlyNoticeDir == fwPath) {
    return;
  }
  readOnlyNoticeDir = fwPath;
  queueFwNotice(tr_(QStringLiteral("fwCustomDirReadOnly")));
}

QCoro::Task<> UpgradeFWController::updatePrinterList(QObject *element) {
  if (isUpgradeQueueRunning) {
    sdk_func::info(QStringLiteral("firmware upgrade queue running, refresh skipped"));
    co_return;
  }
  QPointer<QObject> mounted(element);
  QPointer<UpgradeFWController> self(this);
  updateNewPrinters({});
  initListData();
  addConnectedPrinterListInfo();
  updateLoading(true);
  co_await searchPrinterDelay(0);
  co_await core::clock().delay(200);
  if (!self) {
    co_return;
  }
  co_await searchPrinterDelay(1);
  co_await core::clock().delay(10000);
  if (!self) {
    co_return;
  }
  if (!printersList.isEmpty()) {
    selectedNum();
    checkPrinterOnline();
    updateLoading(false);
    updateSelected();
    co_await core::clock().delay(1000);
    if (!self) {
      co_return;
    }
    if (!printersList.isEmpty() && mounted) {
      co_await checkAndDownloadFirmware(mounted.data(), true);
      if (!self) {
        co_return;
      }
    }
  } else {
    updateLoading(false);
    updateSelected();
  }
  queueLegacyOnlyNoticeIfNeeded();
  showPendingFwNotice();
}
