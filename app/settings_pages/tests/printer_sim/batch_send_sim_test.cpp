// The top bar's batch send against three simulated printers, each on a loopback
// address of its own: the main printer (current, index 0) and two targets, plus a
// legacy entry that no simulator stands behind.
#include "../../../command/tests/files_sim/command_sim_fixture.h"
#include "support/pages_support.h"

#include "settings_pages/batch_send.h"
#include "settings_pages/settings_pages_ui.h"
#include "settings_pages/utility_top_bar.h"

#include "i18n/app_localization.h"
#include "printers/command_printer_link.h"
#include "printers/connection_status_holder.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "settings/utility_batch_send.h"
#include "shell/dialog_tips.h"
#include "shell/widgets/extended_function_button.h"

namespace batch_send_sim {

using nlohmann::ordered_json;
using pages_test::settle;
using SimPtr = std::unique_ptr<printer_sim::PrinterSimulator>;

// Tips recorded; the login answers as the basic one does (refused while the current
// printer has accounts on) after the test's hook has seen it.
class BatchRecordingUi : public pages_test::PagesRecordingUi {
 public:
  // The count rises before the hook runs, so the first login passes 1. The hook finishes before
  // the basic login is awaited, so whatever it stops or removes is already gone when that login is
  // answered.
  QCoro::Task<bool> showAdminLogin() override {
    ++logins;
    if (onLogin) {
      onLogin(logins);
    }
    const bool passed = co_await BasicSettingsUi::showAdminLogin();
    co_return passed;
  }
  int logins = 0;
  std::function<void(int)> onLogin;
};

// The main printer is the base fixture's sim; the two targets are owned here. A test edits through
// the controller, calls pressBatch and then looks at four places: the simulators' setProperty
// logs, the recorded tips, the progress notices and what is still pending in globals::setProperty.
class BatchSendSimTest : public command_sim::CommandSimTest, protected pages_test::PagesWorld {
 protected:
  void SetUp() override {
    CommandSimTest::SetUp();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<SettingsUiHooks>(QString(), true);
    ui = &static_cast<BatchRecordingUi &>(locator.put<SettingsUiHooks>(std::make_unique<BatchRecordingUi>()));
    // The ui member declared in this class hides the one in PagesWorld. Both must point at the
    // same recorder, or helpers of the base would look at a different object from the tests.
    PagesWorld::ui = ui;
    auto hooks = std::make_unique<PrinterPageHooks>();
    settings::fillPrinterPageHooks(*hooks);
    // Set after fillPrinterPageHooks, so these two replacements stand whatever it filled in. Both
    // succeed at once, so a run does not wait for signature or maintenance data.
    hooks->getSigDBData = []() -> QCoro::Task<bool> { co_return true; };
    hooks->updateMaintenanceData = []() -> QCoro::Task<bool> { co_return true; };
    locator.put<PrinterPageHooks>(std::move(hooks));
    locator.put<PrinterLink>(std::make_unique<CommandPrinterLink>());
    pc = &locator.put<PrintersController>(std::make_unique<PrintersController>(), QStringLiteral("pc"));
    // The locator owns the object under its interface type; the cast keeps a plain pointer to the
    // concrete type, which the tests need to ask for the current printer.
    holder = static_cast<ConnectionStatusHolder *>(
        &locator.put<UpdateConnectInfo>(std::make_unique<ConnectionStatusHolder>()));
    // Stands in for the picker dialog and confirms at once. The ticks are written before onConfirm
    // because confirming continues the run that uses them. They are read when the picker is
    // called, so a test may change them up to the moment it presses the button.
    batch_send::setBatchPrinterPicker([this](const QString &label, std::function<void()> onConfirm) {
      pickerLabels << label;
      globals::multiSelected = ticks;
      onConfirm();
    });
  }
  void TearDown() override {
    // The picker captured this fixture, so it is taken out before the fixture is destroyed.
    batch_send::setBatchPrinterPicker({});
    CommandSimTest::TearDown();
    // A slot is still null if connectAll ended early. A target that a test stopped itself is
    // simply stopped again here.
    for (SimPtr &target : targets) {
      if (target) {
        target->stop();
      }
    }
    // The ticks live in a global and would otherwise carry over into the next test.
    globals::multiSelected.clear();
  }

