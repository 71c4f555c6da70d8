/*
 * Checks the settings page that joins a menu, a sub-page and a top bar. The fixture tests show a
 * real page, drive it by clicks, direct calls or changes to the shared controller and globals, and
 * compare what the widgets then show. The plain tests need no window: they feed tables of cases to
 * topbarEnables() and staticAddressWarning(). After changing state, a test calls settle() or
 * advance() before it reads the widgets, so a new check has to keep that order.
 */
#include "support/pages_support.h"

#include "settings_pages/general_page/general_page.h"
#include "settings_pages/utility_menus.h"
#include "settings_pages/utility_page.h"
#include "settings_pages/utility_top_bar.h"

#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/function_icon.h"
#include "shell/widgets/topbar_text.h"

#include <array>

namespace {

using pages_test::PagesTest;
using pages_test::settle;
using settings_pages::UtilityPage;

class UtilityPageTest : public PagesTest {
 protected:
  // The initializer runs once the PagesTest base is built, so show() can already be used here.
  // GoogleTest makes a new fixture for each test, so no test sees the sub-page another one
  // selected.
  UtilityPage *page = show(new UtilityPage);
};

TEST_F(UtilityPageTest, EachMenuEntrySelectsItsSubPageAndMovesTheHighlight) {
  for (const settings_pages::MenuRow &row : settings_pages::utilityMenuTable()) {
    SCOPED_TRACE(row.entry);
    pages_test::click(page->menu()->entry(row.entry));
    advance(settings_pages::UtilityMenuSelector::SlideMs);
    // Entries count from 1 and sub-pages from 0, and the highlight moves 28 per entry: entry 3
    // gives index 2 and offset 56. The controller and the widgets are checked separately because
    // either could move without the other.
    EXPECT_EQ(menu->selectedUtilityMenu, row.entry - 1);
    EXPECT_EQ(page->shownIndex(), row.entry - 1);
    EXPECT_DOUBLE_EQ(menu->utilityMenuIndicatorOffset, 28.0 * (row.entry - 1));
    EXPECT_DOUBLE_EQ(page->menu()->highlightOffset(), 28.0 * (row.entry - 1));
    for (int n = 1; n <= 6; ++n) {
      EXPECT_EQ(page->menu()->entry(n)->isSelected(), n == row.entry) << n;
    }
    // Entry 6 swaps the top bar for a plain title, so exactly one of the two is visible for any
    // row.
    const bool command = row.entry == 6;
    EXPECT_EQ(page->topbar()->isVisible(), !command);
    EXPECT_EQ(page->commandTitle()->isVisible(), command);
    EXPECT_EQ(qobject_cast<settings_pages::GeneralPage *>(page->subPage()) != nullptr, row.entry == 1);
  }
  EXPECT_EQ(page->commandTitle()->shownTitle(), QStringLiteral("Command Area"));
  pages_test::saveScreen(window.get(), QStringLiteral("settings_command_entry"));
}

TEST_F(UtilityPageTest, TheHighlightSlidesOverTheGivenTime) {
  pages_test::click(page->menu()->entry(5));
  // Entry 5 rests at 28 * 4 = 112. Halfway through, only a position strictly between the ends is
  // required, so the easing curve may change freely. After 280 ms in total the highlight must
  // stand exactly at its end.
  advance(140);
  const qreal halfway = page->menu()->highlightOffset();
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 112);
  advance(140);
  EXPECT_DOUBLE_EQ(page->menu()->highlightOffset(), 112);
}

TEST_F(UtilityPageTest, PressingTheSelectedEntryRebuildsTheSameSubPage) {
  // QPointer turns null when its widget is destroyed, which is what proves the rebuild. Comparing
  // plain addresses would not do, as a new widget may get the old one's address.
  QPointer<QWidget> before = page->subPage();
  pages_test::click(page->menu()->entry(1));
  settle();
  EXPECT_TRUE(before.isNull());
  EXPECT_NE(qobject_cast<settings_pages::GeneralPage *>(page->subPage()), nullptr);
  EXPECT_EQ(menu->selectedUtilityMenu, 0);
}

