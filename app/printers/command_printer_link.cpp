#include "printers/command_printer_link.h"

#include "command/cmd_info.h"
#include "command/connect_handshake.h"
#include "command/discovery.h"
#include "command/send_and_await.h"
#include "command/usb_command.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "printers/connection_status_holder.h"
#include "printers/old_printers.h"
#include "printers/printers_controller.h"
#include "transport/driver_isolate_worker.h"
#include "transport/driver_morvath.h"
#include "transport/eth_sessions.h"
#include "transport/qvmessage_library_calls.h"
#include "transport/report_listener.h"
#include "transport/status_port.h"

#include <QTcpSocket>

namespace {

ReportListener *listener() {
  auto *found = core::ServiceLocator::instance().tryFind<ReportListener>();
  if (!found) {
    sdk_func::info(QStringLiteral("[printers] no ReportListener registered: the status is not reported"));
  }
  return found;
}

}  // namespace

QCoro::Task<bool> CommandPrinterLink::connectPrinterSdkPack() {
  const bool connected = co_await sdk_func::connectPrinterSdkPack();
  co_return connected;
}

QCoro::Task<bool> CommandPrinterLink::closeSdkPack() {
  const bool closed = co_await sdk_func::closeSdkPack();
  co_return closed;
}

QCoro::Task<bool> CommandPrinterLink::connectPrinterUsb(int port) {
  const bool connected = co_await sdk_func::connectPrinter_USB(port);
  co_return connected;
}

QCoro::Task<bool> CommandPrinterLink::getAllInfoUsb(int port) {
  const bool read = co_await sdk_func::getAllInfo_usb(port);
  co_return read;
}

QCoro::Task<int> CommandPrinterLink::getPrinterStatus(int port) {
  // The USB printer's status comes from its interrupt pipe; a port that cannot be
  // opened answers 3003.
  const std::optional<int> which = port;
  const int status = co_await transport_func::getStatusFromInterrupt(which);
  co_return status;
}

QCoro::Task<> CommandPrinterLink::searchUsbPrinters() {
  co_await sdk_func::searchPrinter(0);
}

QCoro::Task<> CommandPrinterLink::initDll() {
  co_await transport_func::initDll();
}

QCoro::Task<int> CommandPrinterLink::getStatusFromInterrupt(int port) {
  const std::optional<int> which = port;
  try {
    const int status = co_await transport_func::getStatusFromInterrupt(which);
    co_return status;
  } catch (const std::exception &error) {
    sdk_func::info(QStringLiteral("[printers] USB status probe failed: ") + QString::fromUtf8(error.what()));
    co_return -1;
  }
}

QCoro::Task<bool> CommandPrinterLink::checkQvPrinterByUsbProbe(int port) {
  const bool framed = co_await sdk_func::checkQvPrinterByUsbProbe(port);
  co_return framed;
}

QCoro::Task<bool> CommandPrinterLink::waitForSdkCommandOrConnectionIdle(QString label, int timeoutMs) {
  const qint64 budget = timeoutMs;
  const bool idle = co_await sdk_func::waitForSdkCommandOrConnectionIdle(label, budget);
  co_return idle;
}

bool CommandPrinterLink::isSdkConnecting() const {
  return sdk_func::isSdkConnecting;
}

void CommandPrinterLink::closeUsbPort() {
  transport_func::closeUSBPort();
}

void CommandPrinterLink::closeActiveDataSocket() {
  if (transport_func::activeDataSocket) {
    transport_func::activeDataSocket->close();
  }
}

void CommandPrinterLink::closeLinkOf(const QString &ip) {
  // The status session's end is not reported as a loss, and a late report of it is
  // taken for the disconnect it is.
  globals::noteIntentionalDisconnect(ip);
  transport_func::reapStatusPortQuietly(ip);
  auto closing = [](QString address) -> QCoro::Task<> {
    co_await transport_func::teardownEthSession(address);
  }(ip);
  Q_UNUSED(closing);
}

QCoro::Task<QString> CommandPrinterLink::updateStatus(int statusCode, QString ip) {
  ReportListener *status = listener();
  if (!status) {
    co_return QString();
  }
  const QString text = co_await status->updateStatus(statusCode, ip);
  co_return text;
}

int CommandPrinterLink::reportedStatus() const {
  const ReportListener *status = core::ServiceLocator::instance().tryFind<ReportListener>();
  return status ? status->statusCode : 0;
}

void CommandPrinterLink::updateQvScriptRunning() {
  if (ReportListener *status = listener()) {
    status->updateQvScriptRunning();
  }
}

QCoro::Task<bool> CommandPrinterLink::isDriverInstall(QString printerName, QString port) {
  const bool installed = co_await DriverIsolateWorker::instance().isDriverInstall(printerName, port);
  co_return installed;
}

QCoro::Task<bool> CommandPrinterLink::checkDriver(QString driverName) {
  const bool known = co_await Morvath::checkDriver(driverName);
  co_return known;
}

QCoro::Task<int> CommandPrinterLink::installWinDriver(QString printerName, QString driverName, QString port) {
  const int result = co_await Morvath::installWinDriverAsync(printerName, driverName, port);
  co_return result;
}

namespace printers {

void registerPrinterServices() {
  auto &locator = core::ServiceLocator::instance();
  if (!locator.isRegistered<PrinterLink>()) {
    locator.put<PrinterLink>(std::make_unique<CommandPrinterLink>());
  }
  // The command layer asks the maker's table whether a model is an older printer.
  sdk_func::oldPrinterCheck = [](const QString &model) { return OldPrinters::isOldPrinter(model); };
}

}  // namespace printers
