// The platform read from a hardware version, and the model and series rules.
#include "eligibility_fixture.h"

#include "firmware/printer_platform.h"
#include "firmware/printer_upgrade_eligibility.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

TEST(PrinterPlatformRules, HardwareVersionTable) {
  struct Case {
    QString value;
    PrinterPlatform platform;
  };
  const Case cases[] = {
      {QStringLiteral("1.2.3"), PrinterPlatform::qv},
      {QStringLiteral("7"), PrinterPlatform::qv},
      {QStringLiteral("1.0.2"), PrinterPlatform::qv},
      {QStringLiteral("V1.2"), PrinterPlatform::nonQv},
      {QStringLiteral("A03"), PrinterPlatform::nonQv},
      {QStringLiteral("1.2-rc"), PrinterPlatform::nonQv},
      {QStringLiteral("1..2"), PrinterPlatform::unknown},
      {QStringLiteral("1.2."), PrinterPlatform::unknown},
      {QStringLiteral(".1.2"), PrinterPlatform::unknown},
      {QStringLiteral("1_2"), PrinterPlatform::unknown},
      {QStringLiteral("1 2"), PrinterPlatform::unknown},
      {QString(), PrinterPlatform::unknown},
      {QStringLiteral("   "), PrinterPlatform::unknown},
      {QStringLiteral("NOTHING"), PrinterPlatform::unknown},
      {QStringLiteral("nothing"), PrinterPlatform::unknown},
      {QStringLiteral("\t1.2\x7f"), PrinterPlatform::qv},
      {QStringLiteral(" \n1.2\r\n"), PrinterPlatform::qv},
      {QStringLiteral("\x01V1.2\x1f"), PrinterPlatform::nonQv},
      {QString::fromUtf8("\xef\xbc\x91.2"), PrinterPlatform::unknown},  // a full-width digit is no digit
  };
  for (const Case &c : cases) {
    EXPECT_EQ(printer_platform::platformFromHardwareVersion(c.value), c.platform) << c.value.toStdString();
    EXPECT_EQ(printer_platform::isOtaCapablePlatform(c.value), c.platform != PrinterPlatform::nonQv)
        << c.value.toStdString();
  }
  EXPECT_EQ(printer_platform::platformFromHardwareVersion(std::nullopt), PrinterPlatform::unknown);
  EXPECT_TRUE(printer_platform::isOtaCapablePlatform(std::nullopt));
  EXPECT_EQ(printer_platform::normalizeHardwareVersion(QStringLiteral("\t1.2\x7f")), QStringLiteral("1.2"));
  EXPECT_EQ(printer_platform::normalizeHardwareVersion(Json(7)), QStringLiteral("7"));
  EXPECT_EQ(printer_platform::normalizeHardwareVersion(Json()), QString());
}

TEST(PrinterPlatformRules, HardwareVersionFieldPrefersTheFirstUsableKey) {
  struct Case {
    Json map;
    std::optional<QString> field;
  };
  const Case cases[] = {
      {Json{{"hardwareVersion", "1.0.2"}, {"hwVer", "V1.2"}}, QStringLiteral("1.0.2")},
      {Json{{"hwVer", "V1.2"}, {"hardwareVersion", "1.0.2"}}, QStringLiteral("1.0.2")},
      {Json{{"hardwareVersion", "Nothing"}, {"hwVer", "A03"}}, QStringLiteral("A03")},
      {Json{{"hardwareVersion", " \t "}, {"hwVer", " 2.0 "}}, QStringLiteral("2.0")},
      {Json{{"hardwareVersion", nullptr}, {"hwVer", "3"}}, QStringLiteral("3")},
      {Json{{"hardwareVersion", 5}}, QStringLiteral("5")},
      {Json{{"hwVer", "nothing"}}, std::nullopt},
      {Json::object(), std::nullopt},
      {Json(), std::nullopt},
      {Json::array({"1.0"}), std::nullopt},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(printer_platform::hardwareVersionField(c.map), c.field) << c.map.dump();
  }
}

