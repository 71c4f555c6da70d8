// The maintenance page against a simulated printer: its tables, commands, first load
// and the two checks that follow the link and the current printer.
#include "support/maintenance_page_fixture.h"

#include "printers/printers_controller.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/topbar_text.h"

#include <QDir>
#include "i18n/app_localization.h"
#include "shell/widgets/button_custom.h"

#include <QTest>

namespace {

using maintenance_page_test::MaintenancePageTest;
using maintenance_ui::MaintenanceInfo;
using maintenance_ui::MaintenancePage;
using nlohmann::ordered_json;

// A firmware text and whether it must count as lower than the minimum the page accepts.
struct VersionCase {
  const char *version;
  bool lower;
};

TEST(MaintenancePageVersion, FirmwareBelowTheMinimumIsLower) {
  const VersionCase cases[] = {
      {"1.7.3", true},  // the missing fourth piece counts 0
      {"1.7.3.4", true}, {"1.7.3.5", false}, {"1.7.10", false}, {"V1.8", false},  // V1 reads 1
      {"", false},       {"abc", true},      {"2", false},      {"1.6.99.99", true},
  };
  for (const VersionCase &c : cases) {
    EXPECT_EQ(MaintenancePage::_isVersionLower(QString::fromLatin1(c.version)), c.lower) << c.version;
  }
}

TEST(MaintenancePageFigures, FiguresKeepOneDecimalAtLeast) {
  // Whole numbers gain ".0", while further decimals are kept as they are: 12.35 is not rounded to
  // one place.
  const std::pair<double, const char *> cases[] = {{100, "100.0"}, {12.35, "12.35"}, {0, "0.0"},
                                                   {16.5, "16.5"}, {-3.5, "-3.5"},   {1250.5, "1250.5"}};
  for (const auto &[value, text] : cases) {
    EXPECT_EQ(maintenance_ui::formatFigure(value), QString::fromLatin1(text)) << value;
  }
}

// Two routine tasks in alarm, one without parts, and two preventative tasks without alarm.
ordered_json twoAlarmTable() {
  // With 1250.5 M printed in total, the first task has used 250.5 of 300 M; the 49.5 M left are
  // 16.5 percent, under its threshold of 20. The second is past its 1200 M. The preventative tasks
  // keep about 99 percent of their length, far above 5. Date intervals are in seconds: 7776000 is
  // 90 days and 157680000 is 1825 days.
  return ordered_json::parse(R"([
    {"taskEnum": 0, "section": 0, "partList": [{"partEnum": 0, "intervalLen": 300, "lastResetPrintDistance": 1000,
        "intervalDate": 7776000, "lastResetDate": 1767000000, "alarmThreshold": 20}]},
    {"taskEnum": 1, "section": 0, "partList": [{"partEnum": 1, "intervalLen": 1200, "lastResetPrintDistance": 0,
        "intervalDate": 7776000, "lastResetDate": 1767000000, "alarmThreshold": 10}]},
    {"taskEnum": 2, "section": 0, "partList": []},
    {"taskEnum": 5, "section": 1, "partList": [{"partEnum": 6, "intervalLen": 150000, "lastResetPrintDistance": 0,
        "intervalDate": 157680000, "lastResetDate": 1767000000, "alarmThreshold": 5}]},
    {"taskEnum": 6, "section": 1, "partList": [{"partEnum": 7, "intervalLen": 100000, "lastResetPrintDistance": 0,
        "intervalDate": 157680000, "lastResetDate": 1767000000, "alarmThreshold": 5}]}
  ])");
}