  // Every printer starts at speed 4 with DHCP on and accounts off, so the tests' speed of 6 and
  // static address are real changes, and a login is refused only where a test turns accounts on.
  static printer_sim::Persona personaNamed(const char *name, const char *uid) {
    printer_sim::Persona p = command_sim::persona(GetParam());
    p.name = QString::fromLatin1(name);
    p.uid = QString::fromLatin1(uid);
    p.allProperty["deviceName"] = name;
    p.allProperty["printSpeed"] = 4;
    p.allProperty["isIpv4Dhcp"] = true;
    p.allProperty["ipv4Mask"] = "255.255.255.0";
    p.allProperty["ipv4Gateway"] = "192.168.7.1";
    p.allProperty["isEnableAccount"] = false;
    return p;
  }

  // Takes the address from the simulator, not from the persona, because each one is started on a
  // loopback address picked at run time.
  PrinterEntry entryFor(const printer_sim::PrinterSimulator &printer, const printer_sim::Persona &p) {
    return PrinterEntry(ordered_json{{"name", p.name.toStdString()},
                                     {"uid", p.uid.toStdString()},
                                     {"IP", printer.address().toString().toStdString()},
                                     {"connectType", 1}});
  }

  // Main printer and two targets started, the main one connected and read back, the
  // connected list [main, target 1, target 2, legacy], the bar shown.
  void connectAll(printer_sim::Persona second = personaNamed("Target-1", "UID-T1"),
                  printer_sim::Persona third = personaNamed("Target-2", "UID-T2")) {
    const printer_sim::Persona main = personaNamed("Main", "UID-MAIN");
    connectPrinter(main);
    const printer_sim::Persona others[2] = {second, third};
    QList<PrinterEntry> list{entryFor(*sim, main)};
    for (int i = 0; i < 2; ++i) {
      // Each target gets its own address but the same channel key. If one cannot start, the ASSERT
      // leaves connectAll before the printer list is filled.
      printer_sim::SimulatorOptions options;
      options.address = printer_sim::pickLoopbackAddress();
      options.persona = others[i];
      options.channelKey = command_sim::kChannelKey;
      targets[i] = std::make_unique<printer_sim::PrinterSimulator>(options);
      QString error;
      ASSERT_TRUE(targets[i]->start(&error)) << error.toStdString();
      list << entryFor(*targets[i], others[i]);
    }
    list << PrinterEntry(ordered_json{{"name", "Old-One"},
                                      {"uid", "UID-OLD"},
                                      {"isOldPrinter", true},
                                      {"IP", "127.0.0.1"},
                                      {"connectType", 1}});
    // Positions count from here on: the ticks follow this order, and entry 0 is the main printer.
    // It is made current before the read-back, which gives the controller the baseline for later
    // edits.
    pc->connectedPrinterList = list;
    holder->updateCurrentConnectedPrinter(pc->connectedPrinterList[0]);
    ASSERT_TRUE(run(controller->retrieveFromPrinter()));
    bar = show(new settings_pages::Topbar);
  }

  // Starts what the batch button starts; answers the per-printer question when it comes.
  void pressBatch(std::optional<bool> answerYes = std::nullopt) {
    settle();
    ASSERT_TRUE(bar->batchButton()->isUsable()) << controller->changedSectionCount;
    bar->batchSendBtn();
    settle();
    // Without a value no question is expected and none is looked for. With one, a missing question
    // is a failure; true presses confirm and false presses cancel.
    if (answerYes) {
      auto *question =
          qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
      ASSERT_NE(question, nullptr);
      questionText = question->showMessage();
      pages_test::saveScreen(window.get(), QStringLiteral("settings_batch_per_printer"));
      QTest::mouseClick(*answerYes ? question->confirmButton() : question->cancelButton(), Qt::LeftButton);
      settle();
    }
    // The sending flag is also down before a run has begun, so it proves nothing alone. The last
    // progress notice carrying a result shows that a run took place and has ended.
    pumpUntil([&] {
      return !controller->isBatchSending && !ui->progressNotices.isEmpty() &&
             ui->progressNotices.last().result.has_value();
    });
    settle();
  }

  std::vector<ordered_json> sentTo(printer_sim::PrinterSimulator &printer) {
    return printer.state().setPropertyLog();
  }
  // An empty log gives false as well, so the tests assert the log's size before they take false to
  // mean that the key was left out of a body.
  static bool holds(const std::vector<ordered_json> &log, const char *key) {
    for (const ordered_json &body : log) {
      if (body.contains(key)) {
        return true;
      }
    }
    return false;
  }
  QString label(int i) { return pc->connectedPrinterList.value(i).text("name"); }

