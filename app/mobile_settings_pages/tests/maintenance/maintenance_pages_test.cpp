// The phone's maintenance centre, its details and its log drawn offscreen at the
// phone's size over the maintenance persona's data.
#include "maintenance_pages_fixture.h"

#include "link/current_mobile_printer.h"
#include "mobile_settings_pages/maintenance_details_page.h"
#include "mobile_settings_pages/maintenance_item.h"
#include "mobile_settings_pages/maintenance_log_page.h"
#include "mobile_settings_pages/maintenance_page.h"

#include "assistant/connectivity_controller.h"
#include "assistant/omi_entry_gate.h"
#include "cloud/auth_controller.h"
#include "i18n/app_localization.h"
#include "maintenance/maintenance_phone_texts.h"
#include "maintenance/ui/maintenance_forms.h"
#include "mobile/mobile_controller.h"
#include "mobile_pages/mobile_entry_guard.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "testing/scoped_time_zone.h"

namespace {

using maintenance_pages_test::MaintenancePagesTest;
using mobile_maintenance::MaintenanceDetailsPage;
using nlohmann::ordered_json;
using printer_sim::MaintenanceVariant;

QString pagesTr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// The routine and preventative lists of the persona, in its order.
constexpr int kPrintheadCleaning = 0;  // second part alone in alarm
constexpr int kSensorCleaning = 1;     // first part in alarm
constexpr int kGuideCleaning = 2;      // three parts
constexpr int kCabinCleaning = 3;      // no parts
constexpr int kStructureCheck = 0;     // preventative
constexpr int kPrintheadReplacement = 1;
constexpr int kBeltReplacement = 2;

using MaintenanceCentreTest = MaintenancePagesTest;

TEST_P(MaintenanceCentreTest, TheSectionsShowEachTaskByItsFirstPartWithTheDividerRules) {
  testing_support::ScopedTimeZone utc("UTC");
  connectMaintenance();
  loadData();
  auto *page = show(new MobileMaintenancePage(root.get()));
  EXPECT_TRUE(page->spinnerShown());
  EXPECT_FALSE(page->menuButton()->isEnabled());
  save("maintenance_loading", false);
  // The load after the first frame: the controller's data is fresh, so nothing is asked.
  controller->markDataLoadedFor(page->state().targetKey());
  pumpUntil([&] { return !page->state().isLoading(); }, 2000);
  ASSERT_FALSE(page->state().loadFailed());
  EXPECT_TRUE(page->menuButton()->isEnabled());
  EXPECT_TRUE(page->routineStartsWithDivider());

  const QList<MaintenanceItem *> routine = page->items(true);
  const QList<MaintenanceItem *> preventative = page->items(false);
  ASSERT_EQ(routine.size(), 4);
  ASSERT_EQ(preventative.size(), 3);
  // The second part alone in alarm: a green check, but the summary names that part.
  EXPECT_FALSE(routine[kPrintheadCleaning]->alarmIconShown());
  EXPECT_EQ(routine[kPrintheadCleaning]->summaryText(), QStringLiteral("Please check ") +
                                                            part_type::description(PartType::mediaSensor) +
                                                            QStringLiteral("\nLast Maintenance: 2024-3-5"));
  EXPECT_TRUE(routine[kSensorCleaning]->alarmIconShown());
  EXPECT_EQ(routine[kCabinCleaning]->summaryText(),
            QStringLiteral("No issue detected\nNo maintenance record"));
  EXPECT_FALSE(routine[kCabinCleaning]->alarmIconShown());
  EXPECT_TRUE(preventative[kPrintheadReplacement]->alarmIconShown());
  EXPECT_FALSE(preventative[kStructureCheck]->alarmIconShown());
  // The belt's only record has no date.
  EXPECT_TRUE(
      preventative[kBeltReplacement]->summaryText().endsWith(QStringLiteral("No maintenance record")));
  EXPECT_EQ(page->sectionSummary(true), QStringLiteral("1 Alert"));
  EXPECT_EQ(page->sectionSummary(false), QStringLiteral("1 Alert"));
  EXPECT_TRUE(page->sectionMarkerBlue(true));

  // Dividers: the first row has one above; only the last preventative row none below.
  for (int i = 0; i < routine.size(); ++i) {
    EXPECT_EQ(routine[i]->hasTopDivider(), i == 0) << i;
    EXPECT_TRUE(routine[i]->hasBottomDivider()) << i;
  }
  EXPECT_TRUE(preventative[0]->hasTopDivider());
  EXPECT_TRUE(preventative[1]->hasBottomDivider());
  EXPECT_FALSE(preventative[2]->hasBottomDivider());
  save("maintenance_centre");

  // The log needs a connected printer.
  globals::isConnected = false;
  page->viewLogButton()->click();
  EXPECT_TRUE(notices->shown.contains(QStringLiteral("error:") + pagesTr("NoPrinterConnected")));
  globals::isConnected = true;
}

TEST_P(MaintenanceCentreTest, OneTaskSectionsKeepBothDividersAndEmptyOnesSayNoItem) {
  connectMaintenance();
  sim->state().changeMaintenanceTasks([](ordered_json &tasks) {
    ordered_json kept = ordered_json::array();
    for (const ordered_json &task : tasks) {
      if (task["taskEnum"] == 1 || task["taskEnum"] == 5) {
        kept.push_back(task);
      }
    }
    tasks = kept;
  });
  loadData();
  controller->markDataLoadedFor(QString());
  auto *page = show(new MobileMaintenancePage(root.get()));
  controller->markDataLoadedFor(page->state().targetKey());
  pumpUntil([&] { return !page->state().isLoading(); }, 2000);
  for (bool routine : {true, false}) {
    ASSERT_EQ(page->items(routine).size(), 1);
    EXPECT_TRUE(page->items(routine)[0]->hasTopDivider());
    EXPECT_TRUE(page->items(routine)[0]->hasBottomDivider());
  }
}

TEST_P(MaintenanceCentreTest, ARefusedQueryShowsTheFailureWithRetry) {
  connectMaintenance();
  sim->faults().update(
      [](printer_sim::Faults &f) { f.commandFaults["maintenance"] = printer_sim::CommandFault{1}; });
  sim->sync();
  auto *page = show(new MobileMaintenancePage(root.get()));
  pumpUntil([&] { return !page->state().isLoading(); }, 20000);
  ASSERT_TRUE(page->failureShown());
  EXPECT_FALSE(page->menuButton()->isEnabled());
  EXPECT_TRUE(notices->shown.contains(QStringLiteral("error:") + pagesTr("RetrieveFailTips")));
  save("maintenance_failed");
  // Retry loads again; the printer answers this time.
  page->retryButton()->click();
  pumpUntil([&] { return !page->state().isLoading() && !page->state().loadFailed(); }, 20000);
  EXPECT_EQ(page->items(true).size(), 4);
}

using MaintenanceDetailsTest = MaintenancePagesTest;

TEST_P(MaintenanceDetailsTest, TheChevronsFollowThePositionAndAShorterListShowsItsLast) {
  connectMaintenance();
  loadData();
  struct Case {
    bool routine;
    int index;
    bool left, right;
    const char *bar;
  };
  const Case cases[] = {{false, 2, true, false, "Task 3/3"},
                        {false, 0, false, true, "Task 1/3"},
                        {true, 1, true, true, "Task 2/4"}};
  for (const Case &c : cases) {
    MaintenanceDetailsPage page(c.routine, c.index);
    EXPECT_EQ(page.leftChevron() != nullptr, c.left) << c.bar;
    EXPECT_EQ(page.rightChevron() != nullptr, c.right) << c.bar;
    EXPECT_TRUE(page.taskBarText().endsWith(QString::fromLatin1(c.bar))) << page.taskBarText().toStdString();
  }
  // A task without parts has no card at all.
  EXPECT_TRUE(MaintenanceDetailsPage(true, kCabinCleaning).emptyShown());
  auto *page = show(new MaintenanceDetailsPage(false, 2, root.get()));
  // A reload that leaves one preventative task: the page shows it, without chevrons.
  sim->state().changeMaintenanceTasks([](ordered_json &tasks) {
    ordered_json kept = ordered_json::array();
    for (const ordered_json &task : tasks) {
      if (task["section"] == 0 || task["taskEnum"] == 4) {
        kept.push_back(task);
      }
    }
    tasks = kept;
  });
  ASSERT_TRUE(run(controller->updateMaintenanceData(), 5000));
  EXPECT_EQ(page->currentIndex(), 0);
  EXPECT_EQ(page->leftChevron(), nullptr);
  EXPECT_EQ(page->rightChevron(), nullptr);
  EXPECT_EQ(page->titleText(), pagesTr("mechanicalStructures"));
  // Moving the pager follows the chevrons.
  auto *routine = show(new MaintenanceDetailsPage(true, 0, root.get()));
  routine->rightChevron()->click();
  stepClockSettled(250);
  EXPECT_EQ(routine->currentIndex(), 0) << "the slide takes 300 ms";
  stepClockSettled(100);
  EXPECT_EQ(routine->currentIndex(), 1);
  EXPECT_TRUE(routine->taskBarText().endsWith(QStringLiteral("Task 2/4")));
  routine->leftChevron()->click();
  stepClockSettled(350);
  EXPECT_EQ(routine->currentIndex(), 0);
  // A drag past a quarter of the width moves on; a short one springs back.
  auto drag = [&](int dx) {
    QWidget *pager = routine->pager();
    const QPoint start(pager->width() / 2, 10);
    QTest::mousePress(pager, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx, 0)),
                     pager->mapToGlobal(QPointF(start + QPoint(dx, 0))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(pager, &move);
    QTest::mouseRelease(pager, Qt::LeftButton, {}, start + QPoint(dx, 0));
    stepClockSettled(350);
  };
  drag(-50);
  EXPECT_EQ(routine->currentIndex(), 0);
  drag(-200);
  EXPECT_EQ(routine->currentIndex(), 1);
}

TEST_P(MaintenanceDetailsTest, PicturesTitlesAndTutorialsByTaskCode) {
  connectMaintenance();
  loadData();
  // The structure check: the series' picture, its own title, the size of the part's path.
  MaintenanceDetailsPage check(false, kStructureCheck);
  EXPECT_EQ(check.shownPicturePath(), QStringLiteral("assets/mobile/maintenance/QV/qv-structure.png"));
  EXPECT_EQ(check.titleText(), pagesTr("mechanicalStructures"));
  EXPECT_EQ(check.shownPictureSize(),
            maintenance_phone::imageSize(controller->preventativeTasks()[0].parts[0].imgPath));
  EXPECT_EQ(check.tutorialButton()->text(), pagesTr("cleanTutorial") + QStringLiteral("  ›"));
  MaintenanceDetailsPage replace(false, kPrintheadReplacement);
  EXPECT_EQ(replace.tutorialButton()->text(), pagesTr("replaceTutorial") + QStringLiteral("  ›"));
  EXPECT_EQ(replace.shownPicturePath(), QStringLiteral("assets/mobile/maintenance/QV/qv-printhead.png"));
  EXPECT_EQ(replace.shownPictureSize(), QSize(250, 225));
  EXPECT_FALSE(replace.pictureLabel()->pixmap().isNull());
  // A series the table does not know: the fallback picture at its own size.
  globals::setCurrentMobilePrinterValue("PrinterType", "Nova Series");
  MaintenanceDetailsPage unknown(false, kStructureCheck);
  EXPECT_EQ(unknown.shownPicturePath(), QString::fromLatin1(maintenance_phone::kFallbackPicture));
  EXPECT_EQ(unknown.shownPictureSize(), QSize(350, 240));
  EXPECT_FALSE(unknown.pictureLabel()->pixmap().isNull());
  // Without a connected printer the tutorial only says so.
  globals::isConnected = false;
  replace.tutorialButton()->click();
  EXPECT_TRUE(notices->shown.contains(QStringLiteral("error:") + pagesTr("NoPrinterConnected")));
  globals::isConnected = true;
}

TEST_P(MaintenanceDetailsTest, TheCardOfATaskInAlarmAndOfAHealthyOneWithDays) {
  connectMaintenance();
  loadData();
  auto *alarm = show(new MaintenanceDetailsPage(false, kPrintheadReplacement, root.get()));
  EXPECT_DOUBLE_EQ(alarm->lifeBarShare(), 1.0);
  EXPECT_TRUE(alarm->lifeBarOrange());
  EXPECT_EQ(alarm->cardText("cardNext"), pagesTr("now"));
  EXPECT_EQ(alarm->statusText(), pagesTr("actionNeeded"));
  save("maintenance_details_alarm");
  root->layout()->removeWidget(alarm);
  delete alarm;

  auto *healthy = show(new MaintenanceDetailsPage(true, kGuideCleaning, root.get()));
  EXPECT_FALSE(healthy->lifeBarOrange());
  EXPECT_EQ(healthy->cardText("cardInterval"),
            pagesTr("MaintenanceInterval") + QStringLiteral(" : 5000.0 M or 90.0 Day"));
  EXPECT_TRUE(healthy->cardText("cardNext").startsWith(QStringLiteral("5000.0M/")))
      << healthy->cardText("cardNext").toStdString();
  save("maintenance_details_healthy");
  root->layout()->removeWidget(healthy);
  delete healthy;

  auto *check = show(new MaintenanceDetailsPage(false, kStructureCheck, root.get()));
  save("maintenance_details_structure");
  Q_UNUSED(check);
}

TEST_P(MaintenanceDetailsTest, RoutineRecordNeedsNoAccountPreventiveAsksForTheSignIn) {
  connectMaintenance();
  loadData();
  ASSERT_EQ(AuthController::registered(), nullptr);
  auto *preventive = show(new MaintenanceDetailsPage(false, kPrintheadReplacement, root.get()));
  const size_t sentBefore = sim->state().maintenanceCommands().size();
  preventive->recordButton()->click();
  pumpUntil([&] { return !notices->shown.isEmpty(); }, 100);
  EXPECT_TRUE(notices->shown.contains(QStringLiteral("warning:") +
                                      pagesTr("preventiveMaintenanceLoginRequired") + QLatin1Char('|') +
                                      pagesTr("goToLoginPage")));
  EXPECT_EQ(preventive->findChild<maintenance_ui::MaintenanceRecordDialog *>(), nullptr);
  EXPECT_EQ(sim->state().maintenanceCommands().size(), sentBefore);
  // Confirming leads to the account tab for the sign-in.
  auto &shell = core::ServiceLocator::instance().put<MobileController>(std::make_unique<MobileController>());
  ASSERT_TRUE(notices->confirmed);
  notices->confirmed();
  EXPECT_EQ(shell.currentTab(), MobileTab::account);
  core::ServiceLocator::instance().remove<MobileController>(QString(), true);
  root->layout()->removeWidget(preventive);
  delete preventive;

  auto *routine = show(new MaintenanceDetailsPage(true, kPrintheadCleaning, root.get()));
  routine->recordButton()->click();
  auto *dialog = routine->findChild<maintenance_ui::MaintenanceRecordDialog *>();
  ASSERT_NE(dialog, nullptr);
  QTest::keyClicks(dialog->operatorNameField(), QStringLiteral("ann"));
  EXPECT_TRUE(testing_support::saveScreenImage(dialog->grab().toImage(),
                                               QStringLiteral("maintenance_record_dialog")));
  dialog->confirm();
  // The record runs on by itself after the dialog: it is awaited to its end (the log
  // read again and its result told, here to the log as no result screen is set up), so
  // nothing of it outlives this test's printer and controller.
  const QString recorded = pagesTr("resetSuccessfully");
  pumpUntil([&] { return logText().contains(recorded); }, 5000);
  const std::vector<ordered_json> sent = sim->state().maintenanceCommands();
  ASSERT_GE(sent.size(), sentBefore + 2);
  EXPECT_EQ(sent[sentBefore]["fun"], "reset");
  EXPECT_EQ(sent[sentBefore]["operatorName"], "ann");

  routine->intervalButton()->click();
  auto *interval = routine->findChild<maintenance_ui::MaintenanceIntervalDialog *>();
  ASSERT_NE(interval, nullptr);
  EXPECT_TRUE(testing_support::saveScreenImage(interval->grab().toImage(),
                                               QStringLiteral("maintenance_interval_dialog")));
  interval->cancel();
  // Without a connected printer neither control opens anything.
  globals::isConnected = false;
  notices->shown.clear();
  routine->intervalButton()->click();
  EXPECT_EQ(notices->shown, QStringList{QStringLiteral("error:") + pagesTr("NoPrinterConnected")});
  globals::isConnected = true;
}

// The tutorial asks the assistant: only once the entry verdict lets it open.
TEST_P(MaintenanceDetailsTest, TheTutorialOpensTheAssistantOnlyWithTheInternet) {
  connectMaintenance();
  loadData();
  auto &locator = core::ServiceLocator::instance();
  QStringList opened;
  QStringList errors;
  // The hooks point at this test's lists: they are put back on every way out, also
  // when an assertion ends the test early, so no later call reaches a list gone.
  const OmiEntryGate::Message savedError = OmiEntryGate::showError();
  struct Restore {
    OmiEntryGate::Message error;
    ~Restore() {
      OmiEntryGate::showError() = error;
      auto &locator = core::ServiceLocator::instance();
      locator.remove<ConnectivityController>(QString(), true);
      locator.remove<MobileController>(QString(), true);
    }
  } restore{savedError};
  locator.put<MobileController>(std::make_unique<MobileController>())
      .setRouteOpener([&](const QString &route) {
        opened << route;
        return true;
      });
  OmiEntryGate::showError() = [&](const QString &message) { errors << message; };
  auto *page = show(new MaintenanceDetailsPage(false, kPrintheadReplacement, root.get()));
  const auto tutorialDone = [] {
    return !MobileEntryGuard::isRunning(QStringLiteral("maintenance.tutorial"));
  };
  page->tutorialButton()->click();
  pumpUntil([&] { return !errors.isEmpty() && tutorialDone(); }, 30000);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(errors, QStringList{OmiEntryGate::messageFor(OmiEntryVerdict::noInternet)});

  auto &connectivity = locator.put<ConnectivityController>(std::make_unique<ConnectivityController>());
  connectivity.hasInternet = true;
  page->tutorialButton()->click();
  pumpUntil([&] { return !opened.isEmpty() && tutorialDone(); }, 30000);
  EXPECT_EQ(opened, QStringList{QStringLiteral("/omi")});
}

// A new interval from the card's dialog goes to all three parts before the re-read,
// and the card shows it.
TEST_P(MaintenanceDetailsTest, TheIntervalDialogSetsEveryPartOfTheTask) {
  connectMaintenance();
  loadData();
  auto *page = show(new MaintenanceDetailsPage(true, kGuideCleaning, root.get()));
  const size_t before = sim->state().maintenanceCommands().size();
  page->intervalButton()->click();
  auto *dialog = page->findChild<maintenance_ui::MaintenanceIntervalDialog *>();
  ASSERT_NE(dialog, nullptr);
  dialog->lengthField()->selectAll();
  QTest::keyClicks(dialog->lengthField(), QStringLiteral("750"));
  dialog->confirm();
  pumpUntil([&] { return page->cardText("cardInterval").contains(QStringLiteral("750.0 M")); }, 5000);
  const std::vector<ordered_json> sent = sim->state().maintenanceCommands();
  ASSERT_EQ(sent.size(), before + 4);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sent[before + i]["fun"], "set") << i;
    EXPECT_EQ(sent[before + i]["partList"][0]["intervalLen"], 750) << i;
  }
  EXPECT_EQ(sent[before + 3]["fun"], "inq");
  for (const Part &part : controller->routineTasks()[kGuideCleaning].parts) {
    EXPECT_DOUBLE_EQ(part.intervalLen, 750);
  }
}

