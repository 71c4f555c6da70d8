#include "printers/startup_connection.h"

#include "core/exception_text.h"

#include "core/clock.h"
#include "core/preferences.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "core/timer.h"
#include "link/globals.h"
#include "printers/connection_status_holder.h"
#include "printers/printer_display_fields.h"
#include "printers/printer_link.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "printers/usb_offline_pruning_policy.h"

#include <QDir>

#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

ConnectionStatusHolder &requireHolder() {
  ConnectionStatusHolder *holder = ConnectionStatusHolder::find("StartupConnection");
  if (!holder) {
    throw std::logic_error("StartupConnection: no connection-status holder registered");
  }
  return *holder;
}

}  // namespace

StartupConnection::StartupConnection(StartupGate &gate, QObject *parent)
    : QObject(parent),
      _gate(gate),
      _printers(PrintersController::find(QStringLiteral("pc"))),
      _holder(requireHolder()) {}

StartupConnection::~StartupConnection() {
  _disposed = true;
}

// --- creation -----------------------------------------------------------------

void StartupConnection::initState() {
  printer_hooks::runDetached(
      [](StartupConnection *self) -> QCoro::Task<> {
        try {
          std::function<QCoro::Task<>()> bootstrap = [self] { return self->connectSavePrinter(); };
          co_await self->_gate.start(std::move(bootstrap));
        } catch (...) {
          sdk_func::error(QStringLiteral("Saved printer startup connection failed"),
                          core::exceptionText(std::current_exception()));
        }
      }(this),
      QStringLiteral("StartupConnection.initState"));
  parseFileContentFromStart();
  printer_hooks::runDetached(_installCloseGuard(), QStringLiteral("StartupConnection._installCloseGuard"));
}

QCoro::Task<> StartupConnection::_installCloseGuard() {
  printer_hooks::setPreventClose(true);
  co_return;
}

void StartupConnection::parseFileContentFromStart() {
  if (globals::startupFilePath.isEmpty()) {
    return;
  }
  const QString path = globals::startupFilePath;
  QPointer<StartupConnection> self(this);
  std::function<QCoro::Task<>()> action = [self, path]() -> QCoro::Task<> {
    if (!self || self->_disposed || !self->openExternalZnteFiles) {
      co_return;
    }
    const QStringList paths{path};
    co_await self->openExternalZnteFiles(paths);
  };
  printer_hooks::runDetached(
      [](StartupGate *gate, std::function<QCoro::Task<>()> queued) -> QCoro::Task<> {
        try {
          co_await gate->runAfterReady(std::move(queued));
        } catch (...) {
          sdk_func::error(QStringLiteral("parseFileContentFromStart: external .znte open failed"),
                          core::exceptionText(std::current_exception()));
        }
      }(&_gate, std::move(action)),
      QStringLiteral("StartupConnection.parseFileContentFromStart"));
}

void StartupConnection::dispose() {
  _disposed = true;
  if (!globals::workingDirectory.isEmpty()) {
    QDir::setCurrent(globals::workingDirectory);
  }
  // Called from the page's destructor: a link that cannot be closed is logged, never
  // passed on.
  try {
    printerLink().closeActiveDataSocket();
    if (globals::connectType == 0) {
      printerLink().closeUsbPort();
    }
  } catch (...) {
    sdk_func::error(QStringLiteral("StartupConnection.dispose: closing the printer link failed"),
                    core::exceptionText(std::current_exception()));
  }
  if (_searchTimer) {
    _searchTimer->stop();
    _searchTimer->deleteLater();
    _searchTimer = nullptr;
  }
}

// --- saved network printer ------------------------------------------------------

QCoro::Task<> StartupConnection::connectSavePrinter() {
  std::exception_ptr error;
  if (core::preferences().contains(QStringLiteral("connect_printer_info"))) {
    const std::optional<nlohmann::ordered_json> saved = globals::readConnectPrinterInfo();
    const bool usable = saved && saved->contains("IP") && (*saved)["IP"].is_string();
    if (!usable) {
      // A broken value would fail every start the same way: forget it, and search
      // for USB printers all the same.
      sdk_func::info(
          QStringLiteral("[startup] stored connect_printer_info is not a printer record; dropped"));
      globals::deleteConnectPrinterInfo();
    } else {
      const QString ip = QString::fromStdString((*saved)["IP"].get<std::string>());
      const QPointer<StartupConnection> self(this);
      try {
        co_await connectPrinter_IP(ip);
      } catch (...) {
        error = std::current_exception();
      }
      if (!self) {
        if (error) {
          std::rethrow_exception(error);
        }
        co_return;
      }
    }
  }
  printer_hooks::runDetached(_searchPrinters(), QStringLiteral("StartupConnection._searchPrinters"));
  if (error) {
    std::rethrow_exception(error);
  }
}

