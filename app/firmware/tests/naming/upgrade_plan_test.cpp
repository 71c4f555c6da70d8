// The upgrade plan from local versions and a printer's identity, the identity
// decoder and the failure texts.
#include "firmware/firmware_target_name.h"
#include "firmware/firmware_upgrade_plan.h"
#include "firmware/firmware_upgrade_status.h"
#include "firmware/upgrade_fw_controller.h"

#include <gtest/gtest.h>

namespace {

namespace plan = firmware_upgrade_plan;
using Json = nlohmann::ordered_json;

struct PlanCase {
  const char *localKey;
  const char *localVersion;
  Json identify;
  bool item;
  UpgradeSkipReason skip;
};

TEST(UpgradePlanTable, OneComponentAgainstWhatThePrinterReports) {
  const PlanCase cases[] = {
      {"QvVersion", "1.2.10", {{"appVersion", "1.2.9"}}, true, {}},
      {"QvVersion", "1.2.9", {{"appVersion", "1.2.9"}}, false, UpgradeSkipReason::upToDate},
      {"BspVersion", "1.0", {{"bspVersion", "2.0"}}, false, UpgradeSkipReason::upToDate},
      {"BspVersion", "2.0", {{"bspVersion", "  "}}, false, UpgradeSkipReason::notReported},
      {"BspVersion", "2.0", {{"osVersion", "1.0"}}, false, UpgradeSkipReason::notReported},
      {"VideoVersion", "2.0", {{"videoVersion", "1.0"}}, false, UpgradeSkipReason::unknownComponent},
      {"RfidVersion", " 1.1 ", {{"rfidModuleVersion", 1}}, true, {}},  // a number is reported as written
  };
  for (const PlanCase &c : cases) {
    const UpgradePlan p =
        plan::planUpgrade({{QString::fromUtf8(c.localKey), QString::fromUtf8(c.localVersion)}}, c.identify);
    if (c.item) {
      ASSERT_EQ(p.items.size(), 1) << c.localKey;
      EXPECT_TRUE(p.skips.isEmpty());
      EXPECT_EQ(p.items[0].toVersion, QString::fromUtf8(c.localVersion).trimmed());
      EXPECT_EQ(p.items[0].targetFile, firmware_target_name::targetFileNameFor(p.items[0].component));
    } else {
      EXPECT_TRUE(p.isEmpty()) << c.localKey;
      ASSERT_EQ(p.skips.size(), 1) << c.localKey;
      EXPECT_EQ(p.skips[0].reason, c.skip) << c.localKey;
    }
  }
  EXPECT_EQ(plan::planUpgrade({}, Json{{"appVersion", "1"}}), UpgradePlan{});
}

TEST(UpgradePlanTable, DescribesAPlanOfTwoItems) {
  const UpgradePlan p =
      plan::planUpgrade({{"QvVersion", "1.0.5"}, {"BspVersion", "2.2"}, {"OsVersion", "1"}},
                        Json{{"appVersion", "1.0.3"}, {"bspVersion", "2.1"}, {"osVersion", "1"}});
  EXPECT_EQ(plan::describePlan(p), QStringLiteral("Qv 1.0.3→1.0.5、Bsp 2.1→2.2"));
  EXPECT_EQ(p.toString(), QStringLiteral("UpgradePlan(items: [UpgradeItem(Qv, 1.0.3 -> 1.0.5, "
                                         "QvSeriesAppQvPackage.tar.bz2), UpgradeItem(Bsp, 2.1 -> 2.2, "
                                         "QvSeriesBsp.tar.bz2)], skips: [UpgradeSkip(Os, upToDate)])"));
  EXPECT_TRUE(plan::identifyReportsAnyComponent(Json{{"rfidModuleVersion", "1"}}));
  EXPECT_FALSE(plan::identifyReportsAnyComponent(Json{{"hardwareVersion", "1.0.2"}, {"appVersion", " "}}));
  EXPECT_EQ(plan::normalizeLocalFW({{"", "1"}, {"QvVersion", "2"}}),
            (plan::LocalVersions{{QStringLiteral("QvVersion"), QStringLiteral("2")}}));
}

TEST(PrinterIdentifyDecode, FindsTheObjectAfterAHeader) {
  struct Case {
    QByteArray bytes;
    IdentifyDecodeKind kind;
  };
  const Case cases[] = {
      {R"(#OM>UF:5,20,abc,"printerIdentify.json")"
       "\n"
       R"({"appVersion":"1.0"})",
       IdentifyDecodeKind::ok},
      {R"({"appVersion":"1.0")", IdentifyDecodeKind::incomplete},  // cut
      {"nothing", IdentifyDecodeKind::incomplete},
      {R"(#OM>UF:5,9,abc,"printerIdentify.json")"
       "\n"
       R"([{"a":1}])",
       IdentifyDecodeKind::notObject},
      {QByteArray("{\"name\":\"\xff\"}"), IdentifyDecodeKind::ok},  // malformed UTF-8 is replaced
      // Nested beyond any identity: refused at once, not waited on.
      {"{\"appVersion\":\"1.0\",\"x\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}",
       IdentifyDecodeKind::notObject},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(upgradeFWController::decodePrinterIdentify(c.bytes).kind, c.kind) << c.bytes.toStdString();
  }
  EXPECT_EQ(upgradeFWController::decodePrinterIdentify(cases[0].bytes).map, (Json{{"appVersion", "1.0"}}));
}

TEST(FirmwareFailureText, FillsComponentHostAndReply) {
  const auto translate = [](const QString &key) {
    if (key == QLatin1String("fwFailConnectFailed")) {
      return QStringLiteral("Cannot connect to printer {host}.");
    }
    if (key == QLatin1String("fwFailAckRejected")) {
      return QStringLiteral("Rejected: {component} (printer reply: {raw}).");
    }
    return key;
  };
  using firmware_upgrade_status::buildFailureText;
  EXPECT_EQ(
      buildFailureText(FailureReason::connectFailed, translate, std::nullopt, QStringLiteral("192.168.1.20")),
      QStringLiteral("Cannot connect to printer 192.168.1.20:9001."));
  EXPECT_EQ(buildFailureText(FailureReason::connectFailed, translate),
            QStringLiteral("Cannot connect to printer ."));
  EXPECT_EQ(buildFailureText(FailureReason::ackRejected, translate, QStringLiteral("Bsp")),
            QStringLiteral("Rejected: Bsp (printer reply: )."));
  EXPECT_EQ(firmware_upgrade_status::buildOutcomeText(
                UpgradeOutcome::failure(FailureReason::ackRejected, QStringLiteral("Os"), std::nullopt,
                                        QStringLiteral("result=0")),
                translate),
            QStringLiteral("Rejected: Os (printer reply: result=0)."));
  const char *names[] = {
      "noPackage",   "packageMissing", "packageCorrupt", "connectFailed",  "versionReadTimeout",
      "sendFailed",  "ackTimeout",     "ackRejected",    "upRejected",     "verifyMismatch",
      "unsupported", "cancelled",      "unknown",        "untrustedSource"};
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(failureReasonName(static_cast<FailureReason>(i)), QString::fromLatin1(names[i]));
  }
  EXPECT_EQ(firmware_upgrade_status::failureTextKey(FailureReason::unsupported),
            QStringLiteral("fwFailUnsupportedModel"));
}

TEST(FirmwareTargetName, EightComponentsKnownExactly) {
  EXPECT_EQ(firmware_target_name::targetFileNameFor(QStringLiteral("AppQv")),
            firmware_target_name::targetFileNameFor(QStringLiteral("Qv")));
  EXPECT_EQ(firmware_target_name::targetFileNameFor(QStringLiteral("Sorvel")),
            QStringLiteral("QvSeriesSorvelPackage.tar.bz2"));
  EXPECT_FALSE(firmware_target_name::targetFileNameFor(QStringLiteral("bsp")));
}

}  // namespace
