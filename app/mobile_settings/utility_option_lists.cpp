#include "mobile_settings/utility_option_lists.h"

#include "i18n/app_localization.h"
#include "mobile_settings/printer_speed_range.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>

namespace utility_option_lists {

namespace {

QStringList translatedList(std::initializer_list<const char *> keys) {
  QStringList texts;
  for (const char *key : keys) {
    texts << i18n::tr(QString::fromLatin1(key));
  }
  return texts;
}

int rfidModuleType(const nlohmann::ordered_json &series) {
  if (series.is_object() && series.contains("rfidModuleType") && series["rfidModuleType"].is_number()) {
    return series["rfidModuleType"].get<int>();
  }
  return 3;
}

}  // namespace

QStringList printModeOptions() {
  return translatedList({"DEF_LANG_DIRECT_THERMAL", "DEF_LANG_THERMAL_TRANSFER"});
}
QStringList mediaTypeOptions() {
  return translatedList({"noncontinuousPaper", "continuousPaper"});
}
QStringList sensorTypeOptions() {
  return translatedList({"DEF_LANG_UPPER_REFLECTIVE", "DEF_LANG_LOWER_REFLECTIVE", "DEF_LANG_TRANSMISSIVE"});
}
QStringList powerUpActionOptions() {
  return translatedList(
      {"DEF_LANG_NO_ACTION", "DEF_LANG_CALIBRATE_MEDIA_SENSOR", "DEF_LANG_FEED_TO_NEXT_LABEL"});
}
QStringList labelLengthUsedOptions() {
  return translatedList({"DEF_LANG_CALIBRATED_VIA_MEDIA_SENSOR", "DEF_LANG_VALUE_SET_IN_PRINT_JOB",
                         "DEF_LANG_AUTO_CALCULATE_PRINT_CONTENT"});
}
QStringList labelSeparateTypeOptions() {
  return translatedList({"DEF_LANG_STANDARD_MODE", "DEF_LANG_TEAR_OFF_MODE", "DEF_LANG_CUTTING_MODE",
                         "DEF_LANG_PEEL_OFF_MODE", "DEF_LANG_ROLLBACK_MODE"});
}
SeparateModeChoices separateModeChoices(const nlohmann::ordered_json &series, int currentMode) {
  const QStringList all = labelSeparateTypeOptions();
  QList<int> modes = printer_speed_range::mobilePrinterSeparateModeValues(series);
  if (currentMode >= 0 && currentMode < all.size() && !modes.contains(currentMode)) {
    modes << currentMode;
    std::sort(modes.begin(), modes.end());
  }
  SeparateModeChoices choices;
  for (const int mode : modes) {
    if (mode == currentMode) {
      choices.selected = int(choices.names.size());
    }
    choices.names << all.at(mode);
  }
  return choices;
}
QStringList startPrintPinOutModeOptions() {
  return translatedList({"DEF_LANG_PULSE_MODE", "DEF_LANG_LEVEL_MODE"});
}
QStringList uartParityOptions() {
  return translatedList({"DEF_LANG_CHECK_NONE", "DEF_LANG_CHECK_ODD", "DEF_LANG_CHECK_EVEN"});
}
QStringList cutterResultOptions(bool standardCutter) {
  if (standardCutter) {
    return translatedList({"DEF_LANG_RESULT_FIRST", "DEF_LANG_BALANCED", "DEF_LANG_EFFICIENCY_FIRST"});
  }
  return translatedList({"DEF_LANG_RESULT_FIRST", "DEF_LANG_BALANCED"});
}
QStringList cutAfterOptions() {
  return translatedList({"DEF_LANG_SPECIFIED_NUMBER", "DEF_LANG_BATCH_PRINT"});
}
QStringList mediaRegistrationBaseOptions() {
  return translatedList({"DEF_LANG_LABEL_OWN_RECORDED", "DEF_LANG_CURRENT_DETECTION_DATA"});
}
QStringList endOfPrintPinOutModeOptions() {
  return translatedList({"DEF_LANG_PIN11_OUT_MODE1", "DEF_LANG_PIN11_OUT_MODE2", "DEF_LANG_PIN11_OUT_MODE3",
                         "DEF_LANG_PIN11_OUT_MODE4"});
}
QStringList maintenanceActionOptions() {
  return translatedList({"DEF_LANG_RESET_SETTINGS", "DEF_LANG_RESET_NETWORK_SETTINGS",
                         "DEF_LANG_RESTORE_FACTORY_DEFAULTS", "DEF_LANG_SAVE_SETTINGS",
                         "DEF_LANG_LOAD_SAVED_SETTINGS", "DEF_LANG_BACK_UP_USER_DATA",
                         "DEF_LANG_RESTORE_USER_DATA"});
}
QStringList unitOptions() {
  return translatedList(
      {"DEF_LANG_ALL_IN_MM", "DEF_LANG_ALL_IN_INCH", "DEF_LANG_DOT_AND_MM", "DEF_LANG_DOT_AND_INCH"});
}
QStringList programmingLanguageOptions() {
  return QStringList{i18n::tr(QStringLiteral("DEF_LANG_AUTO")), QStringLiteral("ZNLE"),
                     QStringLiteral("ZNLZ")};
}
QStringList autoScreenOffTimeOptions() {
  const QString minutes = i18n::tr(QStringLiteral("minutes"));
  QStringList texts;
  for (int n = 1; n <= 10; ++n) {
    texts << QString::number(n) + QLatin1Char(' ') + minutes;
  }
  texts << i18n::tr(QStringLiteral("Never"));
  return texts;
}
QStringList autoLockScreenTimeOptions() {
  const QString seconds = i18n::tr(QStringLiteral("seconds"));
  QStringList texts;
  for (int n = 10; n <= 60; n += 10) {
    texts << QString::number(n) + QLatin1Char(' ') + seconds;
  }
  texts << i18n::tr(QStringLiteral("Never"));
  return texts;
}
QStringList lumoQualityOptions() {
  return translatedList({"optimalBalance", "highClarity"});
}

const QStringList &maintenanceActionKeys() {
  static const QStringList keys{"resetSettings",  "resetNetworkSettings", "restoreFactoryDefaults",
                                "saveSettings",   "loadSavedSettings",    "backUpUserData",
                                "restoreUserData"};
  return keys;
}

const QStringList &printDirectionOptions() {
  static const QStringList list{QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("180°"),
                                QStringLiteral("270°")};
  return list;
}
const QStringList &uartBaudrateOptions() {
  // Position 6 is the printer's 57600 baud, as the desktop settings name it.
  static const QStringList list{"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
  return list;
}
const QStringList &uartDataBitsOptions() {
  static const QStringList list{"7", "8"};
  return list;
}
const QStringList &uartStopBitsOptions() {
  static const QStringList list{"1", "2"};
  return list;
}
const QStringList &uartFlowControlOptions() {
  static const QStringList list{"None", "Xon/Xoff", "Rts/Cts"};
  return list;
}
const QStringList &apBandOptions() {
  static const QStringList list{"2.4G", "5G"};
  return list;
}
const QStringList &apSecurityOptions() {
  static const QStringList list{"None", "WEP", "WPA/WPA2-Personal", "WPA3-Personal"};
  return list;
}
const QStringList &rfidRetryCountOptions() {
  static const QStringList list{"0", "1", "2", "3", "4", "5"};
  return list;
}
const QStringList &languageTypeOptions() {
  static const QStringList list{QStringLiteral("简体中文"), QStringLiteral("English"),
                                QStringLiteral("Русский"),  QStringLiteral("Español"),
                                QStringLiteral("Italiano"), QStringLiteral("čeština")};
  return list;
}
const QStringList &insideOfPaperRollOptions() {
  static const QStringList list{QStringLiteral("1.5\"(38.1mm)"), QStringLiteral("3\"(76.2mm)")};
  return list;
}
const QStringList &commandEncodingOptions() {
  static const QStringList list{"UTF-8", "GBK"};
  return list;
}

const QStringList &uhfRegionTable() {
  static const QStringList list{"NA", "NA2", "NA3", "IN", "JP", "PRC",  "EU3", "KR2",     "AU",
                                "NZ", "MY",  "ID",  "PH", "TW", "MO",   "RU",  "SG",      "VN",
                                "TH", "AR",  "HK",  "BD", "BR", "OPEN", "CN1", "CN1& CN2"};
  return list;
}
const QStringList &rfidProtocolTable() {
  static const QStringList list{"ISO 18000-6C", "ISO 18000-6B", "ISO180006B_UCODE", "IPX64",
                                "IPX256",       "ATA",          "GB/T 29768",       "GJB 7377.1"};
  return list;
}

QStringList getRegion(const nlohmann::ordered_json &series) {
  switch (rfidModuleType(series)) {
    case 4:
      return {"NA", "JP", "PRC", "EU3", "ID", "TW", "RU", "OPEN", "CN1", "CN1& CN2"};
    case 5:
      return uhfRegionTable();
    default:
      return uhfRegionTable().mid(0, 24);
  }
}

QStringList getProtocol(const nlohmann::ordered_json &series) {
  switch (rfidModuleType(series)) {
    case 4:
    case 5:
      return {"ISO 18000-6C", "GB/T 29768", "GJB 7377.1"};
    default:
      return {"ISO 18000-6C"};
  }
}

}  // namespace utility_option_lists
