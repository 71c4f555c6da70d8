/*
 * Carries three edits of the applicator card, a mode, a hold time and a pin level, through one
 * send and the read-back that follows. They are checked in the card's model, in the body the
 * simulator logged and in the properties it then holds. The printer's pin word is noted before the
 * edits, because the expected word is that one with a single bit added. Both channels, encrypted
 * and plain, run the same test.
 */
#include "support/advanced_page_sim.h"
#include "support/pages_support.h"

#include "settings_pages/advanced_page/advanced_page.h"
#include "settings_pages/advanced_page/applicator_logic_control.h"
#include "settings_pages/advanced_page/table_widget.h"
#include "settings_pages/utility_page.h"
#include "settings_pages/utility_top_bar.h"

#include "i18n/app_localization.h"
#include "settings/applicator_controller.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/overlays_dropdown.h"

#include <QLineEdit>

namespace {

using nlohmann::ordered_json;
using pages_test::settle;

// The Advanced entry's applicator card over a simulated printer of its own.
class ApplicatorCardSimTest : public pages_test::AdvancedPageSim {
 protected:
  // Stops here if the page did not open, since the next line goes through the page pointer.
  void openApplicatorCard() {
    ASSERT_NO_FATAL_FAILURE(openAdvancedPage());
    card = advanced->applicatorSlot();
    ASSERT_NE(card, nullptr);
  }
  // Opens a drop-down of the card and picks an entry, as the operator does.
  void pick(ui_widgets::WidgetList *list, int index) {
    // Callers hand over findChild results unchecked; a list that was not found ends the pick here.
    ASSERT_NE(list, nullptr);
    list->open();
    ASSERT_NE(list->openList(), nullptr);
    list->openList()->pick(index);
    settle();
  }
  void type(const char *field, const QString &text) { typeOver(card, QString::fromLatin1(field), text); }

  settings_pages::ApplicatorLogicControl *card = nullptr;
};

TEST_P(ApplicatorCardSimTest, AModeItsHoldTimeAndAPinLevelReachThePrinterAndAreReadBack) {
  connectPrinter(command_sim::persona(GetParam()));
  openApplicatorCard();
  retrieveFromTheBar();
  EXPECT_EQ(card->model().applicatorMode, 0);
  const int persona = sim->state().allProperty()["doubleTouchInputPinActiveCfg"].get<int>();

  pick(card->findChild<ui_widgets::WidgetList *>(QStringLiteral("applicatorMode")), 2);
  ASSERT_EQ(card->model().applicatorMode, 2);
  type("doubleTouchTouchOnHoldTime", QStringLiteral("1200"));
  auto *table =
      card->findChild<settings_pages::TableWidget *>(QStringLiteral("doubleTouchInputPinActiveCfg"));
  ASSERT_NE(table, nullptr);
  pick(table->findChild<ui_widgets::WidgetList *>(QStringLiteral("activeLevel17")), 1);
  // Three edits on the one card count as a single changed section.
  EXPECT_EQ(controller->changedSectionCount, 1);

  settings::PinLevels levels = card->model().activeLevels(2);
  // The pin levels are packed into the one integer that the printer holds, which gives the value
  // to look for in the sent body.
  const int built = settings::parseMapToInt(levels);
  EXPECT_EQ(levels.value(QStringLiteral("17")), 1);
  ASSERT_TRUE(page->topbar()->sendButton()->isUsable());
  pages_test::click(page->topbar()->sendButton());
  // The body is logged before the send is over, so the wait also needs the sending flag down and
  // the changed count back at zero.
  pumpSettled(
      [&] {
        return sim->state().setPropertyLog().size() == 1 && !controller->isSendingToPrinter &&
               controller->changedSectionCount == 0;
      },
      20000);

  ASSERT_EQ(sim->state().setPropertyLog().size(), 1u);
  // The whole body is compared, so an unedited key in it would fail the test. Mode entry 2 on the
  // card travels as 3 and comes back as 2.
  EXPECT_EQ(sim->state().setPropertyLog()[0], (ordered_json{{"applicatorMode", 3},
                                                            {"doubleTouchTouchOnHoldTime", 1200},
                                                            {"doubleTouchInputPinActiveCfg", built}}));
  auto held = sim->state().allProperty();
  EXPECT_EQ(held["applicatorMode"], ordered_json(3));
  EXPECT_EQ(held["doubleTouchTouchOnHoldTime"], ordered_json(1200));
  EXPECT_EQ(held["doubleTouchInputPinActiveCfg"], ordered_json(built));
  // Every other bit must stay as the printer had it: a starting word of 0 would become 256. The
  // casts compare the bits without regard to sign.
  EXPECT_EQ(quint32(built), quint32(persona) | (1u << 8));  // pin 17's field, at bit 8

  // The read-back after the send shows what the printer now holds, unchanged.
  EXPECT_EQ(card->model().applicatorMode, 2);
  EXPECT_FALSE(card->model().changed_Applicator);
  EXPECT_EQ(card->model().textController("doubleTouchTouchOnHoldTime")->text(), QStringLiteral("1200"));
  EXPECT_EQ(card->model().activeLevels(2).value(QStringLiteral("17")), 1);
}

INSTANTIATE_TEST_SUITE_P(Channels, ApplicatorCardSimTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
