/*
 * Checks the text PrinterParameterFormatter::format returns for a setting key and the
 * PrinterParameterContext it is read from. Two tables of rows drive it: a row becomes a JSON map
 * with one entry, or an empty one, which is placed in the context as either the properties or the
 * series. The first table covers absent values, range ends and wrong types, and compares with a
 * literal or with whatever i18n::tr gives for a key. The second compares exact English and Chinese
 * wording, so its fixture swaps the Localization held by the shared ServiceLocator and removes it
 * after each test.
 */
#include "assistant/printer_parameter_formatter.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Selects which of the context's two maps receives the row's entry; the other is left as a new
// context has it.
enum class In { properties, series };

// One expectation of the first table. The members with defaults come last, so a row can stop
// early, but a row that sets where or model has to spell out translated too.
struct ParameterCase {
  // Becomes the test's name suffix through the generator lambda, so it must be unique in the table
  // and hold only letters, digits or underscores, as GoogleTest requires.
  const char *name;
  const char *key;
  std::optional<Json> value;  // none: the entry is absent
  const char *answer;         // a literal text, or a language key when translated is true
  bool translated = true;
  In where = In::properties;
  // Matters where the answer depends on the printer model: labelSeparateType 4 gives the rollback
  // text with "QV-420" and the error text with "ZX-420". Null leaves the context's model
  // untouched.
  const char *model = nullptr;
};

class ParameterFormatter : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(ParameterFormatter, AnswersTheSettingAsRead) {
  const ParameterCase &c = GetParam();
  Json map = Json::object();
  // An absent setting is a missing key, not a JSON null, so the row exercises the formatter's
  // default for that key.
  if (c.value) {
    map[c.key] = *c.value;
  }
  PrinterParameterContext context;
  (c.where == In::properties ? context.properties : context.series) = std::make_shared<const Json>(map);
  if (c.model) {
    context.model = QString::fromLatin1(c.model);
  }
  // The context carries this number apart from the map, so the row's value is mirrored here. Only
  // a JSON integer counts: Json(4) gives 4, while Json("2"), Json(12.34), Json(true) and an absent
  // value give -1.
  context.labelSeparateType = c.value && c.value->is_number_integer() ? c.value->get<int>() : -1;
  // With two options the valid indexes are 0 and 1; the mediaType row passes -1 and expects the
  // error text.
  context.mediaTypeOptions = {QStringLiteral("noncontinuousPaper"), QStringLiteral("continuousPaper")};
  context.mediaTypeIndex = c.value && c.value->is_number_integer() ? c.value->get<int>() : -1;
  // For a translated row both sides go through the same lookup, so the row proves which key was
  // chosen, not how it is worded. The wording is left to the language table below.
  const QString expected =
      c.translated ? i18n::tr(QString::fromLatin1(c.answer)) : QString::fromUtf8(c.answer);
  EXPECT_EQ(PrinterParameterFormatter::format(QString::fromLatin1(c.key), context), expected);
}

