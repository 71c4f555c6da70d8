// Mapping the settings just read from the printer into the phone settings state.
#include "mobile_settings/printer_speed_range.h"
#include "mobile_settings/utility_controller.h"
#include "mobile_settings/utility_option_lists.h"
#include "mobile_settings/utility_values.h"

#include "core/logger.h"
#include "link/globals.h"
#include "settings/unit_conversions.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <stdexcept>
#include <string>

namespace {

using Json = nlohmann::ordered_json;
using namespace utility_values;

// For the log only: a missing key reads as "null" instead of being looked up, since operator[] on
// a const map needs an existing key.
QString rawText(const Json &map, const char *key) {
  return map.contains(key) ? anyText(map[key]) : QStringLiteral("null");
}

// A number that must be one, else the named format error ends the mapping.
double formattedNumber(const Json &map, const char *key, const char *formatError) {
  // The caller must have checked that the key exists. A number written as text, such as "8", is
  // refused here.
  const auto &value = map[key];
  if (!value.is_number()) {
    throw std::invalid_argument(formatError);
  }
  return value.get<double>();
}

// A printer position in table translated into a position of the offered list.
int offeredPosition(const Json &map, const char *key, const QStringList &table, const QStringList &offered,
                    const QString &ignoredLog) {
  // The key must exist in the map. The result is a position in offered, or -1 when the value is
  // not an integer, lies outside the table or names an entry that is not offered.
  const auto &value = map[key];
  int index = -1;
  if (value.is_number_integer()) {
    const auto raw = value.get<qint64>();
    if (raw >= 0 && raw < table.size()) {
      index = int(raw);
    }
  }
  if (index < 0) {
    Logger::info(ignoredLog + anyText(value));
    return -1;
  }
  // The two lists can number the same name differently. With a table A, B, C and an offer of A, C,
  // the printer's 2 means C and becomes 1, while its 1 means B and becomes -1.
  return int(offered.indexOf(table[index]));
}

}  // namespace