QCoro::Task<> StartupConnection::connectPrinter_IP(QString ip) {
  globals::currentIp = ip;
  globals::connectType = 1;
  globals::isConnecting = true;
  const QPointer<StartupConnection> self(this);
  try {
    const bool connected = co_await printerLink().connectPrinterSdkPack();
    globals::isConnected = connected;
    if (connected) {
      co_await printer_hooks::retrieveFromPrinter();
      if (!self) {
        globals::isConnecting = false;
        co_return;
      }
      const QString model = globals::label.model;
      nlohmann::ordered_json values{
          {"name", globals::label.name.toStdString()},
          {"driverName", model.toStdString()},
          {"message", (QStringLiteral("IP : ") + ip).toStdString()},
          {"IP", ip.toStdString()},
          {"model", model.isEmpty() ? std::string() : globals::modelName(model).toStdString()},
          {"uid", jsonText(globals::allInfo.value("deviceSN", nlohmann::ordered_json())).toStdString()},
          {"status", -1},
          {"usbport", 0},
          {"icon", PrintersController::modelPic(model).toStdString()},
          {"connectType", 1},
      };
      const PrinterEntry entry(std::move(values));
      globals::saveConnectPrinterInfo(entry.json());
      _printers.addConnectedPrinterList(entry);
      const QString serial = entry.text("uid").toUpper();
      int index = -1;
      for (qsizetype i = 0; i < _printers.connectedPrinterList.size(); ++i) {
        if (_printers.connectedPrinterList[i].text("uid").toUpper() == serial) {
          index = static_cast<int>(i);
          break;
        }
      }
      // The entry in the list is the one every holder shares (it may be an earlier
      // entry of the same printer that the new link was merged into).
      _holder.updateCurrentConnectedPrinter(index >= 0 ? _printers.connectedPrinterList[index] : entry);
      if (index >= 0) {
        _printers.addAllInfo_connectedPrinter(index, globals::allInfo);
        _printers.addPrimary2ConnectedList(index);
      }
      co_await _holder.updateConnectInfo();
      printer_hooks::runDetached([]() -> QCoro::Task<> { co_await printer_hooks::getSigDBData(); }(),
                                 QStringLiteral("StartupConnection.getSigDBData"));
    }
  } catch (...) {
    globals::isConnecting = false;
    throw;
  }
  globals::isConnecting = false;
}

// --- USB search ---------------------------------------------------------------

QCoro::Task<> StartupConnection::_searchPrinters() {
  const QPointer<StartupConnection> self(this);
  co_await printerLink().initDll();
  if (!self || _disposed) {
    co_return;
  }
  auto *timer = new core::Timer(this);
  timer->setInterval(3000);
  connect(timer, &core::Timer::timeout, this, [this] {
    printer_hooks::runDetached(_SearchAndConnectUSBPrinter(), QStringLiteral("StartupConnection.usbCycle"));
  });
  _searchTimer = timer;
  timer->start();
}

QCoro::Task<> StartupConnection::_SearchAndConnectUSBPrinter() {
  if (_isUsbCycleRunning || globals::isConnecting_usb) {
    co_return;
  }
  _isUsbCycleRunning = true;
  const QPointer<StartupConnection> self(this);
  try {
    co_await usbCycleBody();
  } catch (...) {
    if (self) {
      _isUsbCycleRunning = false;
    }
    throw;
  }
  if (!self) {
    co_return;
  }
  _isUsbCycleRunning = false;
  if (!_disposed) {
    emit changed();
  }
}

