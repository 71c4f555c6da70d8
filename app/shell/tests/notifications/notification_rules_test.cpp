/*
 * Checks the rules for filing, queueing, ignoring, deleting and counting notices, and how their
 * texts are resolved. A notice goes in either directly with a time, which files it under its day,
 * or through the overlay, where it waits in a queue until the centre is opened. Ignore rules act
 * on both places and are kept in the preferences, so a new controller can load them. Deletions
 * take 300 ms on the fake clock, so tests advance it before they look at the filed groups.
 */
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "shell/notification_controller.h"
#include "shell/notification_localization.h"
#include "shell/popup_notification_card.h"
#include "support/shell_fixture.h"

#include <qcoro/qcorotask.h>

#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

namespace {

// Builds a small notice with the application kind unless another one is given. The uid key is left
// out altogether when no printer is passed, which is not the same as a key holding null.
NotificationRecord notice(const QString &id, const nlohmann::ordered_json &kind = "0x00",
                          const char *uid = nullptr) {
  NotificationRecord r;
  r.data = {{"id", id.toStdString()}, {"title", "t"}, {"errorCode", kind}};
  if (uid)
    r.data["uid"] = uid;
  return r;
}

class NotificationRules : public ShellFixture {
 protected:
  // The connection check and the printer globals are shared by the whole process. They are set to
  // "connected, but no printer known" here, and the destructor puts back a check that says no and
  // empties the globals again.
  NotificationRules() {
    NotificationController::connectedCheck() = [] { return true; };
    globals::setCurrentMobilePrinter(nlohmann::ordered_json::object());
    globals::allInfo = nlohmann::ordered_json::object();
  }
  ~NotificationRules() override {
    NotificationController::connectedCheck() = [] { return false; };
    globals::setCurrentMobilePrinter(nlohmann::ordered_json::object());
    globals::allInfo = nlohmann::ordered_json::object();
  }
  // Flattens the groups into one list in display order: the latest day first, and within a day the
  // newest notice first.
  QStringList filedIds() const {
    QStringList ids;
    for (const auto &d : controller->groups())
      for (const auto &r : d.records)
        ids << r.text("id");
    return ids;
  }
  QStringList dayKeys() const {
    QStringList keys;
    for (const auto &d : controller->groups())
      keys << d.dayKey;
    return keys;
  }
  // Held by pointer so that a test can replace the controller and thereby play a restart with the
  // same preferences.
  std::unique_ptr<NotificationController> controller = std::make_unique<NotificationController>();
};

TEST_F(NotificationRules, FiledEntryHoldsExactlyItsKeysInOrder) {
  NotificationRecord r;
  // The input is deliberately out of order, lacks several keys, has a text where a map belongs and
  // carries two keys, needLoading and closeBeforeAction, that must not be filed.
  r.data = {{"needLoading", false},
            {"uid", "10.0.0.5"},
            {"id", "x"},
            {"titleKey", "printerDisconnected"},
            {"descriptionParams", "not a map"},
            {"titleParams", {{"printer", "P1"}}},
            {"closeBeforeAction", true}};
  controller->insertNewNotification(r, clock.now());
  std::vector<std::string> keys;
  for (auto it = controller->groups()[0].records[0].data.begin();
       it != controller->groups()[0].records[0].data.end(); ++it)
    keys.push_back(it.key());
  // ordered_json keeps the order of insertion, so comparing the key lists checks the order as well
  // as the presence.
  EXPECT_EQ(keys, (std::vector<std::string>{"svgPath", "title", "description", "buttonTitle", "onpressed",
                                            "id", "errorCode", "uid", "isFromPrinter", "printerIP",
                                            "isMobile", "titleKey", "titleParams", "descriptionParams"}));
  const auto &filed = controller->groups()[0].records[0].data;
  // Missing values get defaults, and parameters that are not a map become an empty one, while a
  // proper map is kept as it is.
  EXPECT_EQ(filed["printerIP"], "");
  EXPECT_EQ(filed["isMobile"], true);
  EXPECT_EQ(filed["descriptionParams"], nlohmann::ordered_json::object());
  EXPECT_EQ(filed["titleParams"]["printer"], "P1");
}

TEST_F(NotificationRules, ANoticeOfAnEarlierDayJoinsItsDayOrOpensOneAfterLaterDays) {
  // Taken once, so that all the day offsets below count from the same moment.
  const QDateTime now = clock.now();
  controller->insertNewNotification(notice("today"), now);
  controller->insertNewNotification(notice("minus2"), now.addDays(-2));
  controller->insertNewNotification(notice("minus1"), now.addDays(-1));   // between the two
  controller->insertNewNotification(notice("minus2b"), now.addDays(-2));  // joins its day on top
  controller->insertNewNotification(notice("minus5"), now.addDays(-5));   // after every later day
  EXPECT_EQ(dayKeys(), (QStringList{NotificationLocalization::dateGroupKey(now),
                                    NotificationLocalization::dateGroupKey(now.addDays(-1)),
                                    NotificationLocalization::dateGroupKey(now.addDays(-2)),
                                    NotificationLocalization::dateGroupKey(now.addDays(-5))}));
  // Inside its day a later arrival goes on top, hence minus2b before minus2, although both carry
  // the same time.
  EXPECT_EQ(filedIds(), (QStringList{"today", "minus1", "minus2b", "minus2", "minus5"}));
}

TEST_F(NotificationRules, OpeningTheCentreFilesCardAndQueueInQueueOrder) {
  controller->showNotificationOverlay(notice("a", "E1"));
  controller->showNotificationOverlay(notice("b", "E2"));
  controller->showNotificationOverlay(notice("c", "E3"));
  // Opening the centre empties the queue from the front: a is filed first, then b and c on top of
  // it, which gives c, b, a. The card closes as well.
  controller->showNotificationCenter();
  EXPECT_EQ(filedIds(), (QStringList{"c", "b", "a"}));  // each new one the newest of today
  EXPECT_TRUE(controller->queue().empty());
  EXPECT_FALSE(controller->popupShown());
}

TEST_F(NotificationRules, DeletingTheLastOfADayRemovesTheDay) {
  controller->insertNewNotification(notice("old"), clock.now().addDays(-1));
  controller->insertNewNotification(notice("new"), clock.now());
  auto deleting = controller->deleteNotification("old");
  EXPECT_TRUE(controller->isDeleting("old"));
  // The notice stays filed, marked as deleting, for 300 ms. At 299 its day is still there; one
  // millisecond later the notice is gone and the empty day with it.
  advance(299);
  EXPECT_EQ(controller->groups().size(), 2u);
  advance(1);
  EXPECT_FALSE(controller->isDeleting("old"));
  EXPECT_EQ(filedIds(), QStringList{"new"});
  EXPECT_EQ(controller->groups().size(), 1u);
}

TEST_F(NotificationRules, IgnoringTheApplicationKindRemovesItsNoticesOneAfterAnother) {
  controller->insertNewNotification(notice("app1"), clock.now());
  // This notice has no errorCode key at all, so it must not be taken for one of the ignored
  // application kind.
  NotificationRecord kindless = notice("kindless");
  kindless.data.erase("errorCode");
  controller->insertNewNotification(kindless, clock.now());
  controller->insertNewNotification(notice("app2"), clock.now());
  controller->insertNewNotification(notice("printer", "E7"), clock.now());
  controller->showNotificationOverlay(notice("queued"));
  // The queue is cleared of the kind at once, but the filed notices go one by one. Of four filed,
  // three are left after 300 ms, and after 600 ms only printer and kindless remain.
  controller->ignoreKindMsg("0x00");
  EXPECT_TRUE(controller->queue().empty());
  advance(300);
  EXPECT_EQ(filedIds().size(), 3);  // one at a time
  advance(300);
  EXPECT_EQ(filedIds(), (QStringList{"printer", "kindless"}));
  // The rule also holds for notices that arrive later: they do not even enter the queue.
  controller->showNotificationOverlay(notice("later"));
  EXPECT_TRUE(controller->queue().empty());
}

TEST_F(NotificationRules, ANumericKindIsIgnoredByItsDecimalTextAndSurvivesARestart) {
  // The kind is a JSON number here, while rules are stored as texts. The two must meet as "3003",
  // both for filed notices and for new ones after the restart.
  controller->insertNewNotification(notice("filed", 3003, "10.0.0.5"), clock.now());
  controller->ignoreKindMsg(QStringLiteral("3003"));
  advance(300);
  EXPECT_TRUE(filedIds().isEmpty());
  controller->ignorePrinterMsg("10.0.0.9");

  controller = std::make_unique<NotificationController>();  // same preferences
  EXPECT_TRUE(controller->ignoreList().isEmpty());          // loaded at initialisation, not built
  // Only this call reads the rules from the preferences; the filed notices are not brought back.
  controller->onInit();
  EXPECT_EQ(controller->ignoreList(), QStringList{"3003"});
  EXPECT_EQ(controller->ignoredPrinters(), QStringList{"10.0.0.9"});
  EXPECT_TRUE(controller->groups().empty());
  // The first is refused for its kind, the second for its printer, so both lists are shown to work
  // after loading.
  controller->showNotificationOverlay(notice("again", 3003, "10.0.0.5"));
  controller->showNotificationOverlay(notice("fromIgnored", "E1", "10.0.0.9"));
  EXPECT_TRUE(controller->queue().empty());
}

// A notice without a kind could be matched by an empty rule and deleted. Empty texts are therefore
// dropped before they reach the lists or the preferences.
TEST_F(NotificationRules, EmptyRulesAddNothing) {
  NotificationRecord kindless = notice("kindless");
  kindless.data.erase("errorCode");
  controller->insertNewNotification(kindless, clock.now());
  controller->ignoreKindMsg("");
  controller->ignorePrinterMsg("");
  // Far longer than the 300 ms of a deletion, so one started by mistake would have finished by
  // now.
  advance(1000);
  EXPECT_TRUE(controller->ignoreList().isEmpty());
  EXPECT_TRUE(controller->ignoredPrinters().isEmpty());
  EXPECT_TRUE(prefs.getStringList("ignoreList").isEmpty());
  EXPECT_EQ(filedIds(), QStringList{"kindless"});
}

TEST_F(NotificationRules, APopUpNoticeWithoutPrinterTakesTheConnectedOne) {
  struct Case {
    const char *name;
    nlohmann::ordered_json current;
    nlohmann::ordered_json allInfo;
    QString uid;
  };
  // The first row sets both sources and expects the phone's printer, so that one takes precedence.
  // The desktop information is used when no phone printer is set.
  const Case cases[] = {
      {"phone printer", {{"deviceSN", "PHONE-1"}}, {{"deviceSN", "DESK-1"}}, "PHONE-1"},
      {"desktop layout", nlohmann::ordered_json::object(), {{"deviceSN", "DESK-1"}}, "DESK-1"},
      {"neither", nlohmann::ordered_json::object(), nlohmann::ordered_json::object(), ""},
  };
  for (const Case &c : cases) {
    globals::setCurrentMobilePrinter(c.current);
    globals::allInfo = c.allInfo;
    NotificationController local;
    NotificationRecord r = notice("n");
    // A uid that is present but null counts as no printer given.
    r.data["uid"] = nullptr;
    local.showNotificationOverlay(r);
    ASSERT_EQ(local.queue().size(), 1u) << c.name;
    EXPECT_EQ(local.queue()[0].text("uid"), c.uid) << c.name;
    // When no printer is known the key is removed and not left as null, so a reader can rely on
    // its presence.
    EXPECT_EQ(local.queue()[0].data.contains("uid"), !c.uid.isEmpty()) << c.name;
  }
}

TEST_F(NotificationRules, RemovingGroupsAndByAddress) {
  int notified = 0;
  QObject::connect(controller.get(), &NotificationController::updated, [&] { ++notified; });
  controller->insertNewNotification(notice("a"), clock.now());
  controller->insertNewNotification(notice("b"), clock.now().addDays(-1));
  // Filing the two notices has already raised the counter, so it starts again from 0.
  notified = 0;
  // An address that matches nothing removes nothing, yet the update is still sent once.
  controller->removeNotificationsByIP("10.9.9.9");
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(filedIds().size(), 2);

  QTemporaryDir logs;
  sdk_func::setLogDirectory(logs.path());
  // There are only two groups, so 7 is out of range: the call logs the index and leaves the groups
  // alone.
  controller->deleteItem(7);
  QFile log(sdk_func::getLogFile());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("Invalid index: 7"));
  EXPECT_EQ(filedIds().size(), 2);
  // The index counts days from the latest, so 1 is yesterday's group with b.
  controller->deleteItem(1);  // no group list registered: at once
  EXPECT_EQ(filedIds(), QStringList{"a"});
  controller->clearAllNotificationFromDate(NotificationLocalization::dateGroupKey(clock.now()));
  EXPECT_TRUE(controller->groups().empty());
  sdk_func::setLogDirectory({});
}

