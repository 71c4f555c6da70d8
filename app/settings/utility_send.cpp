// Sending the pending settings and control actions, the guards every printer-changing
// operation of the settings pages passes first, and the discard of pending edits.

#include "settings/settings_text.h"
#include "settings/settings_ui_hooks.h"
#include "settings/utility_function_controller.h"

#include "command/cmd_settings.h"
#include "core/sdk_log.h"
#include "link/globals.h"

#include <QStringList>

#include <nlohmann/json.hpp>

#include <exception>

namespace settings {

namespace {

// Clears a flag however the scope ends.
struct FlagGuard {
  explicit FlagGuard(bool &flag) : _flag(flag) { _flag = true; }
  ~FlagGuard() { _flag = false; }
  FlagGuard(const FlagGuard &) = delete;
  FlagGuard &operator=(const FlagGuard &) = delete;

 private:
  bool &_flag;
};

QString keysOf(const nlohmann::ordered_json &map) {
  QStringList keys;
  for (auto it = map.begin(); it != map.end(); ++it) {
    keys << QString::fromStdString(it.key());
  }
  return QStringLiteral("[") + keys.join(QStringLiteral(", ")) + QStringLiteral("]");
}

}  // namespace

bool UtilityFunctionController::rejectWhileBatchSending(const QString &operation) {
  if (!isBatchSending) {
    return false;
  }
  sdk_func::info(QStringLiteral("[batchSend] ") + operation +
                 QStringLiteral(" ignored: batch send in progress"));
  settingsUi().showTip(QStringLiteral("0x001"), false,
                       settings::tr(QStringLiteral("utilityBatchSendInProgress")));
  return true;
}

QCoro::Task<bool> UtilityFunctionController::sendToPrinter(bool isRetrieve) {
  const SendOutcome outcome = co_await sendToPrinterChecked(isRetrieve);
  co_return outcome != SendOutcome::notSent;
}

QCoro::Task<UtilityFunctionController::SendOutcome> UtilityFunctionController::sendToPrinterChecked(
    bool isRetrieve) {
  if (rejectWhileBatchSending(QStringLiteral("sendToPrinter"))) {
    co_return SendOutcome::notSent;
  }
  if (isSendingToPrinter) {
    sdk_func::info(QStringLiteral("[sendToPrinter] ignored: previous send still in progress"));
    co_return SendOutcome::notSent;
  }
  FlagGuard sending(isSendingToPrinter);
  const bool nothingPending =
      (!globals::setProperty.is_object() || globals::setProperty.empty()) && !isImportPending();
  if (nothingPending) {
    co_return SendOutcome::sentAndChecked;
  }
  const nlohmann::ordered_json sentProperties = globals::setProperty;
  const bool wasImport = isImportPending();
  bool sent = false;
  {
    FlagGuard paused(globals::statusPollPaused);
    sent = co_await sendAllSettingsWithHotspotGate();
  }
  if (!sent) {
    co_return SendOutcome::notSent;
  }
  if (!isRetrieve) {
    co_return SendOutcome::sentAndChecked;
  }
  const bool verified = co_await retrieveFromPrinter();
  if (verified) {
    co_return SendOutcome::sentAndChecked;
  }
  sdk_func::error(QStringLiteral(
      "[sendToPrinter] settings applied but verification retrieve failed; UI may show stale values"));
  co_await takeAcknowledgedAsRead(sentProperties, wasImport);
  co_return SendOutcome::sentUnchecked;
}

QCoro::Task<> UtilityFunctionController::takeAcknowledgedAsRead(nlohmann::ordered_json acknowledged,
                                                                bool wasImport) {
  // A read-back that failed before its refill left the edits pending; one that failed
  // in its refill has already cleared them and refilled from the printer's answer.
  if (!globals::setProperty.is_object() || globals::setProperty.empty()) {
    co_return;
  }
  if (!globals::allProperty.is_object()) {
    globals::allProperty = nlohmann::ordered_json::object();
  }
  if (acknowledged.is_object()) {
    for (auto it = acknowledged.begin(); it != acknowledged.end(); ++it) {
      globals::allProperty[it.key()] = it.value();
    }
  }
  if (wasImport) {
    updateImport(false);
  }
  initStatus();
  try {
    co_await setValues();
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("[sendToPrinter] refill from the sent values failed: ") +
                    QString::fromUtf8(e.what()));
  }
  update();
}

QCoro::Task<bool> UtilityFunctionController::sendAllSettingsWithHotspotGate(bool fromBatchSend) {
  if (!fromBatchSend && rejectWhileBatchSending(QStringLiteral("sendAllSettingsWithHotspotGate"))) {
    _dropPendingControl(QStringLiteral("批量群发进行中"));
    co_return false;
  }
  if (!passHotspotPasswordGate()) {
    _dropPendingControl(QStringLiteral("热点密码不合规"));
    co_return false;
  }
  const bool result = co_await sdk_func::sendAllSettings();
  co_return result;
}

std::optional<hotspot_password_rule::HotspotPasswordError>
UtilityFunctionController::hotspotPasswordGateError() const {
  return hotspot_password_rule::pendingHotspotPasswordError(globals::setProperty, globals::allProperty,
                                                            isImportPending());
}

bool UtilityFunctionController::passHotspotPasswordGate() {
  const auto error = hotspotPasswordGateError();
  if (!error) {
    return true;
  }
  sdk_func::info(QStringLiteral("[hotspot] 热点密码不合规（") + hotspot_password_rule::errorName(*error) +
                 QStringLiteral("），已拦截下发"));
  settingsUi().showTip(QStringLiteral("0x0040"), false,
                       hotspot_password_rule::hotspotPasswordGateMessage(*error));
  return false;
}

void UtilityFunctionController::_dropPendingControl(const QString &reason) {
  if (globals::setControl.is_object() && !globals::setControl.empty()) {
    sdk_func::info(QStringLiteral("[hotspot] 下发被拦（") + reason +
                   QStringLiteral("），丢弃一次性控制命令 keys=") + keysOf(globals::setControl));
  }
  globals::setControl = nlohmann::ordered_json::object();
}

QCoro::Task<> UtilityFunctionController::deleteModifiedProperty() {
  if (rejectWhileBatchSending(QStringLiteral("deleteModifiedProperty"))) {
    co_return;
  }
  ++_generation;
  if (globals::allProperty.is_object() && !globals::allProperty.empty()) {
    changedSectionCount = 0;
    initSettings();
    try {
      co_await setValues();
    } catch (const std::exception &e) {
      sdk_func::error(QStringLiteral("deleteModifiedProperty: setValues failed: ") +
                      QString::fromUtf8(e.what()));
    }
    co_return;
  }
  initSettings();
  update();
}

}  // namespace settings

namespace utility_function_controller {

nlohmann::ordered_json importPayloadWithEdits(const nlohmann::ordered_json &imported,
                                              const nlohmann::ordered_json &pending) {
  nlohmann::ordered_json payload = imported.is_object() ? imported : nlohmann::ordered_json::object();
  if (pending.is_object()) {
    for (const auto &[key, value] : pending.items()) {
      payload[key] = value;
    }
  }
  return payload;
}

}  // namespace utility_function_controller
