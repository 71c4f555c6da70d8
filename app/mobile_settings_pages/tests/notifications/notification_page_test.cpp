#include "../report/report_fixture.h"

#include "link/current_mobile_printer.h"
#include "mobile_settings_pages/date_title.h"
#include "mobile_settings_pages/notification_page.h"
#include "mobile_settings_pages/time_card.h"

#include "link/globals.h"
#include "mobile_pages/phone_shell.h"
#include "shell/notification_localization.h"
#include "testing/clock_steps.h"
#include "testing/saved_screens.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace {

NotificationRecord notice(const QString &id, const char *kind = "0x00", bool mobile = true) {
  NotificationRecord r;
  r.data = {{"svgPath", "assets/notification_center/warning.svg"},
            {"title", ("Printer ZT-410 (" + id + ")").toStdString()},
            {"description", "Printer Status: Paper is out \r\n Load media and press the feed button"},
            {"buttonTitle", "More info"},
            {"id", id.toStdString()},
            {"errorCode", kind},
            {"isMobile", mobile}};
  return r;
}

// The page in a 390 x 844 phone window over a registered controller, English texts,
// the confirmations answered by the test.
class NotificationPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto &locator = core::ServiceLocator::instance();
    locator.remove<NotificationController>(QString(), true);
    controller = &locator.put(std::make_unique<NotificationController>());
    NotificationPage::install();
    TimeCard::setConfirm([this](QString message, QString label, QWidget *) -> QCoro::Task<bool> {
      asked << message + QStringLiteral(" | ") + label;
      co_return answer;
    });
    globals::printerList.clear();
    globals::setCurrentMobilePrinter(nlohmann::ordered_json::object());
  }
  void TearDown() override {
    window.reset();
    TimeCard::setConfirm({});
    NotificationController::groupItemBuilder() = {};
    core::ServiceLocator::instance().remove<NotificationController>(QString(), true);
    globals::printerList.clear();
    globals::setCurrentMobilePrinter(nlohmann::ordered_json::object());
  }
  NotificationPage *open() {
    window = std::make_unique<QWidget>();
    window->resize(390, 844);
    page = new NotificationPage(window.get());
    page->setGeometry(0, 0, 390, 844);
    window->show();
    QCoreApplication::processEvents();
    return page;
  }
  void advance(qint64 ms) {
    testing_support::stepClock(env.clock(), ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void file(const NotificationRecord &r, int daysAgo = 0) {
    controller->insertNewNotification(r, env.clock().now().addDays(-daysAgo));
    QCoreApplication::processEvents();
  }
  void save(const char *name) {
    QCoreApplication::processEvents();
    EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(), QString::fromLatin1(name)));
  }
  int shownRows(TimeCard *card) const {
    int n = 0;
    for (NotificationRow *row : card->rows())
      n += row->height() > 0 ? 1 : 0;
    return n;
  }
  NotificationRow *row(int card, int index) { return page->cards().at(card)->rows().at(index); }

  report_test::PhoneSettingsEnvironment env;
  NotificationController *controller = nullptr;
  std::unique_ptr<QWidget> window;
  NotificationPage *page = nullptr;
  QStringList asked;
  bool answer = true;
};

TEST(NotificationDayTitle, TodayMediumDateOrTheKeyAsItStands) {
  const QDate today(2024, 3, 5);
  struct Case {
    const char *key;
    const char *language;
    QString label;
  };
  const Case cases[] = {
      {"2024-03-05", "en", QStringLiteral("Today")},
      {"2024-03-04", "en", QStringLiteral("Mar 4, 2024")},
      {"Mar 4, 2024", "en", QStringLiteral("Mar 4, 2024")},
      {"2023-12-31", "zh", QStringLiteral("2023年12月31日")},
      {"2024-03-04", "cs", QStringLiteral("4. 3. 2024")},
      {"5.3.2024", "en", QStringLiteral("5.3.2024")},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DateTitle::labelFor(c.key, today, c.language), c.label) << c.key << " " << c.language;
}