using MaintenanceLogTest = MaintenancePagesTest;

TEST_P(MaintenanceLogTest, TheRecordsNewestFirstWithoutDuplicatesAndTheirDetails) {
  testing_support::ScopedTimeZone shanghai("Asia/Shanghai");
  connectMaintenance();
  loadData();
  auto *page = show(new MaintenanceLogPage(root.get()));
  stepClockSettled(600);  // the reload after the first frame has landed
  EXPECT_EQ(page->headerName(), QStringLiteral("Log for Line 2 QV420"));
  // Two records of one task and operator 1 s apart count as one.
  EXPECT_EQ(page->headerCount(), QStringLiteral("5 logs Recorded"));
  const QList<MaintenanceLogRow *> rows = page->rows();
  ASSERT_EQ(rows.size(), 5);
  struct Row {
    const char *task;
    bool blue, opens;
  };
  const Row expected[] = {
      {"Task: Clean printhead and platen", true, true},
      {"Task: Replace printhead", false, false},
      {"Task: Clean printhead and platen", true, true},  // no code: code 0
      {"Unknown Task", false, false},
      {"Task: Replace belt", false, true},  // no date: the epoch, last
  };
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(rows[i]->lines().value(0), QString::fromLatin1(expected[i].task)) << i;
    EXPECT_EQ(rows[i]->markerBlue(), expected[i].blue) << i;
    EXPECT_EQ(rows[i]->opensDetails(), expected[i].opens) << i;
    EXPECT_EQ(rows[i]->hasConnectingLine(), i < 4) << i;
  }
  EXPECT_EQ(rows[0]->lines().value(2), QStringLiteral("Completed: 2024-03-05 22:07:09"));
  EXPECT_EQ(rows[4]->lines().value(2), QStringLiteral("Completed: 1970-01-01 08:00:00"));
  save("maintenance_log");

  // A row without an annotation ignores taps; one with it opens its details.
  QTest::mouseClick(rows[1], Qt::LeftButton);
  EXPECT_EQ(page->details(), nullptr);
  QTest::mouseClick(rows[0], Qt::LeftButton);
  ASSERT_NE(page->details(), nullptr);
  EXPECT_EQ(
      page->details()->lines(),
      (QStringList{QStringLiteral("Performed by:\nann"), QStringLiteral("Completed:\n2024-03-05 22:07:09"),
                   QStringLiteral("Contact Information:\nann@example.org"),
                   QStringLiteral("Annotation:\nPlaten wiped with alcohol")}));
  save("maintenance_log_details");
  // A tap outside the card closes it.
  QTest::mouseClick(page->details(), Qt::LeftButton, {}, QPoint(5, 5));
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(page->details(), nullptr);
  // Without a contact the line is left out.
  QTest::mouseClick(rows[4], Qt::LeftButton);
  ASSERT_NE(page->details(), nullptr);
  EXPECT_EQ(page->details()->lines().size(), 3);
}

