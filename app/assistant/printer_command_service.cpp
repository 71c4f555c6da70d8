#include "assistant/printer_command_service.h"

#include "assistant/printer_manager.h"
#include "command/send_and_await.h"
#include "command/usb_command.h"
#include "command/usb_command_reply.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "link/reply_payload_main.h"
#include "link/sdk_func.h"
#include "transport/usb_send_data.h"

#include <nlohmann/json.hpp>

namespace {

// Over USB the host reads only inside a command: a record the printer pushes after a
// command's answer waits in the device until the next read. The poll reads it as the
// USB command path takes a posted frame ahead of an answer, under the command lock, so
// it never takes a running command's answer.
QCoro::Task<> readPostedFramesOverUsb(int waitMs) {
  auto locking = sdk_func::waitLastCmdFinish(0, QStringLiteral("postedRead"));
  if (!co_await locking) {
    co_return;  // a command runs: its own read takes the frames ahead of its answer
  }
  const int port = globals::currentUsbPort;
  try {
    auto receiving = UsbIsolateWorker::instance().receiveData(sdk_func::CMDMAXLENGTH, waitMs, port);
    QByteArray bytes = co_await std::move(receiving);
    while (std::optional<sdk_func::UsbPostedFrameSplit> split = sdk_func::splitLeadingPostedFrame(bytes)) {
      auto posting = sdk_func::CheckMessage_usb(split->posted, port);
      co_await std::move(posting);
      bytes = std::move(split->rest);
    }
    if (!bytes.isEmpty() && bytes != "nothing") {
      sdk_func::warning(
          QStringLiteral("[PrinterCommandService] USB bytes that are no posted record were dropped: ") +
          QString::number(bytes.size()));
    }
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("[PrinterCommandService] USB posted read failed: ") +
                    QString::fromUtf8(e.what()));
  }
  sdk_func::_releaseSdkCommandLock(false);
}

}  // namespace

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
    if (globals::connectType == 0 && globals::isConnected) {
      co_await readPostedFramesOverUsb(int(rfidPollIntervalMs));
      if (std::optional<QString> text = _formatRfid()) {
        co_return text;
      }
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