TEST_F(NotificationPageTest, TwoDaysShowTodayAndTheMediumDate) {
  NotificationRecord info = notice("driver");
  info.data["svgPath"] = "assets/notificationInfo.svg";
  file(notice("old"), 1);
  file(info);
  file(notice("new", "3003"));
  NotificationRecord desktopOnly = notice("desktop");
  desktopOnly.data["isMobile"] = false;
  file(desktopOnly);
  open();
  ASSERT_EQ(page->cards().size(), 2);
  EXPECT_FALSE(page->emptyText()->isVisible());
  EXPECT_EQ(page->cards()[0]->title()->label(), "Today");
  const QDate yesterday = env.clock().now().toLocalTime().date().addDays(-1);
  EXPECT_EQ(page->cards()[1]->title()->label(),
            QLocale(QLocale::English).toString(yesterday, QStringLiteral("MMM d, yyyy")));
  EXPECT_EQ(page->cards()[0]->rows().size(), 2);  // the desktop-only notice is not listed
  EXPECT_EQ(page->cards()[0]->rowCount(), 4);     // its place counted, the flag too
  EXPECT_EQ(row(0, 0)->objectName(), "slidable_new");
  save("notifications_two_days");
}

TEST_F(NotificationPageTest, TheEmptyPageSaysSo) {
  open();
  EXPECT_TRUE(page->emptyText()->isVisible());
  EXPECT_EQ(page->emptyText()->text(), report_test::tx("notificationClearTip"));
  save("notifications_empty");
}

TEST_F(NotificationPageTest, DeletingTheOnlyPhoneRowRemovesTheDayOver350Ms) {
  NotificationRecord hidden = notice("hidden");
  hidden.data["isMobile"] = false;
  file(hidden, 1);
  file(notice("only"), 1);
  file(notice("a"));
  file(notice("b"));
  open();
  ASSERT_EQ(page->cards().size(), 2);

  // One of two rows: only that row leaves, over 350 ms, without the controller.
  page->cards()[0]->deleteItem(1);
  EXPECT_EQ(controller->groups()[0].records.size(), 1u);
  advance(175);
  save("notifications_row_collapsing");
  EXPECT_EQ(page->cards()[0]->rows().size(), 2);
  EXPECT_LT(row(0, 0)->height(), row(0, 1)->height());
  advance(200);
  EXPECT_EQ(page->cards()[0]->rows().size(), 1);
  EXPECT_EQ(row(0, 0)->entry().text("id"), "a");

  // The only phone row of yesterday: the whole day (its hidden notice too) goes.
  page->cards()[1]->deleteItem(1);
  EXPECT_EQ(controller->groups().size(), 1u);
  EXPECT_EQ(page->cards().size(), 1);
  QWidget *leaving = nullptr;
  for (auto *card : page->findChildren<TimeCard *>())
    if (card->property("leaving").toBool())
      leaving = card;
  ASSERT_NE(leaving, nullptr);
  advance(175);
  save("notifications_day_leaving");
  EXPECT_GT(leaving->height(), 0);
  QPointer<QWidget> gone(leaving);
  advance(200);
  EXPECT_TRUE(gone.isNull());
}

TEST_F(NotificationPageTest, AnActionThatAnswersTrueRemovesItsRow) {
  NotificationRecord yes = notice("yes");
  yes.onpressedResult = []() -> QCoro::Task<bool> { co_return true; };
  NotificationRecord no = notice("no");
  no.onpressedResult = []() -> QCoro::Task<bool> { co_return false; };
  NotificationRecord failing = notice("failing");
  failing.onpressedResult = []() -> QCoro::Task<bool> {
    throw std::runtime_error("reconnect failed");
    co_return true;
  };
  file(yes);
  file(no);
  file(failing);
  open();
  for (int i = 0; i < 3; ++i)
    row(0, i)->actionButton()->click();
  advance(400);
  QStringList left;
  for (const auto &r : controller->groups()[0].records)
    left << r.text("id");
  EXPECT_EQ(left, (QStringList{"failing", "no"}));
  EXPECT_TRUE(env.log.text().contains("reconnect failed"));
}

// The firmware offer's button names its action whole ("Firmware Update"), and the row
// still keeps its button, its title and its two lines of text inside its width.
TEST_F(NotificationPageTest, TheFirmwareOffersButtonReadsWholeAndTheRowFits) {
  NotificationRecord offer = notice("fw");
  offer.data["title"] = "Firmware Update";
  offer.data["description"] =
      "New version available: 1.7.3.5 -> 1.8.0.0, with fixes for the cutter and the "
      "ribbon sensor, and a faster start";
  offer.data["buttonTitle"] = "Firmware Update";
  file(offer);
  open();
  QPushButton *button = row(0, 0)->actionButton();
  EXPECT_EQ(button->text(), QStringLiteral("Firmware Update"));
  const QRect inWindow = window->rect();
  const QRect at(button->mapTo(window.get(), QPoint(0, 0)), button->size());
  EXPECT_TRUE(inWindow.contains(at)) << at.x() << "+" << at.width();
  for (QLabel *label : row(0, 0)->findChildren<QLabel *>()) {
    const QRect text(label->mapTo(window.get(), QPoint(0, 0)), label->size());
    EXPECT_TRUE(inWindow.contains(text)) << label->text().toStdString();
    EXPECT_LE(text.right(), at.left()) << label->text().toStdString() << " runs under the button";
  }
  save("phone_notice_firmware_offer");
}