TEST_P(MaintenanceLogTest, AnEmptyLogAndAPrinterWithoutName) {
  connectMaintenance(MaintenanceVariant::emptyLog);
  loadData();
  nlohmann::ordered_json unnamed = globals::currentMobilePrinter;
  unnamed.erase("name");
  globals::setCurrentMobilePrinter(unnamed);
  auto *page = show(new MaintenanceLogPage(root.get()));
  EXPECT_TRUE(page->emptyShown());
  EXPECT_EQ(page->headerCount(), QStringLiteral("0 logs Recorded"));
  EXPECT_EQ(page->headerName(), QStringLiteral("Log for "));
  // The page reloads the log after its first frame.
  const int downloads = int(sim->state().commands().count(QStringLiteral("fileDownload")));
  pumpUntil([&] { return sim->state().commands().count(QStringLiteral("fileDownload")) > downloads; }, 2000);
  EXPECT_GT(sim->state().commands().count(QStringLiteral("fileDownload")), downloads);
}

INSTANTIATE_TEST_SUITE_P(Encrypted, MaintenanceCentreTest, ::testing::Values(true));
INSTANTIATE_TEST_SUITE_P(Encrypted, MaintenanceDetailsTest, ::testing::Values(true));
INSTANTIATE_TEST_SUITE_P(Encrypted, MaintenanceLogTest, ::testing::Values(true));

}  // namespace