TEST(PrinterEligibilityRules, SeriesKeysAndTheWhitelist) {
  EXPECT_EQ(printer_upgrade_eligibility::seriesWhitelist().size(), 5);
  struct Case {
    std::optional<QString> series;
    QString key;
    bool outside;
  };
  const Case cases[] = {
      {QStringLiteral("Pimora MAX"), QStringLiteral("PIMORA_MAX"), false},
      {QStringLiteral("pimora max"), QStringLiteral("PIMORA_MAX"), false},
      {QStringLiteral("Pimora-MAX"), QStringLiteral("PIMORA_MAX"), false},
      {QStringLiteral("pimora-max"), QStringLiteral("PIMORA_MAX"), false},
      {QStringLiteral(" Pimora \t- MAX "), QStringLiteral("PIMORA_MAX"), false},
      {QStringLiteral("Pimora_MAX"), QStringLiteral("PIMORA_MAX"), false},
      {QStringLiteral("dorrin"), QStringLiteral("DORRIN"), false},
      {QStringLiteral("Torvin"), QStringLiteral("TORVIN"), false},
      {QStringLiteral("qv"), QStringLiteral("QV"), false},
      {QStringLiteral("Pimora"), QStringLiteral("PIMORA"), false},
      {QStringLiteral("Foo"), QStringLiteral("FOO"), true},
      {QStringLiteral("Pimora__MAX"), QStringLiteral("PIMORA__MAX"), true},
      {QString(), QString(), false},
      {std::nullopt, QString(), false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(printer_upgrade_eligibility::normalizeSeriesKey(c.series), c.key);
    EXPECT_EQ(printer_upgrade_eligibility::seriesIsOutsideWhitelist(c.series), c.outside)
        << c.key.toStdString();
  }
}

TEST(PrinterEligibilityRules, LegacyModelsAndEligibility) {
  EligibilityTableScope table;
  const std::optional<QString> none;
  struct Case {
    std::optional<QString> driverName;
    bool isOldPrinter;
    std::optional<QString> model;
    bool legacy;
    UpgradeEligibility eligibility;  // with an identity that reports a component
  };
  const Case cases[] = {
      {none, false, QStringLiteral("QV-420"), false, UpgradeEligibility::eligible},
      {none, false, QStringLiteral("QV-100"), true, UpgradeEligibility::legacyModel},
      {none, false, QStringLiteral("ZANTOR QV-100"), true, UpgradeEligibility::legacyModel},
      {QStringLiteral("ZANTOR QV-100"), false, none, true, UpgradeEligibility::legacyModel},
      // the model wins over the driver name
      {QStringLiteral("ZANTOR QV-100"), false, QStringLiteral("QV-420"), false, UpgradeEligibility::eligible},
      {none, true, QStringLiteral("QV-420"), true, UpgradeEligibility::eligible},  // the flag is the list's
      {none, false, QStringLiteral("UnknownPrinter"), false, UpgradeEligibility::unknownSeries},
      {none, false, QStringLiteral("  "), false, UpgradeEligibility::unknownSeries},
      {none, false, none, false, UpgradeEligibility::unknownSeries},
      {QStringLiteral("ZANTOR "), false, QStringLiteral("ZANTOR "), false, UpgradeEligibility::unknownSeries},
  };
  for (const Case &c : cases) {
    const std::string what = c.driverName.value_or(QStringLiteral("-")).toStdString() + " / " +
                             c.model.value_or(QStringLiteral("-")).toStdString();
    EXPECT_EQ(printer_upgrade_eligibility::isLegacyPrinterForFirmware(c.driverName, c.isOldPrinter, c.model),
              c.legacy)
        << what;
    EXPECT_EQ(printer_upgrade_eligibility::eligibilityOf(c.driverName, true, c.model), c.eligibility) << what;
    EXPECT_EQ(printer_upgrade_eligibility::eligibilityOf(c.driverName, false, c.model),
              UpgradeEligibility::identifyUnreadable)
        << what;
  }
  EXPECT_EQ(printer_upgrade_eligibility::normalizePrinterModelName(QStringLiteral(" ZANTOR QV-420 ")),
            QStringLiteral("QV-420"));
}

}  // namespace
