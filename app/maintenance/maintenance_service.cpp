#include "maintenance/maintenance_service.h"

#include "maintenance/maintenance_ui_hooks.h"

#include "command/send_and_await.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/json_func.h"
#include "printers/printer_link.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;

constexpr int kReplyWaitMs = 20000;
constexpr int kLockWaitMs = 5000;
constexpr int kQuickReplyWaitMs = 500;
constexpr int kQuickLockWaitMs = 200;

}  // namespace

MaintenanceService &MaintenanceService::instance() {
  static MaintenanceService _instance;
  return _instance;
}

ordered_json MaintenanceService::inquiryBody(int taskCode) {
  ordered_json data = ordered_json::object();
  data["fun"] = "inq";
  data["taskEnum"] = taskCode;
  return data;
}

ordered_json MaintenanceService::setBody(const Part &part, qint64 intervalSeconds, double intervalLen) {
  ordered_json item = ordered_json::object();
  item["partEnum"] = part_type::code(part.partType);
  item["intervalLen"] = intervalLen;
  item["intervalDate"] = intervalSeconds;
  ordered_json data = ordered_json::object();
  data["fun"] = "set";
  data["taskEnum"] = task_type::code(part.taskType);
  data["partList"] = ordered_json::array({item});
  return data;
}

ordered_json MaintenanceService::resetBody(const Part &part, const QString &operatorName,
                                           const std::optional<QString> &contactInfo,
                                           const std::optional<QString> &annotation) {
  ordered_json data = ordered_json::object();
  data["fun"] = "reset";
  data["taskEnum"] = task_type::code(part.taskType);
  data["partEnum"] = part_type::code(part.partType);
  data["operatorName"] = operatorName.toStdString();
  data["lastResetDate"] = core::clock().nowMs() / 1000;
  if (contactInfo) {
    data["contactInfo"] = contactInfo->toStdString();
  }
  if (annotation) {
    data["annotation"] = annotation->toStdString();
  }
  return data;
}

QCoro::Task<SdkReplyValue> MaintenanceService::send(ordered_json data, int timeoutMs, int lockWaitMs) {
  QByteArray bytes = json_func::generateJsonCmd(QStringLiteral("maintenance"), data).toUtf8();
  sdk_func::SendOptions options;
  options.cmdName = QStringLiteral("maintenance");
  options.timeout = timeoutMs;
  options.lockWaitMs = lockWaitMs;
  co_return co_await sdk_func::sendSdkDataPack(std::move(bytes), std::move(options));
}

QCoro::Task<SdkReplyValue> MaintenanceService::_sendInq(int taskCode, int timeoutMs, int lockWaitMs) {
  co_return co_await send(inquiryBody(taskCode), timeoutMs, lockWaitMs);
}

QCoro::Task<SdkReplyValue> MaintenanceService::getAllMaintenanceData() {
  if (globals::connectType == 0) {
    const int status = co_await printerLink().getPrinterStatus(globals::currentUsbPort);
    if (status != 0) {
      const SdkReplyValue quick = co_await _sendInq(-1, kQuickReplyWaitMs, kQuickLockWaitMs);
      if (!quick.isNull() && !quick.isFalse()) {
        co_return quick;
      }
      if (!co_await _ensureUsbPrinterReady()) {
        co_return false;
      }
    }
  }
  co_return co_await _sendInq(-1, kReplyWaitMs, kLockWaitMs);
}

QCoro::Task<bool> MaintenanceService::_ensureUsbPrinterReady() {
  while (true) {
    const int status = co_await printerLink().getPrinterStatus(globals::currentUsbPort);
    if (status == 0) {
      co_return true;
    }
    MaintenanceUiHooks *ui = maintenanceUi();
    if (!ui) {
      sdk_func::error(QStringLiteral("[MaintenanceService/_ensureUsbPrinterReady] no screen to ask on"));
      co_return false;
    }
    if (!co_await ui->confirm(i18n::tr(QStringLiteral("usbNotReadyRetryTips")))) {
      co_return false;
    }
  }
}

QCoro::Task<SdkReplyValue> MaintenanceService::setMaintenancePartInterval(Part part, qint64 intervalSeconds,
                                                                          double intervalLen) {
  ordered_json data = setBody(part, intervalSeconds, intervalLen);
  sdk_func::debug(QStringLiteral("[MaintenanceService/setMaintenancePartInterval] ") +
                  QString::fromStdString(data.dump()));
  co_return co_await send(std::move(data), kReplyWaitMs, kLockWaitMs);
}

QCoro::Task<SdkReplyValue> MaintenanceService::resetMaintenancePartAndRecord(
    Part part, QString operatorName, std::optional<QString> contactInfo, std::optional<QString> annotation) {
  co_return co_await send(resetBody(part, operatorName, contactInfo, annotation), kReplyWaitMs, kLockWaitMs);
}
