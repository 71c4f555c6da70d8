/*
 * Checks the three settings maps against tables of rules and gives a text about the first value
 * that does not fit, or none. A rule names a key, the form the refill reads it in and, for some
 * keys, a range. The applicator's rules are in no table: they are built from
 * settings::applicatorSettings() during each check. Fit decides what counts: a file is held to
 * forms and ranges, a read-back to the forms of all kinds but Text and Choice and to the lists of
 * settings not kept. The maps are only read, so a caller can check them before taking any value.
 */
#include "settings/settings_file_values.h"

#include "settings/applicator_controller.h"

#include "link/globals.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace settings_file {

namespace {

using nlohmann::ordered_json;

// How the refill reads a value.
enum class ValueKind {
  Real,     // any number
  Integer,  // a whole number (a real without fraction is taken too)
  Boolean,
  Text,
  List,
  Number,  // any number, read only for being zero
  Choice,  // a whole number or its text, as the hotspot choices are read
};

// One key and what its value must look like. The rule holds a pointer to the key and no copy, so
// the text must outlive the rule: the tables use literals, and applicatorRule passes on the key of
// the setting it was given.
struct ValueRule {
  const char *key;
  ValueKind kind;
  // The range the page can show; both bounds unset for a value of any size.
  std::optional<double> min = std::nullopt;
  // Bounds belong on the Real, Integer and Number kinds only. The range check reads the value as a
  // double, which throws for a JSON text, and a Text or Choice value may be one.
  std::optional<double> max = std::nullopt;
};

using VK = ValueKind;

// The settings the pages refill, as the sections read them. The ranges are those the
// pages offer: darkness, speeds and the choices of the General page and the
// printed-label card (speeds and back-feed report 0 for 0.5).
const ValueRule kPropertyRules[] = {
    {"printMode", VK::Integer, 0, 1},
    {"isPrintModeUsePrintCommand", VK::Boolean},
    {"mediaType", VK::Integer, 0, 1},
    {"sensorType", VK::Integer, 0, 2},
    {"isMediaSensorUsePrintCommand", VK::Boolean},
    {"printDarkness", VK::Real, 0, 30},
    {"isDarknessUsePrintCommand", VK::Boolean},
    {"printDirection", VK::Integer, 0, 3},
    {"isPrintDirectionUsePrintCommand", VK::Boolean},
    {"printSpeed", VK::Real, 0, 18},
    {"isAutoPrintSpeedAdjust", VK::Boolean},
    {"isPrintSpeedUsePrintCommand", VK::Boolean},
    {"isShowAutoPrintSpeedAdjust", VK::Boolean},
    {"backfeedSpeed", VK::Real, 0, 6},
    {"powerUpAction", VK::Integer, 0, 2},
    {"labelLengthUsed", VK::Integer, 0, 2},
    {"printUnmatchingLabel", VK::Integer, 0, 1},
    {"labelSeparateType", VK::Integer, 0, 4},
    {"tearOffOffset", VK::Real},
    {"isCutterUsePrintCommand", VK::Boolean},
    {"cuttingOffset", VK::Real},
    {"cutterResult", VK::Integer, 0, 2},
    {"cutAfter", VK::Integer, 0, 1},
    {"cutAfterNo", VK::Integer},
    {"peelingStopOffset", VK::Real},
    {"isAutoRepeel", VK::Boolean},
    {"maxRepeelTimes", VK::Integer},
    {"isAutoPrepeel", VK::Boolean},
    {"maxPrepeelTimes", VK::Integer},
    {"isReprint", VK::Boolean},
    {"uartBaudrate", VK::Integer},
    {"uartDataBits", VK::Integer},
    {"uartStopBits", VK::Integer},
    {"uartParity", VK::Integer},
    {"uartFlowControl", VK::Integer},
    {"isEnableGeneralIO", VK::Boolean},
    {"startPrintPinOutMode", VK::Integer},
    {"endOfPrintPinOutMode", VK::Integer},
    {"networkPort", VK::Integer},
    {"isIpv4Dhcp", VK::Boolean},
    {"ipv4Addr", VK::Text},
    {"deviceName", VK::Text},
    {"ipv4Mask", VK::Text},
    {"ipv4Gateway", VK::Text},
    {"ipv4PreferredDns", VK::Text},
    {"ipv4AlternateDns", VK::Text},
    {"domainName", VK::Text},
    {"ipv6Addr", VK::Text},
    {"isIpv6Dhcp", VK::Boolean},
    {"ipv6DnsMode", VK::Number},
    {"ipv6PrefixLength", VK::Integer},
    {"ipv6Gateway", VK::Text},
    {"ipv6PreferredDns", VK::Text},
    {"ipv6AlternateDns", VK::Text},
    {"wlanSwitch", VK::Boolean},
    {"wlanStaPort", VK::Integer},
    {"wifiSavedList", VK::List},
    {"ipv4Mac", VK::Text},
    {"APSwitch", VK::Boolean},
    {"APBand", VK::Choice},
    {"APSecurity", VK::Choice},
    {"APPassword", VK::Text},
    {"APIpv4Addr", VK::Text},
    {"APPort", VK::Choice},
    {"btSwitch", VK::Boolean},
    {"rfidSwitch", VK::Boolean},
    {"rfidProtocol", VK::Integer},
    {"uhfRegion", VK::Integer},
    {"rfidReadPower", VK::Real},
    {"rfidWritePower", VK::Real},
    {"rfidOptimalRWPosition", VK::Real},
    {"rfidRetryCount", VK::Integer},
    {"isAutoLockScreen", VK::Boolean},
    {"autoLockScreenTime", VK::Integer},
    {"isAutoScreenOff", VK::Boolean},
    {"autoScreenOffTime", VK::Integer},
    {"mediaRegistrationBase", VK::Integer},
    {"measuredLength", VK::Real},
    {"horizontalOffset", VK::Real},
    {"isHorizontalOffsetUsePrintCommand", VK::Boolean},
    {"verticalOffset", VK::Real},
    {"isVerticalOffsetUsePrintCommand", VK::Boolean},
    {"backlashOffset", VK::Real},
    {"upperReflectiveLabelOffset", VK::Real},
    {"lowerReflectiveLabelOffset", VK::Real},
    {"transmissiveLabelOffset", VK::Real},
    {"upperReflectiveSignalStrength", VK::Integer},
    {"lowerReflectiveSignalStrength", VK::Integer},
    {"transmissiveSignalStrength", VK::Integer},
    {"isUpperReflectiveSignalAutoAdjust", VK::Boolean},
    {"isLowerReflectiveSignalAutoAdjust", VK::Boolean},
    {"isTransmissiveSignalAutoAdjust", VK::Boolean},
    {"tphPressure", VK::Integer},
    {"unit", VK::Integer},
    {"languageType", VK::Integer},
    {"programmingLanguage", VK::Integer},
    {"mediaRollDiameter", VK::Real},
    {"insideOfPaperRoll", VK::Integer},
    {"mediaLowThreshold", VK::Real},
    {"outerRibbonDiameter", VK::Real},
    {"ribbonLowThreshold", VK::Real},
    {"maximumFeedLength", VK::Real},
    {"applicatorMode", VK::Integer},
    {"isEnableAccount", VK::Boolean},
};

// No rule here has a range, so the three whole numbers are checked alike in a file and in a
// read-back. The forms of the two texts are checked in a file only.
const ValueRule kInfoRules[] = {
    {"MACAddress", VK::Text},           {"errId", VK::Integer}, {"numberOfCuts", VK::Integer},
    {"totalNumberOfCuts", VK::Integer}, {"ssid", VK::Text},
};

// Only tphDpi has a range in this map: a 3 is refused in a file but passes in a read-back, where
// ranges are not looked at.
const ValueRule kSeriesRules[] = {
    {"printerSeries", VK::Integer},
    {"tphDpi", VK::Integer, 0, 2},
    {"rfidModuleType", VK::Integer},
};

// The applicator's settings take their type and range from their kind.
ValueRule applicatorRule(const settings::ApplicatorSetting &setting) {
  using A = settings::ApplicatorKind;
  switch (setting.kind) {
    case A::TampPositionSensor:
      return {setting.key, VK::Integer, 0, 2};
    case A::LabelDelay:
      return {setting.key, VK::Real};
    case A::HoldTime:
      return {setting.key, VK::Integer, 0, 3000};
    case A::DetectTimeout:
      return {setting.key, VK::Integer, 0, 300};
    case A::Switch:
      return {setting.key, VK::Boolean};
    // InputPinConfig leaves the switch for the rule after it, a whole number of any int size. A
    // kind without a case of its own would get that rule too.
    case A::InputPinConfig:
      break;
  }
  return {setting.key, VK::Integer};
}

// Takes the same forms as refill_values::integerOf, a JSON integer or a real without fraction, and
// also asks that the number fits an int. A value that passes here therefore converts there without
// loss.
bool isWhole(const ordered_json &value) {
  if (value.is_number_integer()) {
    // Unsigned numbers past the signed range, and any beyond an int, do not fit.
    if (value.is_number_unsigned()) {
      // Unsigned numbers are compared as unsigned, before any signed conversion. Read as a signed
      // 64-bit number, 18446744073709551615 would turn into -1 and pass the range test below.
      return value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max());
    }
    const std::int64_t number = value.get<std::int64_t>();
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
  }
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // Both int limits are exact as doubles, so the comparison is exact at the ends: 2147483647.0
    // passes, 2147483648.0 does not, and neither does 10.5, which has a fraction.
    return std::isfinite(number) && number == std::trunc(number) &&
           number >= double(std::numeric_limits<int>::min()) &&
           number <= double(std::numeric_limits<int>::max());
  }
  return false;
}

