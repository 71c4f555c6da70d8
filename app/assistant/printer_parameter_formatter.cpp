/*
 * Turns a setting's key into the text shown for its current value. A table built on first use maps
 * each known key to a row, a function that reads the context and gives the text. Most rows come
 * from small factories that look the key up in the properties map, put a default in when it is
 * absent, and check type and range. Other rows use ready texts, option lists or the series map.
 * Rows hold translation keys, not translated texts, because the table is built once while the
 * translation is looked up at every call.
 */
#include "assistant/printer_parameter_formatter.h"

#include "i18n/app_localization.h"

#include <nlohmann/json.hpp>

#include <QHash>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

QString tx(const char *key) {
  return i18n::tr(QLatin1String(key));
}

// One text serves for a missing value, a wrong type and an index out of range.
QString errorText() {
  return tx("error");
}

// Gives null for a missing map, a map that is not a JSON object, or an absent key. The pointer
// leads into the map, so use it only while the context still holds that map.
const Json *entryOf(const std::shared_ptr<const Json> &map, const QString &key) {
  if (!map || !map->is_object()) {
    return nullptr;
  }
  const auto it = map->find(key.toStdString());
  return it == map->end() ? nullptr : &*it;
}

// An integer, or a real with no fraction (the printer writes some counts as reals).
std::optional<qint64> asInteger(const Json &v) {
  if (v.is_number_integer()) {
    return v.get<qint64>();
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // The finite test comes first because infinity equals its own floor. Below 9.0e15 a double
    // still holds every whole number exactly and fits qint64, so the cast loses nothing: 3.0 gives
    // 3, while 3.5 gives none.
    if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.0e15) {
      return qint64(d);
    }
  }
  return std::nullopt;
}

// A real; integers are accepted where a real is expected.
std::optional<double> asReal(const Json &v) {
  // Booleans and numeric strings are not numbers in nlohmann::json, so both give none.
  if (v.is_number()) {
    return v.get<double>();
  }
  return std::nullopt;
}

// A string is given without its JSON quotes; other values appear as JSON, such as true or 12.
QString textForm(const Json &v) {
  return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
}

// Uses the fewest digits that still read back as the same double, then marks whole numbers as
// reals: 2.0 gives "2.0" and 0.5 stays "0.5". A text with an exponent, an infinity or a NaN is
// left as it is.
QString shortestReal(double value) {
  QString s = QString::number(value, 'g', QLocale::FloatingPointShortest);
  if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && std::isfinite(value)) {
    s += QStringLiteral(".0");
  }
  return s;
}

// The bounds test covers an empty list too, where any index gives the error text.
QString choice(const QStringList &entries, qint64 index) {
  return index >= 0 && index < entries.size() ? entries.at(int(index)) : errorText();
}

QStringList translated(std::initializer_list<const char *> keys) {
  QStringList out;
  for (const char *k : keys) {
    out << tx(k);
  }
  return out;
}

using Row = std::function<QString(const PrinterParameterContext &, const QString &key)>;

// A row reading the properties map, with the value the row takes when it is absent.
Row fromProperties(Json absent, std::function<QString(const Json &)> answer) {
  // The default goes through the same answer function as a real value, so it must have a type that
  // function accepts. It stands in only for an absent key; a key present with null reaches the
  // answer as null.
  return [absent = std::move(absent), answer = std::move(answer)](const PrinterParameterContext &c,
                                                                  const QString &key) {
    const Json *v = entryOf(c.properties, key);
    return answer(v ? *v : absent);
  };
}

// Accepts JSON booleans only; a stored 0 or 1 gives the error text. The key pointers stay in the
// table, so they must be string literals or live as long.
Row switchRow(bool absent, const char *onTrue, const char *onFalse) {
  return fromProperties(absent, [onTrue, onFalse](const Json &v) {
    return v.is_boolean() ? tx(v.get<bool>() ? onTrue : onFalse) : errorText();
  });
}