// Adds a printer with the table above to the page fixture, so that the expected cells, alert
// counts and row heights can be worked out by hand.
class MaintenancePageSimTest : public MaintenancePageTest {
 protected:
  // The persona is changed before it is connected, since the simulator starts from it; the globals
  // are then copied from the running simulator.
  void connectTwoAlarmPrinter(bool timeInterval) {
    printer_sim::Persona p = maintenance_sim::maintenancePersona(GetParam(), QStringLiteral("QV-420"),
                                                                 maintenance_sim::LogFile::entries);
    p.maintenance = twoAlarmTable();
    // The switch and its opening time are set together: a printer with time intervals off reports
    // 0 as the time.
    p.allProperty["intervalDateSwitch"] = timeInterval;
    p.allProperty["openIntervalDateSwitchTime"] = timeInterval ? 1767000000 : 0;
    connectPrinter(p);
    globals::label.model = QStringLiteral("QV-420");
    globals::label.name = QStringLiteral("printer-1");
    globals::allProperty = sim->state().allProperty();
    globals::allInfo = sim->state().allInfo();
    // Version 1.8.0 lies above the minimum, so the firmware check raises no tip in these tests.
    connectInfo->setCurrentPrinter({{"name", "printer-1"}, {"appQvVersion", "1.8.0"}});
    connectInfo->updateMsg(QStringLiteral("Host : ") + sim->address().toString());
  }
  static QString pngFolder() {
    const QString dir = QDir::tempPath() + QStringLiteral("/maintenance_ui_png");
    QDir().mkpath(dir);
    return dir;
  }
};

TEST_P(MaintenancePageSimTest, TheFirstLoadFillsBothTablesWithTheFirstPartsFigures) {
  connectTwoAlarmPrinter(false);
  openLoadedPage();
  ASSERT_TRUE(page->hasLoadedData());
  EXPECT_EQ(tipCode(), QString());

  auto *routine = page->routineTable();
  auto *preventative = page->preventativeTable();
  // The task without parts counts as a row, which is also why the table's height is 3 * 80 px.
  ASSERT_EQ(routine->rows().size(), 3);
  ASSERT_EQ(preventative->rows().size(), 2);
  // Only rows in alarm are counted, so the partless third row adds nothing to the two.
  EXPECT_EQ(routine->footerText(), QStringLiteral("2 Alerts"));
  EXPECT_EQ(preventative->footerText(), QStringLiteral("No Alerts"));
  // Heights: 80 px a routine task; 55 px a preventative one plus 120 px.
  EXPECT_EQ(routine->height(), 240);
  EXPECT_EQ(preventative->height(), 2 * 55 + 120);

  // An alarm row: "0.0" without a percent sign, a full orange gauge.
  const MaintenanceInfo *alarm = routine->rows()[0];
  // The cells of the first row follow from its part: 1250.5 - 1000 = 250.5 M printed since the
  // service and 300 - 250.5 = 49.5 M left. The life cell shows 0.0 although 16.5 percent remain,
  // because the row is in alarm.
  const QStringList cells = alarm->cellTexts();
  ASSERT_EQ(cells.size(), 7);
  EXPECT_EQ(cells[0], task_type::description(TaskType::cleanPrintheadAndPlaten));
  EXPECT_EQ(cells[1], QStringLiteral("0.0"));
  EXPECT_EQ(cells[2], QStringLiteral("250.5 M"));
  EXPECT_EQ(cells[3], QStringLiteral("49.5 M"));
  EXPECT_EQ(cells[4], QStringLiteral("1250.5 M"));
  EXPECT_EQ(cells[5], QString());  // the time interval is off
  EXPECT_EQ(cells[6], QStringLiteral("···"));
  EXPECT_DOUBLE_EQ(alarm->gaugeFill(), 1.0);
  EXPECT_EQ(alarm->gaugeColor(), QColor::fromRgba(MaintenanceInfo::AlarmOrange));

  // A row without alarm: the remaining life with its percent sign, the gauge in blue.
  const MaintenanceInfo *healthy = preventative->rows()[0];
  const Part &part = healthy->task().parts.first();
  // The expected text is built from the row's own part, so it follows the figure the controller
  // worked out. The gauge takes the same percentage as a fraction from 0 to 1.
  EXPECT_EQ(healthy->cellTexts()[1], maintenance_ui::formatFigure(part.remainingLifePercentage()) + "%");
  EXPECT_NEAR(healthy->gaugeFill(), part.remainingLifePercentage() / 100.0, 1e-9);
  EXPECT_EQ(healthy->gaugeColor(), QColor::fromRgba(MaintenanceInfo::GaugeBlue));

  // A task without parts shows nothing but keeps its place.
  EXPECT_TRUE(routine->rows()[2]->cellTexts().isEmpty());

  // With the time interval off the elapsed-time header is empty.
  EXPECT_EQ(routine->headerTitles()[6], QString());
  // Titles are numbered one ahead of the cell texts: title 2 stands over cell 1, title 6 over cell
  // 5 and title 7 over cell 6.
  EXPECT_EQ(routine->headerTitles()[2], QStringLiteral("Remaining Life Span"));
  EXPECT_EQ(routine->headerTitles()[7], QStringLiteral("Actions"));
  EXPECT_TRUE(page->routineHeadingShown());
  EXPECT_TRUE(page->preventativeHeadingShown());
  EXPECT_EQ(page->topbar()->shownSubtitle(),
            QStringLiteral("printer-1: (Host : ") + sim->address().toString() + QStringLiteral(")"));

  step(5000);  // the highlight has run its course
  ASSERT_TRUE(grabWindow().save(pngFolder() + QStringLiteral("/maintenance_page_interval_off.png")));
}

