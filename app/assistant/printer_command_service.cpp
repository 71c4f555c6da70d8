#include "assistant/printer_command_service.h"

#include "assistant/printer_manager.h"
#include "core/clock.h"
#include "link/reply_payload_main.h"

#include <nlohmann/json.hpp>

QCoro::Task<bool> DefaultPrinterCommandPort::calibrationMediaAndRfid() {
  co_return co_await PrinterManager::calibrationMediaAndRfid();
}
QCoro::Task<bool> DefaultPrinterCommandPort::rfidReadNext() {
  co_return co_await PrinterManager::rfidReadNext();
}
QCoro::Task<bool> DefaultPrinterCommandPort::checkOtaUpdates() {
  co_return co_await PrinterManager::checkOtaUpdates();
}
QCoro::Task<bool> DefaultPrinterCommandPort::otaUpdatePrinterNonQVScript() {
  co_return co_await PrinterManager::otaUpdatePrinterNonQVScript();
}

const QStringList &PrinterCommandService::actionNames() {
  static const QStringList names{QStringLiteral("calibrationMediaAndRfid"), QStringLiteral("rfidReadNext"),
                                 QStringLiteral("checkOtaUpdates"), QStringLiteral("otaUpdatesNonQVScript")};
  return names;
}

bool PrinterCommandService::isKnownAction(const QString &name) {
  // Exact, case-sensitive: a reply text is never normalised into an action.
  for (const QString &known : actionNames()) {
    if (known.compare(name, Qt::CaseSensitive) == 0) {
      return true;
    }
  }
  return false;
}

QCoro::Task<PrinterCommandOutcome> PrinterCommandService::execute(QString name) {
  const QStringList &names = actionNames();
  if (name == names[0]) {
    const bool ok = co_await port->calibrationMediaAndRfid();
    co_return PrinterCommandOutcome{ok, std::nullopt};
  }
  if (name == names[1]) {
    // Records an earlier read left behind are not this read's tags: only data the
    // printer pushes after this command counts.
    if (sdk_func::postInfoData.is_object()) {
      sdk_func::postInfoData.erase("allRFIDData");
    }
    PrinterCommandOutcome outcome;
    outcome.success = co_await port->rfidReadNext();
    outcome.rfidText = co_await _pollRfidData();
    co_return outcome;
  }
  if (name == names[2]) {
    const bool ok = co_await port->checkOtaUpdates();
    co_return PrinterCommandOutcome{ok, std::nullopt};
  }
  if (name == names[3]) {
    const bool ok = co_await port->otaUpdatePrinterNonQVScript();
    co_return PrinterCommandOutcome{ok, std::nullopt};
  }
  co_return PrinterCommandOutcome{};
}

QCoro::Task<std::optional<QString>> PrinterCommandService::_pollRfidData() {
  const qint64 start = core::clock().nowMs();
  while (core::clock().nowMs() - start < rfidPollTimeoutMs) {
    if (std::optional<QString> text = _formatRfid()) {
      co_return text;
    }
    co_await core::clock().delay(rfidPollIntervalMs);
  }
  co_return _formatRfid();
}

std::optional<QString> PrinterCommandService::_formatRfid() {
  const nlohmann::ordered_json &data = sdk_func::postInfoData;
  if (!data.is_object() || !data.contains("allRFIDData")) {
    return std::nullopt;
  }
  const nlohmann::ordered_json &records = data["allRFIDData"];
  QString text;
  if (!records.is_array()) {
    return text;
  }
  const auto part = [](const nlohmann::ordered_json &record, const char *field) {
    if (!record.is_object() || !record.contains(field)) {
      return QString();
    }
    const nlohmann::ordered_json &v = record[field];
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
  };
  for (const nlohmann::ordered_json &record : records) {
    text += part(record, "key") + QStringLiteral(": ") + part(record, "value") + QLatin1Char(' ');
  }
  return text;
}