bool isChoice(const ordered_json &value) {
  if (value.is_number()) {
    return true;
  }
  if (!value.is_string()) {
    return false;
  }
  // Conversion succeeds only when the whole trimmed text is a decimal number that fits an int: " 6
  // " passes, "6a" and "1.5" do not.
  bool ok = false;
  QString::fromStdString(value.get<std::string>()).trimmed().toInt(&ok, 10);
  return ok;
}

// The refill takes a text and a hotspot choice of any form; a file must hold their forms.
bool checkedOnReadBack(ValueKind kind) {
  // A read-back is checked so that the refill cannot stop on a value. refill_values::textOf turns
  // a value that is not a text into its JSON, so a number under a Text rule is no reason to refuse
  // the printer's report.
  return kind != VK::Text && kind != VK::Choice;
}

// What is wrong with the value; none when it fits the rule.
std::optional<QString> misfit(const ValueRule &rule, const ordered_json &value, Fit fit) {
  if (fit == Fit::readBack && !checkedOnReadBack(rule.kind)) {
    return std::nullopt;
  }
  bool typed = false;
  const char *expected = "";
  // Number shares the test of Real, as both take any JSON number. The form is settled before the
  // range, so the conversion to double further down meets only numbers when a rule has bounds.
  switch (rule.kind) {
    case VK::Real:
    case VK::Number:
      typed = value.is_number();
      expected = "a number";
      break;
    case VK::Integer:
      typed = isWhole(value);
      expected = "a whole number";
      break;
    case VK::Boolean:
      typed = value.is_boolean();
      expected = "true or false";
      break;
    case VK::Text:
      typed = value.is_string();
      expected = "a text";
      break;
    case VK::List:
      typed = value.is_array();
      expected = "a list";
      break;
    case VK::Choice:
      typed = isChoice(value);
      expected = "a whole number";
      break;
  }
  if (!typed) {
    return QStringLiteral("is not ") + QLatin1String(expected);
  }
  // The bounds themselves fit: with 0 to 30 for printDarkness, 0 and 30 pass and 31 gives "is
  // outside 0..30". A read-back skips this, since a number out of range does not stop the refill.
  if (fit == Fit::file && (rule.min || rule.max)) {
    const double number = value.get<double>();
    if ((rule.min && number < *rule.min) || (rule.max && number > *rule.max)) {
      // A rule with a single bound shows the open side as an infinity.
      return QStringLiteral("is outside %1..%2")
          .arg(rule.min.value_or(-std::numeric_limits<double>::infinity()))
          .arg(rule.max.value_or(std::numeric_limits<double>::infinity()));
    }
  }
  return std::nullopt;
}