// The page may close while a step of the cycle waits for the printer (the program
// ends in the middle of a connect): every step checks that it is still there before
// it goes on.
QCoro::Task<> StartupConnection::usbCycleBody() {
  const QPointer<StartupConnection> self(this);
  co_await printerLink().searchUsbPrinters();
  if (!self) {
    co_return;
  }
  _forgetUsbFailureNoticesForAbsentDevices();
  co_await checkPrinterIsLine_usb();
  if (!self || globals::printerList_usb.isEmpty() || globals::isConnecting_usb) {
    co_return;
  }
  // The list may be rebuilt while a printer is handled; this cycle goes through the
  // printers it found.
  const QList<Printer> printers = globals::printerList_usb;
  for (const Printer &printer : printers) {
    co_await handleUsbPrinter(printer);
    if (!self) {
      co_return;
    }
  }
}

QCoro::Task<> StartupConnection::handleUsbPrinter(Printer printer) {
  const int port = printer.usbport;
  const QString key = _usbRetryKey(port);
  const QString portText = QString::number(port);
  const QString uid = printer.uid.toUpper();
  for (const PrinterEntry &known : _printers.connectedPrinterList) {
    if (known.text("uid").toUpper() == uid) {
      // Already connected (perhaps over the network): the USB port joins its entry.
      _printers.addConnectedPrinterList(usbEntry(printer, printer.name, printer.model));
      co_return;
    }
  }
  if (const auto left = _usbProbeBackoff.remaining(key)) {
    sdk_func::info(QStringLiteral("[USB探测跳过] USB Port: ") + portText +
                   QStringLiteral(" 处于探测失败冷却中，剩余 ") + QString::number(left->count()) +
                   QStringLiteral("ms"));
    co_return;
  }
  const QPointer<StartupConnection> self(this);
  const int status = co_await printerLink().getStatusFromInterrupt(port);
  if (!self) {
    co_return;
  }
  if (status == -1000) {
    _usbProbeBackoff.markFailedTransient(key);
    sdk_func::info(QStringLiteral("[USB探测退避] USB Port: ") + portText +
                   QStringLiteral(" 瞬时状态错误（设备在场），") + QString::number(3) +
                   QStringLiteral("s 后重试"));
    co_return;
  }
  if (status < 0) {
    const auto wait = _usbProbeBackoff.markFailed(key);
    sdk_func::info(QStringLiteral("[USB探测退避] USB Port: ") + portText + QStringLiteral(" 状态探测失败，") +
                   QString::number(wait.count() / 1000) + QStringLiteral("s 后重试"));
    co_return;
  }
  _usbProbeBackoff.clear(key);
  if (status == 8 || status == 4001) {
    co_return;
  }
  if (globals::isConnecting_usb || _isUsbConnectCoolingDown(port)) {
    co_return;
  }
  const QString idleLabel = QStringLiteral("auto usb scan before connect");
  const bool idle = co_await printerLink().waitForSdkCommandOrConnectionIdle(idleLabel, 8000);
  if (!self) {
    co_return;
  }
  if (!idle) {
    sdk_func::info(QStringLiteral("[USB连接跳过] SDK忙，USB Port: ") + portText);
    co_return;
  }
  const bool framed = co_await _checkQVPrinter(port);
  if (!self) {
    co_return;
  }
  sdk_func::info(QStringLiteral("检查是否为QV打印机:") + printer.model + QStringLiteral("--") +
                 (framed ? QStringLiteral("true") : QStringLiteral("false")));
  if (!framed) {
    co_await addOlderPrinter(printer);
    co_return;
  }
  sdk_func::info(QStringLiteral("连接打印机 USB Port: ") + portText);
  const bool connected = co_await printerLink().connectPrinterUsb(port);
  if (!self) {
    co_return;
  }
  if (!connected) {
    if (printerLink().isSdkConnecting() || sdk_func::isSdkCommandRunning) {
      sdk_func::info(QStringLiteral("[USB连接跳过] SDK忙，未进入失败冷却，USB Port: ") + portText);
      co_return;
    }
    _markUsbConnectFailed(port);
    co_return;
  }
  _clearUsbConnectFailed(port);
  const bool informed = co_await printerLink().getAllInfoUsb(port);
  if (!self) {
    co_return;
  }
  if (!informed) {
    sdk_func::error(
        QStringLiteral(
            "[USB] getAllInfo 失败，本轮放弃入列（避免写入上一台机的残留信息），等待下一轮重试: ") +
        portText);
    co_return;
  }
  co_await addFramedPrinter(printer);
}

