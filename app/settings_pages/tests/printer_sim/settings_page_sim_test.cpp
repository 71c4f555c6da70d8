/*
 * Runs the General page with the real controller against a simulated printer and follows an edit
 * the whole way: option button, count of modified settings, sent body, read-back and page again.
 * The tests differ in where that path is disturbed: a read-back with a value of the wrong type, a
 * printer without a cutter, a series query that fails, or a static address warning that is
 * cancelled. A test connects its printer first, then opens the page, and then reads the printer
 * through the top bar where it needs the printer's values. The outcome is read from three places
 * that have to agree: the widgets and panels, the controller with the globals, and the simulator's
 * own state and log.
 */
#include "../../../command/tests/files_sim/command_sim_fixture.h"
#include "support/pages_support.h"

#include "settings_pages/general_page/general_page.h"
#include "settings_pages/general_page/printed_label_handling.h"
#include "settings_pages/utility_page.h"
#include "settings_pages/utility_top_bar.h"

#include "shell/dialog_tips.h"
#include "shell/lower_dialog_tips.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/topbar_text.h"

#include <QScrollArea>

namespace {

using nlohmann::ordered_json;
using pages_test::settle;

// The settings page in a window, the real controller and a simulated printer of its
// own on loopback.
class SettingsPageSimTest : public command_sim::CommandSimTest, protected pages_test::PagesWorld {
 protected:
  // A printer in direct thermal mode with the print command off.
  printer_sim::Persona directThermalPrinter() {
    // Known starting values: mode 0 is the first of the three mode buttons, and the flag beside it
    // turns up again in the body sent after a mode change.
    printer_sim::Persona p = command_sim::persona(GetParam());
    p.allProperty["printMode"] = 0;
    p.allProperty["isPrintModeUsePrintCommand"] = false;
    return p;
  }
  // No menu entry is chosen here, as the General page is what the settings page shows first.
  // `general` is null before this call.
  void openPage() {
    page = show(new settings_pages::UtilityPage);
    general = qobject_cast<settings_pages::GeneralPage *>(page->subPage());
    ASSERT_NE(general, nullptr);
  }
  // The result of the wait is not returned, so each caller checks the state afterwards. The limit
  // is an upper bound: the wait ends as soon as the condition holds.
  void pumpSettled(const std::function<bool()> &condition, qint64 horizonMs = 5000) {
    pumpUntil(condition, horizonMs);
    settle();
  }
  // Waits until the read is over and the count of edits is zero. It therefore suits a read that
  // succeeds; the test of a failed retrieve clicks the button itself, since its edit is meant to
  // remain.
  void retrieveFromTheBar() {
    const qsizetype before = sim->state().commands().count(QStringLiteral("getAllProperty"));
    pages_test::click(page->topbar()->retrieveButton());
    pumpSettled([&] {
      return sim->state().commands().count(QStringLiteral("getAllProperty")) > before &&
             !globals::statusPollPaused && controller->changedSectionCount == 0 &&
             page->topbar()->retrieveButton()->isIdle();
    });
  }
  QString subtitle() const { return page->topbar()->title()->shownSubtitle(); }
  // Looked up anew at each call and not kept, so it needs `openPage` to have run.
  settings_pages::PrintedLabelHandling *labelCard() const {
    return general->card<settings_pages::PrintedLabelHandling>();
  }
  // Scrolls the card into view with a vertical margin of 20 pixels so that it appears in the saved
  // screen. Without a scroll area there is nothing to move.
  void showLabelCard() {
    if (menu->utilityVerticalScroll) {
      menu->utilityVerticalScroll->ensureWidgetVisible(labelCard(), 0, 20);
    }
    settle();
  }

