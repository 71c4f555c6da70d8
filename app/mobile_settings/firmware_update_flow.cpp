// The two firmware update flows of the phone: the user's check and the background
// download on Wi-Fi.
#include "mobile_settings/firmware_update_policy.h"

#include "core/exception_text.h"
#include "mobile_settings/firmware_write_activity.h"
#include "mobile_settings/mobile_admin_gate.h"
#include "mobile_settings/ota_control_port.h"
#include "mobile_settings/version_controller.h"

#include "core/clock.h"
#include "core/completion.h"
#include "core/preferences.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/globals_printer_records.h"
#include "mobile/phone_notices.h"
#include "platform/connectivity/connectivity.h"
#include "printers/printer_page_hooks.h"

#include <nlohmann/json.hpp>

#include <QPointer>

#include <exception>
#include <memory>
#include <stdexcept>

namespace {

QString flowTr(const QString &key) {
  return i18n::tr(key);
}

bool currentPrinterIsKelmar() {
  return FirmwareUpdatePolicy::isKelmarSeriesPrinter(globals::label.model, globals::currentMobilePrinter);
}

// The OTA step's answer, or an error when the printer has not answered within the limit.
QCoro::Task<bool> otaStepWithin(QCoro::Task<bool> step, const char *what) {
  struct Outcome {
    core::Completion done;
    bool value = false;
  };
  auto outcome = std::make_shared<Outcome>();
  const auto limit = core::clock().callAfter(VersionController::kOtaStepLimitMs, nullptr, [outcome, what] {
    outcome->done.fail(
        std::make_exception_ptr(std::runtime_error(std::string(what) + " timed out after 60 s")));
  });
  auto relay = [](QCoro::Task<bool> inner, std::shared_ptr<Outcome> out) -> QCoro::Task<> {
    try {
      out->value = co_await std::move(inner);
      out->done.complete();
    } catch (...) {
      out->done.fail(std::current_exception());
    }
  };
  auto relaying = relay(std::move(step), outcome);
  try {
    co_await outcome->done;
  } catch (...) {
    core::clock().cancel(limit);
    throw;
  }
  core::clock().cancel(limit);
  co_return outcome->value;
}

}  // namespace

QCoro::Task<> VersionController::checkFirmwareUpdates() {
  if (currentPrinterIsKelmar()) {
    sdk_func::info(QStringLiteral(
        "[VersionController/checkFirmwareUpdates] Kelmar 系列暂不支持移动端固件升级，已阻止升级流程"));
    phoneNotices().showInfo(flowTr(QStringLiteral("kelmarSeriesFirmwareUpdateUnsupported")));
    co_return;
  }
  if (_isCheckingFirmware) {
    phoneNotices().showInfo(flowTr(QStringLiteral("downloadingFirmware")));
    co_return;
  }
  QPointer<VersionController> self(this);
  _isCheckingFirmware = true;
  try {
    co_await _doCheckFirmwareUpdates();
  } catch (...) {
    if (self) {
      self->_isCheckingFirmware = false;
    }
    throw;
  }
  if (self) {
    _isCheckingFirmware = false;
  }
}

