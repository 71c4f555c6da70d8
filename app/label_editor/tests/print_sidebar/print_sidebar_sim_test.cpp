// The print sidebar end to end: the printer's print settings read back into the
// preview, the printer switch between two simulated printers, and print jobs started
// from the sidebar (failures, cancel, labels outside the label, print to file, typed
// operator input), each printer on a loopback address of its own.
#include "sidebar_sim_fixture.h"

#include "core/sdk_log.h"
#include "support/print_support.h"
#include "support/scripted_command_file_ui.h"

#include "label_editor/editor/data_linker.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/models/data_link/input_data_link_information.h"
#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/printing/print_progress_row.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/ui_edit_box.h"
#include "link/globals_compat.h"
#include "printer_sim/fault_settings.h"

#include <QBackingStore>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using nlohmann::ordered_json;

class SidebarOnPrinter : public SidebarSimFixture {
 protected:
  printer_sim::PrinterSimulator &onePrinter(const ordered_json &settings) {
    printer_sim::PrinterSimulator &sim = startPrinter(persona(settings, "PrinterA", "SNA0001"));
    pc->connectedPrinterList = {entryFor(sim, QStringLiteral("Alpha"))};
    connectTo(sim, 0);
    return sim;
  }
  // One printer whose raw port reads slowly, so that a job of `amount` labels is seen
  // label by label.
  printer_sim::PrinterSimulator &slowPrinterFor(int amount) {
    printer_sim::PrinterSimulator &sim = onePrinter({});
    sim.faults().update([](printer_sim::Faults &f) { f.rawSlowReaderBytes = 8; });
    editor.settingsManager()->updatePrintAmount(amount);
    return sim;
  }
  // Prints from the button and waits until the preview has closed.
  void printAndWaitForClose() {
    QTest::mouseClick(sidebar().printButton(), Qt::LeftButton);
    EXPECT_TRUE(pumpUntil([&] { return !previewShown(); })) << "the preview stayed open";
  }
  std::vector<QByteArray> rawJobs(printer_sim::PrinterSimulator &sim) {
    pumpUntil([] { return false; }, 20);
    sim.sync();
    return sim.state().rawJobs();
  }
  // A box 10 x 8 mm at (x, y) mm on the label.
  void addBox(double x, double y) {
    constexpr double k = canvas_units::perMm;
    auto element = ElementFactory::create(LabelWidgetType::unfilledBox, &editor, QStringLiteral("box"));
    WidgetSpecificController *box = editor.addLabelItem(element, element->returnCopyValues());
    const QPointF label = editor.settingsManager()->getLabelPosition();
    box->setXPos(label.x() + x * k);
    box->setYPos(label.y() + y * k);
    box->setWidthValue(10 * k);
    box->setHeightValue(8 * k);
  }
};