// The seven controls over every combination of pending count, import, link and batch,
// as the settings top bar's tables give them.
TEST(TopbarEnableRules, FollowTheTableForEveryCombination) {
  struct Row {
    int changed;
    bool imported, connected, batch;
    // discard, import, export, export current, retrieve, send, batch send
    std::array<bool, 7> enabled;
  };
  // A running batch leaves only the exports usable. Retrieve needs the connection; send needs it
  // too, plus an edit or an import. Batch send needs an edit or an import but no connection, and
  // export current counts edits alone. So {0, 1, 1, 0} turns on everything except export current.
  const Row rows[] = {
      {0, 0, 0, 0, {1, 1, 1, 0, 0, 0, 0}}, {1, 0, 0, 0, {1, 1, 1, 1, 0, 0, 1}},
      {2, 0, 0, 0, {1, 1, 1, 1, 0, 0, 1}}, {0, 1, 0, 0, {1, 1, 1, 0, 0, 0, 1}},
      {2, 1, 0, 0, {1, 1, 1, 1, 0, 0, 1}}, {0, 0, 1, 0, {1, 1, 1, 0, 1, 0, 0}},
      {2, 0, 1, 0, {1, 1, 1, 1, 1, 1, 1}}, {0, 1, 1, 0, {1, 1, 1, 0, 1, 1, 1}},
      {2, 1, 1, 0, {1, 1, 1, 1, 1, 1, 1}}, {0, 0, 0, 1, {0, 0, 1, 0, 0, 0, 0}},
      {2, 0, 0, 1, {0, 0, 1, 1, 0, 0, 0}}, {0, 1, 0, 1, {0, 0, 1, 0, 0, 0, 0}},
      {2, 1, 0, 1, {0, 0, 1, 1, 0, 0, 0}}, {0, 0, 1, 1, {0, 0, 1, 0, 0, 0, 0}},
      {2, 0, 1, 1, {0, 0, 1, 1, 0, 0, 0}}, {0, 1, 1, 1, {0, 0, 1, 0, 0, 0, 0}},
      {2, 1, 1, 1, {0, 0, 1, 1, 0, 0, 0}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(testing::Message() << "changed " << row.changed << " imported " << row.imported
                                    << " connected " << row.connected << " batch " << row.batch);
    const settings_pages::TopbarEnables e = settings_pages::topbarEnables({.changedSectionCount = row.changed,
                                                                           .importPending = row.imported,
                                                                           .connected = row.connected,
                                                                           .batchSending = row.batch});
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. Comparing whole arrays shows all seven flags of a failing row at once.
    EXPECT_EQ((std::array<bool, 7>{e.discard, e.import, e.exportAll, e.exportCurrent, e.retrieve, e.send,
                                   e.batchSend}),
              row.enabled);
  }
}

// The bar's own icons follow the table as the controller's state changes: discard,
// import, export, export current.
TEST_F(UtilityPageTest, TheFileIconsOfTheBarFollowTheControllersState) {
  settings_pages::Topbar *bar = page->topbar();
  // Settles before reading, so that each call sees the change made just before it. The four icons
  // stand in the order of the first four table columns.
  const auto shown = [&] {
    settle();
    std::array<bool, 4> usable{};
    for (int i = 0; i < 4; ++i) {
      usable[i] = bar->icons()->icon(i)->isUsable();
    }
    return usable;
  };
  EXPECT_EQ(shown(), (std::array<bool, 4>{true, true, true, false}));  // nothing pending

  controller->updateDarknessValue(14);
  EXPECT_EQ(shown(), (std::array<bool, 4>{true, true, true, true}));

  // The flag is a plain field, so update() follows the write before the icons are read. Resetting
  // it below needs no update() of its own, because the controller calls after it come before the
  // next reading.
  controller->isBatchSending = true;
  controller->update();
  EXPECT_EQ(shown(), (std::array<bool, 4>{false, false, true, true}));
  controller->isBatchSending = false;

  // An imported file with no edit: nothing to export as the current changes.
  controller->updateDarknessValue(10);
  // The name is stored first, so it is already in place when updateImport() switches the import
  // on.
  controller->importFileName = QStringLiteral("line-3.zntu");
  controller->updateImport(true);
  // Going back to 10 must have removed the edit. With an edit left over, export current would
  // rightly be on and the next check would say nothing about imports.
  ASSERT_EQ(controller->changedSectionCount, 0);
  EXPECT_EQ(shown(), (std::array<bool, 4>{true, true, true, false}));
}

TEST_F(UtilityPageTest, TheBarShowsTheCountOrTheImportAndEnablesItsButtons) {
  settings_pages::Topbar *bar = page->topbar();
  EXPECT_EQ(bar->title()->shownTitle(), QStringLiteral("Untitled Settings"));
  EXPECT_EQ(bar->title()->shownSubtitle(), QStringLiteral("0 out of 30 settings modified"));
  EXPECT_FALSE(bar->retrieveButton()->isUsable());
  EXPECT_FALSE(bar->sendButton()->isUsable());
  EXPECT_FALSE(bar->batchButton()->isUsable());

  // Set before the edit, so that the refresh the edit causes finds the connection already up. One
  // edit with a connection then satisfies the conditions of all three buttons.
  globals::isConnected = true;
  controller->updateDarknessValue(14);
  settle();
  EXPECT_EQ(bar->title()->shownSubtitle(), QStringLiteral("1 out of 30 settings modified"));
  EXPECT_TRUE(bar->retrieveButton()->isUsable());
  EXPECT_TRUE(bar->sendButton()->isUsable());
  EXPECT_TRUE(bar->batchButton()->isUsable());

  controller->isBatchSending = true;
  controller->update();
  settle();
  EXPECT_FALSE(bar->retrieveButton()->isUsable());
  EXPECT_FALSE(bar->sendButton()->isUsable());
  EXPECT_FALSE(bar->batchButton()->isUsable());
  controller->isBatchSending = false;

  // An imported file waits to be sent: the title names it, and send works with no edit.
  controller->updateDarknessValue(10);
  controller->importFileName = QStringLiteral("line-3.zntu");
  controller->updateImport(true);
  settle();
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_EQ(bar->title()->shownTitle(), QStringLiteral("Imported Settings"));
  EXPECT_EQ(bar->title()->shownSubtitle(), QStringLiteral("line-3.zntu"));
  EXPECT_TRUE(bar->sendButton()->isUsable());
  EXPECT_TRUE(bar->batchButton()->isUsable());
  pages_test::saveScreen(window.get(), QStringLiteral("settings_top_bar_import"));
}

// The warning before imported static addresses go out, by the pending DHCP switches.
TEST(StaticAddressWarning, NamesEachStaticAddressOnItsOwnLine) {
  using nlohmann::ordered_json;
  struct Case {
    const char *what;
    ordered_json pending;
    std::optional<QString> text;
  };
  // Holds one address of each family, so the switches alone decide which of them the text names.
  const ordered_json v4{{"ipv4Addr", "192.168.1.50"}, {"ipv6Addr", "fd00::50"}};
  // Works on a copy of v4, so no case changes the addresses of another. update() merges the flags
  // in as further keys.
  auto with = [&](ordered_json flags) {
    ordered_json pending = v4;
    pending.update(flags);
    return pending;
  };
  // The IPv4 line brings its own closing line break and the IPv6 line has none. A missing address
  // still gives its line, with nothing after the colon. Both switches must be present and be real
  // booleans: the number 0 does not count as false, and the result is no warning at all.
  const Case cases[] = {
      {"IPv4 static", with({{"isIpv4Dhcp", false}, {"isIpv6Dhcp", true}}),
       QStringLiteral("<lead>\r\nIPV4:192.168.1.50\r\n")},
      {"IPv6 static", with({{"isIpv4Dhcp", true}, {"isIpv6Dhcp", false}}),
       QStringLiteral("<lead>\r\nIPV6:fd00::50")},
      {"both static", with({{"isIpv4Dhcp", false}, {"isIpv6Dhcp", false}}),
       QStringLiteral("<lead>\r\nIPV4:192.168.1.50\r\nIPV6:fd00::50")},
      {"IPv4 static without address", ordered_json{{"isIpv4Dhcp", false}, {"isIpv6Dhcp", true}},
       QStringLiteral("<lead>\r\nIPV4:\r\n")},
      {"both DHCP", with({{"isIpv4Dhcp", true}, {"isIpv6Dhcp", true}}), std::nullopt},
      {"IPv6 switch missing", with({{"isIpv4Dhcp", false}}), std::nullopt},
      {"switch not a boolean", with({{"isIpv4Dhcp", 0}, {"isIpv6Dhcp", true}}), std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(settings_pages::staticAddressWarning(c.pending, QStringLiteral("<lead>")), c.text);
  }
}

// The title over its subtitle stands on the bar's own background: no lighter box.
TEST_F(UtilityPageTest, TheTitleBlockHasNoBoxOfItsOwn) {
  settle();
  settings_pages::Topbar *bar = page->topbar();
  // The picture is read with widget coordinates, which match its pixels only at a device pixel
  // ratio of 1.
  const QImage shot = window->grab().toImage();
  const QRect title(bar->title()->mapTo(window.get(), QPoint(0, 0)), bar->title()->size());
  // In a collapsed title block the sample points would fall on the bar itself and match without
  // proving anything.
  ASSERT_GT(title.width(), 200);
  // Beside the title block, and inside it where no letter stands.
  const QColor bare = shot.pixelColor(title.right() + 8, title.top() + 2);
  for (const QPoint inside :
       {QPoint(title.right() - 4, title.top() + 2), QPoint(title.right() - 4, title.bottom() - 2),
        QPoint(title.left() + 2, title.top() + 1)}) {
    EXPECT_EQ(shot.pixelColor(inside), bare) << inside.x() << "," << inside.y();
  }
}

TEST_F(UtilityPageTest, RetrieveAndSendWithoutAPrinterShowTheConnectionTip) {
  settings_pages::Topbar *bar = page->topbar();
  // QCoro tasks start running when they are called, so both actions are under way before settle(),
  // and neither waits for the other.
  QCoro::Task<> retrieving = bar->retrieveFromPrinterBtn();
  QCoro::Task<bool> sending = bar->sendToPrinterBtn();
  settle();
  // The loop below would also pass on an empty list, so the count comes first: one tip for each
  // action.
  ASSERT_EQ(ui->tips.size(), 2);
  for (const auto &tip : ui->tips) {
    EXPECT_EQ(tip.code, QStringLiteral("0x001"));
  }
}

}  // namespace
