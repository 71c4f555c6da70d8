// The status bar: the details rule of the status text, the printer menu's arrow and
// items, the bell's dot, and how the bar lies in the home page.
#include "support/pages_support.h"

#include "settings_pages/status_bar.h"

#include "i18n/app_localization.h"
#include "printers/connection_status_holder.h"
#include "printers/printers_controller.h"
#include "shell/app_process.h"
#include "shell/my_home_page.h"
#include "shell/notification_controller.h"
#include "shell/widgets/overlays_right_click.h"
#include "transport/link_notice_hooks.h"

#include <QDateTime>
#include <QVBoxLayout>

namespace {

using nlohmann::ordered_json;
using pages_test::settle;
using settings_pages::StatusBar;

// The printer details the bar asked for.
class DetailsRecordingNotices : public BasicLinkNotices {
 public:
  // Keeps the entry instead of opening anything, so tests can count the requests and read which
  // printer was meant.
  void showPrinterDetails(const ordered_json &entry) override { details.append(entry); }
  QList<ordered_json> details;
};

// Registers the services the bar works with and keeps plain pointers to them. The service locator
// owns the objects, so a pointer is valid only while its service stays registered.
class StatusBarTest : public pages_test::PagesTest {
 protected:
  StatusBarTest() {
    auto &locator = core::ServiceLocator::instance();
    locator.put<Localization>(std::make_unique<i18n::AppLocalization>());
    // The cast is sound because the object registered on the next line is a
    // DetailsRecordingNotices.
    notices = &static_cast<DetailsRecordingNotices &>(
        locator.put<LinkNoticeHooks>(std::make_unique<DetailsRecordingNotices>()));
    printers = &locator.put<PrintersController>(std::make_unique<PrintersController>(), QStringLiteral("pc"));
    holder = static_cast<ConnectionStatusHolder *>(
        &locator.put<UpdateConnectInfo>(std::make_unique<ConnectionStatusHolder>()));
    centre = &locator.put<NotificationController>(std::make_unique<NotificationController>());
    // Notifications count as connected here whatever globals::isConnected says, so pop-ups can be
    // queued without a link. The check is shared by the whole process, so the destructor has to
    // put the usual one back.
    NotificationController::connectedCheck() = [] { return true; };
  }
  ~StatusBarTest() override {
    NotificationController::connectedCheck() = [] { return globals::isConnected; };
  }
  // Values in extra are merged last and so replace the defaults, as "status" or "errorCode" do in
  // the tests. The message doubles as uid, so two entries with the same message stand for the same
  // printer.
  static PrinterEntry printer(const QString &message, ordered_json extra = ordered_json::object()) {
    ordered_json values{{"uid", message.toStdString()},
                        {"name", "QV 300"},
                        {"IP", "127.0.0.9"},
                        {"message", message.toStdString()},
                        {"currentStatus", "Ready"}};
    for (const auto &[key, value] : extra.items()) {
      values[key] = value;
    }
    return PrinterEntry(values);
  }
  // The stretch above the bar pushes it to the bottom of the host. The host owns the bar, so
  // deleting the host also ends the bar and leaves this pointer stale.
  StatusBar *showBar() {
    auto *host = new QWidget;
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    bar = new StatusBar;
    column->addWidget(bar);
    show(host);
    return bar;
  }