  settings_pages::UtilityPage *page = nullptr;
  settings_pages::GeneralPage *general = nullptr;
};

TEST_P(SettingsPageSimTest, AModeChosenOnThePageIsSentAndReadBack) {
  connectPrinter(directThermalPrinter());
  openPage();
  retrieveFromTheBar();
  // The printer reports mode 0, so the first of the three buttons is on.
  EXPECT_EQ(controller->btns_PrintMode, (QList<bool>{true, false, false}));
  EXPECT_EQ(subtitle(), QStringLiteral("0 out of 30 settings modified"));

  pages_test::click(pages_test::optionButton(general, QStringLiteral("Thermal transfer")));
  settle();
  EXPECT_EQ(subtitle(), QStringLiteral("1 out of 30 settings modified"));
  pages_test::saveScreen(window.get(), QStringLiteral("settings_general_page"));

  ASSERT_TRUE(page->topbar()->sendButton()->isUsable());
  pages_test::click(page->topbar()->sendButton());
  pumpSettled(
      [&] {
        // A logged body means that the values arrived, not that they were checked. The send is
        // over when the flag has dropped and the count of edits is back to zero.
        return sim->state().setPropertyLog().size() == 1 && !controller->isSendingToPrinter &&
               controller->changedSectionCount == 0;
      },
      20000);
  const std::vector<ordered_json> bodies = sim->state().setPropertyLog();
  ASSERT_EQ(bodies.size(), 1u);
  // The text is compared as a whole, so key order and the absence of other keys count too. One
  // edit sends two keys: the mode goes from 0 to 1 and the unedited flag goes with it.
  EXPECT_EQ(bodies[0].dump(), R"({"printMode":1,"isPrintModeUsePrintCommand":false})");
  EXPECT_EQ(subtitle(), QStringLiteral("0 out of 30 settings modified"));
  EXPECT_EQ(controller->btns_PrintMode, (QList<bool>{false, true, false}));
}

// A printer whose answer holds a value of the wrong type: the bottom panel says the
// read-back failed, and the page keeps its choices and its count of edits.
TEST_P(SettingsPageSimTest, AFailedRetrieveSaysSoAndKeepsThePage) {
  connectPrinter(directThermalPrinter());
  openPage();
  retrieveFromTheBar();
  pages_test::click(pages_test::optionButton(general, QStringLiteral("Thermal transfer")));
  settle();
  // Set after the first good read and the edit, so that the next read is the one to fail: a string
  // stands where the page expects a number.
  sim->state().setProperties({{"printMode", "1x"}});
  // The first retrieve has already been counted, so the new request has to be told apart from it.
  const qsizetype before = sim->state().commands().count(QStringLiteral("getAllProperty"));
  pages_test::click(page->topbar()->retrieveButton());
  shell::LowerDialogTipsHelper *shown = nullptr;
  pumpSettled([&] {
    // No panel is considered before the new request has reached the printer, so one left in the
    // window by the earlier retrieve is not mistaken for the answer.
    if (sim->state().commands().count(QStringLiteral("getAllProperty")) == before) {
      return false;
    }
    for (auto *helper : window->findChildren<shell::LowerDialogTipsHelper *>()) {
      // A panel still loading, or one that reports success, is passed over.
      if (helper->model() && !helper->model()->loading && !helper->model()->success) {
        shown = helper;
      }
    }
    return shown != nullptr;
  });
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->model()->message,
            QStringLiteral("Failed to read printer parameters. The values shown may not reflect the "
                           "printer's actual settings"));
  pages_test::saveScreen(window.get(), QStringLiteral("settings_retrieve_failed"));
  // The edit is still on the page: the second button is on, although the printer never received
  // that mode.
  EXPECT_EQ(controller->btns_PrintMode, (QList<bool>{false, true, false}));
  EXPECT_EQ(controller->btns_PrintDirection, (QList<bool>{true, false, false, false, false}));
  EXPECT_EQ(subtitle(), QStringLiteral("1 out of 30 settings modified"));
}

