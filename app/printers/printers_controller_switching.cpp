// The operations of PrintersController that change which printer the application
// talks to: switching, removing, and clearing a stale connection display.
#include "printers/printers_controller.h"

#include <nlohmann/json.hpp>
#include "core/sdk_log.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "printers/connection_status_holder.h"
#include "printers/printer_link.h"
#include "printers/printer_page_hooks.h"

namespace {

void setLabelIdentity(const PrinterEntry &entry) {
  globals::label.name = entry.text("name");
  globals::label.model = entry.text("model");
}

// Whether the two entries are reached the same way: two printers may answer with one
// serial, and a row is current only when the link goes to the address it shows.
bool sameAddress(const PrinterEntry &a, const PrinterEntry &b) {
  const std::optional<int> type = a.integer("connectType");
  if (type != b.integer("connectType")) {
    return false;
  }
  if (type == 1) {
    return a.text("IP") == b.text("IP");
  }
  if (type == 0) {
    return a.integer("usbport").value_or(0) == b.integer("usbport").value_or(0);
  }
  return true;
}

}  // namespace

QCoro::Task<bool> PrintersController::setPrimary(int index, bool switchDisplay) {
  if (connectedPrinterList.isEmpty()) {
    co_return false;
  }
  const int result = co_await switchCurrentMainPrinter(index, false, switchDisplay);
  if (result == -1) {
    co_return false;
  }
  addPrimary2ConnectedList(index);
  co_return true;
}

QCoro::Task<int> PrintersController::switchCurrentMainPrinter(int index, bool batchReadBack,
                                                              bool switchDisplay) {
  if (index < 0 || index >= connectedPrinterList.size()) {
    sdk_func::info(
        QStringLiteral("[PrintersController] switchCurrentMainPrinter: no connected printer at index %1")
            .arg(index));
    co_return -1;
  }
  ConnectionStatusHolder *holder = ConnectionStatusHolder::find("switchCurrentMainPrinter");
  if (!holder) {
    co_return -1;
  }
  const PrinterEntry entry = connectedPrinterList[index];
  const PrinterEntry current = holder->currentConnectedPrinter();
  if (globals::isConnected && isSamePrinter(entry, current) && sameAddress(entry, current)) {
    co_return 0;
  }
  const std::optional<int> type = entry.integer("connectType");
  if (!entry.contains("connectType") || !type) {
    co_return -1;
  }
  globals::connectType = *type;
  if (*type == 1) {
    globals::currentIp = entry.text("IP");
  } else if (*type == 0) {
    globals::currentUsbPort = entry.integer("usbport").value_or(0);
  }
  globals::isOldPrinter = entry.isTrue("isOldPrinter");
  if (globals::isOldPrinter) {
    // An older printer has no protocol session: it is current as soon as it is chosen.
    globals::isConnected = true;
    holder->updateCurrentConnectedPrinter(entry);
    UpdateConnectInfo::Options options;
    options.connectOldPrinter = true;
    options.resetMenu = switchDisplay;
    co_await holder->updateConnectInfo(options);
    setLabelIdentity(entry);
    co_return batchReadBack ? -2 : 0;
  }
  const bool usb = *type == 0;
  if (usb) {
    holder->pollSuspended = true;
  }
  try {
    if (usb) {
      co_await holder->drainInFlightStatusPoll();
    }
    const bool connected = co_await printerLink().connectPrinterSdkPack();
    globals::isConnected = connected;
    if (!connected) {
      holder->pollSuspended = false;
      co_return -1;
    }
    if (usb) {
      holder->getStatus();
    }
    holder->updateCurrentConnectedPrinter(entry);
    UpdateConnectInfo::Options options;
    options.resetMenu = switchDisplay;
    co_await holder->updateConnectInfo(options);
    setLabelIdentity(entry);
    bool readOk = true;
    if (batchReadBack) {
      readOk = co_await printer_hooks::readBackForBatchSend();
    } else {
      co_await printer_hooks::retrieveFromPrinter();
    }
    co_await printer_hooks::getSigDBData();
    co_await printer_hooks::updateMaintenanceData();
    if (switchDisplay) {
      if (globals::mainMenuIndex == 2) {
        printer_hooks::refreshScriptFiles();
      } else if (globals::mainMenuIndex == 1) {
        printer_hooks::refreshFileCategory();
      }
    }
    holder->pollSuspended = false;
    co_return readOk ? 0 : -2;
  } catch (...) {
    holder->pollSuspended = false;
    throw;
  }
}