// Maps the settings that need no Wi-Fi query, and runs without suspending. Most keys are optional,
// and a missing one leaves its field as it was. A format error throws, which ends the mapping and
// makes the whole read fail.
void MobileUtilityController::mapBeforeWifi() {
  const Json &p = globals::allProperty;

  // 1. Print mode.
  if (p.contains("isPrintModeUsePrintCommand") && p["isPrintModeUsePrintCommand"] == true) {
    isPrintModeUsePrintCommand = true;
    // -1 is no position in the option list: no mode is selected while the print command decides
    // it.
    printMode = -1;
  } else if (const auto mode = readInt(p, "printMode")) {
    printMode = *mode;
    isPrintModeUsePrintCommand = false;
  }
  Logger::info(QStringLiteral("printModeValue: ") + rawText(p, "isPrintModeUsePrintCommand"));
  Logger::info(QStringLiteral("printModeIndex: ") + rawText(p, "printMode"));

  // 2. Media and sensor.
  if (p.contains("isMediaSensorUsePrintCommand") && p["isMediaSensorUsePrintCommand"] == true) {
    isMediaSensorUsePrintCommand = true;
    mediaType = -1;
    sensorType = -1;
  } else {
    if (const auto media = readInt(p, "mediaType")) {
      mediaType = *media;
      isMediaSensorUsePrintCommand = false;
    }
    if (const auto sensor = readInt(p, "sensorType")) {
      const auto &printer = globals::currentMobilePrinter;
      const bool dorrin = printer.is_object() && printer.contains("printerType") &&
                          anyText(printer["printerType"]).contains(QStringLiteral("Dorrin"));
      // For a printer type containing "Dorrin" the reported positions are shifted: 1 becomes 0 and
      // 2 becomes 1. Any other number, 0 included, is logged and becomes 0. The unshifted number
      // is read again in mapAfterWifi, where the label offset and signal keys depend on it.
      if (!dorrin) {
        sensorType = *sensor;
      } else if (*sensor == 1) {
        sensorType = 0;
      } else if (*sensor == 2) {
        sensorType = 1;
      } else {
        sensorType = 0;
        Logger::info(QStringLiteral("Unexpected sensorType index ") + QString::number(*sensor) +
                     QStringLiteral(" for Dorrin printer. Defaulting to LOWER_REFLECTIVE."));
      }
      isMediaSensorUsePrintCommand = false;
    }
  }

  // 3. Print direction, only with its print-command flag.
  if (p.contains("printDirection") && p.contains("isPrintDirectionUsePrintCommand")) {
    if (*readBool(p, "isPrintDirectionUsePrintCommand")) {
      isPrintDirectionUsePrintCommand = true;
    } else {
      isPrintDirectionUsePrintCommand = false;
      printDirection = *readInt(p, "printDirection");
    }
  }

  // 4. Print quality.
  _loadLumoQualityFromAllProperty();

  // 5. Darkness (the flag is assigned directly: no pending setting).
  if (p.contains("printDarkness")) {
    // With the print command in charge the reported darkness is not read, so the number and text
    // stay as they were. Without a printDarkness key not even the flag changes.
    if (p.contains("isDarknessUsePrintCommand") && p["isDarknessUsePrintCommand"] == true) {
      _darknessValueSet = true;
    } else {
      _darknessValueSet = false;
      printDarknessValue = formattedNumber(p, "printDarkness", "printDarkness 数据格式不正确");
      // One decimal is forced, so a darkness of 8 is shown as "8.0".
      printDarknessText().synchronise(QString::number(printDarknessValue, 'f', 1));
      hasPrintDarkness = true;
    }
  }

  // 6. Print speed and the limits of the series.
  if (p.contains("printSpeed")) {
    if (const auto adjust = readBool(p, "isAutoPrintSpeedAdjust")) {
      isAutoPrintSpeedAdjust = *adjust;
    }
    if (const auto command = readBool(p, "isPrintSpeedUsePrintCommand")) {
      isPrintSpeedUsePrintCommand = *command;
    }
    // The range follows the current printer, so the series must have been read before the mapping.
    // Both limits are stored before the reported speed is compared with them.
    const auto range = printer_speed_range::mobilePrinterSpeedRange();
    maxSpeed = range.maxSpeed;
    minSpeed = range.minSpeed;
    const int series = printer_speed_range::seriesInt(globals::printerSeries, "printerSeries", 0);
    // These two series replace the darkness and backfeed limits as well: darkness up to 20 in
    // steps of 1, backfeed from 1 to 4. Other series leave the four fields alone.
    if (series == 8 || series == 9) {
      maxDarkness = 20.0;
      darknessStep = 1.0;
      maxBackFeedSpeed = 4.0;
      minBackFeedSpeed = 1.0;
    }
    const double speed = *readReal(p, "printSpeed");
    // A printer at its top speed reports exactly maxSpeed.
    if (speed >= 0 && speed <= maxSpeed) {
      // 0 counts as in range but is kept and shown as 0.5. With a maximum of 6, a reported 6 is
      // accepted, while 7 or -1 is logged and the earlier speed stays.
      printSpeedValue = speed == 0 ? 0.5 : speed;
      printSpeedText().synchronise(realText(printSpeedValue));
      if (!isPrintSpeedUsePrintCommand) {
        hasPrintSpeed = true;
      }
    } else {
      Logger::info(QStringLiteral("printSpeed ") + realText(speed) + QStringLiteral(" above the maximum ") +
                   realText(maxSpeed) + QStringLiteral(", left unchanged"));
    }
  }

  // 7. Backfeed speed, from the value's text.
  if (p.contains("backfeedSpeed")) {
    bool ok = false;
    // Parsing the text lets both a number 3 and a text "3" through. Text that is no number throws
    // and ends the mapping.
    const double speed = anyText(p["backfeedSpeed"]).toDouble(&ok);
    if (!ok) {
      throw std::invalid_argument("backfeedSpeed 数据格式不正确");
    }
    backfeedSpeedValue = speed;
    backfeedSpeedText().synchronise(realText(speed));
    hasBackfeedSpeed = true;
  }

  // 8, 9.
  if (const auto action = readInt(p, "powerUpAction")) {
    powerUpAction = *action;
  }
  // printUnmatchingLabel is a substitute, read only when labelLengthUsed is missing. Its number
  // goes into the same field unchanged.
  if (!p.contains("labelLengthUsed")) {
    if (const auto unmatching = readInt(p, "printUnmatchingLabel")) {
      labelLengthUsed = *unmatching;
    }
  } else {
    labelLengthUsed = *readInt(p, "labelLengthUsed");
  }

  // 10. Label separation and cutter, only with the separation mode.
  if (const auto separate = readInt(p, "labelSeparateType")) {
    labelSeparateType = *separate;
    if (const auto offset = readReal(p, "tearOffOffset")) {
      // The ReadValue field takes the same converted number, so it holds what the printer reported
      // apart from the value on the page.
      tearOffOffsetValue = tearOffOffsetReadValue = parsedDotDisplay(*offset, "tearOffOffset");
      tearOffOffsetText().synchronise(realText(tearOffOffsetValue));
      hasTearOffOffset = true;
    }
    if (const auto command = readBool(p, "isCutterUsePrintCommand")) {
      isCutterUsePrintCommand = *command;
    }
    if (const auto offset = readReal(p, "cuttingOffset")) {
      cuttingOffsetValue = parsedDotDisplay(*offset, "cuttingOffset");
      cuttingOffsetText().synchronise(realText(cuttingOffsetValue));
    }
    if (const auto result = readInt(p, "cutterResult")) {
      cutterResult = *result;
    }
    if (const auto after = readInt(p, "cutAfter")) {
      cutAfter = *after;
    }
    if (const auto number = readInt(p, "cutAfterNo")) {
      cutAfterNoValue = *number;
      cutAfterNoText().setText(QString::number(*number));
    }
    if (const auto offset = readReal(p, "peelingStopOffset")) {
      peelingStopOffsetValue = peelingStopOffsetReadValue = parsedDotDisplay(*offset, "peelingStopOffset");
    }
    if (const auto repeel = readBool(p, "isAutoRepeel")) {
      isAutoRepeel = *repeel;
    }
    if (const auto prepeel = readBool(p, "isAutoPrepeel")) {
      isAutoPrepeel = *prepeel;
    }
    if (const auto times = readInt(p, "maxRepeelTimes")) {
      maxRepeelTimesValue = *times;
    }
    if (const auto times = readInt(p, "maxPrepeelTimes")) {
      maxPrepeelTimesValue = *times;
    }
    const Json &info = globals::allInfo;
    // The details can be empty when getAllInfo failed and no retry was asked for; the cut counts
    // then keep their values. A count of 0 or less is ignored too.
    if (!info.empty()) {
      if (const auto cuts = readInt(info, "numberOfCuts"); cuts && *cuts > 0) {
        numberOfCuts = *cuts;
      }
      if (const auto cuts = readInt(info, "totalNumberOfCuts"); cuts && *cuts > 0) {
        totalNumberOfCuts = *cuts;
      }
    }
    if (!globals::printerSeries.empty()) {
      if (const auto model = readText(globals::printerSeries, "cutterModel")) {
        cutterModel = *model;
        // The standard cutter gets the longer list with the extra choice. For another model the
        // list already in place is not touched here.
        if (*model == defaultCutterModel()) {
          cutterResultOptions = utility_option_lists::cutterResultOptions(true);
        }
      }
    }
  }

  // 11. Serial port.
  for (auto [key, field] :
       {std::pair{"uartBaudrate", &uartBaudrate}, std::pair{"uartDataBits", &uartDataBits},
        std::pair{"uartStopBits", &uartStopBits}, std::pair{"uartParity", &uartParity},
        std::pair{"uartFlowControl", &uartFlowControl}}) {
    // The pairs above hold pointers to the controller's fields, so a further serial setting needs
    // one more pair. A missing key leaves its field unchanged.
    if (const auto value = readInt(p, key)) {
      *field = *value;
    }
  }

  // 12.
  if (const auto domain = readText(p, "domainName")) {
    domainName = *domain;
  }

  // 13. Ethernet, only with the network port.
  if (const auto port = readInt(p, "networkPort")) {
    networkPortValue = *port;
    networkPortText().setText(QString::number(*port));
    hasEthernet = true;
    if (const auto dhcp = readBool(p, "isIpv4Dhcp")) {
      isIpv4Dhcp = *dhcp;
    }
    // Keeps the stored value and the text shown for it in step: a key that is read changes both, a
    // missing one neither.
    const auto textPair = [&](const char *key, QString &value, TextModel &text) {
      if (const auto read = readText(p, key)) {
        value = *read;
        text.setText(*read);
      }
    };
    textPair("ipv4Addr", ipv4AddrValue, ipv4AddrText());
    // Records that an IPv4 address came from the printer, as distinct from a value that was
    // already in the field.
    if (readText(p, "ipv4Addr")) {
      ipv4AddrReadBack = true;
    }
    textPair("ipv4Mask", ipv4MaskValue, ipv4MaskText());
    textPair("ipv4Gateway", ipv4GatewayValue, ipv4GatewayText());
    textPair("ipv4PreferredDns", ipv4PreferredDnsValue, ipv4PreferredDnsText());
    textPair("ipv4AlternateDns", ipv4AlternateDnsValue, ipv4AlternateDnsText());
    if (const auto domain = readText(p, "domainName")) {
      domainName = *domain;
    }
    textPair("ipv6Addr", ipv6AddrValue, ipv6AddrText());
    if (const auto dhcp = readBool(p, "isIpv6Dhcp")) {
      isIpv6Dhcp = *dhcp;
    }
    if (p.contains("ipv6DnsMode")) {
      // 0 is the one mode that is not manual; 1, 2 or any other value turns the manual setting on.
      isIpv6DnsManual = p["ipv6DnsMode"] != 0;
    }
    if (const auto prefix = readInt(p, "ipv6PrefixLength")) {
      ipv6PrefixLengthValue = *prefix;
      ipv6PrefixLengthText().setText(QString::number(*prefix));
    }
    textPair("ipv6Gateway", ipv6GatewayValue, ipv6GatewayText());
    textPair("ipv6PreferredDns", ipv6PreferredDnsValue, ipv6PreferredDnsText());
    textPair("ipv6AlternateDns", ipv6AlternateDnsValue, ipv6AlternateDnsText());
  }

  // 14.
  if (const auto mac = readText(globals::currentMobilePrinter, "MACAddress")) {
    macAddress = mac->toUpper();
  }
}

