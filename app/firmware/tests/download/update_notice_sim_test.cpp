// The update notice when a printer connects: the version file of the fake update
// server against the connected simulated printer's information, each on a loopback
// address of its own.
#include "../../../command/tests/files_sim/command_sim_fixture.h"

#include "testing/closed_update_server.h"
#include "testing/console_capture.h"

#include "command/usb_command.h"
#include "firmware/upgrade_firmware.h"
#include "firmware/upgrade_fw_controller.h"
#include "transport/qvmessage_library_calls.h"
#include "transport/report_listener.h"
#include "update_sim/update_server_simulator.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace {

// The bool parameter goes to printerWith() as its encrypted flag. check() returns whether a notice
// is offered, and the listener holds the two versions it names.
class FirmwareUpdateNotice : public command_sim::CommandSimTest {
 protected:
  void SetUp() override {
    CommandSimTest::SetUp();
    ASSERT_TRUE(server.listen(update_sim::pickLoopbackAddress()));
    // Set after listen(), because the base URL has to name the address the server was given.
    qputenv("ZANTOR_UPDATE_SERVER_URL", server.baseUrl().toString().toUtf8());
    qputenv("ZANTOR_FIRMWARE_ALLOW_LOOPBACK_HTTP", "true");
    auto &locator = core::ServiceLocator::instance();
    // The locator owns the listener; the pointer kept here is borrowed and dangles once TearDown
    // removes it.
    listener = &locator.put<ReportListener>(
        std::make_unique<ReportListener>(ReportListenerTransport{}, ReportListener::Platform::desktop));
    controller = std::make_unique<UpgradeFWController>();
  }
  void TearDown() override {
    // The controller goes before the listener, the reverse of SetUp. The variables are
    // process-wide and would otherwise reach later tests.
    controller.reset();
    core::ServiceLocator::instance().remove<ReportListener>({}, true);
    qunsetenv("ZANTOR_FIRMWARE_ALLOW_LOOPBACK_HTTP");
    qunsetenv("ZANTOR_UPDATE_SERVER_URL");
    testing_support::useClosedUpdateServer();
    CommandSimTest::TearDown();
  }

  // The printer's information: its application firmware (in its information and its
  // identity alike) and hardware version (an empty text leaves the key out).
  static printer_sim::Persona printerWith(bool encrypted, const QString &app, const QString &hardware) {
    printer_sim::Persona p = command_sim::persona(encrypted);
    if (app.isEmpty()) {
      p.identify.erase("appVersion");
    } else {
      p.identify["appVersion"] = app.toStdString();
    }
    for (const auto &[key, value] :
         {std::pair{"appQvVersion", app}, std::pair{"hardwareVersion", hardware}}) {
      if (value.isEmpty()) {
        p.allInfo.erase(key);
      } else {
        p.allInfo[key] = value.toStdString();
      }
    }
    return p;
  }
  // An empty version serves a valid file without a QvVersion key, which is a different case from
  // having no file.
  void serveQvVersion(const QString &version) {
    server.setRoute(
        QStringLiteral("/release/version.json"),
        update_sim::Route{200, version.isEmpty() ? QByteArray(R"({"BspVersion": "2.0"})")
                                                 : update_sim::UpdateServerSimulator::versionFile(
                                                       {{"Qv", version, "https://h/q.tar.bz2"}})});
  }
  // Closes the session while the old simulator still runs, then stops it and clears the flag
  // before connecting anew. Tests call this after changing a persona, so that the printer answers
  // with the new values.
  void reconnect(const printer_sim::Persona &p) {
    if (sim && globals::isConnected) {
      run(sdk_func::closeSdkPack());
    }
    if (sim) {
      sim->stop();
    }
    globals::isConnected = false;
    connectPrinter(p);
  }
  // Each check uses a new UpgradeFirmware on the shared controller. Callers raise the horizon for
  // slower checks, up to 20000 for a server that does not answer.
  bool check(qint64 horizonMs = 1000) {
    UpgradeFirmware upgrade(*controller);
    return run(upgrade.checkCurrentFirmwareVersion(), horizonMs);
  }

  update_sim::UpdateServerSimulator server;
  ReportListener *listener = nullptr;
  std::unique_ptr<UpgradeFWController> controller;
};

struct FirmwareNoticeCase {
  const char *name;
  const char *printer;   // appQvVersion ("" = none)
  const char *hardware;  // hardwareVersion ("" = none)
  const char *server;    // QvVersion ("" = none)
  bool offered;
  const char *line;  // an information line the check logs ("" = none)
};