TEST_P(MaintenancePageSimTest, WithTheTimeIntervalOnTheDaysShow) {
  connectTwoAlarmPrinter(true);
  openLoadedPage();
  // Confirms that the switch came from the printer's own properties through the load; this test
  // never sets it on the controller.
  ASSERT_TRUE(controller->isTimeIntervalEnabled());
  const MaintenanceInfo *row = page->preventativeTable()->rows()[0];
  const Part &part = row->task().parts.first();
  // This cell was empty with time intervals off. Now it holds the days figure of the row's first
  // part.
  EXPECT_EQ(row->cellTexts()[5],
            maintenance_ui::formatFigure(part.remainingPrintDate()) + QStringLiteral(" Day"));
  EXPECT_EQ(page->routineTable()->headerTitles()[6], QStringLiteral("Elapsed Maintenance Time"));
  // Every title is shown whole ("Total Print Length", "Elapsed Maintenance Time" were cut).
  for (const maintenance_ui::MaintenanceTable *table : {page->routineTable(), page->preventativeTable()}) {
    for (int column = 0; column < table->headerTitles().size(); ++column) {
      EXPECT_TRUE(table->headerTitleFits(column)) << table->headerTitles()[column].toStdString();
    }
  }
  step(5000);
  ASSERT_TRUE(grabWindow().save(pngFolder() + QStringLiteral("/maintenance_page_interval_on.png")));
}

// Every header title whole in each language, at the page widths of both window sizes
// ("Acciones" was cut in the narrow last column).
TEST_P(MaintenancePageSimTest, EveryHeaderTitleIsWholeInEveryLanguage) {
  connectTwoAlarmPrinter(true);
  openLoadedPage();
  // The language tables for this test only: the later tests read the English texts.
  struct Languages {
    std::unique_ptr<Localization> earlier = core::ServiceLocator::instance().take<Localization>();
    i18n::AppLocalization &tables = static_cast<i18n::AppLocalization &>(
        core::ServiceLocator::instance().put<Localization>(std::make_unique<i18n::AppLocalization>()));
    ~Languages() {
      // The switch back to language 0 runs as a task on these tables, so it is given time to
      // finish before they are removed. Only then does the earlier object return, if there was
      // one.
      RunningTask<void> english(tables.setLanguage(0));
      testing_support::processEventsUntil([&] { return english.done(); }, 1000);
      core::ServiceLocator::instance().remove<Localization>();
      if (earlier) {
        core::ServiceLocator::instance().put<Localization>(std::move(earlier));
      }
    }
  } languages;
  i18n::AppLocalization &localization = languages.tables;
  for (int language = 0; language < 4; ++language) {
    // The task object has to live until the switch is done, which is checked before any title is
    // measured.
    RunningTask<void> switching(localization.setLanguage(language));
    step(100);
    ASSERT_TRUE(switching.done());
    for (int window : {1280, 1590}) {
      // The loop variable hides the fixture's member of the same name, hence this->.
      this->window->resize(window, 860);
      // The page is 240 px narrower than the window, so the titles are measured at 1040 and 1350
      // px.
      page->setGeometry(0, 0, window - 240, 860);
      step(100);
      for (const maintenance_ui::MaintenanceTable *table :
           {page->routineTable(), page->preventativeTable()}) {
        for (int column = 0; column < table->headerTitles().size(); ++column) {
          EXPECT_TRUE(table->headerTitleFits(column)) << table->headerTitles()[column].toStdString() << " at "
                                                      << window << " in language " << language;
        }
      }
      ASSERT_TRUE(grabWindow().save(
          pngFolder() + QStringLiteral("/maintenance_headers_%1_%2.png").arg(language).arg(window)));
    }
  }
}

