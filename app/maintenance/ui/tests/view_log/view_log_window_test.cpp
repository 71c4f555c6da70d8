// The view-log window: its cards, the timeline's measured length, closing, and the
// log as the page fetches it from a simulated printer.
#include "support/maintenance_page_fixture.h"

#include "maintenance/maintenance_service.h"

#include "shell/widgets/extended_function_button.h"

#include <QDateTime>
#include <QDir>
#include <QSignalSpy>
#include "i18n/app_localization.h"
#include "shell/widgets/button_custom.h"

#include <QTest>

namespace {

using maintenance_page_test::MaintenancePageTest;
using maintenance_ui::ViewLogCard;
using maintenance_ui::ViewLogPage;
using nlohmann::ordered_json;

// Equal to the first lastResetDate in threeEntryLog(), whose JSON repeats it as a literal:
// 1767000003 is this value plus 3 and 1767100000 is this value plus 100000. Both places have to
// change together.
constexpr qint64 kViewLogT = 1767000000;

// The window alone over a window of its own, on a manual clock.
class ViewLogWindowTest : public ::testing::Test {
 protected:
  // Any controller still registered is removed first, so the test's pointer and the registered
  // instance are the same. The root has to be set before open(), because the overlay is shown over
  // that window.
  void SetUp() override {
    auto &locator = core::ServiceLocator::instance();
    locator.remove<ViewLogController>(QString(), true);
    controller = &locator.put<ViewLogController>(std::make_unique<ViewLogController>());
    window = std::make_unique<QMainWindow>();
    window->resize(1280, 800);
    window->show();
    shell::overlay_host::setRoot(window.get());
  }
  // The order matters: the overlay is hidden and its fade runs out on the stepped clock while the
  // window still exists, the root is cleared before the window it points to is destroyed, and the
  // controller goes last, after the deferred deletes of the widgets have been carried out.
  void TearDown() override {
    overlays.hideOverlay();
    settleViewLog(1000);
    shell::overlay_host::setRoot(nullptr);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core::ServiceLocator::instance().remove<ViewLogController>(QString(), true);
  }
  // Returns the page once its fade-in is over, or null when the overlay's entry is not a
  // ViewLogPage, so callers assert on the result. Each call replaces `removed` with the completion
  // of the newest overlay.
  ViewLogPage *open(const ordered_json &log) {
    removed = overlays.showOverlay(std::make_unique<ViewLogPage>(overlays, log));
    auto *page = qobject_cast<ViewLogPage *>(overlays.entry());
    settleViewLog(ViewLogPage::FadeMs + 50);
    return page;
  }
  void settleViewLog(qint64 ms) { testing_support::stepClock(clock, ms); }
  static QString viewLogPngFolder() {
    const QString dir = QDir::tempPath() + QStringLiteral("/maintenance_ui_png");
    QDir().mkpath(dir);
    return dir;
  }

  // Declared before `scoped`, which is built from it: members are destroyed in reverse order, so
  // the clock outlives its scope.
  core::ManualClock clock;
  core::ScopedClock scoped{clock};
  // Not owned: the service locator holds the controller, and the pointer is valid until TearDown
  // removes it.
  ViewLogController *controller = nullptr;
  std::unique_ptr<QMainWindow> window;
  shell::OverlayControllers overlays;
  shell::Completion removed;
};

// Seven elements that end as four cards. The first three share task and operator and differ by 1
// and 3 seconds from the first, one has contact details, one has an unknown task number and the
// date 0, and the last two are not objects.
ordered_json threeEntryLog() {
  return ordered_json::parse(R"({"log": [
    {"taskEnum": 7, "lastResetDate": 1767000000, "operatorName": "ann"},
    {"taskEnum": 7, "lastResetDate": 1767000001, "operatorName": "ann"},
    {"taskEnum": 7, "lastResetDate": 1767000003, "operatorName": "ann", "annotation": "new belt"},
    {"taskEnum": 1, "lastResetDate": 1767100000, "operatorName": "bo", "contactInfo": "bo@example.org"},
    {"taskEnum": 42, "lastResetDate": 0, "operatorName": "cy"},
    "not an entry", 5
  ]})");
}