// Runs the mapping in three parts around getWifiInfo, the only place where it suspends. The
// printer can change during that wait, so _readAndMapSettings checks the target again after this
// method.
QCoro::Task<> MobileUtilityController::setValues() {
  Logger::info(QStringLiteral("start set value"));
  mapBeforeWifi();

  // 15. Wi-Fi: the lists start empty whatever follows.
  _wifiConnectedList = std::make_unique<Json>(Json::array());
  _wifiSavedList = std::make_unique<Json>(Json::array());
  _wifiList = std::make_unique<Json>(Json::array());
  // Without a wlanSwitch key neither the query nor mapWifiRecords runs, and the three lists stay
  // empty. With the switch off the query is skipped, but saved networks are still mapped.
  if (const auto wlan = readBool(globals::allProperty, "wlanSwitch")) {
    wlanSwitch = *wlan;
    if (wlanSwitch) {
      try {
        const Json reply = co_await getWifiInfo();
        // A plain false is a failed query: it is remembered for the closing notice and the mapping
        // goes on. A reply without a "WifiList" array just means an empty list and is not counted
        // as a failure.
        if (reply.is_boolean() && !reply.get<bool>()) {
          Logger::info(QStringLiteral("getWifiInfo 失败，但继续执行（忽略 WiFi 信息错误）"));
          wifiInfoFailed = true;
          _wifiList = std::make_unique<Json>(Json::array());
        } else if (reply.is_object() && reply.contains("WifiList") && reply["WifiList"].is_array()) {
          _wifiList = std::make_unique<Json>(reply["WifiList"]);
        } else {
          _wifiList = std::make_unique<Json>(Json::array());
        }
      } catch (const std::exception &error) {
        // A Wi-Fi error is contained here so that the hotspot, RFID, offset and other settings
        // after it are still mapped.
        Logger::error(QStringLiteral("[Utility/setValues] 获取 Wi-Fi 列表异常，继续映射其他设置"),
                      QString::fromUtf8(error.what()));
        wifiInfoFailed = true;
        _wifiList = std::make_unique<Json>(Json::array());
      }
    }
    // Outside the try block on purpose of scope: a malformed saved list throws past this method
    // and fails the read, unlike a failed query.
    mapWifiRecords();
  }
  mapAfterWifi();
}