TEST_P(FirmwareUpdateNotice, OfferedOnlyForANewerServerVersionOnAQvPrinter) {
  const FirmwareNoticeCase cases[] = {
      {"newer", "1.7.3.4", "1.0.2", "1.7.3.5", true, ""},
      {"equal", "1.7.3.5", "1.0.2", "1.7.3.5", false, ""},
      {"older", "1.8.0", "1.0.2", "1.7.3.5", false, ""},
      {"nonQvPlatform", "1.7.3.4", "V1.2", "1.7.3.5", false,
       "固件升级通知已抑制：非 QV 平台不支持 OTA，hardwareVersion=\"V1.2\""},
      {"unknownPlatformPasses", "1.7.3.4", "", "1.7.3.5", true,
       "固件升级通知：读不到 hardwareVersion（空 / nothing），按未知放行"},
      {"nothingAsHardware", "1.7.3.4", "nothing", "1.7.3.5", true,
       "固件升级通知：读不到 hardwareVersion（空 / nothing），按未知放行"},
      {"printerVersionUnknown", "", "1.0.2", "1.7.3.5", false, ""},
      {"serverVersionUnknown", "1.7.3.4", "1.0.2", "", false, ""},
  };
  for (const FirmwareNoticeCase &t : cases) {
    SCOPED_TRACE(t.name);
    reconnect(printerWith(GetParam(), QString::fromUtf8(t.printer), QString::fromUtf8(t.hardware)));
    serveQvVersion(QString::fromUtf8(t.server));
    // Clears what the previous round offered; otherwise a round that offers nothing would still
    // show the old versions.
    listener->updateFWVersion({}, {});

    EXPECT_EQ(check(), t.offered);
    EXPECT_EQ(listener->appQvVersion, t.offered ? QString::fromUtf8(t.printer) : QString());
    EXPECT_EQ(listener->qvVersion, t.offered ? QString::fromUtf8(t.server) : QString());
    if (*t.line) {
      EXPECT_TRUE(logged(QStringLiteral("INFO"), QString::fromUtf8(t.line))) << logText().toStdString();
    }
  }
}

// A printer whose information names another application version than its identity:
// the notice judges and names the identity's, the version the upgrade plans from; a
// printer whose identity cannot be read is judged by its information.
TEST_P(FirmwareUpdateNotice, TheNoticeNamesTheVersionTheUpgradeReads) {
  printer_sim::Persona p = printerWith(GetParam(), QStringLiteral("1.7.3.5"), QStringLiteral("1.0.2"));
  p.identify["appVersion"] = "2.4.1";
  reconnect(p);
  serveQvVersion(QStringLiteral("2.5.0"));
  EXPECT_TRUE(check(5000));
  EXPECT_EQ(listener->appQvVersion, QStringLiteral("2.4.1"));
  EXPECT_EQ(listener->qvVersion, QStringLiteral("2.5.0"));

  // The identity already runs the server's version: nothing to offer, whatever the
  // information says.
  listener->updateFWVersion({}, {});
  p.identify["appVersion"] = "2.5.0";
  reconnect(p);
  EXPECT_FALSE(check(5000));
  EXPECT_TRUE(listener->qvVersion.isEmpty());

  p.identify.erase("appVersion");
  reconnect(p);
  EXPECT_TRUE(check(5000));
  EXPECT_EQ(listener->appQvVersion, QStringLiteral("1.7.3.5"));
}

TEST_P(FirmwareUpdateNotice, FailedInformationRefreshNeverJudgesTheEarlierPrinter) {
  connectPrinter(printerWith(GetParam(), QStringLiteral("1.7.3.4"), QStringLiteral("1.0.2")));
  serveQvVersion(QStringLiteral("1.7.3.5"));
  // What an earlier printer left behind would offer the update.
  globals::allInfo = nlohmann::ordered_json{{"appQvVersion", "1.0.0"}, {"hardwareVersion", "1.0.2"}};
  // Set after connecting, so the connection itself is made without the fault.
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["getAllInfo"] = {1, 500}; });
  sim->sync();

  EXPECT_FALSE(check());
  EXPECT_TRUE(
      logged(QStringLiteral("INFO"),
             QStringLiteral("固件升级通知：getAllInfo 失败，本轮不提示（allInfo 可能仍属上一台打印机，"
                            "宁可不提示也不拿残值判断）")))
      << logText().toStdString();
  EXPECT_TRUE(listener->qvVersion.isEmpty());
}