TEST_F(ViewLogWindowTest, CardsShowTheDeduplicatedLogNewestFirst) {
  ViewLogPage *page = open(threeEntryLog());
  ASSERT_TRUE(page);
  const QList<ViewLogCard *> cards = page->cards();
  // t+1 folds into t; t+3 stays; the two shapes that are no entries are not shown.
  ASSERT_EQ(cards.size(), 4);
  // Formatted in local time like the cards' own text, so the expectation holds in whatever time
  // zone the test runs.
  const QString date3 = QDateTime::fromSecsSinceEpoch(kViewLogT + 3, Qt::LocalTime)
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  const QString date100k = QDateTime::fromSecsSinceEpoch(kViewLogT + 100000, Qt::LocalTime)
                               .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

  struct CardCase {
    QStringList lines;
    QRgb marker;
    bool isLast;
  };
  // Newest first: t + 100000, t + 3, t, then the entry dated 0, which sorts last and shows "--"
  // for its date. A card has a fourth line only when its entry has an annotation or contact
  // details, so the card for t has three.
  const CardCase expected[] = {
      {{QStringLiteral("Task: ") + task_type::description(TaskType::cleanSensors),
        QStringLiteral("Performed by: bo"), QStringLiteral("Maintenance Date: ") + date100k,
        QStringLiteral("Contact Information: bo@example.org")},
       ViewLogCard::CleaningGreen,
       false},
      {{QStringLiteral("Task: ") + task_type::description(TaskType::replaceBelt),
        QStringLiteral("Performed by: ann"), QStringLiteral("Maintenance Date: ") + date3,
        QStringLiteral("Annotation: new belt")},
       ViewLogCard::ReplacementBlue,
       false},
      {{QStringLiteral("Task: ") + task_type::description(TaskType::replaceBelt),
        QStringLiteral("Performed by: ann"),
        QStringLiteral("Maintenance Date: ") + QDateTime::fromSecsSinceEpoch(kViewLogT, Qt::LocalTime)
                                                   .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
       ViewLogCard::ReplacementBlue,
       false},
      {{QStringLiteral("Task: Unknown Task"), QStringLiteral("Performed by: cy"),
        QStringLiteral("Maintenance Date: --")},
       ViewLogCard::CleaningGreen,
       true},
  };
  // The size assertion above keeps i inside `expected`, which has four rows.
  for (int i = 0; i < cards.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cards[i]->lines(), expected[i].lines);
    EXPECT_EQ(cards[i]->markerColour(), QColor::fromRgba(expected[i].marker));
    EXPECT_EQ(cards[i]->isLast(), expected[i].isLast);
    EXPECT_DOUBLE_EQ(cards[i]->opacity(), 1.0);
  }
  EXPECT_DOUBLE_EQ(page->opacity(), 1.0);
  ASSERT_TRUE(window->grab().save(viewLogPngFolder() + QStringLiteral("/view_log_window.png")));
}

TEST_F(ViewLogWindowTest, TheTimelineTakesTheColumnsMeasuredHeightAndSettles) {
  ViewLogPage *page = open(threeEntryLog());
  ASSERT_TRUE(page);
  qreal cardsHeight = 0;
  for (ViewLogCard *card : page->cards()) {
    cardsHeight += card->height();
  }
  // Half a pixel of tolerance, since the height is a sum of measured fractions.
  EXPECT_NEAR(controller->contentHeight(), cardsHeight, 0.5);
  // The measure-and-rebuild cycle has ended: nothing changes any more.
  QSignalSpy changes(controller, &ViewLogController::changed);
  // The spy is attached after open() has settled, so it counts just the signals of these 500 ms. A
  // measurement that kept triggering a rebuild would show up here.
  settleViewLog(500);
  EXPECT_EQ(changes.count(), 0);
  // The last card's cover bar is as tall as the card.
  EXPECT_DOUBLE_EQ(page->cards().last()->measuredHeight(), page->cards().last()->height());
}

TEST_F(ViewLogWindowTest, AnEmptyOrShapelessLogShowsAnEmptyTimeline) {
  // An empty list, no list at all, and a list in which no element is an object: the page still
  // opens in each case, with no cards.
  for (const char *log : {R"({"log": []})", R"({})", R"({"log": [1, "x", null]})"}) {
    SCOPED_TRACE(log);
    ViewLogPage *page = open(ordered_json::parse(log));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->cards().isEmpty());
    // Hidden before the next round, so that entry() then yields the page for the next log.
    overlays.hideOverlay();
    settleViewLog(100);
  }
}

TEST_F(ViewLogWindowTest, TheCloseButtonAndTheDimmingLayerCloseTheWindowAfterItsFade) {
  for (bool byButton : {true, false}) {
    SCOPED_TRACE(byButton ? "close button" : "dimming layer");
    ViewLogPage *page = open(threeEntryLog());
    ASSERT_TRUE(page);
    if (byButton) {
      QTest::mouseClick(page->closeButton(), Qt::LeftButton);
    } else {
      // The page itself covers the dimmed area, so the click goes to the page at a point near its
      // corner, outside the panel.
      QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(5, 5));
    }
    // Checks both sides of the fade's end: at FadeMs - 10 the window is still shown and its
    // completion open, and 20 ms later, at FadeMs + 10, both have changed.
    settleViewLog(ViewLogPage::FadeMs - 10);
    EXPECT_TRUE(overlays.shown());
    EXPECT_FALSE(removed.isDone());
    settleViewLog(20);
    EXPECT_FALSE(overlays.shown());
    EXPECT_TRUE(removed.isDone());
  }
}

