#include "printers/connection_status_holder.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "core/timer.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "printers/old_printer_dpi.h"
#include "printers/printer_display_fields.h"
#include "printers/printer_link.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "transport/printer_status_texts.h"

#include <QUuid>
#include <nlohmann/json.hpp>

ConnectionStatusHolder::ConnectionStatusHolder(QObject *parent) : UpdateConnectInfo(parent) {}

ConnectionStatusHolder::~ConnectionStatusHolder() {
  // A read in flight must not report into a destroyed holder.
  ++_pollGeneration;
}

ConnectionStatusHolder *ConnectionStatusHolder::find(const char *caller) {
  auto *holder =
      dynamic_cast<ConnectionStatusHolder *>(core::ServiceLocator::instance().tryFind<UpdateConnectInfo>());
  if (!holder) {
    sdk_func::info(
        QStringLiteral("[printers] %1: no connection-status holder registered").arg(QLatin1String(caller)));
  }
  return holder;
}

QString ConnectionStatusHolder::msg() const {
  return _message.isEmpty() ? printer_hooks::translate(QStringLiteral("notConnected")) : _message;
}

QString ConnectionStatusHolder::currentPrinterModel() const {
  return _model ? *_model : printer_hooks::translate(QStringLiteral("NoPrinterConnected"));
}

void ConnectionStatusHolder::updateCurrentMsg(const QString &text) {
  _currentMsg = text;
  emit changed();
}

void ConnectionStatusHolder::updateCurrentPrinterName(const QString &text) {
  _currentPrinterName = text;
  emit changed();
}

void ConnectionStatusHolder::updateCurrentConnectedPrinter(const PrinterEntry &entry) {
  _current = entry;
  syncMirrors();
  emit changed();
}

void ConnectionStatusHolder::syncMirrors() {
  // The phone dashboard keeps the phone's current printer in the shared mirror as well:
  // only a change of this holder's own printer is written over it.
  if (_current.json() == _currentPrinter) {
    return;
  }
  _currentPrinter = _current.json();
  globals::setCurrentMobilePrinter(_currentPrinter);
}

void ConnectionStatusHolder::setCurrentPrinter(const nlohmann::ordered_json &printer) {
  PrinterEntry merged = _current.clone();
  merged.merge(printer);
  if (auto *pc = core::ServiceLocator::instance().tryFind<PrintersController>(QStringLiteral("pc"))) {
    for (const PrinterEntry &listed : pc->connectedPrinterList) {
      if (!listed.sameAs(_current) &&
          listed.text("uid").compare(merged.text("uid"), Qt::CaseInsensitive) == 0 &&
          listed.text("IP") == merged.text("IP") &&
          listed.text("connectType") == merged.text("connectType")) {
        listed.merge(printer);
        updateCurrentConnectedPrinter(listed);
        return;
      }
    }
  }
  _current.merge(printer);
  syncMirrors();
  emit changed();
}

void ConnectionStatusHolder::setModel(const std::optional<QString> &model) {
  _model = model;
}

// --- status poll ---------------------------------------------------------------

void ConnectionStatusHolder::cancelPollTimer() {
  if (_pollTimer) {
    stopTimer(_pollTimer);
    _pollTimer = nullptr;
  }
}

void ConnectionStatusHolder::stopTimer(core::Timer *timer) {
  timer->stop();
  // The timer may be the one whose tick is running: deleted later, not here.
  timer->deleteLater();
}

void ConnectionStatusHolder::getStatus(std::optional<int> usbPort) {
  cancelPollTimer();
  const int generation = ++_pollGeneration;
  _pollUsbPort = usbPort ? usbPort : std::optional<int>(globals::currentUsbPort);
  if (globals::isOldPrinter) {
    return;
  }
  auto *timer = new core::Timer(this);
  timer->setInterval(1000);
  QPointer<core::Timer> guard(timer);
  connect(timer, &core::Timer::timeout, this, [this, guard, generation] {
    printer_hooks::runDetached(pollTick(guard, generation), QStringLiteral("UpdateConnectInfo.getStatus"));
  });
  _pollTimer = timer;
  timer->start();
}

QCoro::Task<> ConnectionStatusHolder::pollTick(QPointer<core::Timer> timer, int generation) {
  if (!timer || !timer->isActive()) {
    co_return;
  }
  if (!globals::isConnected || globals::connectType != 0 || globals::isOldPrinter) {
    stopTimer(timer);
    if (_pollTimer == timer) {
      _pollTimer = nullptr;
    }
    co_return;
  }
  if (globals::isConnecting || globals::statusPollPaused || pollSuspended || _pollInFlight) {
    co_return;
  }
  _pollInFlight = true;
  const int port = _pollUsbPort.value_or(globals::currentUsbPort);
  int code = 0;
  try {
    code = co_await printerLink().getPrinterStatus(port);
  } catch (...) {
    _pollInFlight = false;
    throw;
  }
  if (generation != _pollGeneration) {
    // Restarted (or closed) meanwhile: a status of the old port must not be reported.
    _pollInFlight = false;
    co_return;
  }
  globals::polledUsbPort = port;
  try {
    const QString ip = QStringLiteral("0");
    co_await printerLink().updateStatus(code, ip);
  } catch (...) {
    _pollInFlight = false;
    throw;
  }
  if (code == 3003 && timer) {
    stopTimer(timer);
    if (_pollTimer == timer) {
      _pollTimer = nullptr;
    }
  }
  _pollInFlight = false;
}

