// What happens after a phone connect: the background read 10 s later against the
// simulated printer, the cloud registration against the fake cloud, the default
// printer, the maintenance reminder and the leftover of an earlier link.
#include "../connect/connect_fixture.h"

#include "cloud/zantor_data_api.h"
#include "cloud/zantor_http_client.h"
#include "cloud_sim/cloud_simulator.h"
#include "command/cmd_info.h"
#include "i18n/app_localization.h"
#include "link/globals_printer_records.h"
#include "maintenance/maintenance_controller.h"
#include "maintenance/maintenance_registration.h"
#include "mobile/phone_settings_port.h"
#include "mobile/printer_cloud_registrar.h"
#include "transport/link_notice_hooks.h"

#include <QUuid>

namespace {

using Entry = nlohmann::ordered_json;

// The phone settings read the three tables of the printer; a read can be held or
// made to fail, and a hook runs before it answers.
class ReadingSettings final : public PhoneSettingsPort {
 public:
  void prepareForConnectionTarget(const nlohmann::ordered_json &) override {}
  QCoro::Task<bool> retrieveFromPrinter() override {
    ++reads;
    if (hold) {
      const core::Completion waiting = *hold;
      co_await waiting;
    }
    if (beforeAnswer) {
      beforeAnswer();
    }
    if (fail) {
      co_return false;
    }
    globals::allInfo = nlohmann::ordered_json::object();
    globals::allProperty = nlohmann::ordered_json::object();
    const bool property = co_await sdk_func::getAllproperty();
    const bool info = co_await sdk_func::getAllInfo();
    co_await sdk_func::getPrinterSeries();
    co_return property &&info;
  }
  QCoro::Task<bool> ensureCurrentPrinterData() override { co_return true; }
  void clearAdminCredentials() override {}
  bool isFirmwareWriteActive() const override { return false; }

  int reads = 0;
  bool fail = false;
  std::optional<core::Completion> hold;
  std::function<void()> beforeAnswer;
};

// The cloud registration as the assistant does it, straight to the cloud API.
class CloudRegistrar final : public PrinterCloudRegistrar {
 public:
  QCoro::Task<bool> registerPrinter(QString serial) override {
    serials.push_back(serial);
    try {
      co_await ZantorDataApi::registerPrinter(serial, 10000);
      co_return true;
    } catch (...) {
      co_return false;
    }
  }
  QStringList serials;
};

// One task due (its first part has 16 % of its length left) and one that is not.
nlohmann::ordered_json oneAlarmTable(bool due) {
  return nlohmann::ordered_json::parse(due ? R"([
    {"taskEnum": 0, "section": 0, "partList": [{"partEnum": 0, "intervalLen": 300, "lastResetPrintDistance": 1000,
        "intervalDate": 7776000, "lastResetDate": 1767000000, "alarmThreshold": 20}]},
    {"taskEnum": 1, "section": 0, "partList": []}
  ])"
                                           : R"([
    {"taskEnum": 0, "section": 0, "partList": [{"partEnum": 0, "intervalLen": 300, "lastResetPrintDistance": 1250,
        "intervalDate": 7776000, "lastResetDate": 1767000000, "alarmThreshold": 20}]},
    {"taskEnum": 1, "section": 0, "partList": []}
  ])");
}

class PostConnect : public PhoneConnectFixture {
 protected:
  void SetUp() override {
    PhoneConnectFixture::SetUp();
    QString error;
    ASSERT_TRUE(cloud.start({}, &error)) << error.toStdString();
    ZantorHttpClient::setBase(cloud.baseUrl());
    auto &locator = core::ServiceLocator::instance();
    registrar = static_cast<CloudRegistrar *>(
        &locator.put<PrinterCloudRegistrar>(std::unique_ptr<PrinterCloudRegistrar>(new CloudRegistrar)));
    filed = static_cast<BasicLinkNotices *>(
        &locator.put<LinkNoticeHooks>(std::unique_ptr<LinkNoticeHooks>(new BasicLinkNotices)));
    dashboard->mobileUtilityController = &settings;
  }
  void TearDown() override {
    // Nothing of this dashboard reads the printers while the fixture winds down.
    dashboard->commandActivity.prioritizeForeground();
    dashboard->mobileUtilityController = nullptr;
    // A read still held stays held: resumed now it would talk to stopped printers.
    PhoneConnectFixture::TearDown();
    ZantorHttpClient::setBase(std::nullopt);
  }

