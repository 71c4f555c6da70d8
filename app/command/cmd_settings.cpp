#include "command/cmd_settings.h"

#include "command/send_and_await.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "link/json_func.h"
#include "link/utility_controller_interface.h"

#include <QStringList>

#include <exception>

namespace sdk_func {

namespace {

using nlohmann::ordered_json;

constexpr const char *kRfidContinuousTime = "rfidReadContinuousTime";

QString keyList(const ordered_json &map) {
  QStringList keys;
  for (auto it = map.begin(); it != map.end(); ++it) {
    keys << QString::fromStdString(it.key());
  }
  return QStringLiteral("[") + keys.join(QStringLiteral(", ")) + QStringLiteral("]");
}

ordered_json objectOrEmpty(const ordered_json &value) {
  return value.is_object() ? value : ordered_json::object();
}

}  // namespace

bool _isImportSettingForApp() {
  auto *controller = core::ServiceLocator::instance().tryFind<UtilityFunctionController>();
  if (!controller) {
    warning(QStringLiteral("no settings controller registered: settings are not taken as an import"));
    return false;
  }
  return controller->isImport();
}

QCoro::Task<bool> sendAllSettings(SendAllSettingsOptions options) {
  vital(QStringLiteral("Send all settings"));
  ordered_json settings;
  if (options.propertyPayload) {
    settings = objectOrEmpty(*options.propertyPayload);
  } else {
    if (globals::setProperty.is_object()) {
      globals::setProperty.erase(kRfidContinuousTime);
    }
    settings = objectOrEmpty(globals::setProperty);
  }
  const bool controlFromGlobal = !options.controlPayload.has_value();
  const ordered_json control =
      objectOrEmpty(controlFromGlobal ? globals::setControl : *options.controlPayload);
  const bool isImport =
      options.importSettingOverride ? *options.importSettingOverride : _isImportSettingForApp();

  bool result = true;
  if (!settings.empty() || isImport) {
    settings.erase(kRfidContinuousTime);
    debug(QStringLiteral("sendAllSettings:len:") + QString::number(settings.size()) +
          QStringLiteral("--keys:") + keyList(settings));
    ordered_json toSend = settings;
    if (isImport) {
      toSend = objectOrEmpty(globals::allProperty);
      for (auto it = settings.begin(); it != settings.end(); ++it) {
        toSend[it.key()] = it.value();
      }
    }
    const int timeout = setPropertyReplyTimeoutMs(toSend);
    vital(QStringLiteral("setProperty reply window = ") + QString::number(timeout) +
          QStringLiteral("ms, keys=") + keyList(toSend));
    QByteArray bytes = json_func::generateJsonCmd(QStringLiteral("setProperty"), toSend).toUtf8();
    SendOptions o;
    o.cmdName = QStringLiteral("setProperty");
    o.lockWaitMs = 2000;
    o.timeout = timeout;
    auto pending = sendSdkDataPack(std::move(bytes), std::move(o));
    const SdkReplyValue sent = co_await std::move(pending);
    result = !sent.isFalse();
    // The file is a record beside the command: failing to keep it does not undo
    // what the printer accepted.
    try {
      addSettingTempFile(toSend);
    } catch (const std::exception &e) {
      error(QStringLiteral("setProperty.json not written"), QString::fromUtf8(e.what()));
    }
  }

  if (!control.empty()) {
    const bool rfidCalibration = control.contains("calibrationRfidOnly");
    QByteArray bytes = json_func::generateJsonCmd(QStringLiteral("control"), control).toUtf8();
    SendOptions o;
    o.cmdName = QStringLiteral("control");
    o.lockWaitMs = 2000;
    o.timeout = rfidCalibration ? 300000 : 20000;
    o.longSilentSession = rfidCalibration;
    auto pending = sendSdkDataPack(std::move(bytes), std::move(o));
    const SdkReplyValue sent = co_await std::move(pending);
    if (sent.isFalse()) {
      result = false;
    }
    if (controlFromGlobal) {
      globals::setControl = ordered_json::object();
    }
  }
  co_return result;
}

}  // namespace sdk_func
