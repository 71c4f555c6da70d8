#pragma once

#include "link/update_connect_info.h"
#include "printers/printer_entry.h"

#include "core/timer.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>

#include <optional>

// The desktop's connection-status holder: the current printer's entry and what the
// window shows about the link (name, model, icon, status line), the 1 s status poll
// of a USB printer, and the driver notice after a connect. Registered once in
// core::ServiceLocator as UpdateConnectInfo.
class ConnectionStatusHolder : public UpdateConnectInfo {
  Q_OBJECT

 public:
  explicit ConnectionStatusHolder(QObject *parent = nullptr);
  ~ConnectionStatusHolder() override;

  // The registered holder, or nullptr (with a log line naming the caller).
  static ConnectionStatusHolder *find(const char *caller);

  const PrinterEntry &currentConnectedPrinter() const { return _current; }
  const QString &currentPrinterName() const { return _currentPrinterName; }
  const QString &statusIcon() const { return _statusIcon; }
  const QString &currentMsg() const { return _currentMsg; }
  // The status message, or the text of "notConnected" when there is none.
  QString msg() const;
  // The model, or the text of "NoPrinterConnected".
  QString currentPrinterModel() const;

  void updateCurrentMsg(const QString &text);
  void updateCurrentPrinterName(const QString &text);
  // The entry becomes the current printer, also as globals::currentMobilePrinter.
  void updateCurrentConnectedPrinter(const PrinterEntry &entry);
  // Copies the shared current entry into the JSON views of it (the base class's
  // currentPrinter() and globals::currentMobilePrinter) after the entry changed.
  void syncMirrors();
  // Merges the values into the current entry; when the connected list holds the
  // printer it names (an address change rewrote that entry), the current entry
  // becomes that one, so both go on sharing one map.
  void setCurrentPrinter(const nlohmann::ordered_json &printer) override;

  // (Re)starts the 1 s USB status poll on usbPort, else globals::currentUsbPort.
  void getStatus(std::optional<int> usbPort = std::nullopt);
  void resumeStatusPoll() override { getStatus(); }
  // Waits (20 ms steps, at most 3 s) until no status read is in flight.
  QCoro::Task<> drainInFlightStatusPoll();
  void onInit();
  // Stops the poll and makes a read in flight drop its result.
  void onClose();

  QCoro::Task<> updateConnectInfo(Options options) override;
  QCoro::Task<> updateConnectInfo() { return updateConnectInfo(Options{}); }
  void driverInstallNotification(const nlohmann::ordered_json &printerEntry) override;
  QCoro::Task<> driverInstallNotificationFor(PrinterEntry entry);

  // Poll state, for the switch and for tests.
  bool pollSuspended = false;
  bool pollInFlight() const { return _pollInFlight; }
  int pollGeneration() const { return _pollGeneration; }
  bool isPolling() const { return _pollTimer != nullptr; }
  std::optional<int> pollUsbPort() const { return _pollUsbPort; }

 private:
  void cancelPollTimer();
  void stopTimer(core::Timer *timer);
  QCoro::Task<> pollTick(QPointer<core::Timer> timer, int generation);
  void setModel(const std::optional<QString> &model);

  PrinterEntry _current;
  QString _currentPrinterName = QStringLiteral("ZANTOR");
  std::optional<QString> _model;
  QString _statusIcon = QStringLiteral("assets/printers/NotConnected.svg");
  QString _currentMsg;
  QPointer<core::Timer> _pollTimer;
  bool _pollInFlight = false;
  int _pollGeneration = 0;
  std::optional<int> _pollUsbPort;
};