TEST_F(SidebarOnPrinter, ThePrintersSettingsAreReadBackShownAndPrinted) {
  struct Case {
    const char *name;
    ordered_json settings;
    const char *speed, *darkness, *mode, *media;
    int previewMedia;
    QByteArray job;
  };
  const Case cases[] = {
      {"labels with gaps",
       {{"printSpeed", "2.3"}, {"printDarkness", 12}, {"printMode", 0}, {"mediaType", 1}},
       "3",
       "12",
       "Direct thermal",
       "Continuous",
       1,
       "N\r\nI8,U,001\r\nq864\r\nQ600,0\r\nS3\r\nH12.0\r\nZB\r\nR0,0\r\nW1,1\r\n"},
      {"continuous paper kept as the printer has it",
       {{"printSpeed", "2.3"}, {"printDarkness", 12}, {"printMode", 1}, {"mediaType", 2}},
       "3",
       "12",
       "Thermal transfer",
       "Continuous",
       2,
       "N\r\nI8,U,001\r\nq864\r\nS3\r\nH12.0\r\nZB\r\nR0,0\r\nW1,1\r\n"},
      {"a darkness that is no number",
       {{"printSpeed", 5}, {"printDarkness", "nan"}, {"printMode", "1"}, {"mediaType", 0}},
       "5",
       "10",
       "Thermal transfer",
       "Non-continuous",
       0,
       "N\r\nI8,U,001\r\nq864\r\nQ600,16\r\nS5\r\nH10.0\r\nZB\r\nR0,0\r\nW1,1\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    printer_sim::PrinterSimulator &sim = onePrinter(c.settings);
    PrintSidebar &bar = open();
    PrintAndPreviewController &preview = *editor.printAndPreview();
    EXPECT_EQ(commandCount(sim, QStringLiteral("getAllProperty")), 1);
    EXPECT_EQ(preview.printSpeedController->text(), c.speed);
    EXPECT_EQ(preview.printDensityController->text(), c.darkness);
    EXPECT_EQ(bar.speedDropDown()->shownText(), QString::fromLatin1(c.speed) + " ips");
    EXPECT_EQ(bar.darknessDropDown()->shownText(), c.darkness);
    EXPECT_EQ(bar.modeDropDown()->shownText(), c.mode);
    EXPECT_EQ(bar.mediaDropDown()->shownText(), c.media);
    EXPECT_EQ(preview.mediaType, c.previewMedia);
    printAndWaitForClose();
    const std::vector<QByteArray> jobs = rawJobs(sim);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], c.job);
    // The next case starts with a printer of its own and the label's defaults.
    pumpTask(sdk_func::closeSdkPack(), 200);
    globals::isConnected = false;
    sim.stop();
    editor.settingsManager()->printDensity = 10;
    editor.settingsManager()->printSpeed = 4;
    preview.setMediaType(0);
    preview.setPrintMode(0);
  }
}