// Applies one rule to one map. A map that is not an object holds no key for find, so it passes
// like one that lacks the key; whether the three objects are there has to be settled elsewhere.
std::optional<QString> checkRule(const char *mapName, const ordered_json &map, const ValueRule &rule,
                                 Fit fit) {
  const auto it = map.find(rule.key);
  // A null is no value, as the refill reads it.
  if (it == map.end() || it->is_null()) {
    return std::nullopt;
  }
  // The message names map, key, fault and value, for example "allProperty.printDarkness is outside
  // 0..30: 31".
  if (auto wrong = misfit(rule, *it, fit)) {
    return QLatin1String(mapName) + QLatin1Char('.') + QLatin1String(rule.key) + QLatin1Char(' ') + *wrong +
           QStringLiteral(": ") + QString::fromStdString(it->dump());
  }
  return std::nullopt;
}

// The size is taken from the array, so a new table row is checked without any other change. The
// first misfit ends the loop, which makes the order of the rows decide which fault is reported.
template <std::size_t N>
std::optional<QString> checkAll(const char *mapName, const ordered_json &map, const ValueRule (&rules)[N],
                                Fit fit) {
  for (const ValueRule &rule : rules) {
    if (auto wrong = checkRule(mapName, map, rule, fit)) {
      return wrong;
    }
  }
  return std::nullopt;
}