  DetailsRecordingNotices *notices = nullptr;
  PrintersController *printers = nullptr;
  ConnectionStatusHolder *holder = nullptr;
  NotificationController *centre = nullptr;
  StatusBar *bar = nullptr;
};

TEST_F(StatusBarTest, TheStatusTextOpensDetailsOnlyForAPrinterInError) {
  struct Case {
    ordered_json values;
    bool details;
  };
  // An error code other than 0 opens the details whatever the status is, also when it comes as
  // text, like "12". With code 0 or none the status decides: 1 and 2 open them, while the other
  // numbers listed and a missing status do not.
  const QList<Case> cases{
      {{{"errorCode", 0}, {"status", 4}}, false},
      {{{"errorCode", 0}, {"status", 0}}, false},
      {{{"errorCode", 0}, {"status", 5}}, false},
      {{{"errorCode", 0}, {"status", 6}}, false},
      {{{"errorCode", 0}, {"status", 7}}, false},
      {{{"errorCode", 0}, {"status", 23}}, false},
      {{{"errorCode", 0}, {"status", 24}}, false},
      {{{"errorCode", 0}, {"status", 88}}, false},
      {{{"errorCode", 3}, {"status", 4}}, true},
      {{{"errorCode", "12"}, {"status", 0}}, true},
      {{{"errorCode", 0}, {"status", 1}}, true},
      {{{"status", 2}}, true},
      {ordered_json::object(), false},
      {{{"errorCode", 0}}, false},
  };
  showBar();
  for (const Case &c : cases) {
    printers->update_connectedPrinterList({printer(QStringLiteral("IP : 127.0.0.9"), c.values)});
    printers->primaryIndex = 0;
    // The cases share one recorder, so requests from the previous case must go before the count is
    // compared.
    notices->details.clear();
    pages_test::click(bar->statusItem());
    EXPECT_EQ(notices->details.size(), c.details ? 1 : 0) << c.values.dump();
    // The size check above does not end the test when it fails, so the first entry is read only if
    // there is one.
    if (c.details && !notices->details.isEmpty()) {
      EXPECT_EQ(notices->details[0].value("message", ""), "IP : 127.0.0.9");
    }
  }
  // A primary index outside the list opens nothing.
  printers->update_connectedPrinterList({printer(QStringLiteral("A"), {{"errorCode", 3}})});
  // The list has a single printer, so index 4 lies outside it even though that printer is in
  // error. openDetails() is called directly, without a click.
  printers->primaryIndex = 4;
  notices->details.clear();
  bar->openDetails();
  EXPECT_TRUE(notices->details.isEmpty());
}

TEST_F(StatusBarTest, DetailsOfThePrinterWhoseStatusCameLastCloseItsPopUpFirst) {
  showBar();
  const PrinterEntry current = printer(QStringLiteral("IP : 127.0.0.9"), {{"errorCode", 3}});
  printers->update_connectedPrinterList({current});
  printers->primaryIndex = 0;
  // The holder must know this printer as the current one as well, since the test compares its
  // address with that of the last status line.
  holder->updateCurrentConnectedPrinter(current);
  NotificationRecord record;
  record.data = {{"title", "Paper out"}, {"id", "n1"}};
  centre->showNotificationOverlay(record);
  ASSERT_EQ(centre->queue().size(), 1u);

  globals::lastStatusReportIp = QStringLiteral("127.0.0.10");  // another printer's line came last
  pages_test::click(bar->statusItem());
  // Leaves time for a pop-up to close, so the queue size of 1 below proves that it was kept.
  advance(600);
  EXPECT_EQ(notices->details.size(), 1);
  EXPECT_EQ(centre->queue().size(), 1u);

  globals::lastStatusReportIp = QStringLiteral("127.0.0.9");
  pages_test::click(bar->statusItem());
  advance(600);
  EXPECT_EQ(notices->details.size(), 2);
  // The address now matches the current printer, so its pop-up is closed, and the details are
  // still requested as a second entry.
  EXPECT_TRUE(centre->queue().empty());
}

TEST_F(StatusBarTest, TheArrowAndMenuComeWithTheSecondPrinter) {
  globals::isConnected = true;
  holder->updateCurrentPrinterName(QStringLiteral("QV 300"));
  printers->update_connectedPrinterList({printer(QStringLiteral("IP : 127.0.0.9"))});
  showBar();
  EXPECT_EQ(bar->shownName(), QStringLiteral("QV 300"));
  EXPECT_FALSE(bar->showsArrow());
  // With a single printer there is nothing to choose, so the click opens no menu.
  pages_test::click(bar->nameItem());
  settle();
  EXPECT_EQ(bar->printerMenu(), nullptr);

  // The third entry repeats the first, and the menu lists it once: three connected entries give
  // two rows.
  printers->update_connectedPrinterList({printer(QStringLiteral("IP : 127.0.0.9")),
                                         printer(QStringLiteral("USB : 001")),
                                         printer(QStringLiteral("IP : 127.0.0.9"))});
  settle();
  EXPECT_TRUE(bar->showsArrow());
  EXPECT_EQ(bar->menuItems(), (QStringList{"IP : 127.0.0.9", "USB : 001"}));
  pages_test::click(bar->nameItem());
  settle();
  ASSERT_NE(bar->printerMenu(), nullptr);
  EXPECT_EQ(bar->printerMenu()->rowCount(), 2);
  pages_test::saveScreen(window.get(), QStringLiteral("settings_status_bar_menu"));
}

TEST_F(StatusBarTest, NameAndStatusFollowTheConnection) {
  showBar();
  EXPECT_EQ(bar->shownName(), i18n::tr(QStringLiteral("notConnected")));
  EXPECT_EQ(bar->statusText(), QString());
  globals::isConnected = true;
  holder->updateCurrentPrinterName(QStringLiteral("Shelf printer"));
  printers->update_connectedPrinterList({printer(QStringLiteral("A")), printer(QStringLiteral("B"))});
  // The list entry and the index are changed without a notification or settle(), so the bar has to
  // read them when asked. The name comes from the holder, the status from the entry at the primary
  // index.
  printers->connectedPrinterList[1].set("currentStatus", "Paper out");
  printers->primaryIndex = 1;
  EXPECT_EQ(bar->shownName(), QStringLiteral("Shelf printer"));
  EXPECT_EQ(bar->statusText(), QStringLiteral("Paper out"));
}

TEST_F(StatusBarTest, TheBellShowsItsDotForAListedNotificationOrAWaitingPopUp) {
  showBar();
  EXPECT_FALSE(bar->showsBellDot());
  NotificationRecord record;
  record.data = {{"title", "Paper out"}, {"id", "n1"}};
  // This only adds to the list of notifications. Clearing that list takes the dot away, which
  // shows that the list alone can cause it.
  centre->insertNewNotification(record, QDateTime::currentDateTime());
  EXPECT_TRUE(bar->showsBellDot());
  centre->clearAllNotification();
  EXPECT_FALSE(bar->showsBellDot());
  // A new id makes this a different notification. It waits in the pop-up queue, and that is enough
  // to bring the dot back.
  record.data["id"] = "n2";
  centre->showNotificationOverlay(record);
  EXPECT_EQ(centre->queue().size(), 1u);
  EXPECT_TRUE(bar->showsBellDot());
}

TEST_F(StatusBarTest, TheBarLendsItsSlotsToTheNotificationsWhenShown) {
  showBar();
  EXPECT_NE(&centre->overlayControllers(), nullptr);
  // The address is taken while the bar is alive and is only compared later, never read through.
  shell::OverlayControllers *own = &centre->overlayControllers();
  // Deleting the host deletes the bar, after which the notifications must use slots other than the
  // ones it lent.
  delete bar->parentWidget();
  settle();
  EXPECT_NE(&centre->overlayControllers(), own);
}

TEST_F(StatusBarTest, TheHomePageLaysTheBarAlongTheBottomOfThePage) {
  // The page parts are shared by the whole process, so they are cleared before use and again at
  // the end.
  home_page_parts::clear();
  home_page_parts::setPage(0, [] { return new QWidget; });
  home_page_parts::setStatusBar([] { return new StatusBar; });
  // Without the connection holder the home page connects no printer at start.
  core::ServiceLocator::instance().remove<UpdateConnectInfo>();
  holder = nullptr;
  auto *home = show(new MyHomePage(*menu));
  QWidget *statusBar = home->statusBar();
  ASSERT_NE(statusBar, nullptr);
  // Both rectangles are mapped to window coordinates, because the bar and the central widget have
  // different parents.
  const QRect onWindow(statusBar->mapTo(window.get(), QPoint(0, 0)), statusBar->size());
  EXPECT_EQ(onWindow.height(), StatusBar::Height);
  // QRect::bottom() is the last row inside the rectangle, top plus height minus 1, hence the -1 on
  // the next line.
  EXPECT_EQ(onWindow.bottom(), window->centralWidget()->mapTo(window.get(), QPoint(0, 0)).y() +
                                   window->centralWidget()->height() - 1);
  EXPECT_GE(onWindow.width(), window->centralWidget()->width() - 1);  // beside the 1 px divider
  home_page_parts::clear();
  // Resets the process-wide close guard so that the next test does not inherit it.
  app_process::setCloseGuard(false);
}

}  // namespace