TEST_F(SidebarOnPrinter, NothingIsReadBackWithoutAPrinterOrFromAnOlderOne) {
  struct Case {
    const char *name;
    bool printers, old, compatibility;
  };
  const Case cases[] = {
      {"no connected printer", false, false, false},
      {"an older printer", true, true, false},
      {"compatibility mode", true, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    printer_sim::PrinterSimulator &a = startPrinter(persona({{"printDarkness", 3}}, "PrinterA", "SNA0001"));
    printer_sim::PrinterSimulator &b = startPrinter(persona({{"printDarkness", 4}}, "PrinterB", "SNB0001"));
    globals::compatibilityMode = c.compatibility;
    if (c.printers) {
      pc->connectedPrinterList = {entryFor(a, QStringLiteral("Alpha"), c.old),
                                  entryFor(b, QStringLiteral("Bravo"), c.old)};
      connectTo(a, 0);
    } else {
      pc->connectedPrinterList.clear();
      globals::currentIp = ipOf(a);
      ASSERT_TRUE(pumpTask(sdk_func::connectPrinterSdkPack()));
      globals::isConnected = true;
    }
    PrintSidebar &bar = open();
    if (!c.printers) {
      EXPECT_TRUE(bar.printerDropDown()->items().isEmpty());
      EXPECT_EQ(bar.printerDropDown()->shownText(), "Select Printer");
    } else {
      bar.printerDropDown()->state().onChange(1);
      EXPECT_TRUE(pumpUntil([&] { return pc->getMainPrinterIndex() == 1; }));
      settle(300);
      EXPECT_EQ(bar.printerDropDown()->shownText(), "Bravo (" + ipOf(b) + ")");
    }
    EXPECT_EQ(commandCount(a, QStringLiteral("getAllProperty")), 0);
    EXPECT_EQ(commandCount(b, QStringLiteral("getAllProperty")), 0);
    EXPECT_EQ(editor.printAndPreview()->printDensity(), 10);
    // An older printer gets no maintenance refresh either.
    EXPECT_EQ(maintenance.size(), c.printers && !c.old ? 2u : 0u);
    closePreview();
    if (globals::isConnected && !globals::isOldPrinter)
      pumpTask(sdk_func::closeSdkPack());
    globals::isConnected = false;
    globals::isOldPrinter = false;
    globals::compatibilityMode = false;
    maintenance.clear();
    a.stop();
    b.stop();
  }
}

// Without a read-back the job's header carries the media type and print mode the
// sidebar shows: its own defaults, or what the user chose there.
TEST_F(SidebarOnPrinter, WithoutAReadBackTheJobCarriesTheMediaTheSidebarShows) {
  struct Case {
    const char *name;
    bool printers, old, compatibility;
    bool chooseContinuous;
  };
  const Case cases[] = {
      {"no printer list, shown defaults", false, false, false, false},
      {"no printer list, continuous chosen", false, false, false, true},
      {"an older printer, shown defaults", true, true, false, false},
      {"an older printer, continuous chosen", true, true, false, true},
      {"compatibility mode, shown defaults", true, false, true, false},
      {"compatibility mode, continuous chosen", true, false, true, true},
  };
  // Labels with gaps send the gap; continuous paper a gap of 0. The older command set
  // adds the print mode (direct thermal as shown).
  const QRegularExpression gaps(QStringLiteral("\\r\\nQ\\d+,[1-9]\\d*\\r\\n"));
  const QRegularExpression continuous(QStringLiteral("\\r\\nQ\\d+,0\\r\\n"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The printer would answer continuous paper, were it asked.
    printer_sim::PrinterSimulator &sim =
        startPrinter(persona({{"mediaType", 1}, {"printMode", 1}}, "PrinterA", "SNA0001"));
    globals::compatibilityMode = c.compatibility;
    if (c.printers) {
      pc->connectedPrinterList = {entryFor(sim, QStringLiteral("Alpha"), c.old)};
      connectTo(sim, 0);
      globals::isOldPrinter = c.old;
    } else {
      pc->connectedPrinterList.clear();
      globals::currentIp = ipOf(sim);
      globals::connectType = 1;
      ASSERT_TRUE(pumpTask(sdk_func::connectPrinterSdkPack()));
      globals::isConnected = true;
    }
    PrintSidebar &bar = open();
    EXPECT_EQ(commandCount(sim, QStringLiteral("getAllProperty")), 0);
    if (c.chooseContinuous) {
      bar.mediaDropDown()->state().onChange(1);
      settle(50);
    }
    EXPECT_EQ(bar.mediaDropDown()->shownText(), c.chooseContinuous ? "Continuous" : "Non-continuous");
    EXPECT_EQ(bar.modeDropDown()->shownText(), "Direct thermal");
    printAndWaitForClose();
    const std::vector<QByteArray> jobs = rawJobs(sim);
    ASSERT_EQ(jobs.size(), 1u);
    const QString job = QString::fromLatin1(jobs[0]);
    EXPECT_TRUE((c.chooseContinuous ? continuous : gaps).match(job).hasMatch()) << job.toStdString();
    EXPECT_EQ(job.contains(QStringLiteral("\r\nOD\r\n")), c.old || c.compatibility) << job.toStdString();
    if (globals::isConnected && !globals::isOldPrinter)
      pumpTask(sdk_func::closeSdkPack(), 200);
    globals::isConnected = false;
    globals::isOldPrinter = false;
    globals::compatibilityMode = false;
    maintenance.clear();
    sim.stop();
    editor.printAndPreview()->setMediaType(0);
  }
}

class SidebarSwitch : public SidebarOnPrinter {
 protected:
  void SetUp() override {
    a = &startPrinter(persona({{"printSpeed", 2}, {"printDarkness", 8}, {"printMode", 1}, {"mediaType", 0}},
                              "PrinterA", "SNA0001"));
    b = &startPrinter(
        persona({{"printSpeed", "5"}, {"printDarkness", "15"}, {"printMode", 0}, {"mediaType", 1}},
                "PrinterB", "SNB0001"));
    // The printer A appears twice with the same text; B is the third connected entry.
    pc->connectedPrinterList = {entryFor(*a, QStringLiteral("Alpha")), entryFor(*a, QStringLiteral("Alpha")),
                                entryFor(*b, QStringLiteral("Bravo"))};
    connectTo(*a, 0);
  }
  printer_sim::PrinterSimulator *a = nullptr;
  printer_sim::PrinterSimulator *b = nullptr;
};

TEST_F(SidebarSwitch, ChoosingTheSecondPrinterSwitchesToItAndReadsItsSettings) {
  PrintSidebar &bar = open();
  EXPECT_EQ(bar.printerDropDown()->items(),
            QStringList({"Alpha (" + ipOf(*a) + ")", "Bravo (" + ipOf(*b) + ")"}));
  EXPECT_EQ(bar.printerDropDown()->shownText(), "Alpha (" + ipOf(*a) + ")");
  EXPECT_EQ(editor.printAndPreview()->printSpeedController->text(), "2");
  EXPECT_EQ(bar.modeDropDown()->shownText(), "Thermal transfer");

  bar.printerDropDown()->state().onChange(1);
  ASSERT_TRUE(pumpUntil([&] {
    return commandCount(*b, QStringLiteral("getAllProperty")) == 1 &&
           editor.printAndPreview()->printSpeedController->text() == QStringLiteral("5");
  }));
  settle(50);
  // The printer shown second is the third connected entry.
  EXPECT_EQ(pc->getMainPrinterIndex(), 2);
  EXPECT_EQ(globals::currentIp, ipOf(*b));
  EXPECT_EQ(editor.printAndPreview()->printSpeedController->text(), "5");
  EXPECT_EQ(editor.printAndPreview()->printDensityController->text(), "15");
  EXPECT_EQ(bar.modeDropDown()->shownText(), "Direct thermal");
  EXPECT_EQ(bar.mediaDropDown()->shownText(), "Continuous");
  EXPECT_EQ(bar.printerDropDown()->shownText(), "Bravo (" + ipOf(*b) + ")");
  // One refresh by the sidebar once B is the primary printer (the switch makes its own
  // before it marks B primary).
  EXPECT_EQ(std::count(maintenance.begin(), maintenance.end(), 2), 1);
  EXPECT_EQ(tipDialog(), nullptr);
}

TEST_F(SidebarSwitch, AStoppedPrinterShowsTheConnectionTipAndTheListShowsThePrimaryAgain) {
  PrintSidebar &bar = open();
  b->stop();
  bar.printerDropDown()->state().onChange(1);
  EXPECT_EQ(bar.printerDropDown()->shownText(), "Bravo (" + ipOf(*b) + ")");
  ASSERT_TRUE(pumpUntil([&] { return tipDialog() != nullptr; }, 8000));
  EXPECT_EQ(tipText(),
            "Printer connection error \nPlease check the printer connection or restart the printer");
  EXPECT_EQ(tipCode(), "0x001");
  EXPECT_EQ(bar.printerDropDown()->shownText(), "Alpha (" + ipOf(*a) + ")");
  EXPECT_EQ(pc->getMainPrinterIndex(), 0);
  EXPECT_EQ(editor.printAndPreview()->printSpeedController->text(), "2");
  EXPECT_EQ(std::count(maintenance.begin(), maintenance.end(), 2), 0);
}

TEST_F(SidebarSwitch, FailuresDuringAndAfterTheSwitchAreLogged) {
  struct Case {
    const char *name;
    int failingPrimary;  // the switch's own refresh runs while A (0) is primary
    const char *logged;
    bool switched;
  };
  const Case cases[] = {
      {"the switch throws", 0, "[ERROR] printer switch failed: maintenance down", false},
      {"the refresh after it throws", 2,
       "[WARNING] post-switch refresh failed (switch itself succeeded): maintenance down", true},
  };
  QTemporaryDir logs;
  sdk_func::setLogDirectory(logs.path());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    maintenanceFailsWhilePrimaryIs = c.failingPrimary;
    PrintSidebar &bar = open();
    const int readsBefore = commandCount(*b, QStringLiteral("getAllProperty"));
    bar.printerDropDown()->state().onChange(1);
    ASSERT_TRUE(
        pumpUntil([&] { return std::count(maintenance.begin(), maintenance.end(), c.failingPrimary) > 0; }));
    settle(600);
    QFile log(sdk_func::getLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QString::fromLatin1(c.logged)));
    EXPECT_EQ(pc->getMainPrinterIndex() == 2, c.switched);
    // A failed switch shows the connection tip; a failed refresh leaves the switch alone.
    EXPECT_EQ(tipDialog() != nullptr, !c.switched);
    // Nothing is read back after either failure.
    EXPECT_EQ(commandCount(*b, QStringLiteral("getAllProperty")), readsBefore);
    help_widget::ShowDialogTips::overlayControllers().hideOverlay();
    closePreview();
    maintenance.clear();
  }
  maintenanceFailsWhilePrimaryIs.reset();
  sdk_func::setLogDirectory({});
}