// One obstacle to the first load, the tip it must raise and whether the tables are filled in spite
// of it.
struct FirstLoadTipCase {
  const char *name;
  const char *version;
  bool dropIntervalSettings;
  bool emptyTaskList;
  const char *tip;
  bool tablesFilled;
};

TEST_P(MaintenancePageSimTest, TheFirstLoadNamesWhatStopsIt) {
  const FirstLoadTipCase cases[] = {
      {"old firmware", "1.7.3", false, false, "0x012", true},
      {"interval settings missing", "1.8.0", true, false, "0x002", true},
      {"no tasks at all", "1.8.0", false, true, "0x002", false},
  };
  for (const FirstLoadTipCase &c : cases) {
    SCOPED_TRACE(c.name);
    // From the second case on a simulator exists, so the fixture is taken down and set up again by
    // hand; each case then starts with a new printer and no earlier tip.
    if (sim) {
      TearDown();
      SetUp();
    }
    printer_sim::Persona p = maintenance_sim::maintenancePersona(GetParam(), QStringLiteral("QV-420"),
                                                                 maintenance_sim::LogFile::entries);
    if (c.emptyTaskList) {
      p.maintenance = ordered_json::array();
    }
    connectPrinter(p);
    globals::label.name = QStringLiteral("printer-1");
    globals::allProperty = sim->state().allProperty();
    // Removed only from the program's copy of the properties; the simulator still has the setting.
    if (c.dropIntervalSettings) {
      globals::allProperty.erase("openIntervalDateSwitchTime");
    }
    connectInfo->setCurrentPrinter({{"appQvVersion", c.version}});
    openPage();
    pumpUntil([this] { return page->isInitialized() && page->checksRunning(); });
    EXPECT_EQ(tipCode(), QString::fromLatin1(c.tip));
    // A load that ended in a tip does not count as done, even in the first two cases, where the
    // tasks did arrive and fill the tables.
    EXPECT_FALSE(page->hasLoadedData());
    EXPECT_EQ(!controller->routineTasks().isEmpty(), c.tablesFilled);
    EXPECT_EQ(!page->routineTable()->rows().isEmpty(), c.tablesFilled);
  }
}

TEST_P(MaintenancePageSimTest, WithTheLinkDownTheCommandsAreGreyAndDoNothing) {
  // No printer was connected, so the page opens without a link. It still has to initialise and
  // start its checks, as they are what would notice a link later.
  openPage();
  step(0);
  ASSERT_TRUE(page->isInitialized());
  EXPECT_TRUE(page->checksRunning());
  for (ui_widgets::ExtendedFunctionBtn *button :
       {page->resetIntervalButton(), page->timeIntervalButton(), page->viewLogButton()}) {
    EXPECT_FALSE(button->isUsable());
    EXPECT_EQ(button->cursor().shape(), Qt::ForbiddenCursor);
    // The click is sent although the button is grey; below, no tip may have come up from it.
    QTest::mouseClick(button, Qt::LeftButton);
  }
  step(100);
  EXPECT_EQ(shell::ShowDialogTips::overlayControllers().shown(), false);
  EXPECT_FALSE(page->routineHeadingShown());
  EXPECT_FALSE(page->preventativeHeadingShown());
  EXPECT_EQ(page->topbar()->shownSubtitle(), QStringLiteral("ZANTOR: (Not Connected)"));
}

