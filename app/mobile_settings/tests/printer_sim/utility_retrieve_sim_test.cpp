/*
 * Drives the phone settings controller's read from the printer, and its save to a file, against a
 * simulated printer. A test connects, may arm a fault or delay for one command, starts the
 * controller's tasks and pumps until they are done. It then checks the globals maps, the commands
 * the simulator received, the recorded toasts and the log. The maps are shared by the controller,
 * the fixture and the desktop import, so the fixture empties them before and after a test. Tests
 * of a printer switch change the current entry while a delayed reply holds the read open.
 */
#include "../../../command/tests/files_sim/command_sim_fixture.h"
#include "../../../settings/tests/support/settings_fixture.h"
#include "../support/utility_fixture.h"

#include "link/current_mobile_printer.h"
#include "mobile_settings/utility_controller.h"
#include "mobile_settings/utility_save_location.h"

#include "link/aes.h"

#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "i18n/app_localization.h"
#include "mobile/mobile_dashboard_controller.h"
#include "testing/printer_globals_reset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using command_sim::CommandSimTest;
using nlohmann::ordered_json;

QString tx(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}
// A toast as the recording notices keep it.
QString shown(const char *kind, const char *key, int ms) {
  // The two-string arg fills %1 and %2 in one pass, so the second arg finds %3 as the lowest
  // marker left: error, a text and 3000 become error:text:3000.
  return QStringLiteral("%1:%2:%3").arg(QLatin1String(kind), tx(key)).arg(ms);
}