  // A printer whose status, serial and maintenance table the test sets.
  Entry startPrinterWith(const QString &uid, std::optional<bool> maintenanceDue = std::nullopt,
                         const QString &name = {}) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    options.persona.uid = uid;
    options.persona.name = name.isEmpty() ? QStringLiteral("QV420-") + uid : name;
    options.persona.allInfo["deviceSN"] = uid.toStdString();
    options.persona.allInfo["printerStatus"] = 0;
    options.persona.allInfo["printLength"] = 1250;
    if (maintenanceDue) {
      options.persona.maintenance = oneAlarmTable(*maintenanceDue);
    }
    sims.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
    QString error;
    EXPECT_TRUE(sims.back()->start(&error)) << error.toStdString();
    return Entry{{"name", options.persona.name.toStdString()},
                 {"IP", options.address.toString().toStdString()},
                 {"uid", uid.toStdString()},
                 {"connectType", 1}};
  }

  void connectTo(const Entry &printer) {
    RunningTask<bool> tap(dashboard->connectPrinter(printer));
    ASSERT_TRUE(driveTask(tap));
    ASSERT_TRUE(dashboard->postConnectionInit.has_value());
  }
  // Moves the test clock in small steps, letting the printers and the cloud answer.
  void advance(qint64 ms) {
    for (qint64 done = 0; done < ms; done += 50) {
      clock().advance(std::min<qint64>(50, ms - done));
      pump();
    }
  }
  void pump() {
    for (int i = 0; i < 5; ++i) {
      testing_support::processEventsFor(2);
      for (auto &sim : sims) {
        sim->sync();
      }
      cloud.sync();
    }
  }
  int commandCount(const QString &name, int printer = 0) const {
    return int(sims[printer]->state().commands().count(name));
  }
  int registerRequests(const QString &serial) {
    cloud.sync();
    return int(
        cloud.requestsTo(QStringLiteral("/api/printers/") + serial + QStringLiteral("/register")).size());
  }
  std::optional<Entry> storedDefault() {
    const QString text = prefs.getString(QStringLiteral("mobile_default_printer"));
    if (text.isEmpty()) {
      return std::nullopt;
    }
    return Entry::parse(text.toStdString());
  }
  int logged(const QString &text) const { return int(log.text().count(text)); }

  cloud_sim::CloudSimulator cloud;
  ReadingSettings settings;
  CloudRegistrar *registrar = nullptr;
  BasicLinkNotices *filed = nullptr;
};

// The main road: nothing before 10 s; then the three reads, one shared entry with the
// serial, the cloud registration and the default printer; a second scheduling while
// one is pending changes nothing.
TEST_F(PostConnect, TenSecondsAfterTheConnectThePrinterIsReadRegisteredAndSaved) {
  const Entry printer = startPrinterWith(QStringLiteral("SN-POST-1"));
  connectTo(printer);
  const QString key = dashboard->postConnectionInitKey;
  EXPECT_EQ(key, QStringLiteral("net_uid_SN-POST-1"));

  dashboard->_schedulePostConnectionInitialization(globals::currentMobilePrinter, MobileConnectionDeadline(),
                                                   true);
  EXPECT_EQ(logged(QStringLiteral("[Dashboard.postConnect] 已有初始化任务: ") + key), 1);

  const int infosBefore = commandCount(QStringLiteral("getAllInfo"));
  advance(9900);
  EXPECT_EQ(settings.reads, 0);
  EXPECT_FALSE(dashboard->postConnectionInitRunning);
  advance(100);
  ASSERT_TRUE(runUntil([&] { return !dashboard->postConnectionInit.has_value(); }));
  EXPECT_EQ(settings.reads, 1);
  EXPECT_EQ(commandCount(QStringLiteral("getAllInfo")), infosBefore + 1);
  EXPECT_EQ(commandCount(QStringLiteral("getAllProperty")), 1);
  EXPECT_EQ(commandCount(QStringLiteral("getPrinterSeries")), 1);

  ASSERT_EQ(dashboard->connectedList.size(), 1);
  const Entry &listed = dashboard->connectedList.first();
  EXPECT_EQ(listed.value("deviceSN", ""), "SN-POST-1");
  EXPECT_EQ(globals::currentMobilePrinter, listed);
  EXPECT_EQ(dashboard->primaryPrinter, listed);
  EXPECT_EQ(listed.value("IP", ""), printer.value("IP", ""));

  ASSERT_TRUE(runUntil([&] { return registerRequests(QStringLiteral("SN-POST-1")) == 1; }));
  EXPECT_EQ(registrar->serials, QStringList{QStringLiteral("SN-POST-1")});
  const auto saved = storedDefault();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->value("IP", ""), printer.value("IP", ""));
  EXPECT_TRUE(dashboard->postConnectionInitKey.isEmpty());
  EXPECT_FALSE(dashboard->postConnectionInitRunning);
}