TEST_F(SidebarOnPrinter, AJobOfThreeLabelsAndAnEmptyAmountField) {
  printer_sim::PrinterSimulator &sim = onePrinter({});
  editor.settingsManager()->updatePrintAmount(3);
  PrintSidebar &bar = open();
  EXPECT_EQ(bar.amountField()->text(), "3");
  bar.amountField()->clear();
  printAndWaitForClose();
  EXPECT_EQ(rawJobs(sim).size(), 3u);
  EXPECT_TRUE(waitForPrintedLabels(sim, 3));
  EXPECT_EQ(editor.settingsManager()->printAmount, 3);
  EXPECT_EQ(tipDialog(), nullptr);
}

namespace {
// Keeps the region of every paint event of the objects it filters, while on.
class PaintRecorder : public QObject {
 public:
  bool on = true;
  std::map<const QObject *, std::vector<QRegion>> regions;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (on && event->type() == QEvent::Paint)
      regions[watched].push_back(static_cast<QPaintEvent *>(event)->region());
    return false;
  }
};
}  // namespace

TEST_F(SidebarOnPrinter, TheProgressRowCountsEachLabelAndRepaintsOnlyItsText) {
  printer_sim::PrinterSimulator &sim = slowPrinterFor(3);
  PrintSidebar &bar = open();
  PrintProgressRow *row = bar.progressRow();
  QStringList shown;
  PaintRecorder paints;
  QObject::connect(bar.printJob(), &PrintJobViewModel::changed, &bar, [&] {
    if (!bar.printJob()->isRunning() || (!shown.isEmpty() && shown.last() == row->text()))
      return;
    shown << row->text();
    // Once the row is on screen with its first count, only new counts repaint it.
    if (row->text() == QStringLiteral("2 / 3"))
      row->installEventFilter(&paints);
  });
  printAndWaitForClose();
  row->removeEventFilter(&paints);
  for (const char *text : {"1 / 3", "2 / 3", "3 / 3"})
    EXPECT_TRUE(shown.contains(QString::fromLatin1(text)))
        << text << " in " << shown.join(", ").toStdString();
  // A new count repaints the text's box alone, and a longer done part the bar's box
  // beside it in the same paint: never the whole row, nor its Cancel.
  const std::vector<QRegion> &rowPaints = paints.regions[row];
  EXPECT_FALSE(rowPaints.empty());
  const QRect barBox = row->barRect();
  const QRect cancelBox = row->cancelButton()->geometry();
  bool barRepainted = false;
  for (const QRegion &region : rowPaints) {
    for (const QRect &painted : region) {
      if (barBox.contains(painted)) {
        barRepainted = true;
        continue;
      }
      EXPECT_LE(painted.width(), 120);
      EXPECT_LE(painted.height(), 18);
      EXPECT_FALSE(painted.intersects(cancelBox));
    }
  }
  EXPECT_TRUE(barRepainted);
  EXPECT_EQ(rawJobs(sim).size(), 3u);
}