TEST_F(ViewLogWindowTest, AClickOnThePanelKeepsItOpen) {
  ViewLogPage *page = open(threeEntryLog());
  ASSERT_TRUE(page);
  // The same receiver as a click on the dimming layer; the position alone tells them apart. The
  // wait is longer than a fade, so a close started by mistake would have finished before the
  // check.
  QTest::mouseClick(page, Qt::LeftButton, {}, page->panelRect().center());
  settleViewLog(ViewLogPage::FadeMs + 50);
  EXPECT_TRUE(overlays.shown());
}

class ViewLogSimTest : public MaintenancePageTest {
 protected:
  // Looks among the window's children, because here the maintenance page opens the log and the
  // test holds no overlay controller for it. Hidden pages are skipped; null means none is visible
  // yet, which lets pumpUntil poll it.
  ViewLogPage *shownLogWindow() const {
    for (ViewLogPage *p : window->findChildren<ViewLogPage *>()) {
      if (p->isVisible()) {
        return p;
      }
    }
    return nullptr;
  }
};

TEST_P(ViewLogSimTest, ARecordedResetShowsInTheWindowThePageOpens) {
  connectPagePrinter();
  openLoadedPage();
  // The reload scheduled by the page's creation is started and run to its end first, so it does
  // not overlap the reset sent below.
  step(ReloadsDone);
  finishLoading();
  // `this->` is needed: the new variable's name is already in scope in its own initializer and
  // hides the fixture's method.
  const Part *part = this->part(TaskType::replacePrinthead);
  ASSERT_TRUE(part);
  const SdkReplyValue reply =
      run(MaintenanceService::instance().resetMaintenancePartAndRecord(
              *part, QStringLiteral("dana"), QStringLiteral("dana@example.org"), std::nullopt),
          5000);
  ASSERT_TRUE(reply.isTrue());

  QTest::mouseClick(page->viewLogButton(), Qt::LeftButton);
  pumpUntil([this] { return shownLogWindow() != nullptr; }, 1000);
  step(ViewLogPage::FadeMs + 50);
  ViewLogPage *logWindow = shownLogWindow();
  ASSERT_TRUE(logWindow);
  ASSERT_EQ(logWindow->cards().size(), 2);  // the printer's entry and the new one
  const QStringList lines = logWindow->cards().first()->lines();
  EXPECT_EQ(lines[0], QStringLiteral("Task: ") + task_type::description(TaskType::replacePrinthead));
  EXPECT_EQ(lines[1], QStringLiteral("Performed by: dana"));
  // value(3) gives an empty string when the line is missing, so the check fails without reading
  // past the end. Index 2 is the date, which depends on the time of the reset and is not compared.
  EXPECT_EQ(lines.value(3), QStringLiteral("Contact Information: dana@example.org"));
  EXPECT_EQ(logWindow->cards().first()->markerColour(), QColor::fromRgba(ViewLogCard::ReplacementBlue));
}

TEST_P(ViewLogSimTest, APrinterWithoutALogGetsTheEmptyOneExactlyOnce) {
  connectPagePrinter(QStringLiteral("QV-420"), maintenance_sim::LogFile::none);
  openLoadedPage();
  step(ReloadsDone);
  finishLoading();
  QTest::mouseClick(page->viewLogButton(), Qt::LeftButton);
  pumpUntil([this] { return shownLogWindow() != nullptr; }, 1000);
  // Counted after the first load, the scheduled reload and the opening of the window, so a second
  // upload at any of these points would make it 2.
  EXPECT_EQ(commandCount(QStringLiteral("fileUpload")), 1);
  const auto uploaded = sim->state().file(0, maintenance_sim::kLogName);
  ASSERT_TRUE(uploaded);
  EXPECT_TRUE(uploaded->content.isEmpty());
  ASSERT_TRUE(shownLogWindow());
  EXPECT_TRUE(shownLogWindow()->cards().isEmpty());
}

// Runs each test twice, with the parameter's value giving the suffix: false is "plain", true is
// "encrypted".
INSTANTIATE_TEST_SUITE_P(Channels, ViewLogSimTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