// Foreground work within the 10 s (the settings opened) drops the initialization.
TEST_F(PostConnect, SettingsOpenedWithinTenSecondsDropTheInitialization) {
  const Entry printer = startPrinterWith(QStringLiteral("SN-POST-2"));
  connectTo(printer);
  advance(4000);
  // The settings page asks for the command channel before its first read.
  RunningTask<bool> opening(dashboard->prepareForPrinterCommand(QStringLiteral("settings")));
  EXPECT_TRUE(finishTask(opening));
  EXPECT_FALSE(dashboard->postConnectionInit.has_value());
  EXPECT_TRUE(dashboard->postConnectionInitKey.isEmpty());
  EXPECT_FALSE(dashboard->postConnectionInitRunning);
  advance(12000);
  EXPECT_EQ(settings.reads, 0);
  EXPECT_EQ(registerRequests(QStringLiteral("SN-POST-2")), 0);
}

// A read answering after the user switched to another printer is dropped.
TEST_F(PostConnect, ALateReadAfterASwitchIsIgnored) {
  const Entry printer = startPrinterWith(QStringLiteral("SN-LATE"));
  connectTo(printer);
  settings.hold = core::Completion();
  advance(10000);
  ASSERT_EQ(settings.reads, 1);
  dashboard->activeConnectionKey = QStringLiteral("net_uid_SOMEONE-ELSE");
  settings.hold->complete();
  ASSERT_TRUE(runUntil([&] { return !dashboard->postConnectionInit.has_value(); }));
  EXPECT_EQ(logged(QStringLiteral("[Dashboard.postConnect] 忽略非活动打印机的迟到信息: net_uid_SN-LATE")), 1);
  EXPECT_EQ(registerRequests(QStringLiteral("SN-LATE")), 0);
  EXPECT_FALSE(storedDefault());
}

// A read that runs out of the connect's 30 s on the same socket keeps the link and
// saves the printer as the default.
TEST_F(PostConnect, AReadOutOfTimeOnTheSameSocketKeepsTheLink) {
  settings.hold = core::Completion();  // never answers
  const Entry printer = startPrinterWith(QStringLiteral("SN-SLOW"));
  connectTo(printer);
  advance(30000);
  ASSERT_TRUE(runUntil([&] { return !dashboard->postConnectionInit.has_value(); }));
  EXPECT_EQ(
      logged(QStringLiteral("[Dashboard.postConnect] 后台信息初始化超时，保留已验证连接: net_uid_SN-SLOW; ")),
      1);
  EXPECT_TRUE(globals::isConnected);
  EXPECT_TRUE(transport_func::hasActiveEthSession(QString::fromStdString(printer.value("IP", ""))));
  const auto saved = storedDefault();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->value("IP", ""), printer.value("IP", ""));
}

// A read that fails after the data socket went hands the printer over as disconnected.
TEST_F(PostConnect, AFailedReadAfterTheSocketWentMarksThePrinterDisconnected) {
  settings.fail = true;
  const Entry printer = startPrinterWith(QStringLiteral("SN-GONE"));
  const QString ip = QString::fromStdString(printer.value("IP", ""));
  connectTo(printer);
  settings.beforeAnswer = [ip] { transport_func::invalidateEthSocket(ip); };
  advance(10000);
  ASSERT_TRUE(runUntil([&] { return !dashboard->postConnectionInit.has_value(); }));
  EXPECT_FALSE(globals::isConnected);
  EXPECT_EQ(globals::currentMobilePrinter.value("connectionState", ""), "needs_reconnect");
  ASSERT_EQ(dashboard->connectedList.size(), 1);
  EXPECT_EQ(dashboard->connectedList.first().value("connectionState", ""), "needs_reconnect");
  EXPECT_TRUE(dashboard->activeConnectionKey.isEmpty());
  EXPECT_EQ(logged(QStringLiteral("打印机补充信息获取失败")), 0);
  EXPECT_FALSE(storedDefault());
}