TEST_F(SidebarOnPrinter, WhatTheProgressRowShowsAfterEachCountIsAFreshPaintOfIt) {
  // Up to 12: a count that gets longer moves the text after it.
  printer_sim::PrinterSimulator &sim = slowPrinterFor(12);
  PrintSidebar &bar = open();
  PrintProgressRow *row = bar.progressRow();
  QBackingStore *store = window.backingStore();
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->paintDevice()->devType(), int(QInternal::Image));
  QStringList compared;
  QObject::connect(bar.printJob(), &PrintJobViewModel::changed, &bar, [&] {
    if (!bar.printJob()->isRunning() || !bar.isShowingProgress() ||
        (!compared.isEmpty() && compared.last() == row->text()))
      return;
    // The repaint the new count asked for, as the event loop would run it.
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    const QImage &shown = *static_cast<QImage *>(store->paintDevice());
    const QRect place(row->mapTo(&window, QPoint(0, 0)), row->size());
    EXPECT_EQ(shown.copy(place).convertToFormat(QImage::Format_RGB32),
              row->grab().toImage().convertToFormat(QImage::Format_RGB32))
        << row->text().toStdString();
    compared << row->text();
  });
  printAndWaitForClose();
  for (const char *text : {"1 / 12", "9 / 12", "10 / 12", "12 / 12"})
    EXPECT_TRUE(compared.contains(QString::fromLatin1(text)))
        << text << " in " << compared.join(", ").toStdString();
  EXPECT_EQ(rawJobs(sim).size(), 12u);
}

