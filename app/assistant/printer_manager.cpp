/*
 * Sends control commands to the printer and reduces each reply to true or false. Every public
 * sender ends in sendControlCommand, which names the key, builds the JSON body, sends it and logs
 * the result. The two update methods send a check first and stop if it fails.
 */
#include "assistant/printer_manager.h"

#include "command/send_and_await.h"
#include "core/logger.h"
#include "core/sdk_log.h"
#include "link/json_func.h"

#include <nlohmann/json.hpp>

// These texts go into the command body as they stand, so changing one changes what the printer
// receives.
QString controlKeyName(ControlKey key) {
  switch (key) {
    case ControlKey::calibrationMediaAndRfid:
      return QStringLiteral("calibrationMediaAndRfid");
    case ControlKey::rfidReadNext:
      return QStringLiteral("rfidReadNext");
    case ControlKey::checkOtaUpdates:
      return QStringLiteral("checkOtaUpdates");
    case ControlKey::otaUpdates:
      return QStringLiteral("otaUpdates");
    case ControlKey::otaUpdatesNonQVScript:
      return QStringLiteral("otaUpdatesNonQVScript");
  }
  // Reached only for a value outside the enumeration. With no default label, a compiler can warn
  // when a new key lacks its case.
  return {};
}

QCoro::Task<bool> PrinterManager::sendControlCommand(ControlKey key) {
  const QString name = controlKeyName(key);
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  // For rfidReadNext the data is {"key":"rfidReadNext"}, sent under the command name "control".
  data["key"] = name.toStdString();
  QByteArray bytes = json_func::generateJsonCmd(QStringLiteral("control"), data).toUtf8();
  sdk_func::SendOptions options;
  options.cmdName = QStringLiteral("control");
  options.timeout = 60000;
  options.lockWaitMs = 5000;
  const SdkReplyValue result = co_await sdk_func::sendSdkDataPack(std::move(bytes), options);
  // A missing or unrecognised reply is not a success: a calibration or an update
  // must never be reported done when the printer did not say so.
  if (!result.isTrue()) {
    Logger::error(QStringLiteral("[PrinterManager] ") + name + QStringLiteral(" is failed"));
    co_return false;
  }
  sdk_func::info(QStringLiteral("[PrinterManager] ") + name + QStringLiteral(" success"));
  co_return true;
}

QCoro::Task<bool> PrinterManager::checkOtaUpdates() {
  co_return co_await sendControlCommand(ControlKey::checkOtaUpdates);
}

QCoro::Task<bool> PrinterManager::rfidReadNext() {
  co_return co_await sendControlCommand(ControlKey::rfidReadNext);
}

QCoro::Task<bool> PrinterManager::calibrationMediaAndRfid() {
  co_return co_await sendControlCommand(ControlKey::calibrationMediaAndRfid);
}

QCoro::Task<bool> PrinterManager::otaUpdatePrinter() {
  // The check is a full command with its own timeout and lock wait, so an update can take two of
  // each.
  const bool checked = co_await checkOtaUpdates();
  if (!checked) {
    co_return false;
  }
  co_return co_await sendControlCommand(ControlKey::otaUpdates);
}

QCoro::Task<bool> PrinterManager::otaUpdatePrinterNonQVScript() {
  const bool checked = co_await checkOtaUpdates();
  if (!checked) {
    co_return false;
  }
  co_return co_await sendControlCommand(ControlKey::otaUpdatesNonQVScript);
}