// Longer action names are not cut either: they take two lines, in every language.
TEST_F(NotificationPageTest, ALongerActionNameReadsWholeOnTwoLines) {
  const char *names[] = {"Maintenance Center", "Centro de mantenimiento", "Centrum údržby", "保养中心"};
  for (const char *name : names) {
    NotificationRecord maintenance = notice(QString::fromUtf8(name));
    maintenance.data["title"] = "Maintenance Required";
    maintenance.data["buttonTitle"] = name;
    file(maintenance);
  }
  open();
  const QRect inWindow = window->rect();
  ASSERT_EQ(page->cards().at(0)->rows().size(), 4);
  for (NotificationRow *shown : page->cards().at(0)->rows()) {
    QPushButton *button = shown->actionButton();
    SCOPED_TRACE(button->text().toStdString());
    EXPECT_FALSE(button->text().contains(QChar(0x2026))) << "cut";
    const QString whole = QString(button->text()).replace(QLatin1Char('\n'), QLatin1Char(' '));
    EXPECT_TRUE(std::any_of(std::begin(names), std::end(names),
                            [&](const char *name) { return whole == QString::fromUtf8(name); }));
    const QRect at(button->mapTo(window.get(), QPoint(0, 0)), button->size());
    EXPECT_TRUE(inWindow.contains(at)) << at.x() << "+" << at.width();
    EXPECT_GE(button->height(), button->sizeHint().height()) << "both lines have room";
  }
  save("phone_notice_long_actions");
}

// A notice's title is not cut where two lines hold it, in every language: the Spanish
// firmware offer, whose button takes the same long name, is the longest.
TEST_F(NotificationPageTest, ANoticesTitleReadsWholeBesideItsButtonInEveryLanguage) {
  const std::pair<const char *, const char *> notices[] = {
      {"Firmware Update", "Firmware Update"},
      {"Actualización de microprograma", "Actualización de microprograma"},
      {"Aktualizace firmwaru", "Aktualizace firmwaru"},
      {"固件升级", "固件升级"},
      {"Mantenimiento necesario", "Centro de mantenimiento"},
      {"Impresora desconectada", "Reconectar"},
  };
  for (const auto &[title, button] : notices) {
    NotificationRecord shown = notice(QString::fromUtf8(title));
    shown.data["title"] = title;
    shown.data["buttonTitle"] = button;
    file(shown);
  }
  open();
  const QRect inWindow = window->rect();
  ASSERT_EQ(page->cards().at(0)->rows().size(), int(std::size(notices)));
  for (NotificationRow *shown : page->cards().at(0)->rows()) {
    QLabel *title = shown->titleLabel();
    SCOPED_TRACE(title->text().toStdString());
    EXPECT_FALSE(title->text().contains(QChar(0x2026))) << "cut";
    const QString whole = QString(title->text()).replace(QLatin1Char('\n'), QLatin1Char(' '));
    EXPECT_TRUE(std::any_of(std::begin(notices), std::end(notices),
                            [&](const auto &n) { return whole == QString::fromUtf8(n.first); }));
    const QRect text(title->mapTo(window.get(), QPoint(0, 0)), title->size());
    const QRect at(shown->actionButton()->mapTo(window.get(), QPoint(0, 0)), shown->actionButton()->size());
    EXPECT_TRUE(inWindow.contains(text));
    EXPECT_LE(text.right(), at.left()) << "runs under the button";
    EXPECT_GE(title->height(), title->sizeHint().height()) << "every line has room";
  }
  save("phone_notice_titles");
}

