/*
 * Answers printer calls from values set by the test and writes each asked-for action into calls as
 * text, in order. Status reads and USB connects can also be parked at a Gate, which stores their
 * coroutine handle in _held until release resumes them. Calls are recorded before any waiting, so
 * a test sees an attempt that has not finished yet.
 */
#include "support/scripted_printer_link.h"

#include "link/globals.h"

void ScriptedPrinterLink::release() {
  // The handles are taken out first because a resumed coroutine may reach a Gate again. It then
  // lands in the emptied _held and waits for the next release instead of changing the list being
  // walked.
  auto held = std::move(_held);
  _held.clear();
  for (auto handle : held) {
    handle.resume();
  }
}

QCoro::Task<bool> ScriptedPrinterLink::connectPrinterSdkPack() {
  calls << QStringLiteral("connect:%1:%2:%3")
               .arg(globals::connectType)
               .arg(globals::connectType == 1 ? globals::currentIp : QString::number(globals::currentUsbPort))
               .arg(globals::isConnecting ? 1 : 0);
  // Runs before connectResult is read, so the hook can still change the answer.
  if (onConnect) {
    onConnect();
  }
  co_return connectResult;
}

QCoro::Task<bool> ScriptedPrinterLink::closeSdkPack() {
  calls << QStringLiteral("close");
  if (closeThrows) {
    // Thrown inside a coroutine, so it reaches the caller at its co_await.
    throw std::runtime_error("socket gone");
  }
  co_return true;
}

QCoro::Task<bool> ScriptedPrinterLink::connectPrinterUsb(int port) {
  calls << QStringLiteral("connectUsb:%1").arg(port);
  if (holdUsbConnect) {
    co_await Gate{&_held};
  }
  co_return usbConnectResult.value(port, true);
}

QCoro::Task<bool> ScriptedPrinterLink::getAllInfoUsb(int port) {
  calls << QStringLiteral("allInfoUsb:%1").arg(port);
  const bool ok = allInfoResult.value(port, true);
  // A failed read leaves allInfo_usb as it was. A successful one without scripted data stores an
  // empty object, not null.
  if (ok) {
    globals::allInfo_usb = allInfoByPort.value(port, nlohmann::ordered_json::object());
  }
  co_return ok;
}

QCoro::Task<int> ScriptedPrinterLink::getPrinterStatus(int port) {
  calls << QStringLiteral("status:%1").arg(port);
  // Counted when the read starts, but its code is taken after the gate, so a test can still set
  // the answer while the read is held.
  ++statusReads;
  if (holdStatus) {
    co_await Gate{&_held};
  }
  int code = 0;
  if (!statusCodes.empty()) {
    code = statusCodes.front();
    statusCodes.pop_front();
  }
  co_return code;
}

QCoro::Task<> ScriptedPrinterLink::searchUsbPrinters() {
  calls << QStringLiteral("search");
  // Without usbPresent the search leaves the earlier USB list in place.
  if (usbPresent) {
    globals::printerList_usb = usbPresent();
  }
  co_return;
}

QCoro::Task<> ScriptedPrinterLink::initDll() {
  calls << QStringLiteral("initDll");
  co_return;
}

QCoro::Task<int> ScriptedPrinterLink::getStatusFromInterrupt(int port) {
  calls << QStringLiteral("probe:%1").arg(port);
  co_return interruptStatus.value(port, 0);
}

QCoro::Task<bool> ScriptedPrinterLink::checkQvPrinterByUsbProbe(int port) {
  calls << QStringLiteral("framed:%1").arg(port);
  co_return framedPrinter.value(port, true);
}

QCoro::Task<bool> ScriptedPrinterLink::waitForSdkCommandOrConnectionIdle(QString label, int timeoutMs) {
  // Answers at once; the timeout is neither waited for nor recorded.
  calls << QStringLiteral("idle:") + label;
  co_return idleResult;
}

QCoro::Task<QString> ScriptedPrinterLink::updateStatus(int statusCode, QString ip) {
  // Kept apart from calls, so reports don't disturb comparisons of that list.
  statusReports.append({statusCode, ip});
  co_return QString();
}

QCoro::Task<bool> ScriptedPrinterLink::isDriverInstall(QString printerName, QString port) {
  calls << QStringLiteral("driverInstalled:") + printerName + QStringLiteral(":") + port;
  co_return driverInstalled.value(port, true);
}

QCoro::Task<bool> ScriptedPrinterLink::checkDriver(QString driverName) {
  calls << QStringLiteral("checkDriver:") + driverName;
  co_return driverKnown;
}

QCoro::Task<int> ScriptedPrinterLink::installWinDriver(QString printerName, QString driverName,
                                                       QString port) {
  calls << QStringLiteral("install:") + printerName + QStringLiteral(":") + driverName + QStringLiteral(":") +
               port;
  co_return 0;
}

int ScriptedPrinterLink::count(const QString &callPrefix) const {
  int n = 0;
  for (const QString &call : calls) {
    // Matches by prefix: "connect:" leaves out "connectUsb:" calls, while "connect" counts both.
    n += call.startsWith(callPrefix) ? 1 : 0;
  }
  return n;
}
