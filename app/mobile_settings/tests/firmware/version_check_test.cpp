#include "mobile_settings/firmware_update_policy.h"
#include "mobile_settings/version_controller.h"

#include "core/app_config.h"
#include "firmware/firmware_version_feed.h"
#include "link/globals.h"
#include "support/update_server_fixture.h"
#include "testing/closed_update_server.h"
#include "testing/console_capture.h"
#include "testing/drip_peer.h"
#include "testing/event_pump.h"
#include "testing/log_capture.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"
#include "update_sim/update_server_simulator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;

struct CompareCase {
  const char *a;
  const char *b;
  int expected;
};

TEST(VersionOrder, PartsCompareAsNumbersAfterPadding) {
  const CompareCase cases[] = {
      {"1.10", "1.9", 1}, {"2.0", "2.0.1", -1},  {"1.2", "1.2.0", 0},    {"3rc", "3", 0},
      {"beta", "0", 0},   {"1.2-3", "1.2.3", 0}, {"1.1000", "1.999", 1}, {"2.0.1", "2.0.1", 0},
  };
  for (const CompareCase &c : cases) {
    EXPECT_EQ(VersionController::compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)),
              c.expected)
        << c.a << " vs " << c.b;
  }
  EXPECT_EQ(VersionController::removeLettersFromVersion(QStringLiteral("V2.0.1")), QStringLiteral("2.0.1"));
}

struct KelmarCase {
  const char *name;
  const char *label;
  ordered_json printer;
  bool expected;
};

TEST(KelmarSeries, TheRecordDecidesBeforeTheLabel) {
  const KelmarCase cases[] = {
      {"model KELMAR200", "", {{"model", "KELMAR200"}}, true},
      {"series under printerType", "", {{"model", "QV-420"}, {"printerType", "KELMAR SERIES"}}, true},
      {"placeholders and a Kelmar label",
       "KELMAR-300X",
       {{"model", "UNKNOWN"}, {"PrinterType", "UNKNOWN"}, {"printerType", "UNKNOWN"}},
       true},
      {"a usable other model and a Kelmar label", "KELMAR-300X", {{"model", "QV-420"}}, false},
      {"blanks and case", "", {{"model", " kelmar  series "}}, true},
      {"no number after the word", "", {{"model", "KELMARX1"}}, false},
      {"nothing at all", "", ordered_json::object(), false},
      {"ZANTOR placeholder and a Kelmar label", "kelmar_12", {{"model", "ZANTOR"}}, true},
  };
  for (const KelmarCase &c : cases) {
    EXPECT_EQ(FirmwareUpdatePolicy::isKelmarSeriesPrinter(QString::fromLatin1(c.label), c.printer),
              c.expected)
        << c.name;
  }
}