// Sorts the networks into connected, saved and scanned. With a scan of A, B, C, saved networks A,
// D and the current ssid A, the connected list gets A, the saved list D, and the scanned list
// keeps B, C.
void MobileUtilityController::mapWifiRecords() {
  const Json &p = globals::allProperty;
  // Empty when the details hold no ssid. No network is then marked as connected, and all saved
  // records stay in the saved list.
  const QString connectedName = readText(globals::allInfo, "ssid").value_or(QString());
  if (p.contains("wifiSavedList")) {
    const auto &saved = p["wifiSavedList"];
    if (!saved.is_array()) {
      throw std::invalid_argument("allProperty \"wifiSavedList\" is not a list");
    }
    Json records = Json::array();
    for (const auto &entry : saved) {
      if (!entry.is_object()) {
        throw std::invalid_argument("allProperty \"wifiSavedList\" holds an entry that is not a map");
      }
      records.push_back(entry);
    }
    // A saved network is listed once: not again among the scanned ones.
    for (const auto &entry : records) {
      // Saved records use the key "ssid", scanned ones "wifiSsid". This pass runs before the
      // connected network is taken out of the records, so that network leaves the scanned list
      // too.
      const Json ssid = entry.value("ssid", Json());
      Json kept = Json::array();
      for (const auto &scanned : *_wifiList) {
        if (!(scanned.is_object() && scanned.contains("wifiSsid") && scanned["wifiSsid"] == ssid)) {
          kept.push_back(scanned);
        }
      }
      *_wifiList = std::move(kept);
    }
    if (!connectedName.isEmpty()) {
      const Json name = connectedName.toStdString();
      for (auto it = records.begin(); it != records.end(); ++it) {
        // A current network that is not among the saved ones is not found here: it stays in the
        // scanned list, and the connected list stays empty.
        if (it->value("ssid", Json()) == name) {
          _wifiConnectedList->push_back(*it);
          records.erase(it);
          // erase invalidates the iterators, so the loop has to end right after it. At most one
          // record moves to the connected list.
          break;
        }
      }
    }
    *_wifiSavedList = std::move(records);
  }
  Logger::info(QStringLiteral("wifi saved list count:") + QString::number(_wifiSavedList->size()));
  Logger::info(QStringLiteral("wifi connected list count:") + QString::number(_wifiConnectedList->size()));
  readText(p, "ipv4Mac");
  if (const auto port = readInt(p, "wlanStaPort")) {
    wlanStaPortValue = *port;
    wlanStaPortText().setText(QString::number(*port));
  }
}

