// The printer selector: what it shows of the current printer, its menu's rows by
// connection, and Disconnect (confirmation, then the current printer removed by uid).
#include "support/sidebar_fixture.h"

#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printers/connection_status_holder.h"
#include "printers/printers_controller.h"
#include "printers_page/about_software.h"
#include "shell/dialog_tips.h"
#include "shell/notification_controller.h"
#include "shell/widgets/button_custom.h"
#include "sidebar/printer_selector.h"
#include "sidebar/sidebar.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"

#include <QAbstractButton>

namespace {

class PrinterSelectorMenu : public SidebarFixture {
 protected:
  // Dereferences the sidebar, so it may be called only after showSidebar() and while that sidebar
  // lives.
  PrinterSelector &selector() { return *sidebar->printerSelector(); }
  // The labels of the menu rows shown now.
  QStringList shownRows() {
    QStringList rows;
    ui_widgets::OverlayList *list = selector().menu();
    // No open menu gives an empty list, so a comparison with the expected rows fails without a
    // crash.
    if (!list)
      return rows;
    const QList<ui_widgets::OverlayList::Entry> items = PrinterSelector::menuItems();
    int row = 0;
    for (const auto &item : items) {
      // Dividers take no row number: in the entries A, divider, B the label B is row 1, not 2.
      if (item.second == ui_widgets::OverlayList::Divider)
        continue;
      if (list->isRowShown(row))
        rows << item.first;
      // Counted for hidden rows too, so the numbers stay in step with the menu's own whether or
      // not Disconnect is shown.
      ++row;
    }
    return rows;
  }
  // Name and uid together, such as "Desk/AB12", so that printers of the same name can be told
  // apart.
  QStringList connectedNames() const {
    QStringList names;
    for (const PrinterEntry &e : printers->connectedPrinterList)
      names << e.text("name") + QLatin1Char('/') + e.text("uid");
    return names;
  }
};

TEST_F(PrinterSelectorMenu, UnconnectedShowsTheProductAndNoPrinter) {
  showSidebar();
  auto *name = selector().findChild<PrinterName *>();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->nameText(), QStringLiteral("ZANTOR"));
  EXPECT_EQ(name->modelText(), QStringLiteral("No Printer Connected"));
  saveScreen(QStringLiteral("sidebar_wide_unconnected"));
}

TEST_F(PrinterSelectorMenu, TheMenuHasFourRowsOnlyOverEthernet) {
  struct Case {
    const char *name;
    int connectType;  // -1: not connected
    QStringList rows;
    const char *screen;
  };
  const QStringList three{"Connect", "Firmware Update", "About"};
  const Case cases[] = {
      {"unconnected", -1, three, nullptr},
      {"USB", 0, three, "sidebar_menu_usb"},
      {"Ethernet", 1, three + QStringList{"Disconnect"}, "sidebar_menu_ethernet"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture. Without clearing both the globals and the list, the USB printer
    // would still be connected in the Ethernet case.
    testing_support::resetPrinterGlobals();
    printers->connectedPrinterList.clear();
    if (c.connectType >= 0)
      connectPrinter(QStringLiteral("Line 3 printer"), QStringLiteral("ab12"), QStringLiteral("QV-4 300dpi"),
                     c.connectType);
    showSidebar();
    click(&selector());
    step(400);
    EXPECT_EQ(shownRows(), c.rows);
    // Fatal, because the lines below dereference the menu.
    ASSERT_NE(selector().menu(), nullptr);
    EXPECT_DOUBLE_EQ(selector().menu()->menuRect().left(), 15);
    EXPECT_DOUBLE_EQ(selector().menu()->menuRect().top(), 54);
    EXPECT_DOUBLE_EQ(selector().menu()->menuRect().width(), 218);
    if (c.screen)
      saveScreen(QString::fromLatin1(c.screen));
    // The next case clicks the selector again, so this menu has to close first, and the step gives
    // it time.
    selector().menu()->dismiss();
    step(400);
  }
}

TEST_F(PrinterSelectorMenu, ConnectedShowsTheNameAndModelAsPlainText) {
  // The markup in the name must come back unchanged, as text and not as bold formatting.
  connectPrinter(QStringLiteral("<b>Line 3</b>"), QStringLiteral("ab12"), QStringLiteral("QV-4 300dpi"), 1);
  showSidebar();
  auto *name = selector().findChild<PrinterName *>();
  EXPECT_EQ(name->nameText(), QStringLiteral("<b>Line 3</b>"));
  EXPECT_EQ(name->modelText(), QStringLiteral("QV-4 300dpi"));
  saveScreen(QStringLiteral("sidebar_wide_connected"));
}

TEST_F(PrinterSelectorMenu, DisconnectThenCancelChangesNothing) {
  connectPrinter(QStringLiteral("Desk"), QStringLiteral("AB12"), QStringLiteral("QV-4"), 1);
  showSidebar();
  // Row 3 is Disconnect, counted from 0 without dividers. The handler is called directly, so the
  // menu need not be open.
  selector().onPressed(3);
  step(500);
  shell::DialogTipsWithCancel *dialog = shownConfirmation();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->showMessage(), QStringLiteral("Proceed with disconnect?"));
  click(dialog->cancelButton());
  step(600);
  // Both records of the connection are checked: the list of printers and the global flag.
  EXPECT_EQ(connectedNames(), (QStringList{"Desk/AB12"}));
  EXPECT_TRUE(globals::isConnected);
}