  BatchRecordingUi *ui = nullptr;
  PrintersController *pc = nullptr;
  ConnectionStatusHolder *holder = nullptr;
  std::array<SimPtr, 2> targets;
  settings_pages::Topbar *bar = nullptr;
  // One tick per entry of the connected list, in its order. A test that takes the legacy entry off
  // the list sets three ticks instead.
  QList<bool> ticks{true, true, true, true};
  QStringList pickerLabels;
  QString questionText;
};

TEST_P(BatchSendSimTest, TargetsGetTheSharedEditsAndTheMainPrinterItsOwnAddressLast) {
  connectAll();
  controller->update_PrintSpeedValue(6);
  controller->update_IPV4DHCP(false);
  controller->update_IPV4(QStringLiteral("192.168.7.7"));
  ASSERT_GE(controller->changedSectionCount, 2);

  pressBatch(true);

  EXPECT_EQ(pickerLabels, QStringList{i18n::tr(QStringLiteral("batchSend"))});
  // The question lists the values that only the main printer may take. It is answered yes here, so
  // the address is sent to that printer and to no target.
  EXPECT_EQ(questionText, i18n::tr(QStringLiteral("utilityBatchStaticIpMainOnly")) +
                              QStringLiteral("\r\nIPV4:192.168.7.7"));
  for (int i = 0; i < 2; ++i) {
    const auto log = sentTo(*targets[i]);
    // One body per target: the shared edits arrive in a single send, and the address is absent
    // from it.
    ASSERT_EQ(log.size(), 1u) << "target " << i;
    EXPECT_EQ(log[0]["printSpeed"], 6) << "target " << i;
    EXPECT_FALSE(holds(log, "ipv4Addr")) << "target " << i;
    EXPECT_FALSE(holds(log, "deviceName")) << "target " << i;
  }
  const auto mainLog = sentTo(*sim);
  ASSERT_EQ(mainLog.size(), 1u);
  EXPECT_EQ(mainLog[0]["printSpeed"], 6);
  EXPECT_EQ(mainLog[0]["ipv4Addr"], "192.168.7.7");
  EXPECT_EQ(sim->state().allProperty()["ipv4Addr"], "192.168.7.7");
  // The main printer went last, and the run ended on it.
  EXPECT_EQ(holder->currentConnectedPrinter().text("uid"), QStringLiteral("UID-MAIN"));
  EXPECT_EQ(globals::currentIp, sim->address().toString());
  // The legacy entry is reported; everything else went through.
  ASSERT_EQ(ui->progressNotices.size(), 1);
  EXPECT_EQ(ui->progressNotices[0].text, i18n::tr(QStringLiteral("UpdatingConfiguration")));
  ASSERT_FALSE(ui->tips.isEmpty());
  EXPECT_EQ(ui->tips.last().message,
            i18n::tr(QStringLiteral("utilityBatchSkippedOldPrinter")) + QStringLiteral(" Old-One"));
  // The main printer's address changed over Ethernet: the reconnect cover follows.
  EXPECT_EQ(ui->reconnectCovers, 1);
}

TEST_P(BatchSendSimTest, AllSentWithoutANetworkChangeReadsTheMainPrinterBack) {
  connectAll();
  pc->connectedPrinterList.removeLast();  // no legacy entry this time
  // Three ticks for the three entries left on the list.
  ticks = {true, true, true};
  controller->update_PrintSpeedValue(6);

  pressBatch();

  for (printer_sim::PrinterSimulator *printer : {sim.get(), targets[0].get(), targets[1].get()}) {
    EXPECT_EQ(printer->state().allProperty()["printSpeed"], 6);
  }
  ASSERT_EQ(ui->progressNotices.size(), 1);
  EXPECT_EQ(ui->progressNotices[0].result, std::optional<bool>(true));
  EXPECT_TRUE(ui->tips.isEmpty()) << "a run where everything went through has no summary";
  // The pages show the main printer as it is now, nothing pending.
  EXPECT_EQ(globals::allProperty["deviceName"], "Main");
  EXPECT_EQ(globals::allProperty["printSpeed"], 6);
  // The edits are settled only because every printer took them; the tests below where a printer
  // fails find them still pending.
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_DOUBLE_EQ(controller->printSpeed, 6);
}

// Every printer takes the settings, but the main printer's answer to the closing
// read-back holds a value of the wrong type: the summary says its check failed, and
// nothing stays counted as an edit.
TEST_P(BatchSendSimTest, TheMainPrintersFailedCheckIsNamedInTheSummary) {
  connectAll();
  pc->connectedPrinterList.removeLast();
  ticks = {true, true, true};
  controller->update_PrintSpeedValue(6);
  // Planted after connectAll has read the printer back, since that read would otherwise meet the
  // wrong type first. Speed 6 is still accepted, so only the closing check can fail.
  sim->state().setProperties({{"printDirection", "up"}});

  pressBatch();

  for (printer_sim::PrinterSimulator *printer : {sim.get(), targets[0].get(), targets[1].get()}) {
    EXPECT_EQ(printer->state().allProperty()["printSpeed"], 6);
  }
  ASSERT_EQ(ui->progressNotices.size(), 1);
  // The result is false although all three printers hold speed 6: a failed check of the main
  // printer is enough.
  EXPECT_EQ(ui->progressNotices[0].result, std::optional<bool>(false));
  ASSERT_FALSE(ui->tips.isEmpty());
  EXPECT_EQ(ui->tips.last().message, QStringLiteral("Main: ") + i18n::tr(QStringLiteral("sendVerifyFail")));
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_DOUBLE_EQ(controller->printSpeed, 6);
}

TEST_P(BatchSendSimTest, ALoginThatFailsAndAPrinterThatLeftAreNamedInTheSummary) {
  printer_sim::Persona guarded = personaNamed("Target-2", "UID-T2");
  // With accounts on, the basic login is refused once this printer is the current one, so its turn
  // ends before anything is sent.
  guarded.allProperty["isEnableAccount"] = true;
  connectAll(personaNamed("Target-1", "UID-T1"), guarded);
  controller->update_PrintSpeedValue(6);
  // Target 1 drops off before its turn (after the bar's own login).
  ui->onLogin = [this](int call) {
    // The main printer holds index 0, so target 1 is at index 1. Both the simulator and its list
    // entry go, and the summary then gives the disconnection as the reason.
    if (call == 1) {
      targets[0]->stop();
      pc->connectedPrinterList.removeAt(1);
    }
  };

  pressBatch();

  EXPECT_TRUE(sentTo(*targets[1]).empty()) << "accounts on and no login: nothing sent";
  EXPECT_EQ(sentTo(*sim).size(), 1u) << "the main printer still gets the settings";
  ASSERT_EQ(ui->progressNotices.size(), 1);
  EXPECT_EQ(ui->progressNotices[0].result, std::optional<bool>(false));
  ASSERT_FALSE(ui->tips.isEmpty());
  const QStringList lines = ui->tips.last().message.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 3) << ui->tips.last().message.toStdString();
  // Both failures share one line, in list order and each with its own reason in brackets. The
  // skipped legacy entry and the printers that took the settings have a line each, which makes
  // three.
  EXPECT_EQ(lines[0], i18n::tr(QStringLiteral("sendFail")) + QStringLiteral(" Target-1 (") +
                          i18n::tr(QStringLiteral("printerDisconnected")) + QStringLiteral("), Target-2 (") +
                          i18n::tr(QStringLiteral("loginFailed")) + QStringLiteral(")"));
  EXPECT_EQ(lines[1], i18n::tr(QStringLiteral("utilityBatchSkippedOldPrinter")) + QStringLiteral(" Old-One"));
  EXPECT_EQ(lines[2], i18n::fillParams(i18n::tr(QStringLiteral("utilityBatchAppliedTo")),
                                       {{QStringLiteral("names"), QStringLiteral("Main")}}));
  // The edits stay pending for another try.
  EXPECT_EQ(globals::setProperty["printSpeed"], 6);
  EXPECT_GE(controller->changedSectionCount, 1);