TEST_F(SidebarOnPrinter, WhileAJobRunsANewCountRepaintsTheProgressRowAlone) {
  printer_sim::PrinterSimulator &sim = slowPrinterFor(12);
  PrintSidebar &bar = open();
  PrintProgressRow *row = bar.progressRow();
  PaintRecorder paints;
  paints.on = false;
  qApp->installEventFilter(&paints);
  // From the second count to the last but one: the row is on screen and the sidebar
  // has settled into its printing state.
  QObject::connect(bar.printJob(), &PrintJobViewModel::changed, &bar, [&] {
    const int current = bar.printJob()->current();
    paints.on = bar.printJob()->isRunning() && current >= 2 && current < 12;
  });
  printAndWaitForClose();
  qApp->removeEventFilter(&paints);
  // Each new count, and the bar's growth with it, is one paint of the row; no other
  // widget of the window paints for it.
  EXPECT_GE(paints.regions[row].size(), 5u);
  for (const auto &[widget, regions] : paints.regions) {
    if (widget != row)
      ADD_FAILURE() << widget->metaObject()->className() << " " << widget->objectName().toStdString()
                    << " painted " << regions.size() << " times";
  }
  EXPECT_EQ(rawJobs(sim).size(), 12u);
}

TEST_F(SidebarOnPrinter, HoldingEnterPrintsOnce) {
  printer_sim::PrinterSimulator &sim = onePrinter({});
  PrintSidebar &bar = open();
  ASSERT_TRUE(bar.hasFocus());
  QTest::keyPress(&bar, Qt::Key_Return);
  for (int i = 0; i < 5; ++i) {
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&bar, &repeat);
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&bar, &repeatUp);
  }
  // A second key-down without its key-up (a platform that does not flag repeats).
  QTest::keyPress(&bar, Qt::Key_Return);
  EXPECT_TRUE(bar.enterLatched());
  QTest::keyRelease(&bar, Qt::Key_Return);
  EXPECT_FALSE(bar.enterLatched());
  EXPECT_TRUE(pumpUntil([&] { return !previewShown(); }));
  EXPECT_EQ(rawJobs(sim).size(), 1u);
}

TEST_F(SidebarOnPrinter, AClosedPrintPortShowsTheSendFailureAfterTheRetries) {
  printer_sim::PrinterSimulator &sim = onePrinter({});
  editor.settingsManager()->updatePrintAmount(3);
  open();
  ASSERT_TRUE(sim.setRawPortOpen(false));
  QTest::mouseClick(sidebar().printButton(), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return tipDialog() != nullptr; }, 20000));
  EXPECT_EQ(tipText(), "Sending failed, please check the connection (0 / 3)");
  EXPECT_EQ(tipCode(), "0");
  // The preview stays on the first label not sent, for the next print from there (well
  // past the time it would take to close).
  EXPECT_FALSE(pumpUntil([&] { return !previewShown(); }, 400));
  EXPECT_TRUE(previewShown());
  EXPECT_TRUE(rawJobs(sim).empty());
}