// The printer takes the sent values but its answer to the check holds a value of the
// wrong type: the bottom panel says the values were sent and their check failed, and
// the count of edits follows what the printer acknowledged.
TEST_P(SettingsPageSimTest, ASendWhoseCheckFailsSaysSoAndCountsWhatThePrinterTook) {
  connectPrinter(directThermalPrinter());
  openPage();
  retrieveFromTheBar();
  pages_test::click(pages_test::optionButton(general, QStringLiteral("Thermal transfer")));
  settle();
  ASSERT_EQ(subtitle(), QStringLiteral("1 out of 30 settings modified"));
  // Spoils a value that is not being sent. The printer can accept the new mode, and the read that
  // checks it then fails on the direction.
  sim->state().setProperties({{"printDirection", "up"}});
  pages_test::click(page->topbar()->sendButton());
  shell::LowerDialogTipsHelper *shown = nullptr;
  pumpSettled(
      [&] {
        for (auto *helper : window->findChildren<shell::LowerDialogTipsHelper *>()) {
          // Accepts a finished panel whether it reports success or not, so that a wrong success
          // reaches the check below and does not end as a timeout.
          if (helper->model() && !helper->model()->loading) {
            shown = helper;
          }
        }
        return shown != nullptr && !controller->isSendingToPrinter;
      },
      20000);
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->model()->success) << "a check that failed is no green tick";
  EXPECT_EQ(shown->model()->message,
            QStringLiteral("The settings were sent, but reading them back to check them failed. The values "
                           "shown may not reflect the printer's actual settings"));
  pages_test::saveScreen(window.get(), QStringLiteral("settings_send_check_failed"));
  ASSERT_EQ(sim->state().setPropertyLog().size(), 1u);
  EXPECT_EQ(sim->state().allProperty()["printMode"], 1);
  // The mode was acknowledged, so it no longer counts as an edit even though the check failed.
  EXPECT_EQ(subtitle(), QStringLiteral("0 out of 30 settings modified"));
  EXPECT_EQ(controller->btns_PrintMode, (QList<bool>{false, true, false}));
  // Acknowledged values are also gone from the pending set, so the next send would not repeat
  // them.
  EXPECT_TRUE(globals::setProperty.empty());
}

TEST_P(SettingsPageSimTest, CuttingOnAPrinterWithoutCutterShowsTheTipAndChangesNothing) {
  connectPrinter(directThermalPrinter());  // the persona's cutter is "NONE"
  openPage();
  retrieveFromTheBar();
  // Taken before the mode change, to show at the end that the refusal used the series already read
  // and asked the printer nothing.
  const qsizetype seriesQueries = sim->state().commands().count(QStringLiteral("getPrinterSeries"));
  // Calls the card's handler directly with the mode number and its label.
  labelCard()->onChange(2, QStringLiteral("Cutting"));
  pumpSettled([&] { return !ui->tips.empty(); });
  ASSERT_EQ(ui->tips.size(), 1);
  EXPECT_EQ(ui->tips[0].code, QStringLiteral("0x006"));
  // The refused mode is not taken over: the controller stays at 0 and nothing becomes pending.
  EXPECT_EQ(controller->modeItem_PrintedLabelHandling, 0);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_EQ(subtitle(), QStringLiteral("0 out of 30 settings modified"));
  EXPECT_EQ(sim->state().commands().count(QStringLiteral("getPrinterSeries")), seriesQueries);
}

TEST_P(SettingsPageSimTest, WithoutSeriesAnswerTheModeCheckAsksThePrinterAndRefuses) {
  connectPrinter(directThermalPrinter());
  openPage();
  // Forgets the series that is already known, so the mode check has to ask the printer, and that
  // query is the one that fails.
  globals::printerSeries = ordered_json::object();
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["getPrinterSeries"] = {1, 500}; });
  sim->sync();
  labelCard()->onChange(3, QStringLiteral("Peel-off"));
  pumpSettled([&] { return !ui->tips.empty(); }, 20000);
  ASSERT_EQ(ui->tips.size(), 1);
  // A query that fails gives another code than a missing part: 0x001 here, 0x006 once the printer
  // has answered that it has no cutter.
  EXPECT_EQ(ui->tips[0].code, QStringLiteral("0x001"));
  EXPECT_EQ(controller->modeItem_PrintedLabelHandling, 0);

  // The next answer comes: it is kept and decides.
  ui->tips.clear();
  // The tips were emptied first, or this wait would end at once on the old one.
  labelCard()->onChange(2, QStringLiteral("Cutting"));
  pumpSettled([&] { return !ui->tips.empty(); }, 20000);
  EXPECT_EQ(globals::printerSeries, sim->state().persona().series);
  ASSERT_EQ(ui->tips.size(), 1);
  EXPECT_EQ(ui->tips[0].code, QStringLiteral("0x006"));
}