  // The recorder only stores tips, so the summary is shown again through the shell's own
  // implementation to have something on screen to save.
  settings_pages::ShellSettingsUi().showTip(ui->tips.last().code, false, ui->tips.last().message);
  settle();
  pages_test::saveScreen(window.get(), QStringLiteral("settings_batch_summary"));
}

// One target refuses (its accounts ask for a login that fails), the other takes the
// settings: the summary names each printer that took them, not only the main one.
TEST_P(BatchSendSimTest, TheSummaryNamesEveryPrinterThatTookTheSettings) {
  // The guarded printer comes first this time, so the run has to carry on past a refusal to reach
  // the two that accept.
  printer_sim::Persona guarded = personaNamed("Target-1", "UID-T1");
  guarded.allProperty["isEnableAccount"] = true;
  connectAll(guarded, personaNamed("Target-2", "UID-T2"));
  pc->connectedPrinterList.removeLast();
  ticks = {true, true, true};
  controller->update_PrintSpeedValue(6);

  pressBatch();

  EXPECT_TRUE(sentTo(*targets[0]).empty());
  EXPECT_EQ(sentTo(*targets[1]).size(), 1u);
  EXPECT_EQ(sentTo(*sim).size(), 1u);
  ASSERT_FALSE(ui->tips.isEmpty());
  const QStringList lines = ui->tips.last().message.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 2) << ui->tips.last().message.toStdString();
  EXPECT_EQ(lines[0], i18n::tr(QStringLiteral("sendFail")) + QStringLiteral(" Target-1 (") +
                          i18n::tr(QStringLiteral("loginFailed")) + QStringLiteral(")"));
  // The sentence is written out in full, so the check covers the names filled into it and their
  // order: Target-2 first, then Main, which is sent to last.
  EXPECT_EQ(lines[1],
            QStringLiteral("The settings were applied to Target-2, Main; they stay on this page for the "
                           "printers that did not take them."));
}