// Zero picks the first text and any other integer the second, negative ones included.
Row twoWayRow(qint64 absent, const char *onZero, const char *onOther) {
  return fromProperties(absent, [onZero, onOther](const Json &v) {
    const std::optional<qint64> n = asInteger(v);
    return n ? tx(*n == 0 ? onZero : onOther) : errorText();
  });
}

// The value is the position in the list, so the order of the keys is part of the meaning:
// inserting one in the middle shifts the answers after it. Set plainTexts for entries that are
// shown as written and not translated.
Row choiceRow(qint64 absent, std::vector<const char *> keys, bool plainTexts = false) {
  return fromProperties(absent, [keys = std::move(keys), plainTexts](const Json &v) {
    const std::optional<qint64> n = asInteger(v);
    if (!n || *n < 0 || *n >= qint64(keys.size())) {
      return errorText();
    }
    return plainTexts ? QString::fromLatin1(keys[size_t(*n)]) : tx(keys[size_t(*n)]);
  });
}

// The suffix is added as it is, so it brings its own space. It is fixed when the table is built,
// which suits only untranslated text.
Row integerRow(qint64 absent, QString suffix = {}) {
  return fromProperties(absent, [suffix = std::move(suffix)](const Json &v) {
    const std::optional<qint64> n = asInteger(v);
    return n ? QString::number(*n) + suffix : errorText();
  });
}

// Rounds to a fixed number of decimals: with 2 and " mm", 0.254 gives "0.25 mm".
Row realRow(double absent, int decimals, QString unit) {
  return fromProperties(absent, [decimals, unit = std::move(unit)](const Json &v) {
    const std::optional<double> d = asReal(v);
    return d ? QString::number(*d, 'f', decimals) + unit : errorText();
  });
}

Row shortestRealRow() {
  return fromProperties(0.0, [](const Json &v) {
    const std::optional<double> d = asReal(v);
    return d ? shortestReal(*d) : errorText();
  });
}

// The argument has three states: no value gives the error text for an absent key, a key gives its
// translation, and a null pointer gives an empty text. A key that is present gives its own text,
// even an empty one.
Row textRow(std::optional<const char *> absentKey) {
  return [absentKey](const PrinterParameterContext &c, const QString &key) {
    if (const Json *v = entryOf(c.properties, key)) {
      return textForm(*v);
    }
    if (!absentKey) {
      return errorText();
    }
    return *absentKey ? tx(*absentKey) : QString();
  };
}

using Table = QHash<QString, Row>;

// Stores a copy of the row under each key. Inserting a key again replaces its earlier row, so the
// last one wins.
void addAll(Table &t, std::initializer_list<const char *> keys, const Row &row) {
  for (const char *k : keys) {
    t.insert(QLatin1String(k), row);
  }
}