TEST_P(SettingsPageSimTest, ThePrintedLabelCardInCuttingAndPeelOffMode) {
  // Gives the printer a cutter and a peeler, so that the mode check lets both modes through. It
  // starts in mode 2, which is why the cutter settings show right after the read.
  printer_sim::Persona p = directThermalPrinter();
  p.series["cutterModel"] = "QC100-S";
  p.series["peelerModel"] = "full";
  p.allProperty["labelSeparateType"] = 2;
  p.allProperty["cuttingOffset"] = 24.0;
  connectPrinter(p);
  openPage();
  retrieveFromTheBar();
  EXPECT_TRUE(controller->showCutter_PrintedLabelHandling);
  EXPECT_EQ(controller->cutNum, 12);
  showLabelCard();
  // Both runs would save under the same name, so just the run with true writes the picture.
  if (GetParam()) {
    pages_test::saveScreen(window.get(), QStringLiteral("settings_label_cutting"));
  }
  labelCard()->onChange(3, QStringLiteral("Peel-off"));
  // The change passes through the mode check first, so wait for the new mode before looking at
  // what it shows.
  pumpSettled([&] { return controller->modeItem_PrintedLabelHandling == 3; });
  EXPECT_TRUE(ui->tips.empty());
  EXPECT_TRUE(controller->showPeelAllSetting);
  // The choice is pending and has not been sent.
  EXPECT_EQ(globals::setProperty["labelSeparateType"], 3);
  showLabelCard();
  if (GetParam()) {
    pages_test::saveScreen(window.get(), QStringLiteral("settings_label_peel_off"));
  }
}

TEST_P(SettingsPageSimTest, CancellingTheStaticAddressWarningSendsWithoutTheStaticAddress) {
  connectPrinter(directThermalPrinter());
  openPage();
  retrieveFromTheBar();
  // A settings file that gives the printer a static IPv4 address.
  const ordered_json imported{{"isIpv4Dhcp", false},         {"ipv4Addr", "10.20.30.40"},
                              {"isIpv6Dhcp", true},          {"ipv6Addr", "fd00::20"},
                              {"rfidReadContinuousTime", 0}, {"printDarkness", 17.0}};
  // Puts the program into the state after an import without going through a file: first the
  // values, then the file name, then the import flag.
  globals::allProperty = imported;
  controller->importFileName = QStringLiteral("static.zntu");
  controller->updateImport(true);
  settle();
  ASSERT_TRUE(page->topbar()->sendButton()->isUsable());

  // The task finishes while the warning is still open, so its true result does not mean that the
  // values were sent.
  RunningTask<bool> sending(page->topbar()->sendToPrinterBtn());
  pumpSettled([&] { return sending.done(); });
  EXPECT_TRUE(sending.take());
  auto *dialog =
      qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(sim->state().setPropertyLog().empty());  // nothing goes out before the answer
  // The entry with value 0 is taken out while the send is being prepared, before the question is
  // answered.
  EXPECT_FALSE(globals::allProperty.contains("rfidReadContinuousTime"));
  // Cancelling does not stop the send. It removes the static IPv4 address from the values and
  // sends the rest.
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  // Checked without pumping events in between: the address is removed during the click itself.
  EXPECT_FALSE(globals::allProperty.contains("ipv4Addr"));
  pumpSettled([&] { return sim->state().setPropertyLog().size() == 1 && !controller->isSendingToPrinter; },
              20000);
  // `at(0)` throws if the wait ran out and the log is empty, where a plain index would read past
  // the end.
  const ordered_json body = sim->state().setPropertyLog().at(0);
  EXPECT_FALSE(body.contains("ipv4Addr"));
  EXPECT_EQ(body["isIpv4Dhcp"], false);
  EXPECT_EQ(body["printDarkness"], 17.0);
  EXPECT_EQ(body["ipv6Addr"], "fd00::20");  // IPv6 stays on DHCP: its address goes out
  EXPECT_EQ(sim->state().allProperty()["printDarkness"], 17.0);
}

INSTANTIATE_TEST_SUITE_P(Channels, SettingsPageSimTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