// A setting of the rules that the printer sent but that was too large to keep: the
// refill would take it as absent and keep the page's old value as if it were read.
template <std::size_t N>
std::optional<QString> notKeptIn(const char *mapName, const QStringList &notKept,
                                 const ValueRule (&rules)[N]) {
  for (const ValueRule &rule : rules) {
    if (notKept.contains(QLatin1String(rule.key))) {
      return QLatin1String(mapName) + QLatin1Char('.') + QLatin1String(rule.key) +
             QStringLiteral(" was too large to keep");
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<QString> unfitValue(const ordered_json &allProperty, const ordered_json &allInfo,
                                  const ordered_json &printerSeries, Fit fit) {
  // This comes before the map checks because a setting that was not kept is missing from its map,
  // and checkRule lets a missing key pass. The lists describe the last report of the printer, so
  // they have no bearing on a file.
  if (fit == Fit::readBack) {
    if (auto lost = notKeptIn("allProperty", globals::allPropertyNotKept, kPropertyRules)) {
      return lost;
    }
    for (const settings::ApplicatorSetting &setting : settings::applicatorSettings()) {
      // notKeptIn takes an array of rules, so the single applicator rule is wrapped in one. Only
      // its key matters here, not its kind or range.
      const ValueRule rules[] = {applicatorRule(setting)};
      if (auto lost = notKeptIn("allProperty", globals::allPropertyNotKept, rules)) {
        return lost;
      }
    }
    if (auto lost = notKeptIn("allInfo", globals::allInfoNotKept, kInfoRules)) {
      return lost;
    }
  }
  if (auto wrong = checkAll("allProperty", allProperty, kPropertyRules, fit)) {
    return wrong;
  }
  // The applicator's settings lie in allProperty beside the others, so their misfits carry the
  // same map name.
  for (const settings::ApplicatorSetting &setting : settings::applicatorSettings()) {
    if (auto wrong = checkRule("allProperty", allProperty, applicatorRule(setting), fit)) {
      return wrong;
    }
  }
  if (auto wrong = checkAll("allInfo", allInfo, kInfoRules, fit)) {
    return wrong;
  }
  // The last map's result is the answer of the whole check: none here means that the maps before
  // it fitted as well.
  return checkAll("printerSeries", printerSeries, kSeriesRules, fit);
}

}  // namespace settings_file
