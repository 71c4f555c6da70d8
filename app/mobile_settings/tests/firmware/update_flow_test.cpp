/*
 * Drives the firmware update controller through its user check and its background check, and
 * judges the result by the toasts recorded, the requests a fake server counted and the
 * over-the-air calls made. The fixture puts recording fakes into the service locator and keeps raw
 * pointers to them, so a test can change an answer and then read what happened. A test sets the
 * server routes, network kinds and printer globals first, runs a check to its end, then compares.
 * Request counts add up within a test, so a later expectation also covers the earlier steps.
 */
#include "link/current_mobile_printer.h"
#include "mobile_settings/mobile_admin_gate.h"
#include "mobile_settings/ota_control_port.h"
#include "mobile_settings/version_controller.h"

#include "support/update_server_fixture.h"
#include "support/utility_fixture.h"

#include "core/app_config.h"
#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "platform/connectivity/connectivity.h"
#include "printer_sim/firmware_package.h"
#include "testing/closed_update_server.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"
#include "update_sim/update_server_simulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace {

using utility_test::RecordingNotices;

// The printer's over-the-air answers as a test sets them.
class FakeOta : public OtaControlPort {
 public:
  QCoro::Task<bool> checkOtaUpdates() override {
    ++checks;
    co_return canUpdate;
  }
  QCoro::Task<bool> otaUpdatePrinter() override {
    ++updates;
    co_return updateTaken;
  }
  bool canUpdate = true;
  bool updateTaken = true;
  int checks = 0;
  int updates = 0;
};