TEST_F(SidebarOnPrinter, CancelGreysTheButtonAtOnceAndThePreviewClosesAfterTheJob) {
  printer_sim::PrinterSimulator &sim = slowPrinterFor(3);
  PrintSidebar &bar = open();
  bool greyAtOnce = false;
  QObject::connect(bar.printJob(), &PrintJobViewModel::progress, &bar, [&](int label, int) {
    if (label != 1)
      return;
    ASSERT_TRUE(bar.isShowingProgress());
    // While the job runs the title cannot close the preview and the printer stays.
    EXPECT_FALSE(bar.title()->closeEnabled());
    EXPECT_TRUE(bar.printerDropDown()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QTest::mouseClick(bar.progressCancelButton(), Qt::LeftButton);
    greyAtOnce = !bar.progressCancelButton()->isEnabled();
  });
  QTest::mouseClick(bar.printButton(), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return !previewShown(); }, 20000));
  EXPECT_TRUE(greyAtOnce);
  EXPECT_LT(rawJobs(sim).size(), 3u);
  EXPECT_FALSE(editor.printAndPreview()->processing);
}

TEST_F(SidebarOnPrinter, AnElementOutsideTheLabelIsConfirmedFirst) {
  struct Case {
    const char *name;
    bool confirm;
    size_t jobs;
  };
  for (const Case &c : {Case{"cancelled", false, 0}, Case{"confirmed", true, 1}}) {
    SCOPED_TRACE(c.name);
    printer_sim::PrinterSimulator &sim = onePrinter({});
    if (editor.labelItemsDisplay().isEmpty())
      addBox(100, 70);
    open();
    QTest::mouseClick(sidebar().printButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return tipDialog() != nullptr; }));
    auto *question = qobject_cast<shell::DialogTipsWithCancel *>(tipDialog());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(
        question->showMessage(),
        "Some components in the current print content extend beyond the label boundary. Content outside "
        "the label may be clipped or not printed. Continue printing?");
    QTest::mouseClick(c.confirm ? (QWidget *)question->confirmButton() : (QWidget *)question->cancelButton(),
                      Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !previewShown(); }));
    EXPECT_EQ(rawJobs(sim).size(), c.jobs);
    settle(600);
    pumpTask(sdk_func::closeSdkPack(), 200);
    globals::isConnected = false;
    sim.stop();
  }
}

