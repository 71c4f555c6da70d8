// The Wi-Fi section: the WLAN switch and station port (the section's two settings),
// the networks the printer has saved and those in range, the joined network, and the
// actions of the Wi-Fi windows, which write their own keys and send at once.

#include "settings/refill_values.h"
#include "settings/settings_text.h"
#include "settings/settings_ui_hooks.h"
#include "settings/utility_function_controller.h"

#include "command/cmd_info.h"
#include "core/sdk_log.h"
#include "link/globals.h"

#include <QPointer>

#include <nlohmann/json.hpp>

#include <exception>
#include <stdexcept>
#include <string>

namespace settings {

namespace wifi_section {

using nlohmann::ordered_json;

const ordered_json &emptyList() {
  static const ordered_json empty = ordered_json::array();
  return empty;
}

// A list the refill demands: an error for anything but a JSON array.
const ordered_json &strictList(const ordered_json &value, const char *key) {
  if (!value.is_array()) {
    throw std::invalid_argument(std::string("setValues: ") + key + " is not a list");
  }
  return value;
}

// The name a record carries under key; empty when it has none as text.
std::string recordName(const ordered_json &record, const char *key) {
  if (!record.is_object()) {
    return {};
  }
  const auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace wifi_section

namespace ws = wifi_section;

const nlohmann::ordered_json &UtilityFunctionController::wifiSavedList() const {
  return _wifiSaved ? *_wifiSaved : ws::emptyList();
}

const nlohmann::ordered_json &UtilityFunctionController::wifiListUnconnected() const {
  return _wifiAvailable ? *_wifiAvailable : ws::emptyList();
}

ui_widgets::TextModel &UtilityFunctionController::port_wifi_Controller() {
  return textModel(_portWifiText, QString::number(port_wifi));
}

void UtilityFunctionController::init_WiFiSetting() {
  _wifiSaved.reset();
  _wifiAvailable.reset();
  ethernetMACAddress_wifi = QStringLiteral("N/A");
  port_wifi = old_port_wifi = 9100;
  wlanSwitch = old_wlanSwitch = false;
  connectedToWlan = false;
  showWifiDetails = false;
  init_WiFiSetting_TextController();
}

void UtilityFunctionController::init_old_WiFiSetting() {
  changed_WiFiSetting = false;
  old_port_wifi = port_wifi;
  old_wlanSwitch = wlanSwitch;
  showWifiDetails = wlanSwitch;
  init_WiFiSetting_TextController();
  update();
}

void UtilityFunctionController::init_WiFiSetting_TextController() {
  port_wifi_Controller().setText(QString::number(port_wifi));
}

void UtilityFunctionController::update_wlanSwitch(bool value) {
  wlanSwitch = value;
  setPending("wlanSwitch", value);
  checkChange_WiFiSetting();
}

void UtilityFunctionController::update_port_wifi(int value) {
  port_wifi = value;
  setPending("wlanStaPort", value);
  checkChange_WiFiSetting();
}

void UtilityFunctionController::checkChange_WiFiSetting() {
  showWifiDetails = wlanSwitch;
  applyChangeRule(changed_WiFiSetting, port_wifi == old_port_wifi && wlanSwitch == old_wlanSwitch,
                  {"wlanStaPort", "wlanSwitch"});
}

void UtilityFunctionController::update_wifiSavedList(const nlohmann::ordered_json &list) {
  _wifiSaved = std::make_shared<nlohmann::ordered_json>(list.is_array() ? list : ws::emptyList());
  update();
}

void UtilityFunctionController::update_wifiListUnconnected(const nlohmann::ordered_json &list) {
  _wifiAvailable = std::make_shared<nlohmann::ordered_json>(list.is_array() ? list : ws::emptyList());
  update();
}

void UtilityFunctionController::update_connectedToWlan(bool value) {
  connectedToWlan = value;
  update();
}

void UtilityFunctionController::update_ethernetMACAddress_wifi(const QString &text) {
  ethernetMACAddress_wifi = text;
  update();
}

QCoro::Task<> UtilityFunctionController::refill_WiFiSetting(quint64 generation) {
  set_wlanSwitch(*refill_values::booleanOf(globals::allProperty, "wlanSwitch"));
  update();
  if (wlanSwitch) {
    auto asking = sdk_func::getWifiInfo();
    const SdkReplyValue reply = co_await std::move(asking);
    if (generation != _generation) {
      co_return;
    }
    sdk_func::info(QStringLiteral("wifiInfo:") + reply.describe());
    const auto *map = reply.get<nlohmann::ordered_json>();
    if (map && map->is_object()) {
      const auto it = map->find("WifiList");
      update_wifiListUnconnected(it == map->end() ? ws::emptyList() : ws::strictList(*it, "WifiList"));
    } else {
      sdk_func::info(QStringLiteral("getWifiInfo returned non-map (") + reply.describe() +
                     QStringLiteral("); skipping wifi list refresh"));
    }
  }
  // The maps are read after the wait: a read-back may only have replaced them under
  // a newer generation, which stopped above.
  const nlohmann::ordered_json &all = globals::allProperty;
  std::string joined;
  if (refill_values::has(globals::allInfo, "ssid")) {
    const auto &ssid = globals::allInfo["ssid"];
    if (!ssid.is_string()) {
      throw std::invalid_argument("setValues: ssid is not a text");
    }
    joined = ssid.get<std::string>();
  }
  update_connectedToWlan(!joined.empty());
  if (refill_values::has(all, "wifiSavedList")) {
    // The controller's lists are copies: the read-back map keeps what the printer
    // reported, so that an export holds the printer's whole saved list.
    nlohmann::ordered_json saved = ws::strictList(all["wifiSavedList"], "wifiSavedList");
    update_wifiSavedList(saved);
    nlohmann::ordered_json available = nlohmann::ordered_json::array();
    for (const auto &record : wifiListUnconnected()) {
      bool isSaved = false;
      const std::string name = ws::recordName(record, "wifiSsid");
      for (const auto &known : saved) {
        if (ws::recordName(known, "ssid") == name && known.is_object() && known.contains("ssid")) {
          isSaved = true;
          break;
        }
      }
      if (!isSaved) {
        available.push_back(record);
      }
    }
    update_wifiListUnconnected(available);
    if (!joined.empty()) {
      for (auto it = saved.begin(); it != saved.end(); ++it) {
        if (ws::recordName(*it, "ssid") == joined) {
          saved.erase(it);
          break;
        }
      }
    }
    update_wifiSavedList(saved);
  }
  if (const auto mac = refill_values::textOf(all, "ipv4Mac")) {
    update_ethernetMACAddress_wifi(mac->toUpper());
  }
  if (const auto port = refill_values::integerOf(all, "wlanStaPort")) {
    set_port_wifi(*port);
  }
  init_old_WiFiSetting();
  wirelessEnable = !refill_values::has(globals::printerSeries, "wifiModel");
}

// --- The actions of the Wi-Fi windows ---

QCoro::Task<UtilityFunctionController::WifiActionResult> UtilityFunctionController::runWifiAction(
    nlohmann::ordered_json keys, bool isRetrieve) {
  if (!globals::isConnected) {
    settingsUi().showTip(QStringLiteral("0x001"), false, settings::tr(QStringLiteral("connectFail")));
    co_return WifiActionResult::notConnected;
  }
  if (!passHotspotPasswordGate()) {
    co_return WifiActionResult::gated;
  }
  for (auto it = keys.begin(); it != keys.end(); ++it) {
    setPending(it.key().c_str(), it.value());
  }
  const QString notice = settings::tr(QStringLiteral("UpdatingConfiguration"));
  const std::function<void()> closeNotice = settingsUi().showLoadingNotice(notice);
  bool sent = false;
  try {
    auto sending = sendToPrinter(isRetrieve);
    sent = co_await std::move(sending);
  } catch (...) {
    closeNotice();
    throw;
  }
  closeNotice();
  settingsUi().showLowerNotice(notice, sent);
  co_return sent ? WifiActionResult::sent : WifiActionResult::failed;
}

QCoro::Task<UtilityFunctionController::WifiActionResult> UtilityFunctionController::joinAvailableWifi(
    QString ssid, QString password, std::function<void(bool)> busy) {
  auto joining = runWifiAction(nlohmann::ordered_json{{"setAvailableWifiSsid", ssid.toStdString()},
                                                      {"setAvailableWifiPwd", password.toStdString()}});
  const WifiActionResult result = co_await std::move(joining);
  if (result == WifiActionResult::sent) {
    startWifiReadBack();
    co_return result;
  }
  if (result != WifiActionResult::failed) {
    co_return result;
  }
  clearCardKeys({"setAvailableWifiSsid", "setAvailableWifiPwd"});
  // A read-back would overwrite every section and drop the other edits, which the
  // next send would still carry unseen: they are kept as they are instead.
  const bool othersPending = changedSectionCount > 0 || isImportPending() ||
                             (globals::setProperty.is_object() && !globals::setProperty.empty());
  if (othersPending) {
    sdk_func::info(QStringLiteral("[wifi] join of \"") + ssid +
                   QStringLiteral("\" failed; other edits are pending, no read-back"));
    co_return result;
  }
  if (busy) {
    busy(true);
  }
  try {
    auto reading = retrieveFromPrinter();
    co_await std::move(reading);
  } catch (...) {
    if (busy) {
      busy(false);
    }
    throw;
  }
  if (busy) {
    busy(false);
  }
  co_return result;
}

QCoro::Task<UtilityFunctionController::WifiActionResult> UtilityFunctionController::runKnownWifiAction(
    QString key, QString ssid) {
  auto acting = runWifiAction(nlohmann::ordered_json{{key.toStdString(), ssid.toStdString()}});
  const WifiActionResult result = co_await std::move(acting);
  if (result == WifiActionResult::sent) {
    startWifiReadBack();
  }
  co_return result;
}

void UtilityFunctionController::startWifiReadBack() {
  QCoro::Task<> reading = [](QPointer<UtilityFunctionController> self) -> QCoro::Task<> {
    if (!self) {
      co_return;
    }
    try {
      auto retrieving = self->retrieveFromPrinter();
      if (!co_await std::move(retrieving)) {
        sdk_func::error(QStringLiteral("[wifi] read-back after a network action failed"));
      }
    } catch (const std::exception &e) {
      sdk_func::error(QStringLiteral("[wifi] read-back after a network action failed: ") +
                      QString::fromUtf8(e.what()));
    }
  }(QPointer<UtilityFunctionController>(this));
  Q_UNUSED(reading);
}

}  // namespace settings