// Maps what remains once the Wi-Fi part is done and then notifies the page. A missing key mostly
// leaves its field alone; the exceptions are rfidSwitch, which becomes false, and the measured
// length, which becomes 200.
void MobileUtilityController::mapAfterWifi() {
  const Json &p = globals::allProperty;

  // 16. Hotspot, only with its switch.
  if (const auto ap = readBool(p, "APSwitch")) {
    apSwitch = *ap;
    if (const auto band = readInt(p, "APBand")) {
      apBand = *band;
    }
    if (const auto security = readInt(p, "APSecurity")) {
      apSecurity = *security;
    }
    if (const auto password = readText(p, "APPassword")) {
      apPasswordValue = *password;
      apPasswordText().setText(*password);
    }
    if (const auto address = readText(p, "APIpv4Addr")) {
      apIpv4AddrValue = *address;
      apIpv4AddrText().setText(*address);
    }
    if (const auto port = readInt(p, "APPort")) {
      apPortValue = *port;
      apPortText().setText(QString::number(*port));
    }
  }

  // 17.
  if (const auto bt = readBool(p, "btSwitch")) {
    btSwitch = *bt;
  }
  if (const auto io = readBool(p, "isEnableGeneralIO")) {
    isEnableGeneralIO = *io;
  }
  if (const auto mode = readInt(p, "startPrintPinOutMode")) {
    startPrintPinOutMode = *mode;
  }
  if (const auto mode = readInt(p, "endOfPrintPinOutMode")) {
    endOfPrintPinOutMode = *mode;
  }

  // 18. RFID: region and protocol as positions of what the module offers.
  rfidSwitch = readBool(p, "rfidSwitch").value_or(false);
  if (const auto power = readReal(p, "rfidReadPower")) {
    rfidReadPowerValue = *power;
    rfidReadPowerText().setText(realText(*power));
  }
  if (const auto power = readReal(p, "rfidWritePower")) {
    rfidWritePowerValue = *power;
    rfidWritePowerText().setText(realText(*power));
  }
  // The printer counts in the full table, the page in the shorter list for its module. A module
  // that offers only "ISO 18000-6C" can therefore give protocol position 0 or -1. An unusable
  // number also gives -1 and does not keep the earlier choice.
  if (p.contains("uhfRegion")) {
    uhfRegion = offeredPosition(p, "uhfRegion", utility_option_lists::uhfRegionTable(), getRegion(),
                                QStringLiteral("忽略不支持的 RFID 地区索引: "));
  }
  if (p.contains("rfidProtocol")) {
    rfidProtocol = offeredPosition(p, "rfidProtocol", utility_option_lists::rfidProtocolTable(),
                                   getProtocol(), QStringLiteral("忽略不支持的 RFID 协议索引: "));
  }
  if (const auto position = readReal(p, "rfidOptimalRWPosition")) {
    rfidOptimalRWPositionValue = parsedDotDisplay(*position, "rfidOptimalRWPosition");
    rfidOptimalRWPositionText().setText(realText(rfidOptimalRWPositionValue));
  }
  if (const auto retries = readInt(p, "rfidRetryCount")) {
    // The same count serves as the stored value and as the selected list position.
    rfidRetryCountValue = rfidRetryCount = *retries;
  }

  // 19. Label offset of the sensor the printer reports (its raw value).
  const std::optional<int> rawSensor = readInt(p, "sensorType");
  // Uses the number as reported, not the sensorType field, which may have been shifted. A reported
  // 2 on a "Dorrin" printer is position 1 on the page, yet its offset is under
  // transmissiveLabelOffset, entry 2 of the array.
  if (rawSensor) {
    static constexpr const char *kOffsetKeys[] = {"upperReflectiveLabelOffset", "lowerReflectiveLabelOffset",
                                                  "transmissiveLabelOffset"};
    double dots = 0;
    if (*rawSensor >= 0 && *rawSensor <= 2) {
      const char *key = kOffsetKeys[*rawSensor];
      const auto offset = readReal(p, key);
      // For sensors 0 to 2 the matching offset is required, and its absence fails the whole
      // mapping. Any other sensor number skips the lookup and shows an offset of 0.
      if (!offset) {
        throw std::invalid_argument(std::string("allProperty \"") + key + "\" is missing");
      }
      dots = *offset;
    }
    // Unlike the lengths further down, this field keeps the converted display value, not the
    // printer's dots.
    labelOffsetValue = unitConversions::showValue(dots);
    labelOffsetText().setText(labelOffsetValue);
    hasLabelOffset = true;
  }

  // 20. Print offsets.
  if (const auto command = readBool(p, "isHorizontalOffsetUsePrintCommand")) {
    isHorizontalOffsetUsePrintCommand = *command;
  }
  if (const auto command = readBool(p, "isVerticalOffsetUsePrintCommand")) {
    isVerticalOffsetUsePrintCommand = *command;
  }
  if (const auto offset = readReal(p, "horizontalOffset")) {
    horizontalOffsetValue = unitConversions::showValue(*offset);
    horizontalOffsetText().setText(horizontalOffsetValue);
    // Changes only when an offset was reported: editable if the flag is false, locked while the
    // print command sets the offset.
    isHorizontalOffsetEditable = !isHorizontalOffsetUsePrintCommand;
  }
  if (const auto offset = readReal(p, "verticalOffset")) {
    verticalOffsetValue = unitConversions::showValue(*offset);
    verticalOffsetText().setText(verticalOffsetValue);
    isVerticalOffsetEditable = !isVerticalOffsetUsePrintCommand;
  }
  if (const auto offset = readReal(p, "backlashOffset")) {
    backlashOffsetValue = unitConversions::showValue(*offset);
    backlashOffsetText().setText(backlashOffsetValue);
    hasBacklashOffset = true;
  }
  if (const auto base = readInt(p, "mediaRegistrationBase")) {
    mediaRegistrationBase = *base;
  }
  if (p.contains("tphPressure")) {
    tphPressureText().setText(anyText(p["tphPressure"]));
    hasTphPressure = true;
  }

  // 21. Signal of the reported sensor.
  if (rawSensor) {
    // Set for any reported sensor number, even if no strength follows for it.
    hasSignalStrength = true;
    static constexpr const char *kStrengthKeys[] = {
        "upperReflectiveSignalStrength", "lowerReflectiveSignalStrength", "transmissiveSignalStrength"};
    static constexpr const char *kAdjustKeys[] = {"isUpperReflectiveSignalAutoAdjust",
                                                  "isLowerReflectiveSignalAutoAdjust",
                                                  "isTransmissiveSignalAutoAdjust"};
    // The order of the key arrays is the printer's sensor numbering: 0 upper reflective, 1 lower
    // reflective, 2 transmissive. For 0 and 1 both the number and the text are stored; for 2 only
    // the text changes.
    if (*rawSensor == 0 || *rawSensor == 1) {
      if (const auto strength = readReal(p, kStrengthKeys[*rawSensor])) {
        signalStrengthValue = *strength;
        signalStrengthText().synchronise(realText(*strength));
      }
    } else if (*rawSensor == 2 && p.contains(kStrengthKeys[2])) {
      // The transmissive strength is shown as the printer writes it.
      signalStrengthText().synchronise(anyText(p[kStrengthKeys[2]]));
    }
    if (*rawSensor >= 0 && *rawSensor <= 2) {
      if (const auto adjust = readBool(p, kAdjustKeys[*rawSensor])) {
        isSignalAutoAdjust = *adjust;
      }
    }
  }

  // 22.
  if (const auto language = readInt(p, "languageType")) {
    languageType = *language;
  }
  if (const auto read = readInt(p, "unit")) {
    unit = *read;
  }
  if (const auto language = readInt(p, "programmingLanguage")) {
    programmingLanguage = *language;
  }

  // 23. Lengths in millimetres.
  if (const auto length = readReal(p, "maximumFeedLength")) {
    // The value field keeps the printer's millimetres, and only the text is converted to a display
    // unit. The other lengths below work the same way.
    maximumFeedLengthValue = *length;
    maximumFeedLengthText().setText(unitConversions::convertValueByUnit(*length));
    hasMaximumFeedLength = true;
  }
  // A printer that reports no measured length gets 200 mm, and the length counts as present in
  // both cases.
  measuredLengthValue = readReal(p, "measuredLength").value_or(200.0);
  measuredLengthText().setText(unitConversions::convertValueByUnit(measuredLengthValue));
  hasMeasuredLength = true;
  if (const auto diameter = readReal(p, "outerRibbonDiameter")) {
    outerRibbonDiameterValue = *diameter;
    outerRibbonDiameterText().setText(unitConversions::convertValueByUnit(*diameter));
    hasRibbon = true;
  }
  // The diameter or the threshold alone is enough to set hasRibbon. The media roll below follows
  // the same rule with its own two keys.
  if (p.contains("ribbonLowThreshold")) {
    ribbonLowThresholdValue = formattedNumber(p, "ribbonLowThreshold", "ribbonLowThreshold 数据格式不正确");
    ribbonLowThresholdText().setText(unitConversions::convertValueByUnit(ribbonLowThresholdValue));
    hasRibbon = true;
  }
  if (const auto inside = readInt(p, "insideOfPaperRoll")) {
    insideOfPaperRoll = *inside;
  }
  if (const auto diameter = readReal(p, "mediaRollDiameter")) {
    mediaRollDiameterValue = *diameter;
    mediaRollDiameterText().setText(unitConversions::convertValueByUnit(*diameter));
    hasMediaRoll = true;
  }
  if (const auto threshold = readReal(p, "mediaLowThreshold")) {
    // The second field keeps the threshold as the printer reported it, next to the value used by
    // the page.
    mediaLowThresholdValue = mediaLowThresholdReadValue = *threshold;
    mediaLowThresholdText().setText(unitConversions::convertValueByUnit(*threshold));
    hasMediaRoll = true;
  }

  // 24. Preferences; a screen time that is off is "Never".
  if (const auto reprint = readBool(p, "isReprint")) {
    isReprint = *reprint;
  }
  if (const auto show = readBool(p, "isShowAutoPrintSpeedAdjust")) {
    isShowAutoPrintSpeedAdjust = *show;
  }
  if (const auto lock = readBool(p, "isAutoLockScreen")) {
    // With the lock off the position becomes 6, "Never". With it on, a reported 2 is taken as
    // position 2, and a missing time keeps the earlier position.
    autoLockScreenTime = *lock ? readInt(p, "autoLockScreenTime").value_or(autoLockScreenTime)
                               : utility_option_lists::kLockScreenNever;
  }
  if (const auto off = readBool(p, "isAutoScreenOff")) {
    // Same rule with its own list, where "Never" is position 10. The screen-off flag decides
    // first, so a time sent along with a false flag is ignored.
    autoScreenOffTime = *off ? readInt(p, "autoScreenOffTime").value_or(autoScreenOffTime)
                             : utility_option_lists::kScreenOffNever;
  }

  // 25.
  update();
}
