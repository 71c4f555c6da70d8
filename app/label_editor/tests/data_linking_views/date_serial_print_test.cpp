// Date and serial links made through the data-link dialog's panels, printed on the
// simulated printer: a printer-clock date goes as the printer's own clock field, the
// same element in a screen font as a picture; a serial advances by its step.
#include "data_linking_views/data_linking_fixture.h"
#include "data_linking_views/field_typing.h"
#include "support/print_support.h"

#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/models/data_link/date_data_link_information.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/services/print_transport_service.h"
#include "label_editor/views/data_linking/data_enter_area.h"
#include "label_editor/views/data_linking/data_linker_overlay.h"
#include "label_editor/views/data_linking/data_linking_date_overlay.h"
#include "label_editor/views/data_linking/data_linking_serial_overlay.h"
#include "label_editor/views/data_linking/link_stepper.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "printer_sim/label_interpreter.h"
#include "printer_sim/printer_simulator.h"
#include "testing/printer_globals_reset.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Each test links the fixture's one element through the dialog, prints it, and then checks the raw
// job bytes or the labels the simulator interpreted. SetUp starts a simulator for each test, so
// jobs of one test don't count in the next.
class PanelPrintTest : public DataLinkingViewsTest {
 protected:
  // The base SetUp runs first since everything below works on the fixture's editor and element. A
  // simulator that fails to start is a fatal failure here, and the test body is then skipped.
  void SetUp() override {
    DataLinkingViewsTest::SetUp();
    DataLinkerOverlay::installPresenter();
    testing_support::resetPrinterGlobals();
    editor.setPrinterProfile(&profile);
    QString error;
    sim = startPrintPortPrinter(&error);
    ASSERT_TRUE(sim) << error.toStdString();
    setUpSimulatorLabel(editor, 1);
    const QPointF label = editor.settingsManager()->getLabelPosition();
    // The offsets are added to the label's own position on the canvas, so the element lies 2 mm
    // inside the label wherever that is.
    element->setXPos(label.x() + 2 * canvas_units::perMm);
    element->setYPos(label.y() + 2 * canvas_units::perMm);
    element->updateFontFamily(QStringLiteral("zantor-en"), false);
    element->updateFontSize(QStringLiteral("10"), false);
  }
  void TearDown() override {
    // sim is null when SetUp stopped at its assertion, because TearDown still runs after a fatal
    // failure there.
    if (sim)
      sim->stop();
    testing_support::resetPrinterGlobals();
    DataLinkingViewsTest::TearDown();
  }

  // The index picks the type panel: 3 gives the date panel and 2 the serial panel. The result is
  // null when the main overlay is not a data linker dialog, so callers assert it before use.
  DataLinkerOverlay *openAdd(int typeIndex) {
    linker().showDataLinker(element, false, typeIndex);
    settle();
    step(5);
    settle();
    step(600);
    settle();
    return qobject_cast<DataLinkerOverlay *>(overlays().entry());
  }
  void confirm(DataLinkerOverlay *dialog) {
    dialog->handleConfirm();
    step(700);
    settle();
  }
  // Returns the bytes of the job this call produced. The simulator keeps earlier jobs and labels,
  // so counts taken beforehand tell new from old: the date test's second call starts at one label
  // and waits for the second. The checks are EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  QByteArray printOnce(int amount) {
    setUpSimulatorLabel(editor, amount);
    const size_t before = sim->state().rawJobs().size();
    const size_t labelsBefore = sim->state().printedLabels().labels.size();
    PrintJobViewModel job(&editor, &transport);
    EXPECT_TRUE(runPrintJobOnSimulator(job, *sim, clock)) << job.lastError().toStdString();
    // Our side is done once the bytes are written; the printer may still be reading them.
    EXPECT_TRUE(waitForPrintedLabels(*sim, labelsBefore + size_t(amount)));
    const std::vector<QByteArray> jobs = sim->state().rawJobs();
    return jobs.size() > before ? jobs.back() : QByteArray();
  }

  FixedPrinterProfile profile{0};
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  PrintTransportService transport;
};