PrinterEntry StartupConnection::usbEntry(const Printer &printer, const QString &name,
                                         const QString &model) const {
  return PrinterEntry(nlohmann::ordered_json{
      {"name", name.toStdString()},
      {"driverName", printer.driverName.toStdString()},
      {"message", printer_display_fields::usbMessage(printer.usbport).toStdString()},
      {"IP", "nothing"},
      {"model", model.toStdString()},
      {"uid", printer.uid.toStdString()},
      {"status", -1},
      {"usbport", printer.usbport},
      {"icon", PrintersController::modelPic(model).toStdString()},
      {"connectType", 0},
  });
}

void StartupConnection::makeUsbCurrent(const PrinterEntry &entry, int port) {
  globals::isConnected = true;
  globals::label = globals::label_usb.copy();
  globals::connectType = 0;
  globals::polledUsbPort = port;
  globals::currentUsbPort = port;
  _holder.updateCurrentConnectedPrinter(entry);
}

QCoro::Task<> StartupConnection::addOlderPrinter(const Printer &printer) {
  const PrinterEntry entry = usbEntry(printer, printer.name, printer.model);
  entry.set("isOldPrinter", true);
  sdk_func::info(QStringLiteral("发现旧款打印机，直接添加到已连接列表: ") + printer.name +
                 QStringLiteral(" - ") + printer.model);
  const bool wasEmpty = _printers.connectedPrinterList.isEmpty();
  if (wasEmpty) {
    makeUsbCurrent(entry, printer.usbport);
  }
  _printers.addPrinterToList(globals::printerList_usb);
  _printers.addConnectedPrinterList(entry);
  if (wasEmpty) {
    _printers.addPrimary2ConnectedList(0);
    UpdateConnectInfo::Options options;
    options.connectOldPrinter = true;
    co_await _holder.updateConnectInfo(options);
  }
}

QCoro::Task<> StartupConnection::addFramedPrinter(const Printer &printer) {
  const nlohmann::ordered_json info = globals::allInfo_usb;
  QString model = printer.model;
  if (model == QStringLiteral("nothing")) {
    model = info.contains("printerType") ? jsonText(info["printerType"]) : QStringLiteral("nothing");
  }
  QString name = printer.name;
  if (info.contains("customName") && info["customName"].is_string() &&
      !info["customName"].get<std::string>().empty()) {
    name = QString::fromStdString(info["customName"].get<std::string>());
  }
  const PrinterEntry entry = usbEntry(printer, name, model);
  entry.merge(info);
  const int port = printer.usbport;
  if (_printers.connectedPrinterList.isEmpty()) {
    const QPointer<StartupConnection> self(this);
    // The same printer back on its port finds the page and the edits it left; another
    // printer starts afresh.
    const ReturningPrinter returning =
        printer_hooks::meetReturningPrinter(QStringLiteral("usb:") + QString::number(port),
                                            jsonText(info.value("deviceSN", nlohmann::ordered_json())));
    makeUsbCurrent(entry, port);
    _printers.addConnectedPrinterList(entry);
    _printers.addPrimary2ConnectedList(0);
    co_await _holder.updateConnectInfo({.resetMenu = returning == ReturningPrinter::other});
    if (!self) {
      co_return;
    }
    _holder.getStatus(port);
    // A read-back would replace the edits still waiting to be sent.
    bool retrieved = true;
    if (returning != ReturningPrinter::sameWithEdits) {
      retrieved = co_await printer_hooks::retrieveFromPrinter();
    }
    if (!self) {
      co_return;
    }
    if (retrieved && !_printers.connectedPrinterList.isEmpty()) {
      _printers.addAllInfo_connectedPrinter(0, globals::allInfo_usb);
      _printers.notify();
    }
    printer_hooks::runDetached([]() -> QCoro::Task<> { co_await printer_hooks::getSigDBData(); }(),
                               QStringLiteral("StartupConnection.getSigDBData"));
  }
  printer_hooks::runDetached(_holder.driverInstallNotificationFor(entry),
                             QStringLiteral("StartupConnection.driverInstallNotification"));
  _printers.addPrinterToList(globals::printerList_usb);
  _printers.addConnectedPrinterList(entry);
}