Table buildTable() {
  Table t;
  // Values the phone settings page shows.
  t.insert(QStringLiteral("printDarkness"),
           [](const PrinterParameterContext &c, const QString &) { return c.darknessText; });
  t.insert(QStringLiteral("printSpeed"),
           [](const PrinterParameterContext &c, const QString &) { return c.speedText; });
  t.insert(QStringLiteral("backfeedSpeed"),
           [](const PrinterParameterContext &c, const QString &) { return c.backfeedSpeedText; });
  // The context supplies both the list and the index, so an index beyond the offered options gives
  // the error text.
  t.insert(QStringLiteral("mediaType"), [](const PrinterParameterContext &c, const QString &) {
    return choice(c.mediaTypeOptions, c.mediaTypeIndex);
  });
  t.insert(QStringLiteral("sensorType"), [](const PrinterParameterContext &c, const QString &) {
    return choice(c.sensorTypeOptions, c.sensorTypeIndex);
  });
  t.insert(QStringLiteral("powerUpAction"), [](const PrinterParameterContext &c, const QString &) {
    return choice(c.powerUpActionOptions, c.powerUpActionIndex);
  });
  t.insert(QStringLiteral("cutAfter"), [](const PrinterParameterContext &c, const QString &) {
    return choice(c.cutAfterOptions, c.cutAfterIndex);
  });
  t.insert(QStringLiteral("labelSeparateType"), [](const PrinterParameterContext &c, const QString &) {
    // Translated inside the row, at each call. Index 4 gives the rollback mode only when the model
    // contains "QV", with case respected; for other models it gives the error text.
    QStringList modes = translated({"DEF_LANG_STANDARD_MODE", "DEF_LANG_TEAR_OFF_MODE",
                                    "DEF_LANG_CUTTING_MODE", "DEF_LANG_PEEL_OFF_MODE"});
    if (c.model && c.model->contains(QLatin1String("QV"))) {
      modes << tx("DEF_LANG_ROLLBACK_MODE");
    }
    return choice(modes, c.labelSeparateType);
  });

  // Switches.
  addAll(t,
         {"isDarknessUsePrintCommand", "isPrintSpeedUsePrintCommand", "isAutoPrintSpeedAdjust",
          "isMediaSensorUsePrintCommand", "isPrintModeUsePrintCommand", "isMediaAutoCalibration",
          "isPrintDirectionUsePrintCommand", "isTearOffOffsetUsePrintCommand", "isCutterUsePrintCommand",
          "isPeelerUsePrintCommand", "isAutoRepeel", "isAutoPrepeel", "rewindModeSwitch",
          "visualVerificationSwitch", "isPauseWhenVerificationFails", "isHorizontalOffsetUsePrintCommand",
          "isVerticalOffsetUsePrintCommand"},
         switchRow(false, "no", "yes"));
  // Here true gives "yes"; the group above has its two keys the other way round, so moving a name
  // between the groups changes its answer.
  addAll(t,
         {"isApplicatorOn", "isEnableGeneralIO", "isShowAutoPrintSpeedAdjust", "isUhfWDuringCal",
          "isRfidCodeCheck", "isUpperReflectiveSignalAutoAdjust", "isLowerReflectiveSignalAutoAdjust",
          "isTransmissiveSignalAutoAdjust", "isAutoSyncDateTime", "isEnableAccount", "isCoverOpenDetect",
          "isReprint", "isAutoLockScreen"},
         switchRow(false, "yes", "no"));
  addAll(t, {"isAutoScreenOff"}, switchRow(true, "yes", "no"));
  addAll(t,
         {"btSwitch", "wlanSwitch", "APSwitch", "rfidSwitch", "ribbonSaveMode", "dumpMode", "isEnableSNMP",
          "isRemoteDiagnostics"},
         switchRow(false, "enabled", "disabled"));
  // The default is true, so an absent key reads as enabled.
  addAll(t, {"isIpv4Dhcp", "isIpv6Dhcp"}, switchRow(true, "enabled", "disabled"));
  addAll(t, {"isPrintFlagWhenVerificationFails", "isDisplayScannedBarcode"},
         switchRow(false, "DEF_LANG_ON", "DEF_LANG_OFF"));
  addAll(t, {"is24Hour"}, switchRow(true, "hour24Format", "hour12Format"));
  addAll(t, {"isSettingsLocked"}, switchRow(false, "settingsLocked", "settingsUnlocked"));

  // Two-way numbers.
  addAll(t, {"vendrelQuanlity"}, twoWayRow(0, "optimalBalance", "highClarity"));
  addAll(t, {"printUnmatchingLabel"}, twoWayRow(0, "calibrateAfterPrint", "printDirectlyWithoutCalibration"));
  addAll(t, {"cuttingSpeedOption"}, twoWayRow(0, "autoAdjustSpeed", "manualSetSpeed"));
  // The default is 1, so an absent key reads as "dataBit8".
  addAll(t, {"uartDataBits"}, twoWayRow(1, "dataBit7", "dataBit8"));
  addAll(t, {"uartStopBits"}, twoWayRow(0, "stopBit1", "stopBit2"));
  addAll(t, {"APBand"}, twoWayRow(0, "band24G", "band5G"));
  addAll(t, {"startPrintPinOutMode"}, twoWayRow(0, "pulseMode", "levelMode"));
  addAll(t, {"mediaRegistrationBase"}, twoWayRow(0, "currentPrintedLabel", "latestDetectedLabel"));
  addAll(t, {"insideOfPaperRoll"}, twoWayRow(1, "inch15", "inch3"));
  addAll(t, {"lcdRotation"}, twoWayRow(0, "degree0", "degree180"));
  addAll(t, {"tphInspectionType"}, twoWayRow(0, "automaticCheck", "onDemandCheck"));

  // Choices.
  addAll(t, {"labelLengthUsed"}, choiceRow(0, {"calibratedViaSensor", "valueInPrintJob", "autoCalculate"}));
  // The value is a position, not an angle: 1 gives "degree90", while 90 gives the error text.
  addAll(t, {"printDirection"}, choiceRow(0, {"degree0", "degree90", "degree180", "degree270"}));
  // Range-checked like every other choice: a mode the printer adds later is not read
  // past the end of the list.
  addAll(t, {"printMode"}, choiceRow(0, {"DEF_LANG_DIRECT_THERMAL", "DEF_LANG_THERMAL_TRANSFER"}));
  // An absent key takes position 3, "9600". The final true shows the entries as written.
  addAll(t, {"uartBaudrate"},
         choiceRow(3, {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}, true));
  addAll(t, {"uartParity"}, choiceRow(0, {"noParity", "oddParity", "evenParity"}));
  addAll(t, {"uartFlowControl"}, choiceRow(0, {"noFlowControl", "xonXoff", "rtsCts", "dsrDtr"}));
  addAll(t, {"APSecurity"},
         choiceRow(2, {"securityNone", "securityWEP", "securityWPAWPA2Personal", "securityWPA3Personal"}));
  addAll(t, {"endOfPrintPinOutMode"},
         choiceRow(0, {"mode1LowToHigh", "mode2HighToLow", "mode3Low20ms", "mode4High20ms"}));
  addAll(t, {"programmingLanguage"}, choiceRow(0, {"DEF_LANG_AUTO", "languagePPLE", "languagePPLZ"}));
  // Positions run from 0 to 25, and an absent key takes 5, "regionPRC".
  addAll(t, {"uhfRegion"},
         choiceRow(
             5, {"regionNA",  "regionNA2", "regionNA3",  "regionIN",  "regionJP",    "regionPRC", "regionEU3",
                 "regionKR2", "regionAU",  "regionNZ",   "regionMY",  "regionID",    "regionPH",  "regionTW",
                 "regionMO",  "regionRU",  "regionSG",   "regionVN",  "regionTH",    "regionAR",  "regionHK",
                 "regionBD",  "regionBR",  "regionOPEN", "regionCN1", "regionCN1CN2"}));
  addAll(
      t, {"rfidProtocol"},
      choiceRow(0, {"protocolISO18000_6C", "protocolISO18000_6B", "protocolISO180006B_UCODE", "protocolIPX64",
                    "protocolIPX256", "protocolATA", "protocolGB_T29768", "protocolGJB7377_1"}));
  addAll(t, {"applicatorMode"},
         choiceRow(0, {"applicatorNone", "applicatorSingleCylinderTouchOn", "applicatorSingleCylinderBlowOn",
                       "applicatorDoubleCylinderTouchOn", "applicatorDoubleCylinderBlowOn",
                       "applicatorWipeOn", "applicatorTripleCylinderTouchOn", "applicatorBlowOn",
                       "applicatorDualServoTripleCylinder"}));
  addAll(t,
         {"singleTouchTampPositionSensor", "doubleTouchTampPositionSensor", "tripleTouchTampPositionSensor",
          "singleBlowTampPositionSensor"},
         choiceRow(0, {"positionHome", "positionStrokeEnd", "positionDouble"}));
  addAll(t, {"barcodeEvaluatedGrade"},
         choiceRow(0, {"gradeA", "gradeBOrAbove", "gradeCOrAbove", "gradeDOrAbove"}));
  addAll(t, {"languageType"},
         choiceRow(0, {"languageSimplifiedChinese", "languageEnglish", "languageRussian", "languageSpanish",
                       "languageItalian", "languageCzech"}));
  addAll(t, {"unit"}, choiceRow(0, {"unitMM", "unitInch", "unitDotMM", "unitDotInch"}));
  addAll(t, {"ntpServer"},
         choiceRow(0, {"ntpGlobal", "ntpEurope", "ntpAsia", "ntpOceania", "ntpNorthAmerica",
                       "ntpSouthAmerica", "ntpAfrica", "ntpGoogle", "ntpApple", "ntpAliyun", "ntpChina",
                       "ntpRussia", "ntpIndia", "ntpHongKong", "ntpBrazil"}));
  addAll(t, {"resolutionConversion"},
         choiceRow(0, {"resolutionNone", "resolution300to600", "resolution600to300"}));
  addAll(t, {"zoom"}, choiceRow(0, {"zoomNone", "zoomX2", "zoomX05"}));
  // An absent key takes position 1, "20s".
  addAll(t, {"autoLockScreenTime"}, choiceRow(1, {"10s", "20s", "30s", "40s", "50s", "60s"}, true));

  // Numbers.
  addAll(t,
         {"cuttingSpeed", "cutAfterNo", "bladePosition", "maxRepeelTimes", "maxPrepeelTimes", "wlanStaPort",
          "APPort", "rfidRetryCount", "visualVerificationRetryCount"},
         integerRow(0));
  addAll(t, {"networkPort"}, integerRow(9100));
  addAll(t, {"ipv6PrefixLength"}, integerRow(64));
  addAll(t,
         {"upperReflectiveSignalStrength", "lowerReflectiveSignalStrength", "transmissiveSignalStrength",
          "tphPressure", "ledBrightness"},
         integerRow(5));
  addAll(t, {"similarityThreshold"}, integerRow(50));
  // The number is not converted, so an absent key reads "920000 KHz".
  addAll(t, {"uhfFreqSetting"}, integerRow(920000, QStringLiteral(" KHz")));
  // Written out instead of using integerRow because the word for seconds is translated and must be
  // looked up at each call.
  t.insert(QStringLiteral("rfidReadContinuousTime"), fromProperties(0, [](const Json &v) {
             const std::optional<qint64> n = asInteger(v);
             return n ? QString::number(*n) + QLatin1Char(' ') + tx("seconds") : errorText();
           }));
  // The shown number is the stored one plus one: the default 4 reads "5min" and 0 reads "1min".
  t.insert(QStringLiteral("autoScreenOffTime"), fromProperties(4, [](const Json &v) {
             const std::optional<qint64> n = asInteger(v);
             return n ? QString::number(*n + 1) + QStringLiteral("min") : errorText();
           }));
  // These keep the digits of the value instead of rounding to a fixed count; an absent key reads
  // "0.0".
  addAll(t, {"tearOffOffset", "cuttingOffset", "peelingStopOffset"}, shortestRealRow());
  addAll(t, {"sharpnessDetection"}, realRow(0.0, 2, {}));
  addAll(t, {"backlashOffset"}, realRow(0.0, 2, QStringLiteral(" mm")));
  addAll(t, {"rfidReadPower", "rfidWritePower"}, realRow(0.0, 1, QStringLiteral(" dBm")));
  addAll(t,
         {"rfidOptimalRWPosition", "capturingOffset", "upperReflectiveLabelOffset",
          "lowerReflectiveLabelOffset", "transmissiveLabelOffset", "horizontalOffset", "verticalOffset"},
         realRow(0.0, 1, QStringLiteral(" dot")));
  addAll(t, {"maximumFeedLength", "measuredLength"}, realRow(200.0, 1, QStringLiteral(" mm")));
  addAll(t, {"mediaRollDiameter"}, realRow(100.0, 1, QStringLiteral(" mm")));
  addAll(t, {"mediaLowThreshold"}, realRow(45.0, 1, QStringLiteral(" mm")));
  addAll(t, {"outerRibbonDiameter"}, realRow(50.0, 1, QStringLiteral(" mm")));
  addAll(t, {"ribbonLowThreshold"}, realRow(30.0, 1, QStringLiteral(" mm")));
  // A negative value means unknown here, and the default -1.0 puts an absent key in the same case.
  // Zero is a valid position and reads "0.0 mm".
  addAll(t, {"applicatorSliderPosY", "applicatorSliderPosZ"}, fromProperties(-1.0, [](const Json &v) {
           const std::optional<double> d = asReal(v);
           if (!d) {
             return errorText();
           }
           return *d < 0 ? tx("unknownValue") : QString::number(*d, 'f', 1) + QStringLiteral(" mm");
         }));

  // Texts.
  addAll(t,
         {"btMacAddr", "APIpv4Addr", "ipv4Addr", "ipv4Mask", "ipv4Gateway", "ipv4PreferredDns",
          "ipv4AlternateDns", "domainName", "MACAddress", "ipv6Addr", "ipv6Gateway", "ipv6PreferredDns",
          "ipv6AlternateDns", "deviceName"},
         textRow(std::nullopt));
  addAll(t, {"btConnectedName"}, textRow("notConnectedBt"));
  // The null pointer is wrapped as a present value, so an absent key gives an empty text and not
  // the error text that std::nullopt would give.
  addAll(t, {"APPassword"}, textRow(nullptr));

  // Series capabilities.
  t.insert(QStringLiteral("tphDpi"), [](const PrinterParameterContext &c, const QString &key) {
    // Looked up in the series map, not the properties. There is no default, so an absent key gives
    // the error text.
    const Json *v = entryOf(c.series, key);
    const std::optional<qint64> n = v && !v->is_boolean() ? asInteger(*v) : std::nullopt;
    static const char *const dpi[] = {"203 dpi", "300 dpi", "600 dpi"};
    // The test keeps the index inside the three-entry array: 1 gives "300 dpi" and 3 the error
    // text.
    return n && *n >= 0 && *n <= 2 ? QString::fromLatin1(dpi[*n]) : errorText();
  });
  t.insert(QStringLiteral("printerType"), [](const PrinterParameterContext &c, const QString &key) {
    const Json *v = entryOf(c.series, key);
    return v && v->is_string() ? QString::fromStdString(v->get<std::string>()) : errorText();
  });
  // An absent model reads as none, not as an error; a present value of any type is shown as text.
  addAll(t, {"cutterModel", "peelerModel"}, [](const PrinterParameterContext &c, const QString &key) {
    const Json *v = entryOf(c.series, key);
    return v ? textForm(*v) : tx("DEF_LANG_NONE");
  });
  t.insert(QStringLiteral("rfidModuleType"), [](const PrinterParameterContext &c, const QString &key) {
    const Json *v = entryOf(c.series, key);
    // An absent key counts as 0 and so reads as none, while a value that is not a whole number
    // gives the error text. A value of 2 gives the module label followed by "2".
    const std::optional<qint64> n = v ? asInteger(*v) : std::optional<qint64>(0);
    if (!n) {
      return errorText();
    }
    return *n == 0 ? tx("DEF_LANG_NONE") : tx("moduleType") + QString::number(*n);
  });

  // A fixed answer; neither map is read.
  t.insert(QStringLiteral("ipv6DnsMode"),
           [](const PrinterParameterContext &, const QString &) { return tx("DEF_LANG_AUTO"); });
  return t;
}

const Table &table() {
  // Built on the first call, once even when threads race for it, and constant afterwards, so
  // iterators into it stay valid.
  static const Table t = buildTable();
  return t;
}

}  // namespace

// A key with a row is answered by that row alone, errors included.
QString PrinterParameterFormatter::format(const QString &key, const PrinterParameterContext &context) {
  const auto it = table().constFind(key);
  if (it != table().constEnd()) {
    return (*it)(context, key);
  }
  // A key without a row still gets an answer if the properties hold it: its raw value, such as "7"
  // for 7, with no unit or translation.
  const Json *v = entryOf(context.properties, key);
  return v ? textForm(*v) : errorText();
}