TEST_P(MaintenancePageSimTest, ADroppedLinkEmptiesTheTablesAndItsReturnFillsThemAgain) {
  connectPagePrinter();
  openLoadedPage();
  // Lets the reloads that follow opening run out, so that whatever happens next is caused by the
  // link alone.
  step(ReloadsDone);
  finishLoading();
  ASSERT_FALSE(page->routineTable()->rows().isEmpty());

  globals::isConnected = false;
  // One check interval is enough for the loss to be noticed, and both the controller's tasks and
  // the page's rows have to go.
  step(MaintenancePage::CheckIntervalMs);
  EXPECT_TRUE(controller->routineTasks().isEmpty());
  EXPECT_TRUE(page->routineTable()->rows().isEmpty());
  EXPECT_TRUE(page->preventativeTable()->rows().isEmpty());
  EXPECT_FALSE(page->viewLogButton()->isUsable());

  globals::isConnected = true;
  step(MaintenancePage::CheckIntervalMs);  // the check that sees it
  EXPECT_TRUE(page->viewLogButton()->isUsable());
  // The empty tables are reloaded within the 3.5 s.
  ASSERT_TRUE(stepUntilLoading(3500));
  finishLoading();
  EXPECT_FALSE(page->routineTable()->rows().isEmpty());
  EXPECT_TRUE(page->hasLoadedData());
}

TEST_P(MaintenancePageSimTest, ALinkThatComesBackReloadsThreeAndAHalfSecondsAfterTheCheckThatSeesIt) {
  connectPagePrinter();
  // The tables were filled before the page opened; the page opens while the link is down.
  ASSERT_TRUE(run(controller->updateMaintenanceData(), 5000));
  globals::isConnected = false;
  openPage();
  step(0);
  ASSERT_TRUE(page->checksRunning());
  globals::isConnected = true;
  step(MaintenancePage::CheckIntervalMs);
  // Two waits follow each other after the check. The reload becomes pending at 3000 ms, not at
  // 2999, and starts 500 ms later, which makes 3.5 seconds in all.
  EXPECT_FALSE(page->reloadPending());
  step(2999);
  EXPECT_FALSE(page->reloadPending());
  step(1);
  EXPECT_TRUE(page->reloadPending());
  step(499);
  EXPECT_FALSE(page->isLoading());
  step(1);
  EXPECT_TRUE(page->isLoading());
  finishLoading();
  EXPECT_TRUE(page->hasLoadedData());
}

TEST_P(MaintenancePageSimTest, AnotherPrinterReloadsHalfASecondAfterTheCheckSeesIt) {
  connectPagePrinter();
  openLoadedPage();
  step(ReloadsDone);
  finishLoading();
  // The number of requests so far; the reload has to add to it, which proves that the printer was
  // asked again.
  const int inquiries = int(bodies().size());

  // Only the name changes while the link stays up, so the 3000 ms wait for a returning link does
  // not apply and only the 500 ms delay remains.
  globals::label.name = QStringLiteral("printer-2");
  step(MaintenancePage::CheckIntervalMs);
  EXPECT_TRUE(page->reloadPending());
  step(499);
  EXPECT_FALSE(page->isLoading());
  step(1);
  EXPECT_TRUE(page->isLoading());
  finishLoading();
  EXPECT_GT(int(bodies().size()), inquiries);
}

TEST_P(MaintenancePageSimTest, ACheckThatFallsDuringAReloadIsSkippedNotStopped) {
  connectPagePrinter();
  openLoadedPage();
  step(ReloadsDone);
  finishLoading();

  globals::label.name = QStringLiteral("printer-2");
  // Stops as soon as loading begins, within one check and the delay, so the ticks that follow fall
  // in the middle of the reload.
  ASSERT_TRUE(stepUntilLoading(MaintenancePage::CheckIntervalMs + MaintenancePage::ReloadDebounceMs));
  // Both checks tick while the reload runs.
  clock.advance(MaintenancePage::CheckIntervalMs);
  EXPECT_TRUE(page->checksRunning());
  finishLoading();

  // The checks still notice a disconnect.
  globals::isConnected = false;
  step(MaintenancePage::CheckIntervalMs);
  EXPECT_TRUE(controller->routineTasks().isEmpty());
}

TEST_P(MaintenancePageSimTest, APrinterWithoutANameStillGetsItsChecks) {
  connectPagePrinter();
  // Cleared after the printer is connected and before the page opens, so the first load runs
  // without a name.
  globals::label.name.clear();
  openLoadedPage();
  EXPECT_TRUE(page->checksRunning());
  EXPECT_TRUE(page->hasLoadedData());
  // A name that appears where there was none counts as a change of printer and brings a reload.
  globals::label.name = QStringLiteral("printer-1");
  step(MaintenancePage::CheckIntervalMs);
  EXPECT_TRUE(page->reloadPending());
}