// The user's check and the background check against a fake update server, with the
// network kinds, the over-the-air answers and the toasts played by the test.
class UpdateFlow : public utility_test::UpdateServerFixture {
 protected:
  void SetUp() override {
    UpdateServerFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this test the
    // rest would run on a half-built fixture.
    if (HasFatalFailure())
      return;
    MobileAdminGate::resetForTest();
    auto &locator = core::ServiceLocator::instance();
    locator.put<Localization>(std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en_US"))));
    // The locator owns the fake and the pointer merely borrows it. The downcast holds because put
    // hands back the object just given to it.
    notices =
        &static_cast<RecordingNotices &>(locator.put<PhoneNotices>(std::make_unique<RecordingNotices>()));
    // The first flag is Wi-Fi and the second mobile data, so tests start on Wi-Fi alone unless
    // they set other kinds.
    network = &static_cast<platform::FakeConnectivity &>(locator.put<platform::Connectivity>(
        std::make_unique<platform::FakeConnectivity>(platform::ConnectivityKinds{true, false})));
    ota = &static_cast<FakeOta &>(locator.put<OtaControlPort>(std::make_unique<FakeOta>()));
  }
  void TearDown() override {
    // This destroys the fakes, so notices, network and ota dangle from here on and must not be
    // read after it.
    core::ServiceLocator::instance().clear();
    UpdateServerFixture::TearDown();
  }
  int packageRequests() const {
    return server.requestCount(QStringLiteral("GET"), QStringLiteral("/fw/") + kQv);
  }
  int documentRequests() const {
    return server.requestCount(QStringLiteral("GET"), QStringLiteral("/release/version.json"));
  }
  // The server offers one new package.
  void offerPackage() {
    // Two routes are needed: the version document announces 2.4.1 with the package's address, and
    // the package route answers when that address is fetched.
    server.setRoute(QStringLiteral("/release/version.json"),
                    update_sim::Route{200, update_sim::UpdateServerSimulator::versionFile(
                                               {{QStringLiteral("Qv"), QStringLiteral("2.4.1"), url(kQv)}})});
    server.setRoute(
        QStringLiteral("/fw/") + kQv,
        update_sim::Route{200, printer_sim::firmware::makePackage(QStringLiteral("2.4.1"), "payload"),
                          "application/octet-stream"});
  }
  void serverDown() {
    server.setRoute(QStringLiteral("/release/version.json"), update_sim::Route{500, "down"});
  }
  // A toast of this kind with the key's text in the language tables.
  bool shown(const QString &kind, const QString &key) const {
    const QString text = i18n::tr(key);
    for (const QString &line : notices->shown) {
      // Matches by prefix, because a recorded line carries more after the text, as in
      // "error:<text>:5000". The kind is part of the match, so the same text shown as another kind
      // does not count.
      if (line.startsWith(kind + QLatin1Char(':') + text)) {
        return true;
      }
    }
    return false;
  }
  QString allShown() const { return notices->shown.join(QStringLiteral(" | ")); }

  static inline const QString kQv = QStringLiteral("QvSeriesAppQvPackageV2.4.1.tar.bz2");
  core::MemoryPreferences prefs;
  // Members are built in declaration order and destroyed in reverse, so prefs must stand before
  // the scope that refers to it, and controller after both.
  core::ScopedPreferences scopedPrefs{prefs};
  RecordingNotices *notices = nullptr;
  platform::FakeConnectivity *network = nullptr;
  FakeOta *ota = nullptr;
  // Built with the fixture, before SetUp has registered any service, so its constructor cannot
  // count on the fakes being there.
  VersionController controller;
};

TEST_F(UpdateFlow, KelmarPrinterIsStoppedBeforeAnyRequest) {
  // A real offer is in place so that zero requests proves the printer model stopped the check, not
  // that there was nothing to fetch.
  offerPackage();
  globals::setCurrentMobilePrinter(nlohmann::ordered_json{{"model", "KELMAR-300X"}});
  finish(controller.checkFirmwareUpdates());
  EXPECT_TRUE(shown("info", "kelmarSeriesFirmwareUpdateUnsupported")) << allShown().toStdString();
  finish(controller._checkAndDownloadFirmwareInBackground());
  EXPECT_EQ(documentRequests(), 0);
  // The early stop must leave the flag down, or the next tap would be answered as if a check were
  // still running.
  EXPECT_FALSE(controller._isCheckingFirmware);
}

// A newer version whose package address is refused is no "already up to date": the user
// hears that an update was offered and why it was not downloaded.
TEST_F(UpdateFlow, ARefusedOfferIsSaidAsSuch) {
  struct Case {
    const char *name;
    QString address;
    const char *key;
  };
  const QString base = server.baseUrl().toString();
  // The second address stays on the server's own host, so only its file name can be at fault:
  // "a%2F..%2Fx" decodes to "a/../x", which climbs out of a folder.
  const Case cases[] = {
      {"another host", QStringLiteral("https://elsewhere.example/") + kQv,
       "firmwareOfferRefusedUntrustedHost"},
      {"escaped slash", base + QStringLiteral("/fw/a%2F..%2Fx"), "firmwareOfferRefusedFileName"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    notices->shown.clear();
    server.setRoute(
        QStringLiteral("/release/version.json"),
        update_sim::Route{200, update_sim::UpdateServerSimulator::versionFile(
                                   {{QStringLiteral("Qv"), QStringLiteral("V3.0.0"), c.address}})});
    finish(controller.checkFirmwareUpdates());
    // The document says "V3.0.0" while the toast is expected to say "3.0.0", so the leading V has
    // to be dropped before the text is filled in.
    const QString expected =
        i18n::tr(QString::fromLatin1(c.key)).replace(QLatin1String("{version}"), "3.0.0");
    EXPECT_TRUE(std::any_of(notices->shown.begin(), notices->shown.end(), [&](const QString &line) {
      return line.startsWith(QStringLiteral("error:") + expected);
    })) << allShown().toStdString();
    EXPECT_FALSE(shown("info", "DEF_LANG_NO_UPDATES_AVAILABLE")) << allShown().toStdString();
    EXPECT_EQ(packageRequests(), 0);
  }
}

TEST_F(UpdateFlow, WithoutANetworkTheCheckSaysSo) {
  network->kinds = {};
  finish(controller.checkFirmwareUpdates());
  EXPECT_TRUE(shown("error", "networkErrorTips")) << allShown().toStdString();
  EXPECT_EQ(documentRequests(), 0);
}

TEST_F(UpdateFlow, ASecondTapWhileRunningStartsNothing) {
  // Setting the flag by hand stands for a check in progress, which avoids having to hold a real
  // one half-way.
  controller._isCheckingFirmware = true;
  finish(controller.checkFirmwareUpdates());
  EXPECT_TRUE(shown("info", "downloadingFirmware")) << allShown().toStdString();
  EXPECT_EQ(documentRequests(), 0);
}

// The printer updating itself: when the server is down, or always over Bluetooth LE.
TEST_F(UpdateFlow, OverTheAirOutcomes) {
  // In these tests connectType 0 is USB, 1 a network printer and 2 Bluetooth LE. The second row
  // has a working server with a package on offer, yet must still go over the air and fetch
  // nothing.
  struct Row {
    bool serverUp;
    int connectType;
    bool canUpdate;
    bool updateTaken;
    const char *kind;
    const char *text;
    int updates;
  } rows[] = {
      {false, 1, true, true, "success", "otaUpdateCommandSent", 1},
      {true, 2, true, true, "success", "otaUpdateCommandSent", 1},
      {false, 1, false, true, "error", "cannotPerformOTAOrAlreadyLatest", 0},
      {false, 1, true, false, "error", "otaUpdateFailed", 1},  // refused: never "sent"
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.text);
    notices->shown.clear();
    // All rows share one fake, so the counters go back to zero here; otherwise the second row
    // would see two checks instead of one.
    ota->checks = ota->updates = 0;
    ota->canUpdate = row.canUpdate;
    ota->updateTaken = row.updateTaken;
    globals::connectType = row.connectType;
    if (row.serverUp) {
      offerPackage();
    } else {
      serverDown();
    }
    finish(controller.checkFirmwareUpdates());
    EXPECT_TRUE(shown("info", "failedToGetServerFirmwareListAttemptOTA")) << allShown().toStdString();
    EXPECT_TRUE(shown(row.kind, row.text)) << allShown().toStdString();
    EXPECT_FALSE(shown("success", "otaUpdateCommandSent") && !row.updateTaken);
    EXPECT_EQ(ota->checks, 1);
    // A printer that cannot update is asked once and sent no command (0), while a refused command
    // still counts as one attempt (1).
    EXPECT_EQ(ota->updates, row.updates);
    EXPECT_EQ(packageRequests(), 0);
    EXPECT_FALSE(controller._isCheckingFirmware);
  }
}

TEST_F(UpdateFlow, NoPrinterDownloadsThenSaysNotConnected) {
  offerPackage();
  globals::isConnected = false;
  finish(controller.checkFirmwareUpdates());
  // The missing printer is reported after the package has been fetched, so the download itself
  // does not depend on a connection.
  EXPECT_EQ(packageRequests(), 1);
  EXPECT_TRUE(shown("error", "notConnected")) << allShown().toStdString();
}

// A download that failed says why, and nothing the flow says after it covers that: with
// or without a printer, the download's own failure toast is the last word.
TEST_F(UpdateFlow, AFailedDownloadIsTheLastWordWithOrWithoutAPrinter) {
  const struct {
    const char *name;
    bool connected;
    int connectType;
  } printers[] = {{"no printer", false, 1}, {"a network printer", true, 1}, {"a USB printer", true, 0}};
  offerPackage();
  // Must follow offerPackage, which would put the working package route back. The version document
  // still offers 2.4.1, so the failure falls in the download and not in the check.
  server.setRoute(QStringLiteral("/fw/") + kQv, update_sim::Route{500, "{}"});
  globals::allProperty = nlohmann::ordered_json{{"isEnableAccount", false}};
  for (const auto &printer : printers) {
    SCOPED_TRACE(printer.name);
    notices->shown.clear();
    globals::isConnected = printer.connected;
    globals::connectType = printer.connectType;
    finish(controller.checkFirmwareUpdates());
    ASSERT_FALSE(notices->shown.isEmpty());
    // Compares the whole last line, unlike shown(), which would accept the toast anywhere in the
    // list and miss a later one covering it.
    EXPECT_EQ(notices->shown.last().toStdString(),
              "error:Download failed: the server answered with error 500:5000")
        << allShown().toStdString();
  }
}

// A USB printer: downloaded, and the download's own success toast is the last word.
TEST_F(UpdateFlow, UsbPrinterKeepsTheDownloadsToast) {
  offerPackage();
  globals::isConnected = true;
  globals::connectType = 0;
  globals::allProperty = nlohmann::ordered_json{{"isEnableAccount", false}};
  finish(controller.checkFirmwareUpdates());
  EXPECT_EQ(packageRequests(), 1);
  ASSERT_FALSE(notices->shown.isEmpty());
  EXPECT_TRUE(notices->shown.last().startsWith(QStringLiteral("success:"))) << allShown().toStdString();
}

TEST_F(UpdateFlow, BackgroundDownloadsOnlyOnWifiWhenAllowed) {
  offerPackage();
  // The count is expected to stay 0 through this step and the next, then reach 1 at the end, so
  // each earlier block shows that its own condition held the download back.
  network->kinds = {false, true};  // mobile data only
  finish(controller._checkAndDownloadFirmwareInBackground());
  EXPECT_EQ(packageRequests(), 0);

  network->kinds = {true, false};
  finish(controller.setAutoDownloadSetting(false));
  finish(controller._checkAndDownloadFirmwareInBackground());
  EXPECT_EQ(packageRequests(), 0);

  // Stored false survives a restart; nothing stored means true.
  VersionController restarted;
  // A second controller reads the same preferences, so the false it loads can only come from what
  // the first one stored.
  finish(restarted._loadAutoDownloadSetting());
  EXPECT_FALSE(restarted.autoDownloadOnWifi);
  prefs.remove(VersionController::kAutoDownloadPreference);
  // The object holds false at this point, so loading must assign the default true when the key is
  // gone, not leave the field as it was.
  finish(restarted._loadAutoDownloadSetting());
  EXPECT_TRUE(restarted.autoDownloadOnWifi);

  finish(restarted._checkAndDownloadFirmwareInBackground());
  EXPECT_EQ(packageRequests(), 1);
  // Covers all three background runs: skipped or completed, they show the user no toast.
  EXPECT_TRUE(notices->shown.isEmpty()) << allShown().toStdString();
}

// The registration schedules one background check 2 s later; registering again while
// one is registered starts nothing more.
TEST_F(UpdateFlow, RegistrationRunsOneBackgroundCheckTwoSecondsLater) {
  core::ManualClock clock;
  core::ScopedClock scoped(clock);
  offerPackage();
  // Clears any registered controller so that the next call is a first registration and starts the
  // delay. The fixture's own controller member is a separate object.
  core::ServiceLocator::instance().remove<VersionController>(QString(), true);
  VersionController::registerOnce();
  clock.advance(1000);
  VersionController::registerOnce();
  // Lets work that is already due run, so the zero below means that nothing was due at 1000 ms.
  QCoreApplication::processEvents();
  EXPECT_EQ(documentRequests(), 0);
  clock.advance(1000);
  auto &registered = VersionController::registerOnce();
  QElapsedTimer guard;  // the harness's own limit, never the code's time
  guard.start();
  // Waits for both conditions because the server counts the package request before the check has
  // finished with the answer. If the limit runs out, the loop ends and the expectations below
  // report it.
  while (!(packageRequests() == 1 && !registered._isCheckingFirmware) && guard.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_EQ(packageRequests(), 1);
  EXPECT_EQ(documentRequests(), 1);
  // Moves the clock from 2000 to 7000 ms. Had the repeated calls at 1000 and 2000 ms scheduled
  // checks of their own, those would be due at 3000 and 4000 ms and raise the count.
  clock.advance(5000);
  QCoreApplication::processEvents();
  EXPECT_EQ(documentRequests(), 1);
  // Removed here so that the registered controller does not outlive the manual clock, which is a
  // local of this test.
  core::ServiceLocator::instance().remove<VersionController>(QString(), true);
}

}  // namespace