// The reminder: nothing without a due task; with one, one notification of exactly the
// listed keys and, when asked, one toast 3 s later with the name cut to 10 characters.
TEST_F(PostConnect, ADueMaintenanceTaskFilesOneNotificationAndItsToast) {
  maintenance_registration::registerMaintenanceController();
  struct Case {
    const char *name;
    bool due;
    bool toast;
  };
  for (const Case &c : {Case{"nothing due", false, true}, Case{"one due, toast", true, true},
                        Case{"one due, no toast", true, false}}) {
    SCOPED_TRACE(c.name);
    dashboard = std::make_unique<MobileDashboardController>();
    dashboard->mobileUtilityController = &settings;
    resetLinkState();
    transport_func::resetEthSessionsForTest();
    const int filedBefore = int(filed->notifications().size());
    const QString uid = QStringLiteral("SN-M%1").arg(sims.size());
    const Entry printer =
        startPrinterWith(uid, c.due, QStringLiteral("Warehouse-Printer-%1").arg(sims.size()));
    MobileConnectOptions options;
    options.showToast = c.toast;
    RunningTask<bool> tap(dashboard->connectPrinter(printer, options));
    ASSERT_TRUE(driveTask(tap));
    globals::label.name = QString::fromStdString(printer.value("name", ""));
    notices->shown.clear();
    // The read at 10 s; the refreshes 2 s later, after the list refresh that follows
    // the read.
    advance(10000);
    // The read runs on the stopped clock (a moving one would time the printer out).
    ASSERT_TRUE(runUntil([&] { return !dashboard->postConnectionInit.has_value(); }));
    bool refreshSeen = false;
    auto busy = [&] {
      refreshSeen = refreshSeen || dashboard->postConnectionAncillary.has_value();
      return !refreshSeen || dashboard->postConnectionInit || dashboard->postConnectionAncillary ||
             dashboard->listUpdateRunning() || dashboard->connectionCoordinator.backgroundRefreshRunning();
    };
    for (int i = 0; i < 2000 && busy(); ++i) {
      if (!dashboard->postConnectionAncillaryRunning || dashboard->listUpdateRunning()) {
        clock().advance(50);  // the refreshes' own printer reads run on the stopped clock
      }
      pump();
    }
    ASSERT_TRUE(refreshSeen);
    ASSERT_FALSE(dashboard->postConnectionAncillary.has_value());
    const QString ip = QString::fromStdString(printer.value("IP", ""));
    if (!c.due) {
      EXPECT_EQ(int(filed->notifications().size()), filedBefore);
      advance(3500);
      EXPECT_TRUE(notices->shown.empty());
      continue;
    }
    ASSERT_EQ(int(filed->notifications().size()), filedBefore + 1);
    const Entry record = filed->notifications().first().record;  // the newest comes first
    QStringList keys;
    for (auto it = record.begin(); it != record.end(); ++it) {
      keys << QString::fromStdString(it.key());
    }
    EXPECT_EQ(keys, (QStringList{"svgPath", "title", "titleKey", "description", "descriptionKey",
                                 "descriptionParams", "buttonTitle", "buttonTitleKey", "onpressed", "id",
                                 "visible", "errorCode", "isFromPrinter", "printerIP"}));
    EXPECT_EQ(record["svgPath"], "assets/notification_center/bright_warning.svg");
    EXPECT_EQ(record["titleKey"], "maintenanceRequired");
    EXPECT_EQ(record["printerIP"], ip.toStdString());
    EXPECT_EQ(record["errorCode"], "0x00");
    EXPECT_EQ(record["descriptionParams"]["printer"], printer.value("name", ""));
    EXPECT_EQ(QUuid::fromString(QString::fromStdString(record["id"].get<std::string>())).version(),
              QUuid::Random);
    const QString description = QString::fromStdString(record["description"].get<std::string>());
    EXPECT_TRUE(description.startsWith(QString::fromStdString(printer.value("name", "")) + QLatin1Char('-') +
                                       ip + QLatin1Char('-') + i18n::tr(QStringLiteral("maintenanceTips")) +
                                       QStringLiteral("\r\n")))
        << description.toStdString();
    EXPECT_TRUE(filed->notifications().first().onPressed != nullptr);

    advance(2900);
    EXPECT_TRUE(notices->shown.empty());
    advance(200);
    if (c.toast) {
      // The printer is named whole: a name cut in the middle of the line names no printer.
      const QString name = QString::fromStdString(printer.value("name", ""));
      ASSERT_GT(name.size(), 10);
      ASSERT_EQ(notices->shown.size(), 1u);
      EXPECT_EQ(notices->shown.front(),
                (RecordingNotices::Shown{QStringLiteral("info"),
                                         name + QLatin1Char('-') + ip + QLatin1Char('-') +
                                             i18n::tr(QStringLiteral("maintenanceRequired"))}));
    } else {
      EXPECT_TRUE(notices->shown.empty());
    }
  }
}