QCoro::Task<> PrintersController::deletePrinter(int index, bool mainPage) {
  const auto length = connectedPrinterList.size();
  if (index < 0 || index >= length) {
    sdk_func::printConsole(
        QStringLiteral("deletePrinter: 索引超出范围，index=%1, length=%2").arg(index).arg(length));
    co_return;
  }
  const PrinterEntry entry = connectedPrinterList[index];
  const QString name = entry.text("name");
  const QString uid = entry.text("uid");
  const QString ip = entry.text("IP");
  if (entry.integer("connectType") != 0) {
    globals::noteIntentionalDisconnect(ip);
  }
  sdk_func::printConsole(QStringLiteral("deletePrinter: 开始删除打印机 - name=") + name +
                         QStringLiteral(", uid=") + uid + QStringLiteral(", IP=") + ip +
                         QStringLiteral(", index=") + QString::number(index));
  sdk_func::printConsole(QStringLiteral("deletePrinter: 当前主打印机 - name=") + globals::label.name);

  ConnectionStatusHolder *holder = ConnectionStatusHolder::find("deletePrinter");
  const QString currentUid = holder ? holder->currentConnectedPrinter().text("uid").toUpper() : QString();
  const bool isMain =
      (!currentUid.isEmpty() && uid.toUpper() == currentUid) || name == globals::label.name || mainPage;
  if (isMain) {
    if (entry.isTrue("isOldPrinter")) {
      sdk_func::printConsole(QStringLiteral("deletePrinter: 删除的是老机器主打印机，跳过 closeSdkPack"));
    } else {
      sdk_func::printConsole(QStringLiteral("deletePrinter: 删除的是主打印机，关闭SDK连接"));
      try {
        co_await printerLink().closeSdkPack();
      } catch (const std::exception &error) {
        sdk_func::printConsole(QStringLiteral("deletePrinter: 关闭SDK连接失败: ") +
                               QString::fromUtf8(error.what()));
        printer_hooks::showTip(QStringLiteral("0x004"), QStringLiteral("deleteFail"));
      }
    }
  }
  // Every entry of the same printer goes; an entry without uid goes alone.
  connectedPrinterList.removeIf([&entry](const PrinterEntry &known) { return isSamePrinter(known, entry); });
  sdk_func::printConsole(QStringLiteral("deletePrinter: 删除前列表长度=%1, 删除后列表长度=%2")
                             .arg(length)
                             .arg(connectedPrinterList.size()));
  if (connectedPrinterList.size() == length) {
    sdk_func::printConsole(QStringLiteral("deletePrinter: 警告！未找到要删除的打印机，uid=") + uid);
  }
  globals::deleteConnectPrinterInfo();
  if (!connectedPrinterList.isEmpty()) {
    printer_hooks::runDetached(
        [](PrintersController *self) -> QCoro::Task<> { co_await self->setPrimary(0); }(this),
        QStringLiteral("PrintersController.deletePrinter"));
  } else {
    globals::isConnected = false;
    globals::isOldPrinter = false;
  }
  if (holder) {
    printer_hooks::runDetached(holder->updateConnectInfo(),
                               QStringLiteral("PrintersController.deletePrinter"));
  }
  notify();
}

QCoro::Task<> PrintersController::repairConnectionDisplayState() {
  if (globals::isConnected) {
    co_return;
  }
  ConnectionStatusHolder *holder = ConnectionStatusHolder::find("repairConnectionDisplayState");
  const bool holderClean = !holder || holder->currentConnectedPrinter().isEmpty();
  if (connectedPrinterList.isEmpty() && holderClean && globals::currentMobilePrinter.empty() &&
      globals::allInfo.empty() && !globals::isOldPrinter) {
    co_return;
  }
  sdk_func::info(
      QStringLiteral("[ConnectionStateRepair] actual disconnected, clear stale desktop connection state. "
                     "reason=open printer popup"));
  connectedPrinterList.clear();
  primaryIndex = 0;
  globals::setCurrentMobilePrinter(nlohmann::ordered_json::object());
  globals::allInfo = nlohmann::ordered_json::object();
  globals::isOldPrinter = false;
  if (holder) {
    co_await holder->updateConnectInfo();
  }
  notify();
}