TEST_P(FirmwareUpdateNotice, NoVersionFileMeansNoNotice) {
  connectPrinter(printerWith(GetParam(), QStringLiteral("1.7.3.4"), QStringLiteral("1.0.2")));
  ConsoleCapture console;
  // The 404 carries valid JSON and the next answer is a 200 with HTML, so status and content each
  // have to stop the notice alone.
  server.setRoute(QStringLiteral("/release/version.json"), update_sim::Route{404, "{}"});
  EXPECT_FALSE(check());
  server.setRoute(QStringLiteral("/release/version.json"),
                  update_sim::Route{200, "<html></html>", "text/html"});
  EXPECT_FALSE(check());
  EXPECT_TRUE(console.text().contains(QStringLiteral("请求服务器错误 the version file is not JSON")));

  // A server that takes the request and never answers: no notice once 20 s are over.
  server.setRoute(QStringLiteral("/release/version.json"),
                  update_sim::Route{200, "{}", "application/json", update_sim::Fault::noAnswer});
  // The horizon equals the expected time limit: the check has to end by itself with the timeout
  // message.
  EXPECT_FALSE(check(20000));
  EXPECT_TRUE(console.text().contains(QStringLiteral("请求服务器错误 timeout")))
      << console.text().toStdString();
  EXPECT_TRUE(listener->qvVersion.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(PlainChannel, FirmwareUpdateNotice, ::testing::Values(false));

// The same printer connected over USB: its identity is read over its port.
class FirmwareUpdateNoticeOverUsb : public FirmwareUpdateNotice {
 protected:
  // The library is initialised after the variable names its backend. The path behind "sim:" is the
  // folder plugUsb() gives the simulator, which is how the two meet.
  void SetUp() override {
    FirmwareUpdateNotice::SetUp();
    ASSERT_TRUE(usbDir.isValid());
    ::setenv("QVMESSAGE_USB_BACKEND", ("sim:" + usbDir.path()).toUtf8().constData(), 1);
    run(transport_func::initDll());
  }
  // Unplugs first, so the base TearDown finds no simulator, and puts back the globals plugUsb()
  // changed.
  void TearDown() override {
    unplug();
    globals::connectType = 1;
    globals::currentUsbPort = 0;
    ::unsetenv("QVMESSAGE_USB_BACKEND");
    FirmwareUpdateNotice::TearDown();
  }
  // Unlike reconnect(), drops the printer without closing the session, and destroys the simulator
  // object. A null sim is allowed.
  void unplug() {
    globals::isConnected = false;
    if (sim) {
      sim->stop();
    }
    sim.reset();
  }
  void plugUsb(const printer_sim::Persona &p) {
    unplug();
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = p;
    options.channelKey = command_sim::kChannelKey;
    options.usbFolder = usbDir.path();
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    globals::connectType = 0;
    // Must match the port passed to connectPrinter_USB() below.
    globals::currentUsbPort = 1;
    ASSERT_TRUE(run(sdk_func::connectPrinter_USB(1), 5000));
    // Set by hand once the connection has succeeded: a failed ASSERT leaves plugUsb() with the
    // flag still false from unplug().
    globals::isConnected = true;
  }
  // A member of the derived class is destroyed before the inherited sim, so TearDown has to drop
  // the simulator while this folder still exists.
  QTemporaryDir usbDir;
};

TEST_P(FirmwareUpdateNoticeOverUsb, TheNoticeNamesTheVersionTheUpgradeReads) {
  printer_sim::Persona p = printerWith(GetParam(), QStringLiteral("1.7.3.5"), QStringLiteral("1.0.2"));
  p.identify["appVersion"] = "2.4.1";
  plugUsb(p);
  serveQvVersion(QStringLiteral("2.5.0"));
  EXPECT_TRUE(check(10000));
  EXPECT_EQ(listener->appQvVersion, QStringLiteral("2.4.1"));
  EXPECT_EQ(listener->qvVersion, QStringLiteral("2.5.0"));
  EXPECT_FALSE(sdk_func::isSdkCommandRunning);  // the read gave the command lock back

  // Its identity runs the server's version already: nothing to offer.
  listener->updateFWVersion({}, {});
  p.identify["appVersion"] = "2.5.0";
  plugUsb(p);
  EXPECT_FALSE(check(10000));
  EXPECT_TRUE(listener->qvVersion.isEmpty());
}

// A suite runs only the tests that name it, so those of the base fixture are not repeated over
// USB.
INSTANTIATE_TEST_SUITE_P(PlainChannel, FirmwareUpdateNoticeOverUsb, ::testing::Values(false));

}  // namespace
