#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// What one printer action gave: its success and, for an RFID read, the tags read.
struct PrinterCommandOutcome {
  bool success = false;
  std::optional<QString> rfidText;
};

// The printer actions the assistant may run; tests put a port of their own in.
class PrinterCommandPort {
 public:
  virtual ~PrinterCommandPort() = default;
  virtual QCoro::Task<bool> calibrationMediaAndRfid() = 0;
  virtual QCoro::Task<bool> rfidReadNext() = 0;
  virtual QCoro::Task<bool> checkOtaUpdates() = 0;
  virtual QCoro::Task<bool> otaUpdatePrinterNonQVScript() = 0;
};

// Forwards each action to the PrinterManager operation of the same name.
class DefaultPrinterCommandPort final : public PrinterCommandPort {
 public:
  QCoro::Task<bool> calibrationMediaAndRfid() override;
  QCoro::Task<bool> rfidReadNext() override;
  QCoro::Task<bool> checkOtaUpdates() override;
  QCoro::Task<bool> otaUpdatePrinterNonQVScript() override;
};

// Runs one printer action named by a reply. The name is compared exactly with the
// four known actions; anything else sends nothing.
class PrinterCommandService {
 public:
  explicit PrinterCommandService(
      std::shared_ptr<PrinterCommandPort> port = std::make_shared<DefaultPrinterCommandPort>())
      : port(std::move(port)) {}

  // The action names execute knows, in table order.
  static const QStringList &actionNames();
  static bool isKnownAction(const QString &name);

  QCoro::Task<PrinterCommandOutcome> execute(QString name);

  std::shared_ptr<PrinterCommandPort> port;
  qint64 rfidPollTimeoutMs = 2000;
  qint64 rfidPollIntervalMs = 100;

  QCoro::Task<std::optional<QString>> _pollRfidData();
  static std::optional<QString> _formatRfid();
};