QCoro::Task<> VersionController::_doCheckFirmwareUpdates() {
  QPointer<VersionController> self(this);
  auto &notices = phoneNotices();
  if (!platform::connectivity().current().any()) {
    notices.showError(flowTr(QStringLiteral("networkErrorTips")));
    co_return;
  }
  notices.showProgress(flowTr(QStringLiteral("checkingFirmwareUpdate")));
  const bool fetched = co_await getFirmwareVersionInfo();
  notices.dismiss();
  if (!self || !co_await MobileAdminGate::ensure(QStringLiteral("firmware.upgrade"))) {
    co_return;
  }
  if (!fetched || globals::connectType == 2) {
    notices.showInfo(flowTr(QStringLiteral("failedToGetServerFirmwareListAttemptOTA")));
    auto *ota = core::ServiceLocator::instance().tryFind<OtaControlPort>();
    try {
      const bool can = ota && co_await otaStepWithin(ota->checkOtaUpdates(), "checkOtaUpdates");
      if (!can) {
        notices.showError(flowTr(QStringLiteral("cannotPerformOTAOrAlreadyLatest")));
        co_return;
      }
      notices.showProgress(flowTr(QStringLiteral("performingOTAUpdate ")));
      std::function<QCoro::Task<bool>()> update = [ota] {
        return otaStepWithin(ota->otaUpdatePrinter(), "otaUpdates");
      };
      const bool sent = co_await FirmwareWriteActivity::run(std::move(update));
      if (sent) {
        notices.showSuccess(flowTr(QStringLiteral("otaUpdateCommandSent")));
      } else {
        // The printer refused the update: that is not "sent".
        notices.showError(flowTr(QStringLiteral("otaUpdateFailed")));
      }
    } catch (...) {
      const QString error = core::exceptionText(std::current_exception());
      notices.dismiss();
      sdk_func::info(QStringLiteral("OTA更新失败: ") + error);
      notices.showError(flowTr(QStringLiteral("otaUpdateFailed")) + QStringLiteral(": ") + error);
    }
    co_return;
  }
  if (componentsToUpdate().empty()) {
    // "Up to date" only when nothing newer was offered: a refused offer is said as such.
    if (const QString refused = refusedFirmwareOfferNotice(); !refused.isEmpty()) {
      notices.showError(refused);
    } else {
      notices.showInfo(flowTr(QStringLiteral("DEF_LANG_NO_UPDATES_AVAILABLE")));
    }
    co_return;
  }
  try {
    notices.showProgress(flowTr(QStringLiteral("downloadingFirmware")));
    // The download ends with a toast of its own (success or failure) in place of the
    // progress toast; that one stays.
    const bool downloaded = co_await downloadFirmwarePackages(false);
    if (!self) {
      co_return;
    }
    if (downloaded && globals::isConnected && globals::connectType == 1) {
      notices.showInfo(flowTr(QStringLiteral("firmwareReadyStartSending")));
      const QString address = globals::mobilePrinterTargetId(globals::currentMobilePrinter);
      const bool sent = co_await updatePrinterLocally(address);
      if (sent) {
        notices.showSuccess(flowTr(QStringLiteral("localFirmwareUpdateCommandSent")));
      } else {
        notices.showError(flowTr(QStringLiteral("updateFailed")));
      }
    } else if (downloaded && !globals::isConnected) {
      // Only a package that arrived waits for a printer: a failed download has said why.
      notices.showError(flowTr(QStringLiteral("notConnected")));
    }
  } catch (...) {
    notices.showError(flowTr(QStringLiteral("updateFailed")));
    sdk_func::info(QStringLiteral("本地固件更新失败: ") + core::exceptionText(std::current_exception()));
  }
}

QCoro::Task<> VersionController::_checkAndDownloadFirmwareInBackground() {
  if (currentPrinterIsKelmar()) {
    sdk_func::info(
        QStringLiteral("[VersionController/_checkAndDownloadFirmwareInBackground] Kelmar "
                       "系列暂不支持移动端固件升级，跳过后台检查和下载"));
    co_return;
  }
  if (_isCheckingFirmware) {
    co_return;
  }
  QPointer<VersionController> self(this);
  _isCheckingFirmware = true;
  try {
    co_await _doCheckAndDownloadFirmwareInBackground();
  } catch (...) {
    sdk_func::printConsole(QStringLiteral("[VersionController] background firmware check failed: ") +
                           core::exceptionText(std::current_exception()));
  }
  if (self) {
    _isCheckingFirmware = false;
  }
}

QCoro::Task<> VersionController::_doCheckAndDownloadFirmwareInBackground() {
  if (!platform::connectivity().current().wifi || !autoDownloadOnWifi) {
    co_return;
  }
  QPointer<VersionController> self(this);
  if (!co_await getFirmwareVersionInfo() || !self || latestFirmwarePackages().empty()) {
    co_return;
  }
  if (firmwareUrlsToDownload.isEmpty()) {
    co_return;
  }
  co_await downloadFirmwarePackages(true);
}

void VersionController::onInit() {
  printer_hooks::runDetached(initVersion(), QStringLiteral("VersionController.initVersion"));
  printer_hooks::runDetached(_loadAutoDownloadSetting(),
                             QStringLiteral("VersionController._loadAutoDownloadSetting"));
  QPointer<VersionController> self(this);
  core::clock().callAfter(kBackgroundCheckDelayMs, this, [self] {
    if (self) {
      printer_hooks::runDetached(self->_checkAndDownloadFirmwareInBackground(),
                                 QStringLiteral("VersionController._checkAndDownloadFirmwareInBackground"));
    }
  });
}

QCoro::Task<> VersionController::_loadAutoDownloadSetting() {
  autoDownloadOnWifi = core::preferences().getBool(kAutoDownloadPreference, true);
  notify();
  co_return;
}

QCoro::Task<> VersionController::setAutoDownloadSetting(bool value) {
  core::preferences().setBool(kAutoDownloadPreference, value);
  autoDownloadOnWifi = value;
  notify();
  co_return;
}