TEST_P(MaintenancePageSimTest, ConnectedButEmptyReloadsOnceUntilTheLinkOrPrinterChanges) {
  printer_sim::Persona p = maintenance_sim::maintenancePersona(GetParam(), QStringLiteral("QV-420"),
                                                               maintenance_sim::LogFile::entries);
  // The printer is connected but has no tasks, so its tables stay empty after every load.
  p.maintenance = ordered_json::array();
  connectPrinter(p);
  globals::label.name = QStringLiteral("printer-1");
  globals::allProperty = sim->state().allProperty();
  openLoadedPage();
  // The first load and the one reload for empty tables are run to their end here, so that the
  // count taken below is final.
  step(ReloadsDone);
  finishLoading();
  step(MaintenancePage::CheckIntervalMs);
  finishLoading();
  // Counts only the requests that ask for data, by adding 1 for each match; other commands do not
  // disturb the comparison.
  const auto inquiries = [this] {
    int n = 0;
    for (const ordered_json &body : bodies()) {
      n += body["fun"] == "inq";
    }
    return n;
  };
  const int before = inquiries();
  // Three more checks find the same empty tables. Without the limit of one reload, each of them
  // would ask the printer again.
  for (int i = 0; i < 3; ++i) {
    step(MaintenancePage::CheckIntervalMs);
    finishLoading();
  }
  EXPECT_EQ(inquiries(), before);
  EXPECT_GE(before, 2);  // the first load and one reload for the empty tables
}

TEST_P(MaintenancePageSimTest, ResetIntervalAsksFirstAndResetsOnlyOnConfirm) {
  connectPagePrinter();
  openLoadedPage();
  step(ReloadsDone);
  finishLoading();
  // The count before the dialog: cancelling has to leave it unchanged, and confirming has to raise
  // it.
  const size_t sent = bodies().size();

  QTest::mouseClick(page->resetIntervalButton(), Qt::LeftButton);
  step(500);
  auto *dialog =
      qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->showMessage(), i18n::tr(QStringLiteral("resetIntervalConfirmContent")));
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  step(500);
  EXPECT_EQ(bodies().size(), sent);

  QTest::mouseClick(page->resetIntervalButton(), Qt::LeftButton);
  step(500);
  // Looked up again because the second click opens a new dialog; the pointer from the first round
  // must not be used any more.
  dialog = qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_TRUE(dialog);
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  pumpUntil([this] { return !ui->results.isEmpty(); }, 5000);
  EXPECT_GT(bodies().size(), sent);
  EXPECT_TRUE(ui->results.last().success);
}

TEST_P(MaintenancePageSimTest, ThePressedPrinterRowGlowsOnceAndFades) {
  auto &locator = core::ServiceLocator::instance();
  // This controller is registered under a key, so it has to be removed and put with the same one.
  locator.remove<PrintersController>(QStringLiteral("pc"), true);
  auto &printers =
      locator.put<PrintersController>(std::make_unique<PrintersController>(), QStringLiteral("pc"));
  connectTwoAlarmPrinter(false);
  openPage();
  // Index 1 means the second routine row; the first must stay without a glow.
  printers.setPressIndex(1);
  // Halfway through the run the colour still has some opacity, which is what the checks below look
  // for. A further full run then takes it past the end, where alpha is 0.
  step(MaintenancePage::HighlightMs / 2);
  finishLoading();
  const QList<MaintenanceInfo *> rows = page->routineTable()->rows();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_FALSE(rows[0]->showsHighlight());
  EXPECT_TRUE(rows[1]->showsHighlight());
  EXPECT_GT(page->highlightColour().alpha(), 0);
  ASSERT_TRUE(grabWindow().save(pngFolder() + QStringLiteral("/maintenance_page_highlight.png")));
  step(MaintenancePage::HighlightMs);
  EXPECT_EQ(page->highlightColour().alpha(), 0);
  // The page goes before the controller whose pressed row it follows, so it never outlives it.
  page.reset();
  locator.remove<PrintersController>(QStringLiteral("pc"), true);
}

// Runs the suite for both kinds of connection and names them: false becomes "plain" and true
// "encrypted" in the test names.
INSTANTIATE_TEST_SUITE_P(Channels, MaintenancePageSimTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