// Two printers of one name: the current one is the one removed, found by its uid.
TEST_F(PrinterSelectorMenu, ConfirmRemovesTheCurrentPrinterByUid) {
  PrinterEntry other(
      nlohmann::ordered_json{{"name", "Desk"}, {"uid", "ZZ99"}, {"IP", "127.0.0.9"}, {"connectType", 1}});
  // Added first, so this printer has index 0 and the current one index 1. A search by name alone
  // would stop at the wrong "Desk".
  printers->addConnectedPrinterList(other);
  connectPrinter(QStringLiteral("Desk"), QStringLiteral("ab12"), QStringLiteral("QV-4"), 1);
  // The current printer was connected as "ab12" while its entry now says "AB12", so finding index
  // 1 needs a comparison that ignores case.
  printers->connectedPrinterList.last().set("uid", "AB12");  // the list keeps upper case
  EXPECT_EQ(PrinterSelector::currentPrinterIndex(), 1);
  showSidebar();
  selector().onPressed(3);
  step(500);
  ASSERT_NE(shownConfirmation(), nullptr);
  click(shownConfirmation()->confirmButton());
  step(3000);
  // Had the first "Desk" been removed instead, "Desk/AB12" would be left.
  EXPECT_EQ(connectedNames(), (QStringList{"Desk/ZZ99"}));
}

// Neither printer has a uid to go by: one entry lacks the field, the other was connected with an
// empty string. "Desk" is then found at index 1, and a name that matches no entry gives -1.
TEST_F(PrinterSelectorMenu, WithoutUidsTheNameDecides) {
  PrinterEntry first(nlohmann::ordered_json{{"name", "Old"}, {"IP", "127.0.0.8"}});
  printers->addConnectedPrinterList(first);
  connectPrinter(QStringLiteral("Desk"), QString(), QStringLiteral("QV-4"), 1);
  EXPECT_EQ(PrinterSelector::currentPrinterIndex(), 1);
  holder->updateCurrentPrinterName(QStringLiteral("Gone"));
  EXPECT_EQ(PrinterSelector::currentPrinterIndex(), -1);
}

TEST_F(PrinterSelectorMenu, AboutOpensTheAboutWindowAndTheSlotIsLentToNotifications) {
  // Registered before the sidebar is shown, so that the selector can find it and lend its overlay
  // slot.
  auto &notifications = core::ServiceLocator::instance().put<NotificationController>(
      std::make_unique<NotificationController>());
  // Remembered before the loan, to tell at the end that the controller has its own slot back.
  shell::OverlayControllers *own = &notifications.overlayControllers();
  showSidebar();
  EXPECT_EQ(&notifications.overlayControllers(), &selector().overlayControllers());
  selector().onPressed(2);
  step(500);
  EXPECT_EQ(shownTip(), nullptr);
  EXPECT_EQ(shownConfirmation(), nullptr);
  EXPECT_NE(window->findChild<AboutSoftware *>(), nullptr);
  // QMainWindow deletes the replaced central widget later, through the event loop, so the flush
  // must run before the slot is compared. selector() must not be used from here on.
  window->setCentralWidget(new QWidget);  // the sidebar goes
  flush();
  EXPECT_EQ(&notifications.overlayControllers(), own);
}

TEST_F(PrinterSelectorMenu, TheCompactFormOpensTheSameMenu) {
  connectPrinter(QStringLiteral("Desk"), QStringLiteral("AB12"), QStringLiteral("QV-4"), 1);
  showSidebar(1200);
  // At a window width of 1200 the selector shrinks to 52, yet the menu still has its four rows, as
  // the printer is on Ethernet.
  EXPECT_EQ(selector().width(), 52);
  saveScreen(QStringLiteral("sidebar_compact_1200"));
  click(&selector());
  step(400);
  EXPECT_EQ(shownRows().size(), 4);
  saveScreen(QStringLiteral("sidebar_compact_menu"));
}

// The menu's rows show their labels whole in each of the four languages (the Spanish
// "Actualización de microprograma" is the longest): the menu is as wide as they need.
class PrinterSelectorMenuLanguages : public PrinterSelectorMenu, public ::testing::WithParamInterface<int> {};

TEST_P(PrinterSelectorMenuLanguages, EveryRowShowsItsLabelWhole) {
  // put() hands back the base type; the cast is valid because the object registered in the same
  // statement is an AppLocalization.
  auto &localization = static_cast<i18n::AppLocalization &>(
      core::ServiceLocator::instance().put<Localization>(std::make_unique<i18n::AppLocalization>()));
  // The switch is a coroutine that needs the event loop, so it is stepped and checked for
  // completion before the sidebar is built in the new language.
  RunningTask<void> switching(localization.setLanguage(GetParam()));
  step(50);
  ASSERT_TRUE(switching.done());
  connectPrinter(QStringLiteral("Desk"), QStringLiteral("ab12"), QStringLiteral("QV-4"), 1);
  showSidebar();
  click(&selector());
  step(400);
  ui_widgets::OverlayList *list = selector().menu();
  ASSERT_NE(list, nullptr);
  int row = 0;
  for (const auto &item : PrinterSelector::menuItems()) {
    if (item.second == ui_widgets::OverlayList::Divider)
      continue;
    // Each entry is compared without asking whether its row is shown: over Ethernet Disconnect is
    // there too. A shortened label would differ from the entry's full text.
    EXPECT_EQ(list->shownText(row++), item.first) << "language " << GetParam();
  }
  // 218 is the menu's width in the English test. A longer label may widen it, but not past the
  // window's right edge.
  EXPECT_GE(list->menuRect().width(), 218);
  EXPECT_LE(list->menuRect().right(), selector().window()->width());
  if (GetParam() == 3)
    saveScreen(QStringLiteral("sidebar_menu_spanish"));
}

// The end of the range is excluded, so the languages are 0, 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(Languages, PrinterSelectorMenuLanguages, ::testing::Range(0, 4));

}  // namespace