QCoro::Task<> ConnectionStatusHolder::drainInFlightStatusPoll() {
  int waitedMs = 0;
  while (_pollInFlight && waitedMs < 3000) {
    co_await core::clock().delay(20);
    waitedMs += 20;
  }
}

void ConnectionStatusHolder::onInit() {
  if (!globals::isConnected) {
    _message.clear();
    _model.reset();
    emit changed();
  }
}

void ConnectionStatusHolder::onClose() {
  ++_pollGeneration;
  cancelPollTimer();
}

// --- display refresh -----------------------------------------------------------

QCoro::Task<> ConnectionStatusHolder::updateConnectInfo(Options options) {
  if (globals::isConnected) {
    _currentPrinterName = _current.text("name");
    _model = _current.contains("model") && !_current.value("model").is_null()
                 ? std::optional<QString>(_current.text("model"))
                 : std::nullopt;
    if (globals::connectType == 1) {
      _statusIcon = QStringLiteral("assets/printers/network_icon.svg");
      _message = QStringLiteral("Host : ") + _current.text("IP");
      // A network printer's status comes from its status port's reports. The check
      // reply's status byte is no code of the listener's table (it gave "Error" for
      // every connect): until the first report the printer shows no status, and a
      // status it already shows stays.
      if (_current.text("currentStatus").isEmpty()) {
        printer_hooks::runDetached(
            [](QString ip) -> QCoro::Task<> {
              co_await printerLink().updateStatus(printer_status::kNoStatus, ip);
            }(_current.text("IP")),
            QStringLiteral("UpdateConnectInfo.updateConnectInfo"));
      }
    } else if (globals::connectType == 0) {
      _statusIcon = QStringLiteral("assets/printers/usb_icon.svg");
      _message = printer_display_fields::usbMessage(globals::currentUsbPort);
      try {
        const int code = printerLink().reportedStatus();
        const QString ip = QStringLiteral("0");
        co_await printerLink().updateStatus(code, ip);
      } catch (...) {
        // The display does not depend on the listener's answer.
      }
    }
  } else {
    if (!options.keepIdentity) {
      _current = PrinterEntry();
      syncMirrors();
    }
    if (options.resetUtility) {
      globals::allInfo = nlohmann::ordered_json::object();
    }
    globals::isOldPrinter = false;
    _statusIcon = QStringLiteral("assets/printers/NotConnected.svg");
    _message.clear();
    _currentPrinterName = QStringLiteral("ZANTOR");
    _model.reset();
    if (options.resetUtility) {
      printer_hooks::resetSettingsPages();
    }
  }
  if (options.connectOldPrinter && globals::isConnected) {
    const PrinterEntry entry = _current;
    co_await old_printer_dpi::applyOldPrinterDpiFor(entry);
  }
  if (options.resetMenu) {
    int index = 6;
    if (!globals::isOldPrinter && !globals::compatibilityMode) {
      printerLink().updateQvScriptRunning();
      index = 0;
    }
    printer_hooks::selectMenu(index);
  }
  _currentMsg = msg();
  emit changed();
}

// --- driver notice ------------------------------------------------------------

void ConnectionStatusHolder::driverInstallNotification(const nlohmann::ordered_json &printerEntry) {
  printer_hooks::runDetached(driverInstallNotificationFor(PrinterEntry(printerEntry)),
                             QStringLiteral("UpdateConnectInfo.driverInstallNotification"));
}

QCoro::Task<> ConnectionStatusHolder::driverInstallNotificationFor(PrinterEntry entry) {
  const std::optional<int> type = entry.integer("connectType");
  QString driverName = entry.text("driverName");
  const QString name = entry.text("name");
  if (driverName.isEmpty()) {
    co_return;
  }
  QString port;
  if (type == 0) {
    port =
        QStringLiteral("USB") + printer_display_fields::threeDigitPort(entry.integer("usbport").value_or(0));
  } else if (type == 1) {
    port = entry.text("IP");
    if (driverName.contains(QStringLiteral("dpi"))) {
      for (const char *dpi : {"203", "300", "600"}) {
        driverName.replace(QLatin1String(dpi) + QStringLiteral("dpi"),
                           QStringLiteral("(") + QLatin1String(dpi) + QStringLiteral(" dpi)"));
      }
    }
  }
  const bool installed = co_await printerLink().isDriverInstall(name, port);
  const bool known = co_await printerLink().checkDriver(driverName);
  if (installed || !known) {
    co_return;
  }
  const nlohmann::ordered_json notification{
      {"svgPath", "assets/notificationInfo.svg"},
      {"title", printer_hooks::translate(QStringLiteral("installWinDriver")).toStdString()},
      {"description", (name + printer_hooks::translate(QStringLiteral("installWinDriverMsg"))).toStdString()},
      {"buttonTitle", printer_hooks::translate(QStringLiteral("install")).toStdString()},
      {"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
      {"visible", true},
      {"errorCode", "0x00"},
      {"isFromPrinter", false},
  };
  printer_hooks::showNotification(notification, [name, driverName, port] {
    printer_hooks::runDetached(
        [](QString n, QString d, QString p) -> QCoro::Task<> {
          co_await printerLink().installWinDriver(n, d, p);
        }(name, driverName, port),
        QStringLiteral("UpdateConnectInfo.installWinDriver"));
  });
}