QCoro::Task<bool> StartupConnection::_checkQVPrinter(int port) {
  const bool framed = co_await printerLink().checkQvPrinterByUsbProbe(port);
  co_return framed;
}

// --- pruning -----------------------------------------------------------------

bool StartupConnection::checkPrinterIsLine_usb1(const QString &uid) const {
  const QString key = uid.toUpper();
  for (const Printer &printer : globals::printerList_usb) {
    if (printer.uid.toUpper() == key) {
      return true;
    }
  }
  return false;
}

QCoro::Task<> StartupConnection::checkPrinterIsLine_usb() {
  const UsbOfflinePruningPlan plan = UsbOfflinePruningPolicy::plan(
      _printers.connectedPrinterList, [this](const QString &uid) { return checkPrinterIsLine_usb1(uid); });
  if (plan.isEmpty()) {
    co_return;
  }
  for (auto it = plan.messages.cbegin(); it != plan.messages.cend(); ++it) {
    if (it.key() < _printers.connectedPrinterList.size()) {
      _printers.connectedPrinterList[it.key()].set("message", it.value().toStdString());
    }
  }
  _printers.notify();
  const QPointer<StartupConnection> self(this);
  for (const UsbOfflineRemoval &removal : plan.removals) {
    if (removal.index >= _printers.connectedPrinterList.size()) {
      continue;
    }
    _printers.connectedPrinterList.removeAt(removal.index);
    if (_printers.connectedPrinterList.isEmpty()) {
      globals::isOldPrinter = false;
    }
    _printers.notify();
    if (_printers.connectedPrinterList.isEmpty()) {
      globals::isConnected = false;
    }
    // An unplugged printer is a loss: the page the user is on stays, and so do the
    // settings pages with their unsent edits, for the printer to find when it is back.
    co_await _holder.updateConnectInfo({.resetMenu = false, .resetUtility = false});
    if (!self) {
      co_return;
    }
    const QString currentName = _holder.currentConnectedPrinter().text("name");
    if (removal.name && *removal.name == currentName && !_printers.connectedPrinterList.isEmpty()) {
      co_await _printers.setPrimary(0, false);
      if (!self) {
        co_return;
      }
    }
  }
}

void StartupConnection::_forgetUsbFailureNoticesForAbsentDevices() {
  if (_usbFailureNotices.isEmpty()) {
    return;
  }
  QSet<QString> present;
  for (const Printer &printer : globals::printerList_usb) {
    present.insert(_usbRetryKey(printer.usbport));
  }
  _usbFailureNotices.intersect(present);
}

// --- connect cool-down --------------------------------------------------------

QString StartupConnection::_usbRetryKey(int port) {
  return QString::number(port);
}

bool StartupConnection::_isUsbConnectCoolingDown(int port) {
  const QString key = _usbRetryKey(port);
  auto it = _usbConnectRetryAfter.find(key);
  if (it == _usbConnectRetryAfter.end()) {
    return false;
  }
  const qint64 now = core::clock().nowMs();
  const qint64 until = it.value().toMSecsSinceEpoch();
  if (now < until) {
    sdk_func::info(QStringLiteral("[USB连接跳过] USB Port: ") + QString::number(port) +
                   QStringLiteral(" 处于失败冷却中，剩余 ") + QString::number(until - now) +
                   QStringLiteral("ms"));
    return true;
  }
  _usbConnectRetryAfter.erase(it);
  return false;
}

void StartupConnection::_markUsbConnectFailed(int port) {
  const QString key = _usbRetryKey(port);
  _usbConnectRetryAfter.insert(key, QDateTime::fromMSecsSinceEpoch(core::clock().nowMs() + 30000));
  if (!_usbFailureNotices.contains(key)) {
    _usbFailureNotices.insert(key);
    printer_hooks::showErrorToast(printer_hooks::translate(QStringLiteral("usbConnectFail")));
  }
}

void StartupConnection::_clearUsbConnectFailed(int port) {
  const QString key = _usbRetryKey(port);
  _usbConnectRetryAfter.remove(key);
  _usbFailureNotices.remove(key);
}
