// The page's device operations that need no editing session: throwing the pending
// edits away and the printer's Wi-Fi list.
#include "mobile_settings/utility_controller.h"

#include "command/send_and_await.h"
#include "core/logger.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/json_func.h"
#include "mobile/phone_notices.h"

#include <nlohmann/json.hpp>

#include <exception>

namespace {
constexpr int kOutcomeToastMs = 3000;
}

QCoro::Task<> MobileUtilityController::deleteModifiedProperty() {
  if (_activeDeviceOperation) {
    phoneNotices().showError(i18n::tr(QStringLiteral("DEF_LANG_SYSTEM_BUSY")), kOutcomeToastMs);
    co_return;
  }
  _activeDeviceOperation = QStringLiteral("delete");
  try {
    globals::setProperty = Json::object();
    globals::pendingChangeCount = 0;
    _clearNetworkGroupTouchedKeys();
    initValues();
    if (globals::settingsRetrieved && !globals::allProperty.empty()) {
      co_await setValues();
    }
    globals::setProperty = Json::object();
    globals::pendingChangeCount = 0;
    phoneNotices().showSuccess(i18n::tr(QStringLiteral("deleteSuccess")), kOutcomeToastMs);
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("[Utility/deleteModifiedProperty] 恢复已取回设置失败"),
                  QString::fromUtf8(error.what()));
    phoneNotices().showError(i18n::tr(QStringLiteral("deleteFail")), kOutcomeToastMs);
  }
  if (_activeDeviceOperation == QStringLiteral("delete")) {
    _activeDeviceOperation.reset();
  }
  update();
}

QCoro::Task<MobileUtilityController::Json> MobileUtilityController::getWifiInfo() {
  if (!globals::isConnected) {
    co_return Json(false);
  }
  try {
    sdk_func::SendOptions options;
    options.cmdName = QStringLiteral("getWifiInfo");
    options.lockWaitMs = 2000;
    options.timeout = 10000;
    const SdkReplyValue reply = co_await sdk_func::sendSdkDataPack(
        json_func::generateJsonCmd(QStringLiteral("getWifiInfo")).toUtf8(), options);
    if (reply.isFalse()) {
      co_return Json(false);
    }
    const Json *data = reply.get<Json>();
    const Json result = data ? *data : Json::object();
    Json list = Json::array();
    if (result.is_object() && result.contains("WifiList") && result["WifiList"].is_array()) {
      for (const auto &entry : result["WifiList"]) {
        if (entry.is_object()) {
          list.push_back(entry);
        }
      }
    }
    _wifiList = std::make_unique<Json>(std::move(list));
    Logger::info(QStringLiteral("wifi current list count: ") + QString::number(_wifiList->size()));
    update();
    co_return result;
  } catch (const std::exception &error) {
    sdk_func::error(QStringLiteral("[Utility/getWifiInfo] 获取 Wi-Fi 信息失败"),
                    QString::fromUtf8(error.what()));
    co_return Json(false);
  }
}