// The notification's button: the link down gives "connectionLost", a printer no longer
// listed gives "reconnectTips".
TEST_F(PostConnect, TheNotificationButtonNeedsTheListedConnectedPrinter) {
  const Entry printer = startPrinterWith(QStringLiteral("SN-BTN"));
  connectTo(printer);
  const QString ip = QString::fromStdString(printer.value("IP", ""));
  notices->shown.clear();
  dashboard->connectedList.edit().clear();
  RunningTask<bool> gone(dashboard->_openMaintenanceFromNotification(ip));
  EXPECT_FALSE(finishTask(gone));
  globals::isConnected = false;
  RunningTask<bool> down(dashboard->_openMaintenanceFromNotification(ip));
  EXPECT_FALSE(finishTask(down));
  const std::vector<RecordingNotices::Shown> expected = {
      {QStringLiteral("error"), i18n::tr(QStringLiteral("reconnectTips"))},
      {QStringLiteral("error"), i18n::tr(QStringLiteral("connectionLost"))}};
  EXPECT_EQ(notices->shown, expected);
  EXPECT_EQ(logged(QStringLiteral("点击了维护消息按钮，对应的打印机IP是: ") + ip), 2);
}

// A leftover initialization of a dropped link that is still busy after 25 s (its read
// is bounded by the connect's time, so the stand-in is stuck past it): the new connect
// is refused as busy; once it has ended the next connect goes through.
TEST_F(PostConnect, ALeftoverRunningLongerThanTwentyFiveSecondsRefusesTheNewConnect) {
  const Entry first = startPrinterWith(QStringLiteral("SN-OLD"));
  {
    SCOPED_TRACE("first connect");
    connectTo(first);
  }
  const Entry second = startPrinterWith(QStringLiteral("SN-NEW"));
  dashboard->commandActivity.prioritizeForeground();  // the real one is dropped
  pump();
  core::Completion stuck;
  dashboard->postConnectionInit = stuck;
  dashboard->postConnectionInitKey = QStringLiteral("net_uid_SN-OLD");
  dashboard->postConnectionInitRunning = true;
  globals::isConnected = false;  // the link dropped; its initialization is left over
  ASSERT_TRUE(dashboard->_isLeftoverPostConnectionInitialization());
  notices->shown.clear();

  RunningTask<bool> refused(dashboard->connectPrinter(second));
  advance(24900);
  EXPECT_FALSE(refused.done());
  advance(100);
  EXPECT_FALSE(finishTask(refused));
  EXPECT_EQ(logged(QStringLiteral("[Dashboard.connect] 取代上一条连接遗留的连接后初始化: net_uid_SN-OLD -> "
                                  "net_uid_SN-NEW（已开跑，有界等它结束）")),
            1);
  EXPECT_EQ(
      logged(QStringLiteral("[Dashboard.connect] 遗留的连接后初始化 25000ms 内未结束，本次连接仍按忙拒绝: "
                            "net_uid_SN-NEW")),
      1);
  const std::vector<RecordingNotices::Shown> shown = {
      {QStringLiteral("progress"), i18n::tr(QStringLiteral("connectingPrinter"))},
      {QStringLiteral("dismiss"), {}},
      {QStringLiteral("info"), i18n::tr(QStringLiteral("connecting"))}};
  EXPECT_EQ(notices->shown, shown);
  EXPECT_EQ(checks(1), 0);

  // Ended within the wait: the connect goes on by itself.
  core::Completion ending;
  dashboard->postConnectionInit = ending;
  RunningTask<bool> next(dashboard->connectPrinter(second));
  advance(1000);
  dashboard->postConnectionInit.reset();
  ending.complete();
  for (int i = 0; i < 200 && !next.done(); ++i) {
    advance(50);  // the old link's clean-up lets go on the test clock
  }
  ASSERT_TRUE(next.done());
  EXPECT_TRUE(next.take());
  EXPECT_EQ(dashboard->activeConnectionKey, QStringLiteral("net_uid_SN-NEW"));
  stuck.complete();
}

}  // namespace