// The version document of a fake update server on loopback, a documents folder of the
// test's own.
class VersionDocument : public utility_test::UpdateServerFixture {
 protected:
  void SetUp() override {
    UpdateServerFixture::SetUp();
    if (HasFatalFailure())
      return;
  }
  void TearDown() override { UpdateServerFixture::TearDown(); }
  void serve(const QByteArray &body, int status = 200) {
    server.setRoute(QStringLiteral("/release/version.json"), update_sim::Route{status, body});
  }
  void store(const QString &name) {
    QDir().mkpath(VersionController::firmwareFolder());
    QFile file(QDir(VersionController::firmwareFolder()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BZh9");
  }
  QStringList componentsToUpdate() const {
    QStringList names;
    for (const auto &record : controller.componentsToUpdate()) {
      names << QString::fromStdString(record["componentType"].get<std::string>());
    }
    return names;
  }
  QByteArray twoComponents() const {
    return update_sim::UpdateServerSimulator::versionFile({
        {QStringLiteral("Qv"), QStringLiteral("V2.4.1"),
         url(QStringLiteral("QvSeriesAppQvPackageV2.4.1.tar.bz2"))},
        {QStringLiteral("Bsp"), QStringLiteral("2.0.1"), url(QStringLiteral("QvSeriesBspV2.0.1.tar.bz2"))},
    });
  }

  LogCapture log;
  ConsoleCapture console;
  VersionController controller;
};

TEST_F(VersionDocument, WithoutAPrinterEveryComponentIsToUpdate) {
  serve(twoComponents());
  ASSERT_TRUE(finish(controller.getFirmwareVersionInfo()));
  EXPECT_EQ(componentsToUpdate(), (QStringList{"Qv", "Bsp"}));
  EXPECT_EQ(controller.firmwareUrlsToDownload.size(), 2);
  ASSERT_EQ(controller.latestFirmwarePackages().size(), 2u);
  const auto &first = controller.latestFirmwarePackages()[0];
  EXPECT_EQ(first["serverVersion"], "2.4.1");
  EXPECT_EQ(first["originalFileName"], "QvSeriesAppQvPackageV2.4.1.tar.bz2");
  EXPECT_EQ(QString::fromStdString(first["localPath"].get<std::string>()),
            VersionController::firmwareFolder() + QStringLiteral("/QvSeriesAppQvPackageV2.4.1.tar.bz2"));
  EXPECT_EQ(server.requestCount(QStringLiteral("GET"), QStringLiteral("/release/version.json")), 1);
}

TEST_F(VersionDocument, StoredPackagesAndThePrinterDecideTheLists) {
  serve(twoComponents());
  // Qv: the server's version stored under another name; Bsp: a newer one stored.
  store(QStringLiteral("renamed-QvSeriesAppQvPackageV2.4.1.tar.bz2"));
  store(QStringLiteral("QvSeriesBspV2.0.9.tar.bz2"));
  globals::isConnected = true;
  globals::allInfo = ordered_json{{"appQvVersion", "V2.4.1"}, {"bspVersion", ""}};
  ASSERT_TRUE(finish(controller.getFirmwareVersionInfo()));
  EXPECT_EQ(controller.firmwareUrlsToDownload,
            (QStringList{url(QStringLiteral("QvSeriesAppQvPackageV2.4.1.tar.bz2")),
                         url(QStringLiteral("QvSeriesBspV2.0.1.tar.bz2"))}));
  // The printer runs the server's Qv; its empty Bsp counts as 0.0.0.
  EXPECT_EQ(componentsToUpdate(), QStringList{"Bsp"});
  EXPECT_TRUE(console.text().contains(QStringLiteral("taken as 0.0.0")));

  // The same package stored under its own name is not downloaded again.
  store(QStringLiteral("QvSeriesAppQvPackageV2.4.1.tar.bz2"));
  QFile::remove(
      QDir(VersionController::firmwareFolder()).filePath(QStringLiteral("QvSeriesBspV2.0.9.tar.bz2")));
  store(QStringLiteral("QvSeriesBspV2.0.1.tar.bz2"));
  ASSERT_TRUE(finish(controller.getFirmwareVersionInfo()));
  EXPECT_TRUE(controller.firmwareUrlsToDownload.isEmpty())
      << controller.firmwareUrlsToDownload.join(u' ').toStdString();
}

TEST_F(VersionDocument, UnfinishedDownloadsAndOtherFilesAreNoStoredVersions) {
  store(QStringLiteral("QvSeriesBspV2.0.1.tar.bz2"));
  store(QStringLiteral("QvSeriesRtPackageV1.5.tar.bz2.part"));
  store(QStringLiteral("notes.txt"));
  finish(controller.loadLocalFirmwareVersions());
  EXPECT_EQ(controller.localFirmwareVersions(), (ordered_json{{"BspVersion", "2.0.1"}}));
  EXPECT_EQ(controller.firmwareDirectory, VersionController::firmwareFolder());
}

struct RefusedCase {
  const char *name;
  QByteArray document;
  int records;
};

// A component without a usable address is left out of every list: no address, one
// from an untrusted host, or one whose last segment names no file in the folder.
TEST_F(VersionDocument, AComponentWithoutAUsableAddressIsLeftOut) {
  const QString base = server.baseUrl().toString();
  const RefusedCase cases[] = {
      {"no Url", R"({"QvVersion": "2.4.1"})", 0},
      {"untrusted host",
       R"({"QvVersion": "2.4.1", "QvUrl": "https://elsewhere.example/QvSeriesAppQvPackageV2.4.1.tar.bz2"})",
       0},
      {"dot dot", (R"({"QvVersion": "2.4.1", "QvUrl": ")" + base + R"(/fw/.."})").toUtf8(), 0},
      {"escaped slash", (R"({"QvVersion": "2.4.1", "QvUrl": ")" + base + R"(/fw/a%2F..%2Fx"})").toUtf8(), 0},
      {"query",
       (R"({"QvVersion": "2.4.1", "QvUrl": ")" + base + R"(/fw/QvSeriesAppQvPackageV2.4.1.tar.bz2?v=1"})")
           .toUtf8(),
       1},
  };
  for (const RefusedCase &c : cases) {
    serve(c.document);
    ASSERT_TRUE(finish(controller.getFirmwareVersionInfo())) << c.name;
    EXPECT_EQ(int(controller.latestFirmwarePackages().size()), c.records) << c.name;
    EXPECT_EQ(int(controller.componentsToUpdate().size()), c.records) << c.name;
    EXPECT_EQ(int(controller.firmwareUrlsToDownload.size()), c.records) << c.name;
    if (c.records == 1) {
      EXPECT_EQ(controller.latestFirmwarePackages()[0]["originalFileName"],
                "QvSeriesAppQvPackageV2.4.1.tar.bz2");
    }
    // Without a printer every refused package was an offer of an update.
    const bool refused = c.records == 0 && QByteArray(c.name) != "no Url";
    ASSERT_EQ(controller.refusedFirmwareOffers().size(), refused ? 1u : 0u) << c.name;
    if (refused) {
      EXPECT_EQ(controller.refusedFirmwareOffers()[0].version, QStringLiteral("2.4.1"));
      EXPECT_EQ(controller.refusedFirmwareOffers()[0].untrustedHost, QByteArray(c.name) == "untrusted host");
    }
  }
  // A refused package of a version the printer already runs is no offer.
  globals::isConnected = true;
  globals::allInfo = ordered_json{{"appQvVersion", "V2.4.1"}};
  serve(cases[1].document);
  ASSERT_TRUE(finish(controller.getFirmwareVersionInfo()));
  EXPECT_TRUE(controller.refusedFirmwareOffers().empty());
  EXPECT_TRUE(controller.refusedFirmwareOfferNotice().isEmpty());
}

TEST_F(VersionDocument, AnAnswerOtherThanADocumentGivesFalseAndEmptyLists) {
  serve(twoComponents());
  ASSERT_TRUE(finish(controller.getFirmwareVersionInfo()));
  serve("{}", 500);
  EXPECT_FALSE(finish(controller.getFirmwareVersionInfo()));
  EXPECT_TRUE(controller.latestFirmwarePackages().empty());
  EXPECT_TRUE(controller.componentsToUpdate().empty());
  EXPECT_TRUE(controller.firmwareUrlsToDownload.isEmpty());
  serve("[1, 2]");
  EXPECT_FALSE(finish(controller.getFirmwareVersionInfo()));
  // Larger than the bound.
  serve(QByteArray(R"({"pad": ")") + QByteArray(VersionController::kMaxVersionDocumentBytes, 'x') + "\"}");
  EXPECT_FALSE(finish(controller.getFirmwareVersionInfo()));
  EXPECT_TRUE(console.text().contains(QStringLiteral("larger than")));
}

// A server that sends the version document a byte a second never leaves a gap long
// enough to end the fetch: its whole-exchange limit does, and the check answers false.
TEST_F(VersionDocument, ADrippingDocumentEndsAtTheFetchsLimit) {
  // In the update server's place, at the address the settings name.
  const QHostAddress host(server.baseUrl().host());
  const quint16 port = server.port();
  server.close();
  testing_support::DripPeer drip(host, testing_support::DripPeer::Answer::headThenDrip, 4096, port);
  ASSERT_EQ(drip.port(), port);
  RunningTask<bool> run(controller.getFirmwareVersionInfo());
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return drip.requests() == 1; }, 10000));
  const qint64 start = log.clock().nowMs();
  const qint64 limit = firmware_version_feed::FetchLimits{}.totalMs;
  while (!run.done() && log.clock().nowMs() - start <= limit + 5000) {
    testing_support::stepDrip(log.clock());
  }
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return run.done(); }, 10000));
  EXPECT_LE(log.clock().nowMs() - start, limit + 1000);
  EXPECT_FALSE(run.take());
  EXPECT_TRUE(controller.latestFirmwarePackages().empty());
}

}  // namespace