// The phone settings read of a simulated printer on a manual clock, toasts recorded.
class UtilityRetrieveSimTest : public CommandSimTest {
 protected:
  void SetUp() override {
    resetMaps();
    MobileUtilityController::resetClassValuesForTest();
    CommandSimTest::SetUp();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<MobileUtilityController>(QString(), true);
    locator.remove<Localization>(QString(), true);
    locator.remove<PhoneNotices>(QString(), true);
    locator.put<Localization>(std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en_US"))));
    // The locator owns the notices; this is a borrowed pointer, valid until TearDown removes them.
    // The cast is needed because put is called for the PhoneNotices type, not for the recording
    // class.
    notices = &static_cast<utility_test::RecordingNotices &>(
        locator.put<PhoneNotices>(std::make_unique<utility_test::RecordingNotices>()));
    controller = &MobileUtilityController::registerOnce();
  }
  void TearDown() override {
    CommandSimTest::TearDown();
    auto &locator = core::ServiceLocator::instance();
    // The dashboard and the controller go before the notices and the localization, so that neither
    // outlives a service it may still use while closing.
    locator.remove<MobileDashboardController>(QString(), true);
    locator.remove<MobileUtilityController>(QString(), true);
    locator.remove<PhoneNotices>(QString(), true);
    locator.remove<Localization>(QString(), true);
    resetMaps();
    MobileUtilityController::resetClassValuesForTest();
  }
  static void resetMaps() {
    testing_support::resetPrinterGlobals();
    // An empty object, not the null that a default ordered_json holds: the tests compare with
    // ordered_json::object(), and null is not equal to it.
    for (ordered_json *map : {&globals::allProperty, &globals::allInfo, &globals::printerSeries,
                              &globals::setProperty, &globals::setControl}) {
      *map = ordered_json::object();
    }
    globals::setCurrentMobilePrinter(ordered_json::object());
    globals::settingsRetrieved = false;
    globals::pendingChangeCount = 0;
    globals::bleRet = SdkReplyValue();
  }
  // Counts over the whole history of the simulator, including commands answered with a fault: one
  // failed getAllInfo and its repeat give 2.
  int count(const char *command) const {
    return int(sim->state().commands().count(QString::fromLatin1(command)));
  }
  // The phone dashboard registered with the simulated printer as its current entry.
  void withDashboard() {
    // Call it after connectPrinter, since the entry takes over globals::currentIp. With the
    // dashboard in place the read gets a target key that can tell two printers apart; without it
    // the key is empty.
    core::ServiceLocator::instance().put<MobileDashboardController>(
        std::make_unique<MobileDashboardController>());
    globals::setCurrentMobilePrinter(
        ordered_json{{"connectType", 1}, {"IP", globals::currentIp.toStdString()}});
  }
  // The fault covers the given number of sends. With 1 a repeated command succeeds, with 2 the
  // repeat fails as well.
  void armFault(const char *command, int times = 1) {
    sim->faults().update(
        [&](printer_sim::Faults &f) { f.commandFaults[command] = printer_sim::CommandFault{times}; });
  }
  void delay(const char *command, qint64 ms) {
    sim->faults().update([&](printer_sim::Faults &f) { f.commandDelayMs[command] = ms; });
  }

  // Declared before scopedPrefs, which is built from it: members are destroyed in reverse order,
  // so the store outlives the scope that refers to it.
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  utility_test::RecordingNotices *notices = nullptr;
  MobileUtilityController *controller = nullptr;
};

TEST_P(UtilityRetrieveSimTest, TwoCallersShareOneRead) {
  connectPrinter();
  withDashboard();
  RunningTask<bool> first(controller->retrieveFromPrinter());
  // Started before anything is pumped, so the first read is still open. The second call joins it
  // and takes over its result, which is why the counts below stay at 1.
  RunningTask<bool> second(controller->retrieveFromPrinter());
  pumpUntil([&] { return first.done() && second.done(); }, 20000);
  EXPECT_TRUE(first.take());
  EXPECT_TRUE(second.take());
  EXPECT_EQ(count("getAllProperty"), 1);
  EXPECT_EQ(count("getPrinterSeries"), 1);
  EXPECT_EQ(count("getAllInfo"), 1);
  EXPECT_TRUE(globals::settingsRetrieved);
  // A finished read has to let the status poll go on and give up the device operation, or later
  // reads and saves would be refused as busy.
  EXPECT_FALSE(globals::statusPollPaused);
  EXPECT_FALSE(controller->_activeDeviceOperation.has_value());
  EXPECT_TRUE(controller->hasRetrievedCurrentTarget());
  EXPECT_TRUE(notices->shown.contains(QStringLiteral("progress:") + tx("gettingPrinterData")));
  EXPECT_EQ(notices->shown.last(), shown("success", "retrieveSuccess", 2000));

  // Held and linked: nothing is asked again.
  EXPECT_TRUE(run(controller->ensureCurrentPrinterData()));
  EXPECT_EQ(count("getAllProperty"), 1);
}

TEST_P(UtilityRetrieveSimTest, WithoutADashboardTheKeyIsEmptyAndNeverStale) {
  connectPrinter();
  globals::setCurrentMobilePrinter(ordered_json{{"connectType", 1}, {"IP", "10.9.9.9"}});
  EXPECT_EQ(MobileUtilityController::_currentRetrieveTargetKey(), QString());
  EXPECT_TRUE(MobileUtilityController::_isRetrieveTargetCurrent(QString()));
  EXPECT_TRUE(run(controller->retrieveFromPrinter(), 20000));
  // The optional must hold an empty string here: an optional without a value, meaning nothing was
  // read, would not compare equal.
  EXPECT_EQ(controller->_retrievedTargetKey, QString());
}

// A read while a save runs is refused at once and sends nothing.
TEST_P(UtilityRetrieveSimTest, AReadWhileASaveRunsIsRefused) {
  connectPrinter();
  withDashboard();
  delay("getAllProperty", 3000);
  RunningTask<void> saving(controller->saveInMobile());  // nothing held: the save reads first
  ASSERT_EQ(controller->_activeDeviceOperation, QStringLiteral("save"))
      << notices->shown.join(u'|').toStdString();
  notices->shown.clear();
  EXPECT_FALSE(run(controller->retrieveFromPrinter()));
  EXPECT_EQ(notices->shown, QStringList{shown("error", "DEF_LANG_SYSTEM_BUSY", 3000)});
  pumpUntil([&] { return saving.done(); }, 20000);
  EXPECT_EQ(count("getAllProperty"), 1);  // the save's own read only
}

TEST_P(UtilityRetrieveSimTest, DeviceInformationFailingOnceIsAskedAgainASecondLater) {
  connectPrinter();
  armFault("getAllInfo");
  EXPECT_TRUE(run(controller->retrieveFromPrinter(), 20000));
  EXPECT_EQ(count("getAllInfo"), 2);
  EXPECT_TRUE(logged(QStringLiteral("INFO"), QStringLiteral("getAllInfo失败，尝试重试一次")));
  EXPECT_TRUE(logged(QStringLiteral("INFO"), QStringLiteral("getAllInfo重试结果：true")));
  EXPECT_FALSE(globals::allInfo.empty());
}

TEST_P(UtilityRetrieveSimTest, DeviceInformationFailingTwiceKeepsThePreviousRead) {
  connectPrinter();
  // Marked values that the printer's reply would replace. The two faults use up the first try and
  // its one repeat, so the whole read fails and both maps must come back unchanged.
  globals::allProperty = ordered_json{{"printMode", 1}};
  globals::allInfo = ordered_json{{"model", "before"}};
  armFault("getAllInfo", 2);
  EXPECT_FALSE(run(controller->retrieveFromPrinter(), 20000));
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(globals::allProperty, (ordered_json{{"printMode", 1}}));
  EXPECT_EQ(globals::allInfo, (ordered_json{{"model", "before"}}));
  EXPECT_EQ(notices->shown.last(), shown("error", "RetrieveFailTips", 3000));
  EXPECT_TRUE(logged(QStringLiteral("INFO"), QStringLiteral("getAllInfo重试仍然失败，连接过程中断")));
  EXPECT_FALSE(globals::statusPollPaused);
}

TEST_P(UtilityRetrieveSimTest, ASeriesReplyThatIsNoMapLeavesTheSeriesEmpty) {
  printer_sim::Persona chosen = command_sim::persona(GetParam());
  // A plain number in place of a map. The series is not needed for success: the read returns true
  // and stores an empty object instead of the 5.
  chosen.series = 5;
  connectPrinter(chosen);
  EXPECT_TRUE(run(controller->retrieveFromPrinter(), 20000));
  EXPECT_TRUE(globals::printerSeries.is_object());
  EXPECT_TRUE(globals::printerSeries.empty());
}

TEST_P(UtilityRetrieveSimTest, NoPasswordOfTheReadReachesTheLog) {
  printer_sim::Persona chosen = command_sim::persona(GetParam());
  chosen.allInfo["password"] = "joined-wifi-secret";
  chosen.allProperty["APPassword"] = "hotspot-secret";
  connectPrinter(chosen);
  ASSERT_TRUE(run(controller->retrieveFromPrinter(), 20000));
  const QString log = logText();
  // Shows that the data did get logged; without this line the missing passwords below would prove
  // nothing.
  EXPECT_TRUE(log.contains(QStringLiteral("allInfo数据：")));
  EXPECT_FALSE(log.contains(QStringLiteral("joined-wifi-secret")));
  EXPECT_FALSE(log.contains(QStringLiteral("hotspot-secret")));
  EXPECT_TRUE(log.contains(QStringLiteral("\"APPassword\":\"<redacted>\"")));
}

TEST_P(UtilityRetrieveSimTest, WithoutALinkTheReadFailsAndKeepsThePreviousMaps) {
  connectPrinter();
  run(sdk_func::closeSdkPack());
  globals::isConnected = false;
  globals::allProperty = ordered_json{{"printMode", 2}};
  EXPECT_FALSE(run(controller->retrieveFromPrinter()));
  EXPECT_EQ(globals::allProperty, (ordered_json{{"printMode", 2}}));
  EXPECT_EQ(notices->shown.last(), shown("error", "retrieveFailNotConnected", 3000));
  EXPECT_TRUE(logged(QStringLiteral("INFO"), QStringLiteral("获取打印机配置：打印机未连接")));
  EXPECT_EQ(count("getAllProperty"), 0);
}

// The user switches printer during a read and the new printer's page asks: the old
// read ends first and is thrown away, then the new one runs.
TEST_P(UtilityRetrieveSimTest, ASwitchDuringAReadDiscardsItAndTheNewReadFollows) {
  connectPrinter();
  withDashboard();
  const QString oldKey = MobileUtilityController::_currentRetrieveTargetKey();
  delay("getAllInfo", 2000);
  RunningTask<bool> old(controller->retrieveFromPrinter());
  pumpUntil([&] { return count("getAllInfo") == 1; }, 1000);
  // The same printer under another identity: the current entry is another one now.
  globals::setCurrentMobilePrinter(
      ordered_json{{"connectType", 1}, {"uid", "SECOND"}, {"IP", globals::currentIp.toStdString()}});
  const QString newKey = MobileUtilityController::_currentRetrieveTargetKey();
  // Both entries share the connect type and the address, so the added uid is what makes the keys
  // differ.
  ASSERT_NE(oldKey, newKey);
  sim->faults().update([](printer_sim::Faults &f) { f.commandDelayMs.clear(); });
  RunningTask<bool> fresh(controller->retrieveFromPrinter());
  EXPECT_EQ(count("getAllProperty"), 1);  // waits for the old read
  pumpUntil([&] { return old.done() && fresh.done(); }, 20000);
  EXPECT_FALSE(old.take());
  EXPECT_TRUE(fresh.take());
  EXPECT_TRUE(logged(QStringLiteral("INFO"),
                     QStringLiteral("[Utility.retrieveFromPrinter] 取数目标已变化，丢弃迟到结果: ") + oldKey +
                         QStringLiteral(" -> ") + newKey));
  EXPECT_EQ(count("getAllProperty"), 2);
  const QStringList commands = sim->state().commands();
  // The first getAllInfo belongs to the old read and the last getAllProperty to the new one, so
  // this order shows that the two reads did not overlap.
  EXPECT_LT(commands.indexOf(QStringLiteral("getAllInfo")),
            commands.lastIndexOf(QStringLiteral("getAllProperty")));
  EXPECT_EQ(controller->_retrievedTargetKey, newKey);
  EXPECT_FALSE(globals::allProperty.empty());
}

// A read that fails after the user moved to another printer leaves nothing of the old
// printer behind; one that fails for the printer still current keeps the earlier read.
TEST_P(UtilityRetrieveSimTest, AFailedReadRestoresOnlyForThePrinterStillCurrent) {
  connectPrinter();
  withDashboard();
  globals::allProperty = ordered_json{{"printMode", 7}};
  globals::allInfo = ordered_json{{"model", "earlier"}};
  globals::settingsRetrieved = true;
  armFault("getAllInfo", 2);
  delay("getAllInfo", 500);
  RunningTask<bool> reading(controller->retrieveFromPrinter(false));
  pumpUntil([&] { return count("getAllInfo") == 1; }, 1000);
  globals::setCurrentMobilePrinterValue("uid", "ANOTHER");  // the current entry is another printer now
  pumpUntil([&] { return reading.done(); }, 20000);
  EXPECT_FALSE(reading.take());
  // The values 7 and earlier belong to the printer that is no longer current. Putting them back,
  // as the failure case without a switch does, would show one printer's settings under another's
  // name.
  EXPECT_EQ(globals::allProperty, ordered_json::object());
  EXPECT_EQ(globals::allInfo, ordered_json::object());
  EXPECT_FALSE(globals::settingsRetrieved);
  EXPECT_TRUE(globals::bleRet.isNull());
}

// Without keys to tell printers apart (no dashboard), a reset for another printer
// during the read still makes the read stale: nothing of the old printer comes back.
TEST_P(UtilityRetrieveSimTest, AResetForAnotherPrinterDuringTheReadThrowsItAwayEvenWithoutKeys) {
  connectPrinter();
  globals::allProperty = ordered_json{{"printMode", 7}};
  delay("getAllInfo", 2000);
  RunningTask<bool> old(controller->retrieveFromPrinter(false));
  pumpUntil([&] { return count("getAllInfo") == 1; }, 1000);
  // The first argument is the new target, the second the one current before. The call marks the
  // running read as stale by itself, which matters because both target keys are empty and equal
  // here.
  controller->prepareForConnectionTarget(QStringLiteral("net_uid_OTHER"), QStringLiteral("net_uid_FIRST"));
  sim->faults().update([](printer_sim::Faults &f) { f.commandDelayMs.clear(); });
  RunningTask<bool> fresh(controller->retrieveFromPrinter(false));  // does not join the old read
  pumpUntil([&] { return old.done() && fresh.done(); }, 20000);
  EXPECT_FALSE(old.take());
  EXPECT_TRUE(fresh.take());
  EXPECT_EQ(count("getAllProperty"), 2);
  EXPECT_TRUE(logText().contains(QStringLiteral("取数目标已变化，丢弃迟到结果")));
  EXPECT_NE(globals::allProperty.value("printMode", -1), 7);
  EXPECT_TRUE(globals::settingsRetrieved);
}

// Stores what the dialog would answer and what it was offered.
struct SaveDialog {
  // No value stands for a cancelled dialog.
  std::optional<QString> answer;
  QStringList offered;
  void install() {
    // The chooser keeps a pointer to this object, so a SaveDialog must stay where it is while
    // installed; the destructor takes the chooser out before the pointer dangles.
    utility_save_location::setChooser([this](QString suggested) -> QCoro::Task<std::optional<QString>> {
      offered << suggested;
      co_return answer;
    });
  }
  ~SaveDialog() { utility_save_location::setChooser({}); }
};

using UtilitySaveSimTest = UtilityRetrieveSimTest;

// Saving what was read sends nothing to the printer and writes a file that the
// desktop import loads back into the same three maps.
TEST_P(UtilitySaveSimTest, TheSavedFileOpensWithTheDesktopImport) {
  connectPrinter();
  ASSERT_TRUE(run(controller->retrieveFromPrinter(), 20000));
  const ordered_json property = globals::allProperty;
  const ordered_json info = globals::allInfo;
  const ordered_json series = globals::printerSeries;
  const int before = int(sim->state().commands().size());
  QTemporaryDir folder;
  SaveDialog dialog;
  // Given without an extension; the save adds .zntu, which is the name opened below.
  dialog.answer = folder.filePath(QStringLiteral("kept"));
  dialog.install();
  notices->shown.clear();
  run(controller->saveInMobile());
  EXPECT_EQ(int(sim->state().commands().size()), before);
  EXPECT_EQ(notices->shown.last(), shown("success", "exportSuccess", 5000));
  ASSERT_EQ(dialog.offered.size(), 1);
  const QString model = QString::fromStdString(info.value("model", std::string()));
  // The offered name is the model, eight digits, an underscore and six digits. The model is
  // escaped because characters such as a dot or plus would act as pattern signs.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("/") + QRegularExpression::escape(model) +
                                 QStringLiteral("_\\d{8}_\\d{6}\\.zntu$"))
                  .match(dialog.offered[0])
                  .hasMatch())
      << dialog.offered[0].toStdString();
  EXPECT_FALSE(controller->_activeDeviceOperation.has_value());

  const QString path = folder.filePath(QStringLiteral("kept.zntu"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The mask leaves out the owner's bits: no one else may read or write the saved settings.
  EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
  const QByteArray plain = aes::decryptAesChunk(file.readAll());
  const ordered_json expected{{"allProperty", property}, {"allInfo", info}, {"printerSeries", series}};
  // Compared as text, so the order of the three keys and the two-space indent count too;
  // ordered_json keeps the order in which keys were added.
  EXPECT_EQ(plain.toStdString(), expected.dump(2));
  EXPECT_TRUE(plain.startsWith("{\n  \"allProperty\": {"));

  // The desktop import reads it back.
  globals::allProperty = ordered_json::object();
  globals::allInfo = ordered_json::object();
  globals::printerSeries = ordered_json::object();
  settings_test::SettingsControllerFixture desktop;
  desktop.ui->loginAnswer = true;
  desktop.ui->openAnswer = path;
  desktop.finish(desktop.controller->importSettings());
  // The import does not bring back isEnableAccount, so it is taken out of the expected map.
  ordered_json withoutAccounts = property;
  withoutAccounts.erase("isEnableAccount");
  EXPECT_EQ(globals::allProperty, withoutAccounts);
  EXPECT_EQ(globals::allInfo, info);
  EXPECT_EQ(globals::printerSeries, series);
}

TEST_P(UtilitySaveSimTest, ACancelledDialogShowsNothingAndAFailedWriteSaysSo) {
  connectPrinter();
  ASSERT_TRUE(run(controller->retrieveFromPrinter(), 20000));
  SaveDialog dialog;
  dialog.install();
  notices->shown.clear();
  run(controller->saveInMobile());
  EXPECT_TRUE(notices->shown.isEmpty()) << notices->shown.join(u'|').toStdString();

  dialog.answer = QStringLiteral("/nonexistent-folder-for-the-test/settings.zntu");
  run(controller->saveInMobile());
  EXPECT_EQ(notices->shown.last(), shown("error", "saveFail", 5000));
  EXPECT_TRUE(logged(QStringLiteral("ERROR"), QStringLiteral("[Utility/saveInMobile] 保存失败")));
}

TEST_P(UtilitySaveSimTest, ASaveWithNothingReadReadsFirstOrSaysWhy) {
  connectPrinter();
  SaveDialog dialog;
  dialog.install();
  // A read that fails: the save stops with its own toast.
  armFault("getAllProperty");
  run(controller->saveInMobile(), 20000);
  EXPECT_EQ(notices->shown.last(), shown("error", "getPrinterDataFail", 5000));
  EXPECT_TRUE(dialog.offered.isEmpty());
  // Without a link and nothing held.
  run(sdk_func::closeSdkPack());
  globals::isConnected = false;
  run(controller->saveInMobile());
  EXPECT_EQ(notices->shown.last(), shown("error", "notConnected", 5000));
}

TEST_P(UtilitySaveSimTest, ASaveWhileAReadRunsIsOnlyRefused) {
  connectPrinter();
  delay("getAllInfo", 2000);
  SaveDialog dialog;
  dialog.install();
  RunningTask<bool> reading(controller->retrieveFromPrinter(false));
  pumpUntil([&] { return count("getAllInfo") == 1; }, 1000);
  notices->shown.clear();
  run(controller->saveInMobile());
  EXPECT_EQ(notices->shown, QStringList{shown("error", "DEF_LANG_SYSTEM_BUSY", 3000)});
  EXPECT_TRUE(dialog.offered.isEmpty());
  pumpUntil([&] { return reading.done(); }, 20000);
  EXPECT_TRUE(reading.take());
}

// The alias shares the fixture class, but googletest keeps suites by the name written in TEST_P,
// so each of the two names needs an instantiation of its own to run. The parameter picks the
// channel: false is plain, true is AES.
INSTANTIATE_TEST_SUITE_P(Channels, UtilitySaveSimTest, ::testing::Values(false, true), [](const auto &info) {
  return info.param ? std::string("aes") : std::string("plain");
});

INSTANTIATE_TEST_SUITE_P(Channels, UtilityRetrieveSimTest, ::testing::Values(false, true),
                         [](const auto &info) {
                           return info.param ? std::string("aes") : std::string("plain");
                         });

}  // namespace