TEST_F(SidebarOnPrinter, PrintToFileWritesTheLabelsAndSendsNothing) {
  printer_sim::PrinterSimulator &sim = onePrinter({});
  editor.settingsManager()->updatePrintAmount(3);
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("out")));
  auto ui = std::make_shared<ScriptedCommandFileUi>();
  ui->location = dir.filePath(QStringLiteral("out/labels"));
  editor.commandFileUi = ui;
  PrintSidebar &bar = open();
  QTest::mouseClick(bar.printToFileRow(), Qt::LeftButton);
  EXPECT_TRUE(editor.printAndPreview()->printToFile);
  printAndWaitForClose();
  QFile file(dir.filePath(QStringLiteral("out/labels.txt")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_EQ(bytes.count("W1,1\r\n"), 3);
  EXPECT_TRUE(bytes.startsWith("N\r\n"));
  EXPECT_TRUE(rawJobs(sim).empty());
  EXPECT_EQ(ui->results, std::vector<bool>{true});

  // A place that cannot be written (the folder is a file): the export fails and leaves
  // nothing behind.
  QFile blocker(dir.filePath(QStringLiteral("blocked")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
  ui->location = dir.filePath(QStringLiteral("blocked/labels"));
  open();
  printAndWaitForClose();
  EXPECT_EQ(ui->results, (std::vector<bool>{true, false}));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
  EXPECT_EQ(QFileInfo(blocker).size(), 0);
  EXPECT_TRUE(rawJobs(sim).empty());
  editor.commandFileUi = nullptr;
}

class SidebarInputOnPrinter : public SidebarOnPrinter {
 protected:
  // A text in the printer's font (size 10, half as wide) at (10, 5) mm with one
  // operator-input link, printed as a text command at 203 dpi.
  InputDataLinkInformation *addInputText() {
    constexpr double k = canvas_units::perMm;
    editor.settingsManager()->paperLeftMargin = 0;
    auto text = std::make_shared<TextWidgetController>(&editor, QStringLiteral("lot"));
    editor.addLabelItem(text, text->returnCopyValues());
    const QPointF label = editor.settingsManager()->getLabelPosition();
    text->setXPos(label.x() + 10 * k);
    text->setYPos(label.y() + 5 * k);
    text->updateFontFamily(QStringLiteral("zantor-en"), false);
    text->updateFontSize(QStringLiteral("10"), false);
    text->setAspectRatio(0.5);
    // A text the printer font cannot carry is drawn from its view.
    text->setViewMounted(true);
    text->removeLinkFromList(text->dataLinkers().front().get());
    auto input = std::make_shared<InputDataLinkInformation>();
    input->setDataLinker(editor.dataLinker());
    editor.dataLinker()->addLinker(text.get(), input);
    text->updateData(false);
    editor.settingsManager()->barcodePrintMode = BarcodePrintMode::command;
    editor.settingsManager()->paperLeftMargin = 0;
    return input.get();
  }
};

TEST_F(SidebarInputOnPrinter, TypedInputPrintsAsATextOrAsAGraphicWhenItHoldsAQuote) {
  struct Case {
    const char *typed;
    bool textLine;
  };
  printer_sim::PrinterSimulator &sim = onePrinter({});
  addInputText();
  editor.settingsManager()->updatePrintAmount(2);
  PrintSidebar &bar = open();
  size_t before = 0;
  for (const Case &c : {Case{"LOT7", true}, Case{"LO\"T7", false}}) {
    SCOPED_TRACE(c.typed);
    // The dialog opens once; it stays for the next run.
    if (!inputDialog())
      QTest::mouseClick(bar.printButton(), Qt::LeftButton);
    settle(20);
    InputVariableDialog *dialog = inputDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->orderedKeys().size(), 1);
    QLineEdit *field = dialog->field(dialog->orderedKeys().first());
    ASSERT_TRUE(field->hasFocus());
    field->selectAll();
    QTest::keyClicks(field, QString::fromUtf8(c.typed));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return !bar.printJob()->isRunning() && rawJobs(sim).size() == before + 2; }));
    const std::vector<QByteArray> jobs = rawJobs(sim);
    for (size_t i = before; i < jobs.size(); ++i) {
      if (c.textLine) {
        EXPECT_TRUE(jobs[i].contains("T79,39,0,8,14,27,N,\"LOT7\"\r\n")) << jobs[i].toStdString();
      } else {
        EXPECT_FALSE(jobs[i].contains("\r\nT")) << jobs[i].toStdString();
        EXPECT_TRUE(jobs[i].contains("GK\"") && jobs[i].contains("GM\"") && jobs[i].contains("GG"));
      }
    }
    before = jobs.size();
    // The dialog stays for the next values; the preview stays behind it.
    EXPECT_EQ(inputDialog(), dialog);
    EXPECT_TRUE(previewShown());
    EXPECT_TRUE(field->hasFocus()) << (QApplication::focusWidget()
                                           ? QApplication::focusWidget()->metaObject()->className()
                                           : "no focus");
  }
}

TEST_F(SidebarInputOnPrinter, EnterOnTheSidebarPrintsNothingWhileTheInputDialogIsOpen) {
  printer_sim::PrinterSimulator &sim = onePrinter({});
  addInputText();
  PrintSidebar &bar = open();
  QTest::keyClick(&bar, Qt::Key_Return);
  settle(20);
  ASSERT_NE(inputDialog(), nullptr);
  // The sidebar has the keys again (the dialog's dim layer covers it for the mouse).
  bar.setFocus();
  ASSERT_TRUE(bar.hasFocus());
  QTest::keyClick(&bar, Qt::Key_Return);
  QTest::keyClick(&bar, Qt::Key_Escape);
  settle(600);
  EXPECT_FALSE(bar.printJob()->isRunning());
  EXPECT_TRUE(rawJobs(sim).empty());
  // Escape closes neither the dialog nor the preview.
  EXPECT_NE(inputDialog(), nullptr);
  EXPECT_TRUE(previewShown());
}

}  // namespace
