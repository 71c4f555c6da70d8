/*
 * Drives the Advanced entry's feed length field and reset card against a simulated printer, then
 * compares the controller's values with what the simulator logged. Each test connects, opens the
 * page and reads the settings back before it edits, because that read-back supplies the baseline.
 * A reset goes through the card's list, then its button, and for entries 0 and 1 a question whose
 * confirmation lets the pending edit out before the control action. The suite runs once on the
 * encrypted and once on the plain channel.
 */
#include "support/advanced_page_sim.h"
#include "support/pages_support.h"

#include "settings_pages/advanced_page/advanced_cards.h"
#include "settings_pages/advanced_page/advanced_page.h"
#include "settings_pages/utility_page.h"
#include "settings_pages/utility_top_bar.h"

#include "i18n/app_localization.h"
#include "shell/dialog_tips.h"
#include "shell/lower_dialog_tips.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/overlays_dropdown.h"

#include <QLineEdit>

namespace {

using nlohmann::ordered_json;
using pages_test::settle;

// The Advanced entry's fields and reset card over a simulated printer of its own.
class AdvancedPageSimTest : public pages_test::AdvancedPageSim {
 protected:
  void typeMaximumFeedLength(const QString &text) {
    typeOver(advanced, QStringLiteral("maximumFeedLength"), text);
  }
  settings_pages::Reset *resetCard() const { return advanced->card<settings_pages::Reset>(); }
  // Picks an action in the reset card's list as the operator does.
  void chooseAction(int index) {
    auto *list = resetCard()->findChild<ui_widgets::WidgetList *>(QStringLiteral("resetActionList"));
    pages_test::click(list);
    settle();
    // The list has to be open before an entry can be picked. An ASSERT returns from the function
    // it stands in, which is why these helpers return void.
    ASSERT_NE(list->openList(), nullptr);
    list->openList()->pick(index);
    settle();
  }
  void pressReset() {
    pages_test::click(resetCard()->findChild<ui_widgets::Button *>(QStringLiteral("resetButton")));
    settle();
  }
  // Null when no overlay entry is showing or it is of another dialog type, so a test can use it
  // both to require a question and to require that none was asked.
  shell::DialogTipsWithCancel *question() const {
    return qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
  }
  // Waits for the control action and the read-back after it.
  void waitForControlAndReadBack(qsizetype readBacksBefore) {
    // A logged control action is not the end of the run: the settings are read again after it. The
    // page is at rest once the read-back count has risen, polling has resumed and no section
    // counts as changed.
    pumpSettled([&] {
      return !sim->state().controls().empty() && readBacks() > readBacksBefore &&
             !globals::statusPollPaused && controller->changedSectionCount == 0;
    });
  }
};

TEST_P(AdvancedPageSimTest, ANetworkResetGoesOutAfterThePendingEditAndTheSettingsAreReadBack) {
  connectPrinter(command_sim::persona(GetParam()));
  openAdvancedPage();
  retrieveFromTheBar();
  EXPECT_DOUBLE_EQ(controller->maximumFeedLength, 500.0);

  typeMaximumFeedLength(QStringLiteral("1234"));
  EXPECT_TRUE(controller->changed_MaximumFeedLength);
  chooseAction(1);
  EXPECT_EQ(resetCard()->selectedIndex(), 1);
  pressReset();
  ASSERT_NE(question(), nullptr);
  EXPECT_EQ(question()->showMessage(), i18n::tr(QStringLiteral("DEF_LANG_RESET_NETWORK_SETTINGS")));
  EXPECT_TRUE(sim->state().setPropertyLog().empty());  // nothing before the answer

  // Counted before the click, so the read-back already made from the bar cannot satisfy the wait.
  const qsizetype before = readBacks();
  QTest::mouseClick(question()->confirmButton(), Qt::LeftButton);
  waitForControlAndReadBack(before);

  const std::vector<ordered_json> bodies = sim->state().setPropertyLog();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0], (ordered_json{{"maximumFeedLength", 1234.0}}));
  ASSERT_EQ(sim->state().controls().size(), 1u);
  EXPECT_EQ(sim->state().controls()[0], (ordered_json{{"key", "resetNetworkSettings"}}));
  const QStringList commands = sim->state().commands();
  // The last positions give the order setProperty, control, getAllProperty. The size checks above
  // matter here, since lastIndexOf gives -1 for a missing command and -1 would pass as earlier.
  EXPECT_LT(commands.lastIndexOf(QStringLiteral("setProperty")),
            commands.lastIndexOf(QStringLiteral("control")));
  EXPECT_GT(commands.lastIndexOf(QStringLiteral("getAllProperty")),
            commands.lastIndexOf(QStringLiteral("control")));
  // The read-back took the printer's new value as the baseline.
  EXPECT_DOUBLE_EQ(controller->maximumFeedLength, 1234.0);
  EXPECT_FALSE(controller->changed_MaximumFeedLength);
  EXPECT_TRUE(globals::setControl.empty());
}

TEST_P(AdvancedPageSimTest, AfterASettingsResetThePageShowsWhatThePrinterNowHolds) {
  connectPrinter(command_sim::persona(GetParam()));
  openAdvancedPage();
  retrieveFromTheBar();
  // 800 differs from the 500 the printer started with, so a page that merely kept the typed value
  // would fail below.
  typeMaximumFeedLength(QStringLiteral("800"));
  chooseAction(0);
  pressReset();
  ASSERT_NE(question(), nullptr);
  EXPECT_EQ(question()->showMessage(), i18n::tr(QStringLiteral("DEF_LANG_RESET_SETTINGS_INFO")));
  const qsizetype before = readBacks();
  QTest::mouseClick(question()->confirmButton(), Qt::LeftButton);
  waitForControlAndReadBack(before);
  // The printer took 800, then its reset put 500 back: the page shows 500, unchanged.
  EXPECT_EQ(sim->state().setPropertyLog().size(), 1u);
  EXPECT_DOUBLE_EQ(controller->maximumFeedLength, 500.0);
  EXPECT_EQ(controller->maximumFeedLengthController().text(), QStringLiteral("500.0"));
  EXPECT_EQ(controller->changedSectionCount, 0);
}

TEST_P(AdvancedPageSimTest, ABadPendingHotspotPasswordStopsTheResetWithItsTipAlone) {
  connectPrinter(command_sim::persona(GetParam()));
  openAdvancedPage();
  retrieveFromTheBar();
  // The edit is placed straight into the pending body, without going through the hotspot fields,
  // so the press on reset is what meets the bad password.
  globals::setProperty = ordered_json{{"APSwitch", true}, {"APPassword", "short"}};
  chooseAction(3);  // an action that asks nothing
  // The read-back's own notice may still be on its way out.
  const qsizetype notices = window->findChildren<shell::LowerDialogTipsHelper *>().size();
  pressReset();
  ASSERT_EQ(ui->tips.size(), 1);
  EXPECT_EQ(ui->tips[0].code, QStringLiteral("0x0040"));
  EXPECT_EQ(question(), nullptr);
  EXPECT_EQ(window->findChildren<shell::LowerDialogTipsHelper *>().size(), notices);
  EXPECT_TRUE(sim->state().controls().empty());
  EXPECT_TRUE(sim->state().setPropertyLog().empty());
}

INSTANTIATE_TEST_SUITE_P(Channels, AdvancedPageSimTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