TEST_F(NotificationPageTest, SwipingPastThreeQuartersDeletesAfterTheAnimations) {
  file(notice("a"));
  file(notice("b"));
  open();
  NotificationRow *target = row(0, 0);
  target->openPane(NotificationRow::Pane::start);
  save("notifications_swiped_start");
  target->openPane(NotificationRow::Pane::end);
  save("notifications_swiped_end");
  EXPECT_EQ(target->deleteButton()->text(), report_test::tx("delete"));
  EXPECT_EQ(target->printerIgnoredButton()->text(), "printer Ignored");
  EXPECT_EQ(target->msgIgnoredButton()->text(), "msg Ignored");

  target->releaseAt(-0.5 * target->width());  // half way: the pane stays open
  EXPECT_EQ(target->openedPane(), NotificationRow::Pane::end);
  target->releaseAt(-0.8 * target->width());
  advance(300);
  EXPECT_TRUE(controller->isDeleting("b"));
  advance(150);
  EXPECT_EQ(target->height(), 0);  // collapsed while the controller deletes it
  advance(200);
  ASSERT_EQ(controller->groups().size(), 1u);
  EXPECT_EQ(controller->groups()[0].records.size(), 1u);
  EXPECT_EQ(controller->groups()[0].records[0].text("id"), "a");
}

// A row left open closes again as soon as the list scrolls.
TEST_F(NotificationPageTest, ScrollingTheListClosesAnOpenRow) {
  for (int i = 0; i < 12; ++i) {
    file(notice(QStringLiteral("n%1").arg(i)), i % 3);
  }
  open();
  QScrollArea *scroll = page->scrollArea();
  ASSERT_NE(scroll, nullptr);
  ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
  NotificationRow *target = row(0, 0);
  target->openPane(NotificationRow::Pane::start);
  ASSERT_EQ(target->openedPane(), NotificationRow::Pane::start);
  scroll->verticalScrollBar()->setValue(40);
  EXPECT_EQ(target->openedPane(), NotificationRow::Pane::none);
}

TEST_F(NotificationPageTest, IgnoringAKindRemovesEveryApplicationNoticeOneAfterAnother) {
  file(notice("fw"));
  file(notice("status", "3003"));
  file(notice("driver"));
  file(notice("maintenance"));
  open();
  row(0, 0)->msgIgnoredButton()->click();
  QCoreApplication::processEvents();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0], report_test::tx("ignoreKindTips") + " | " + report_test::tx("confirm"));
  EXPECT_EQ(controller->ignoreList(), QStringList{"0x00"});
  advance(300);
  EXPECT_EQ(controller->groups()[0].records.size(), 3u);
  advance(600);
  ASSERT_EQ(controller->groups()[0].records.size(), 1u);
  EXPECT_EQ(controller->groups()[0].records[0].text("id"), "status");
}

TEST_F(NotificationPageTest, IgnoringAPrinterNamesTheNoticesOwnPrinter) {
  globals::setCurrentMobilePrinter({{"name", "Current"}, {"deviceSN", "SN-CUR"}});
  Printer warehouse;
  warehouse.IP = QStringLiteral("10.0.0.5");
  warehouse.uid = QStringLiteral("10.0.0.5");
  warehouse.name = QStringLiteral("Warehouse");
  globals::printerList = {warehouse};
  struct Case {
    const char *name;
    const char *uid;
    const char *ip;
    QString printerName;
  };
  const Case cases[] = {
      {"a listed printer", "10.0.0.5", "10.0.0.5", "Warehouse"},
      {"an unlisted address", "10.0.0.9", "10.0.0.9", "10.0.0.9"},
      {"nothing known", nullptr, "", "Current"},
  };
  for (const Case &c : cases) {
    NotificationRecord r = notice("n");
    if (c.uid)
      r.data["uid"] = c.uid;
    r.data["printerIP"] = c.ip;
    EXPECT_EQ(TimeCard::entryPrinterName(r), c.printerName) << c.name;
  }

  NotificationRecord foreign = notice("foreign", "3003");
  foreign.data["uid"] = "10.0.0.5";
  foreign.data["printerIP"] = "10.0.0.5";
  file(notice("phone"));  // the phone's own notice: no printer
  file(foreign);
  open();
  row(0, 0)->printerIgnoredButton()->click();
  QCoreApplication::processEvents();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains("Warehouse")) << asked[0].toStdString();
  EXPECT_FALSE(asked[0].contains("Current"));
  EXPECT_EQ(controller->ignoredPrinters(), QStringList{"10.0.0.5"});

  row(0, 1)->printerIgnoredButton()->click();  // no uid: nothing ignored
  QCoreApplication::processEvents();
  EXPECT_EQ(controller->ignoredPrinters(), QStringList{"10.0.0.5"});
  advance(400);
  ASSERT_EQ(controller->groups().size(), 1u);
  EXPECT_EQ(controller->groups()[0].records[0].text("id"), "phone");
}

TEST_F(NotificationPageTest, TheRouteOpensThePage) {
  EXPECT_TRUE(phone_shell_parts::hasRoute(QStringLiteral("/notification")));
}

}  // namespace