TEST_P(BatchSendSimTest, TheMainPrinterLeavingMidRunFailsTheRestAndPutsTheEditsBack) {
  connectAll();
  controller->update_PrintSpeedValue(6);
  // Copies taken before the run, to be compared with what is put back after it.
  const ordered_json pending = globals::setProperty;
  const int changed = controller->changedSectionCount;
  // After target 1 was logged in to (the bar's login is the first), the main printer goes.
  ui->onLogin = [this](int call) {
    // Login 1 is the bar's and login 2 belongs to target 1, so the main printer disappears while
    // target 1 is being served. That target still gets its body; target 2 gets none.
    if (call == 2) {
      sim->stop();
      pc->connectedPrinterList.removeAt(0);
    }
  };

  pressBatch();

  EXPECT_EQ(sentTo(*targets[0]).size(), 1u);
  EXPECT_TRUE(sentTo(*targets[1]).empty());
  ASSERT_FALSE(ui->tips.isEmpty());
  const QString summary = ui->tips.last().message;
  // Neighbours that failed for the same reason share one bracket, so the text is "Target-2, Main
  // (reason)" and the reason is not repeated.
  EXPECT_TRUE(summary.startsWith(i18n::tr(QStringLiteral("sendFail")) + QStringLiteral(" Target-2, Main (") +
                                 i18n::tr(QStringLiteral("printerDisconnected")) + QStringLiteral(")")))
      << summary.toStdString();
  EXPECT_TRUE(summary.endsWith(i18n::tr(QStringLiteral("utilityBatchReturnToMainFailed"))
                                   .replace(QStringLiteral("@name"), QStringLiteral("Main"))))
      << summary.toStdString();
  // The whole pending body returns, even though target 1 has already taken it, so another try can
  // reach the printers that have not.
  EXPECT_EQ(globals::setProperty, pending);
  EXPECT_EQ(controller->changedSectionCount, changed);
}

TEST_P(BatchSendSimTest, AnExcludedDeviceNameStaysPendingForTheMainPrinterAlone) {
  connectAll();
  pc->connectedPrinterList.removeLast();
  // The ticks select Main and Target-1; Target-2 stays connected but unticked.
  ticks = {true, true, false};
  controller->update_PrintSpeedValue(6);
  controller->update_deviceName(QStringLiteral("Renamed"));
  const int changed = controller->changedSectionCount;

  // Answering no holds the device name back from every printer, the main one included, while the
  // speed still goes out.
  pressBatch(false);

  EXPECT_EQ(questionText, i18n::tr(QStringLiteral("utilityBatchStaticIpMainOnly")) + QStringLiteral("\r\n") +
                              i18n::tr(QStringLiteral("DEF_LANG_DEVICE_NAME")) + QStringLiteral(":Renamed"));
  for (printer_sim::PrinterSimulator *printer : {sim.get(), targets[0].get()}) {
    const auto log = sentTo(*printer);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["printSpeed"], 6);
    EXPECT_FALSE(holds(log, "deviceName"));
  }
  EXPECT_TRUE(sentTo(*targets[1]).empty()) << "not ticked";
  ASSERT_FALSE(ui->tips.isEmpty());
  EXPECT_EQ(ui->tips.last().message, i18n::tr(QStringLiteral("utilityBatchExcludedKept")));
  // The declined name is neither sent nor dropped: it waits in the pending body while the main
  // printer still holds its old name.
  EXPECT_EQ(globals::setProperty["deviceName"], "Renamed");
  EXPECT_EQ(controller->changedSectionCount, changed);
  EXPECT_EQ(sim->state().allProperty()["deviceName"], "Main");
}

// Only the encrypted channel is run. The name function returns a constant, which works for a
// single value; a second one would need a name of its own, since test names must be unique.
INSTANTIATE_TEST_SUITE_P(Channels, BatchSendSimTest, ::testing::Values(true),
                         [](const auto &) { return "encrypted"; });

}  // namespace batch_send_sim
