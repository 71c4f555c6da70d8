// The RFID page's two sections (the module's switch and its working parameters) and
// the Manage page's preference section: fields, setters, change rules, resets,
// baselines and their slices of the refill.

#include "settings/refill_values.h"
#include "settings/unit_conversions.h"
#include "settings/utility_function_controller.h"

#include "link/globals.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

namespace settings {

namespace rfid_preference_sections {

QString wholeText(int value) {
  return QString::number(value);
}

// A position in one of the fixed lists; -1 when the name is not there.
int positionIn(const QStringList &list, const QString &name) {
  return int(list.indexOf(name));
}

}  // namespace rfid_preference_sections

namespace rps = rfid_preference_sections;

// --- Fixed lists ---

const QStringList &UtilityFunctionController::frequencyAll_RFID() {
  static const QStringList regions{
      QStringLiteral("NA"),  QStringLiteral("NA2"),     QStringLiteral("NA3"), QStringLiteral("IN"),
      QStringLiteral("JP"),  QStringLiteral("PRC"),     QStringLiteral("EU3"), QStringLiteral("KR2"),
      QStringLiteral("AU"),  QStringLiteral("NZ"),      QStringLiteral("MY"),  QStringLiteral("ID"),
      QStringLiteral("PH"),  QStringLiteral("TW"),      QStringLiteral("MO"),  QStringLiteral("RU"),
      QStringLiteral("SG"),  QStringLiteral("VN"),      QStringLiteral("TH"),  QStringLiteral("AR"),
      QStringLiteral("HK"),  QStringLiteral("BD"),      QStringLiteral("BR"),  QStringLiteral("OPEN"),
      QStringLiteral("CN1"), QStringLiteral("CN1& CN2")};
  return regions;
}

const QStringList &UtilityFunctionController::frequency24_RFID() {
  static const QStringList regions = frequencyAll_RFID().mid(0, 24);
  return regions;
}

const QStringList &UtilityFunctionController::frequency10_RFID() {
  static const QStringList regions{QStringLiteral("NA"),      QStringLiteral("JP"),   QStringLiteral("PRC"),
                                   QStringLiteral("EU3"),     QStringLiteral("ID"),   QStringLiteral("TW"),
                                   QStringLiteral("RU"),      QStringLiteral("OPEN"), QStringLiteral("CN1"),
                                   QStringLiteral("CN1& CN2")};
  return regions;
}

const QStringList &UtilityFunctionController::protocolAll_RFID() {
  static const QStringList protocols{
      QStringLiteral("ISO 18000-6C"), QStringLiteral("ISO 18000-6B"), QStringLiteral("ISO180006B_UCODE"),
      QStringLiteral("IPX64"),        QStringLiteral("IPX256"),       QStringLiteral("ATA"),
      QStringLiteral("GB"),           QStringLiteral("GJB"),          QStringLiteral("GB/T 29768"),
      QStringLiteral("GJB 7383.1")};
  return protocols;
}

const QStringList &UtilityFunctionController::protocol1_RFID() {
  static const QStringList protocols{QStringLiteral("ISO 18000-6C")};
  return protocols;
}

const QStringList &UtilityFunctionController::protocol3_RFID() {
  static const QStringList protocols{QStringLiteral("ISO 18000-6C"), QStringLiteral("GB/T 29768"),
                                     QStringLiteral("GJB 7383.1")};
  return protocols;
}

UtilityFunctionController::RfidModuleLists UtilityFunctionController::rfidModuleLists(int moduleType) {
  switch (moduleType) {
    case 1:
    case 2:
    case 3:
      return {&frequency24_RFID(), &protocol1_RFID()};
    case 4:
      return {&frequency10_RFID(), &protocol3_RFID()};
    case 5:
      return {&frequencyAll_RFID(), &protocol1_RFID()};
    case 6:
    case 7:
      return {&frequency24_RFID(), &protocol3_RFID()};
    default:
      return {&frequency24_RFID(), &protocol1_RFID()};
  }
}

// --- Text controllers ---

ui_widgets::TextModel &UtilityFunctionController::controllerReadPower() {
  return textModel(_rfidTexts.readPower, readPower);
}
ui_widgets::TextModel &UtilityFunctionController::controllerWritePower() {
  return textModel(_rfidTexts.writePower, writePower);
}
ui_widgets::TextModel &UtilityFunctionController::controllerOptimalRWPosition() {
  return textModel(_rfidTexts.optimalRWPosition, optimalRWPosition);
}
ui_widgets::TextModel &UtilityFunctionController::controllerRfidRetryCount() {
  return textModel(_rfidTexts.retryCount, rps::wholeText(rfidRetryCount));
}

void UtilityFunctionController::init_RFIDSetting_TextController() {
  controllerReadPower().setText(decimalText(readPower));
  controllerWritePower().setText(decimalText(writePower));
  controllerOptimalRWPosition().setText(decimalText(optimalRWPosition));
  controllerRfidRetryCount().setText(rps::wholeText(rfidRetryCount));
}

// --- Setters ---

void UtilityFunctionController::update_switchValue_RFIDPage(bool on) {
  switchValue_RFIDPage = on;
  setPending("rfidSwitch", on);
  checkChange_RFID_Page();
}

void UtilityFunctionController::update_frequency_RFID(const QString &name) {
  const int position = rps::positionIn(frequencyAll_RFID(), name);
  if (position < 0) {
    return;  // a region the printer does not know is never sent
  }
  frequency_RFID = position;
  setPending("uhfRegion", position);
  checkChange_RFIDSetting();
}

void UtilityFunctionController::update_protocol_RFID(const QString &name) {
  const int position = rps::positionIn(protocolAll_RFID(), name);
  if (position < 0) {
    return;
  }
  protocol_RFID = position;
  setPending("rfidProtocol", position);
  checkChange_RFIDSetting();
}

void UtilityFunctionController::update_readPower(double value) {
  readPower = value;
  setPending("rfidReadPower", value);
  checkChange_RFIDSetting();
}

void UtilityFunctionController::update_writePower(double value) {
  writePower = value;
  setPending("rfidWritePower", value);
  checkChange_RFIDSetting();
}

void UtilityFunctionController::update_optimalRWPosition(double value) {
  optimalRWPosition = value;
  setPending("rfidOptimalRWPosition", unitConversions::dotValueDouble(value));
  checkChange_RFIDSetting();
}

void UtilityFunctionController::update_rfidRetryCount(int count) {
  rfidRetryCount = count;
  setPending("rfidRetryCount", count);
  checkChange_RFIDSetting();
}

void UtilityFunctionController::update_currentFrequency_RFID(const QStringList &list) {
  currentFrequency_RFID = list;
  update();
}

void UtilityFunctionController::update_currentProtocol_RFID(const QStringList &list) {
  currentProtocol_RFID = list;
  update();
}

void UtilityFunctionController::update_reprintSwitch(bool on) {
  reprintSwitch = on;
  setPending("isReprint", on);
  checkChange_Preference();
}

void UtilityFunctionController::update_promptSwitch(bool on) {
  promptSwitch = on;
  setPending("isShowAutoPrintSpeedAdjust", on);
  checkChange_Preference();
}

void UtilityFunctionController::update_autoLockScreenTime(int index) {
  autoLockScreenTime = index;
  if (index == kLockScreenNever) {
    setPending("isAutoLockScreen", false);
  } else {
    setPending("isAutoLockScreen", true);
    setPending("autoLockScreenTime", index);
  }
  checkChange_Preference();
}

void UtilityFunctionController::update_autoScreenOffTime(int index) {
  autoScreenOffTime = index;
  if (index == kScreenOffNever) {
    setPending("isAutoScreenOff", false);
  } else {
    setPending("isAutoScreenOff", true);
    setPending("autoScreenOffTime", index);
  }
  checkChange_Preference();
}

// --- Change rules ---

void UtilityFunctionController::checkChange_RFID_Page() {
  applyChangeRule(changed_RFID_Page, switchValue_RFIDPage == old_switchValue_RFIDPage, {"rfidSwitch"});
}

void UtilityFunctionController::checkChange_RFIDSetting() {
  // A power or position that is not a number (NaN) never equals its baseline.
  const bool equal = readPower == old_readPower && writePower == old_writePower &&
                     optimalRWPosition == old_optimalRWPosition && rfidRetryCount == old_rfidRetryCount &&
                     frequency_RFID == old_frequency_RFID && protocol_RFID == old_protocol_RFID;
  applyChangeRule(changed_RFIDSetting, equal,
                  {"rfidReadPower", "rfidWritePower", "rfidOptimalRWPosition", "rfidRetryCount", "uhfRegion",
                   "rfidProtocol"});
}

void UtilityFunctionController::checkChange_Preference() {
  const bool equal = reprintSwitch == old_reprintSwitch && promptSwitch == old_promptSwitch &&
                     autoLockScreenTime == old_autoLockScreenTime &&
                     autoScreenOffTime == old_autoScreenOffTime;
  applyChangeRule(changed_Preference, equal,
                  {"isReprint", "isShowAutoPrintSpeedAdjust", "isAutoLockScreen", "autoLockScreenTime",
                   "isAutoScreenOff", "autoScreenOffTime"});
}

// --- Baselines and resets ---

void UtilityFunctionController::init_old_RFID_Page() {
  changed_RFID_Page = false;
  old_switchValue_RFIDPage = switchValue_RFIDPage;
  update();
}

void UtilityFunctionController::init_old_RFIDSetting() {
  changed_RFIDSetting = false;
  old_frequency_RFID = frequency_RFID;
  old_protocol_RFID = protocol_RFID;
  old_readPower = readPower;
  old_writePower = writePower;
  old_optimalRWPosition = optimalRWPosition;
  old_rfidRetryCount = rfidRetryCount;
  init_RFIDSetting_TextController();
  update();
}

void UtilityFunctionController::init_old_Preference() {
  changed_Preference = false;
  old_reprintSwitch = reprintSwitch;
  old_promptSwitch = promptSwitch;
  old_autoLockScreenTime = autoLockScreenTime;
  old_autoScreenOffTime = autoScreenOffTime;
}

void UtilityFunctionController::init_RFID_Page() {
  switchValue_RFIDPage = old_switchValue_RFIDPage = false;
  RFIDEnable = false;
}

void UtilityFunctionController::init_RFIDSetting() {
  changed_RFIDSetting = false;
  currentFrequency_RFID = frequency24_RFID();
  currentProtocol_RFID = protocol1_RFID();
  frequency_RFID = old_frequency_RFID = 5;
  protocol_RFID = old_protocol_RFID = 0;
  readPower = old_readPower = 25.0;
  writePower = old_writePower = 25.0;
  optimalRWPosition = old_optimalRWPosition = 0.0;
  rfidRetryCount = old_rfidRetryCount = 3;
  init_RFIDSetting_TextController();
}

void UtilityFunctionController::init_Preference() {
  reprintSwitch = old_reprintSwitch = false;
  promptSwitch = old_promptSwitch = false;
  autoLockScreenTime = old_autoLockScreenTime = kLockScreenNever;
  autoScreenOffTime = old_autoScreenOffTime = 4;
}

// --- Refill slices ---

void UtilityFunctionController::refill_RFID_Page() {
  const nlohmann::ordered_json &all = globals::allProperty;
  switchValue_RFIDPage = refill_values::booleanOf(all, "rfidSwitch").value_or(false);
  const int moduleType = refill_values::integerOf(globals::printerSeries, "rfidModuleType").value_or(0);
  if (moduleType == 0) {
    RFIDEnable = true;
  } else {
    RFIDEnable = false;
    if (moduleType >= 1 && moduleType <= 7) {
      const RfidModuleLists lists = rfidModuleLists(moduleType);
      update_currentFrequency_RFID(*lists.regions);
      update_currentProtocol_RFID(*lists.protocols);
      frequency_RFID = 0;
    }
  }
  init_old_RFID_Page();
}

void UtilityFunctionController::refill_RFIDSettingValues() {
  const nlohmann::ordered_json &all = globals::allProperty;
  if (const auto power = refill_values::realOf(all, "rfidReadPower")) {
    readPower = *power;
  }
  if (const auto power = refill_values::realOf(all, "rfidWritePower")) {
    writePower = *power;
  }
  if (const auto region = refill_values::integerOf(all, "uhfRegion")) {
    frequency_RFID = *region;
  }
  if (const auto protocol = refill_values::integerOf(all, "rfidProtocol")) {
    protocol_RFID = *protocol;
  }
  if (const auto dots = refill_values::realOf(all, "rfidOptimalRWPosition")) {
    bool parsed = false;
    const double shown = unitConversions::showValue(*dots).toDouble(&parsed);
    if (!parsed) {
      throw std::invalid_argument("\"rfidOptimalRWPosition\": no display value for this unit and resolution");
    }
    optimalRWPosition = shown;
  }
  if (const auto count = refill_values::integerOf(all, "rfidRetryCount")) {
    rfidRetryCount = *count;
  }
}

void UtilityFunctionController::refill_Preference() {
  const nlohmann::ordered_json &all = globals::allProperty;
  if (const auto on = refill_values::booleanOf(all, "isReprint")) {
    reprintSwitch = *on;
  }
  if (const auto on = refill_values::booleanOf(all, "isShowAutoPrintSpeedAdjust")) {
    promptSwitch = *on;
  }
  if (const auto locks = refill_values::booleanOf(all, "isAutoLockScreen")) {
    const auto time = *locks ? refill_values::integerOf(all, "autoLockScreenTime") : std::nullopt;
    autoLockScreenTime = *locks && time ? *time : kLockScreenNever;
  }
  if (const auto turnsOff = refill_values::booleanOf(all, "isAutoScreenOff")) {
    const auto time = *turnsOff ? refill_values::integerOf(all, "autoScreenOffTime") : std::nullopt;
    autoScreenOffTime = *turnsOff && time ? *time : kScreenOffNever;
  }
  init_old_Preference();
}

}  // namespace settings