// The result is empty for other forms, which callers must check before use. A parsed day starts at
// midnight, and building a key drops the time of day, so 23:59 still belongs to March 5.
TEST(NotificationDayKeys, ParsesIsoAndEnglishMediumDatesOnly) {
  const QDate march5(2024, 3, 5);
  EXPECT_EQ(NotificationLocalization::parseDateGroupKey("Mar 5, 2024")->date(), march5);
  EXPECT_EQ(NotificationLocalization::parseDateGroupKey("2024-03-05")->date(), march5);
  EXPECT_EQ(NotificationLocalization::parseDateGroupKey("2024-03-05")->time(), QTime(0, 0));
  EXPECT_FALSE(NotificationLocalization::parseDateGroupKey("5.3.2024"));
  EXPECT_FALSE(NotificationLocalization::parseDateGroupKey(""));
  EXPECT_EQ(NotificationLocalization::dateGroupKey(QDateTime(march5, QTime(23, 59))), "2024-03-05");
}

class NotificationTexts : public ShellFixture {};

TEST_F(NotificationTexts, ResolvesKeysInTheCurrentLanguage) {
  i18n::AppLocalization loc{QLocale(QStringLiteral("en"))};
  // The function refers to loc and does not copy it, so the language change further down takes
  // effect through the same function.
  const NotificationLocalization::Translate translate = [&](const QString &key,
                                                            const i18n::TextParams &params) {
    return params.isEmpty() ? loc.translate(key) : loc.translate(key, params);
  };
  // The stored description is what the producer wrote in its own language. It serves only as a
  // fallback, and the key with its parameters wins as long as it can be resolved.
  const nlohmann::ordered_json disconnected = {
      {"description", "made in another language"},
      {"descriptionKey", "notificationDisconnectedDescription"},
      {"descriptionParams", {{"printer", "P1"}, {"ip", "10.0.0.5"}, {"time", "09:05 AM"}}}};
  EXPECT_EQ(NotificationLocalization::resolveText(disconnected, "description", translate),
            "P1-10.0.0.5-Disconnected\r\nTrigger time: 09:05 AM");

  struct Case {
    const char *name;
    nlohmann::ordered_json entry;
    QString expected;
  };
  // A key is used only if it is a text with content; otherwise the stored title is shown, and
  // without one the result is empty.
  const Case cases[] = {
      {"empty params: plain lookup", {{"title", "old"}, {"titleKey", "today"}, {"titleParams", {}}}, "Today"},
      {"key not a text", {{"title", "fallback"}, {"titleKey", 12}}, "fallback"},
      {"empty key", {{"title", "fallback"}, {"titleKey", ""}}, "fallback"},
      {"no keys", {{"title", "producer's text"}}, "producer's text"},
      {"nothing", nlohmann::ordered_json::object(), ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(NotificationLocalization::resolveText(c.entry, "title", translate), c.expected) << c.name;

  // A lookup that throws must not reach the caller: the entry has a valid key, but its stored
  // title "old" is returned.
  const NotificationLocalization::Translate failing =
      [](const QString &, const i18n::TextParams &) -> QString { throw std::runtime_error("no table"); };
  EXPECT_EQ(NotificationLocalization::resolveText(cases[0].entry, "title", failing), "old");

  // Waits for the new language, as the lookup below must already use it. The same entry then
  // yields Chinese text, which shows that texts are resolved when read and not when filed.
  QCoro::waitFor(loc.setLanguage(1));
  EXPECT_EQ(NotificationLocalization::resolveText(disconnected, "description", translate),
            QStringLiteral("P1-10.0.0.5-连接断开\r\n触发时间：09:05 AM"));
}

}  // namespace

namespace {

// Stands for a list on screen. The controller only needs to have one registered, so removing a row
// does nothing here.
class NoGroupList final : public NotificationGroupList {
 public:
  void removeGroupItem(int, QWidget *, qint64) override {}
};

// The unread mark counts the notices filed while nobody looked at a list of them: not
// those filed while the centre or a list was on screen, never more than are still
// filed, and none once the list has been looked at.
TEST_F(NotificationRules, UnreadCountsOnlyWhatCameWhileNoListWasShown) {
  const QDateTime now = clock.now();
  controller->insertNewNotification(notice(QStringLiteral("a")), now);
  controller->insertNewNotification(notice(QStringLiteral("b")), now);
  EXPECT_EQ(controller->unreadCount(), 2);

  NoGroupList list;
  controller->setListKey(&list);  // a list is on screen
  controller->insertNewNotification(notice(QStringLiteral("c")), now);
  // Taken off again before the list, a local of this test, goes away, and so that the next notice
  // is judged by the open centre alone.
  controller->setListKey(nullptr);
  controller->isNotificationCenterShow(true);  // the centre is open
  controller->insertNewNotification(notice(QStringLiteral("d")), now);
  controller->isNotificationCenterShow(false);
  // Four notices are filed, but c and d arrived in view of the user, so the mark stays at the two
  // from before.
  EXPECT_EQ(controller->unreadCount(), 2);

  // Fewer filed than unread: the mark says what is there.
  controller->clearAllNotification();
  EXPECT_EQ(controller->unreadCount(), 0);
  controller->insertNewNotification(notice(QStringLiteral("e")), now);
  EXPECT_EQ(controller->unreadCount(), 1);

  int updates = 0;
  QObject::connect(controller.get(), &NotificationController::updated, [&] { ++updates; });
  controller->markAllRead();
  EXPECT_EQ(controller->unreadCount(), 0);
  EXPECT_EQ(updates, 1);
  controller->markAllRead();  // nothing left to mark: no update
  EXPECT_EQ(updates, 1);
  controller->insertNewNotification(notice(QStringLiteral("f")), now);
  EXPECT_EQ(controller->unreadCount(), 1);
}

}  // namespace

namespace {

// A notice that comes again for the same printer renews its row: on top, with the new
// time, and counted unread once; another printer or another kind has its own row.
TEST_F(NotificationRules, ANoticeThatComesAgainRenewsItsRowInsteadOfStandingBesideIt) {
  // The titles differ on purpose: a renewed row can be recognised only by its title key and
  // printer address, never by its text.
  const auto printerNotice = [](const char *id, const char *titleKey, const char *address) {
    NotificationRecord r;
    r.data = {{"id", id},
              {"title", std::string("text of ") + id},  // the texts differ by their time
              {"titleKey", titleKey},
              {"errorCode", "0x00"},
              {"printerIP", address}};
    return r;
  };
  const QDateTime now = clock.now();
  controller->insertNewNotification(printerNotice("m1", "maintenanceRequired", "10.0.0.5"), now);
  controller->insertNewNotification(printerNotice("d1", "printerDisconnected", "10.0.0.5"), now);
  controller->insertNewNotification(printerNotice("m2", "maintenanceRequired", "10.0.0.5"), now);
  controller->insertNewNotification(printerNotice("o1", "maintenanceRequired", "10.0.0.6"), now);
  controller->insertNewNotification(printerNotice("d2", "printerDisconnected", "10.0.0.5"), now.addSecs(60));
  // m2 takes the place of m1 and d2 that of d1, each moving to the top, while o1 has another
  // address and gets its own row. The rows read d1 m1, then m2 d1, then o1 m2 d1, and finally d2
  // o1 m2.
  EXPECT_EQ(filedIds(), (QStringList{"d2", "o1", "m2"}));
  // Five arrivals but three rows: a renewed notice is not counted a second time.
  EXPECT_EQ(controller->unreadCount(), 3);
  // The program's own notices name no printer: each stands.
  controller->insertNewNotification(notice("app1"), now);
  controller->insertNewNotification(notice("app2"), now);
  // The last two share title and kind but carry no printer address, so neither replaces the other:
  // 3 + 2 = 5.
  EXPECT_EQ(filedIds().size(), 5);
}

}  // namespace