TEST_F(PanelPrintTest, PrinterClockDateSetInThePanelPrintsAsTheClockField) {
  setUpSimulatorLabel(editor, 1);
  DataLinkerOverlay *dialog = openAdd(3);
  ASSERT_NE(dialog, nullptr);
  auto *panel = qobject_cast<DateDataType *>(dialog->typePanel());
  ASSERT_NE(panel, nullptr);
  click(panel->formatRows()[1]);  // dateFormat2
  settle();
  ASSERT_TRUE(panel->clockRow()->rowEnabled());
  click(panel->clockRow());
  settle();
  ASSERT_TRUE(panel->printerClockMode());
  typeInto(panel->daysStepper()->field(), QStringLiteral("30"));
  confirm(dialog);
  ASSERT_EQ(element->dataLinkers().size(), 1u);
  auto *date = qobject_cast<DateDataLinkInformation *>(element->dataLinkers().front().get());
  ASSERT_NE(date, nullptr);
  EXPECT_TRUE(date->usePrinterClock());
  EXPECT_EQ(date->dateOffsetDays(), 30);

  const QByteArray clockJob = printOnce(1);
  EXPECT_TRUE(clockJob.contains("TDy4-mn-dd\r\n")) << clockJob.toStdString();
  const qsizetype textLine = clockJob.indexOf("\r\nT15,");
  ASSERT_GE(textLine, 0) << clockJob.toStdString();
  // Cuts out the one text command. With the match at 40 and the next line break at 70, the line
  // starts at 42, past the two break characters, and is 70 - 40 - 2 = 28 long.
  const QByteArray line = clockJob.mid(textLine + 2, clockJob.indexOf("\r\n", textLine + 2) - textLine - 2);
  EXPECT_TRUE(line.endsWith("TD+30")) << line.toStdString();

  // In a screen font the same element prints the computer's date as a picture.
  element->updateFontFamily(QStringLiteral("Inter"), false);
  element->setViewMounted(true);  // a picture is captured from the element's view
  element->updateData(false);
  const QByteArray pictureJob = printOnce(1);
  EXPECT_FALSE(pictureJob.contains("TDy4")) << pictureJob.toStdString();
  EXPECT_TRUE(findGraphic(pictureJob).has_value());
  const QDateTime now = core::clock().now();
  EXPECT_EQ(date->getLinkData(0).size(), QStringLiteral("yyyy-MM-dd").size());
  // The 30 days are added before the year is taken, as they can cross into the next one: 15
  // December 2024 gives 14 January 2025, so the text must start with 2025.
  EXPECT_TRUE(date->getLinkData(0).startsWith(QString::number(now.toUTC().addDays(30).date().year())));
}

TEST_F(PanelPrintTest, SerialSetInThePanelAdvancesByItsStep) {
  DataLinkerOverlay *dialog = openAdd(2);
  ASSERT_NE(dialog, nullptr);
  auto *panel = qobject_cast<SerialDataTypeOverlay *>(dialog->typePanel());
  ASSERT_NE(panel, nullptr);
  QPlainTextEdit *area = panel->dataArea()->editor();
  area->setFocus();
  // Selecting everything first makes the typed serial replace whatever the area already holds.
  area->selectAll();
  QTest::keyClicks(area, QStringLiteral("SN-0099"));
  typeInto(panel->stepStepper()->field(), QStringLiteral("2"));
  confirm(dialog);
  ASSERT_EQ(element->dataLinkers().size(), 1u);

  printOnce(3);
  ASSERT_TRUE(waitForPrintedLabels(*sim, 3));
  const printer_sim::InterpretedJob printed = sim->state().printedLabels();
  EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
  QStringList texts;
  for (const printer_sim::PrintedLabel &label : printed.labels)
    for (const auto &text : label.texts)
      texts.append(text.data);
  // The step is added to the trailing number while the prefix and the four-digit width stay: 0099
  // + 2 carries to 0101, then 0103.
  EXPECT_EQ(texts, QStringList({"SN-0099", "SN-0101", "SN-0103"}));
}

}  // namespace