// Rows sit on the edges where answers change. Absent and zero differ: autoScreenOffTime gives
// "5min" when missing and "1min" for 0. Numbers are judged by value, so networkPort 9101.0 prints
// "9101" but 9101.5 is an error, while text is not converted: tphDpi 2 is "600 dpi" and "2" is an
// error. Decimals depend on the key: 12.34 becomes "12.3 mm" for the slider, 1.5 becomes "1.50 mm"
// for the backlash.
INSTANTIATE_TEST_SUITE_P(
    Rows, ParameterFormatter,
    ::testing::Values(
        ParameterCase{"BaudAbsent", "uartBaudrate", std::nullopt, "9600", false},
        ParameterCase{"BaudPastEnd", "uartBaudrate", Json(8), "error"},
        ParameterCase{"BaudNegative", "uartBaudrate", Json(-1), "error"},
        ParameterCase{"SecurityAbsent", "APSecurity", std::nullopt, "securityWPAWPA2Personal"},
        ParameterCase{"RegionAbsent", "uhfRegion", std::nullopt, "regionPRC"},
        ParameterCase{"RegionLast", "uhfRegion", Json(25), "regionCN1CN2"},
        ParameterCase{"NtpLast", "ntpServer", Json(14), "ntpBrazil"},
        ParameterCase{"DataBitsAbsent", "uartDataBits", std::nullopt, "dataBit8"},
        ParameterCase{"RollAbsent", "insideOfPaperRoll", std::nullopt, "inch3"},
        ParameterCase{"AutoSpeedTrue", "isAutoPrintSpeedAdjust", Json(true), "no"},
        ParameterCase{"ShowAutoSpeedTrue", "isShowAutoPrintSpeedAdjust", Json(true), "yes"},
        ParameterCase{"DhcpAbsent", "isIpv4Dhcp", std::nullopt, "enabled"},
        ParameterCase{"SwitchGivenAText", "btSwitch", Json("true"), "error"},
        ParameterCase{"ClockAbsent", "is24Hour", std::nullopt, "hour24Format"},
        ParameterCase{"ScreenOffZero", "autoScreenOffTime", Json(0), "1min", false},
        ParameterCase{"ScreenOffAbsent", "autoScreenOffTime", std::nullopt, "5min", false},
        ParameterCase{"SliderReal", "applicatorSliderPosY", Json(12.34), "12.3 mm", false},
        ParameterCase{"SliderNegative", "applicatorSliderPosY", Json(-0.5), "unknownValue"},
        ParameterCase{"SliderAbsent", "applicatorSliderPosY", std::nullopt, "unknownValue"},
        ParameterCase{"Backlash", "backlashOffset", Json(1.5), "1.50 mm", false},
        ParameterCase{"PowerInteger", "rfidReadPower", Json(25), "25.0 dBm", false},
        ParameterCase{"PowerReal", "rfidReadPower", Json(25.0), "25.0 dBm", false},
        ParameterCase{"FreqAbsent", "uhfFreqSetting", std::nullopt, "920000 KHz", false},
        ParameterCase{"CountAsIntegralReal", "networkPort", Json(9101.0), "9101", false},
        ParameterCase{"CountWithFraction", "networkPort", Json(9101.5), "error"},
        ParameterCase{"ShortestWhole", "tearOffOffset", Json(2.0), "2.0", false},
        ParameterCase{"ShortestFraction", "tearOffOffset", Json(0.1), "0.1", false},
        ParameterCase{"FeedAbsent", "maximumFeedLength", std::nullopt, "200.0 mm", false},
        ParameterCase{"QualityOther", "vendrelQuanlity", Json(3), "highClarity"},
        ParameterCase{"PrintModeOutOfRange", "printMode", Json(2), "error"},
        ParameterCase{"PrintModeSecond", "printMode", Json(1), "DEF_LANG_THERMAL_TRANSFER"},
        ParameterCase{"IpAddress", "ipv4Addr", Json("192.168.1.9"), "192.168.1.9", false},
        ParameterCase{"IpAbsent", "ipv4Addr", std::nullopt, "error"},
        ParameterCase{"BtNameAbsent", "btConnectedName", std::nullopt, "notConnectedBt"},
        ParameterCase{"ApPasswordAbsent", "APPassword", std::nullopt, "", false},
        ParameterCase{"ModuleNone", "rfidModuleType", Json(0), "DEF_LANG_NONE", true, In::series},
        ParameterCase{"DpiHigh", "tphDpi", Json(2), "600 dpi", false, In::series},
        ParameterCase{"DpiPastEnd", "tphDpi", Json(3), "error", true, In::series},
        ParameterCase{"DpiText", "tphDpi", Json("2"), "error", true, In::series},
        ParameterCase{"TypeNotText", "printerType", Json(4), "error", true, In::series},
        ParameterCase{"CutterAbsent", "cutterModel", std::nullopt, "DEF_LANG_NONE", true, In::series},
        ParameterCase{"RollbackOnQv", "labelSeparateType", Json(4), "DEF_LANG_ROLLBACK_MODE", true,
                      In::properties, "QV-420"},
        ParameterCase{"RollbackWithoutQv", "labelSeparateType", Json(4), "error", true, In::properties,
                      "ZX-420"},
        ParameterCase{"MediaFromPrintCommand", "mediaType", Json(-1), "error"},
        ParameterCase{"UnlistedNumber", "someNewSetting", Json(12), "12", false},
        ParameterCase{"UnlistedAbsent", "someNewSetting", std::nullopt, "error"},
        ParameterCase{"DnsModeAlwaysAuto", "ipv6DnsMode", Json(1), "DEF_LANG_AUTO"}),
    [](const auto &info) { return std::string(info.param.name); });

// Stands outside the table because the answer joins a translated word and a number, and a row can
// hold only a key or a literal.
TEST(ParameterFormatterModule, NamesTheModuleAndItsNumber) {
  PrinterParameterContext context;
  // The inner pair starts with a string, so nlohmann builds an object with one member here, not an
  // array.
  context.series = std::make_shared<const Json>(Json{{"rfidModuleType", 3}});
  EXPECT_EQ(PrinterParameterFormatter::format(QStringLiteral("rfidModuleType"), context),
            i18n::tr(QStringLiteral("moduleType")) + QStringLiteral("3"));
}

// One row of each table, word for word in both languages the assistant speaks most.
struct FormatterLanguageCase {
  const char *name;
  const char *key;
  Json value;  // null: the entry is absent
  In where;
  const char *english;
  const char *chinese;
};

// Formats the same row under two languages within one test, by replacing the registered
// Localization between the calls.
class ParameterFormatterLanguages : public ::testing::TestWithParam<FormatterLanguageCase> {
 protected:
  // Without this the Chinese localization installed last would stay registered for tests that run
  // later in the same process.
  void TearDown() override { core::ServiceLocator::instance().remove<Localization>(QString(), true); }

  QString formatIn(const char *locale) {
    auto &locator = core::ServiceLocator::instance();
    // The second call in a test would otherwise meet the localization registered by the first, so
    // the old one goes before the new one is put in.
    locator.remove<Localization>(QString(), true);
    locator.put<Localization>(std::make_unique<i18n::AppLocalization>(QLocale(QLatin1String(locale))));
    const FormatterLanguageCase &c = GetParam();
    Json map = Json::object();
    // Json() in a row is null and leaves the map empty, which is how the TwoWayAbsent row reaches
    // "Calibrate after printing".
    if (!c.value.is_null()) {
      map[c.key] = c.value;
    }
    PrinterParameterContext context;
    (c.where == In::properties ? context.properties : context.series) = std::make_shared<const Json>(map);
    // Two options make index 2 the first one past the end, which the ContextPastEnd row expects to
    // read as "Error" and "错误".
    context.powerUpActionOptions = {QStringLiteral("No action"), QStringLiteral("Calibrate")};
    context.powerUpActionIndex = c.value.is_number_integer() ? c.value.get<int>() : -1;
    // Shares the index computed above, since a row tests one key at a time: the Context row's 1
    // arrives here and reads "Tear-off".
    context.labelSeparateType = context.powerUpActionIndex;
    return PrinterParameterFormatter::format(QString::fromLatin1(c.key), context);
  }
};

TEST_P(ParameterFormatterLanguages, AnswersInTheInterfaceLanguage) {
  // EXPECT rather than ASSERT lets the Chinese text be checked even when the English one differs.
  EXPECT_EQ(formatIn("en_US"), QString::fromUtf8(GetParam().english));
  EXPECT_EQ(formatIn("zh_CN"), QString::fromUtf8(GetParam().chinese));
}

// The Chinese literals are decoded as UTF-8 in the test body, so the source must keep that
// encoding. Json() marks the rows that check a default or a fixed answer, such as ipv6DnsMode,
// which gives "Auto" here with no value and the auto key in the first table with 1.
INSTANTIATE_TEST_SUITE_P(
    Tables, ParameterFormatterLanguages,
    ::testing::Values(
        FormatterLanguageCase{"Context", "labelSeparateType", Json(1), In::properties, "Tear-off", "撕纸"},
        FormatterLanguageCase{"ContextPastEnd", "powerUpAction", Json(2), In::properties, "Error", "错误"},
        FormatterLanguageCase{"Switch", "isSettingsLocked", Json(true), In::properties, "Settings locked",
                              "设置已锁定"},
        FormatterLanguageCase{"SwitchClock", "is24Hour", Json(false), In::properties, "12-hour format",
                              "12小时制"},
        FormatterLanguageCase{"TwoWay", "uartStopBits", Json(1), In::properties, "Stop Bits 2", "停止位 2"},
        FormatterLanguageCase{"TwoWayAbsent", "printUnmatchingLabel", Json(), In::properties,
                              "Calibrate after printing", "打印后校准"},
        FormatterLanguageCase{"Choice", "ntpServer", Json(14), In::properties, "Brazil br.pool.ntp.org",
                              "巴西 br.pool.ntp.org"},
        FormatterLanguageCase{"ChoiceLanguage", "languageType", Json(5), In::properties, "Czech", "捷克语"},
        FormatterLanguageCase{"Seconds", "rfidReadContinuousTime", Json(3), In::properties, "3 seconds",
                              "3 秒"},
        FormatterLanguageCase{"Slider", "applicatorSliderPosZ", Json(), In::properties, "Unknown", "未知"},
        FormatterLanguageCase{"Text", "btConnectedName", Json(), In::properties, "Not connected", "未连接"},
        FormatterLanguageCase{"Series", "rfidModuleType", Json(3), In::series, "Module Type3", "模块类型3"},
        FormatterLanguageCase{"Fixed", "ipv6DnsMode", Json(), In::properties, "Auto", "自动"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
