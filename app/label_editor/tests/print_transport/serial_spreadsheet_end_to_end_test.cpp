// A job of three records on the simulated printer: a serial number and a spreadsheet
// column print record by record, and afterwards the serial start value and the
// document's current record have moved on.
#include "support/editor_fixture.h"
#include "support/print_support.h"
#include "support/workbook_files.h"

#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/services/print_transport_service.h"
#include "printer_sim/label_interpreter.h"
#include "printer_sim/printer_simulator.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Runs whole print jobs against a simulated printer and compares the texts the simulator reads
// back with the linked data. The fixture puts two texts on the label, one fed by a serial link and
// one by a column of a workbook written to a temporary directory. A test runs the job, waits for
// the labels, and then checks both the print and what the job left behind in the links. The
// printer globals are shared between tests, so they are reset before and after.
constexpr double kRecordJobK = canvas_units::perMm;

class RecordPrintJob : public EditorFixture {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    editor.setPrinterProfile(&profile);
    setUpSimulatorLabel(editor, 3);
    QString error;
    sim = startPrintPortPrinter(&error);
    // A failed start ends SetUp here, but TearDown still runs, which is why it checks sim for
    // null.
    ASSERT_TRUE(sim) << error.toStdString();

    serial = std::make_shared<SerialDataLinkInformation>();
    serial->changeSerialData(QStringLiteral("SN-0099"));
    addLinkedText(serial, 2);

    workbook = dir.filePath(QStringLiteral("parts.xlsx"));
    // "part" is the heading, so the sheet has 4 records: bolt is index 0 and rivet is index 3.
    ASSERT_TRUE(workbook_files::writeTextSheet(workbook, "Parts",
                                               {{"part"}, {"bolt"}, {"nut"}, {"washer"}, {"rivet"}}));
    column = std::make_shared<ExcelLinkInformation>();
    addLinkedText(column, 10);
    column->changeFilePath(workbook);
    column->setCellSelection(CellSelection{1, 0, QStringLiteral("Column_0"), QStringLiteral("Parts")});
    // The read uses the path and selection set above, and it must have finished before loadError()
    // can tell anything.
    finish(column->readExcelFile());
    ASSERT_FALSE(column->loadError()) << column->loadError()->toStdString();
  }
  void TearDown() override {
    if (sim)
      sim->stop();
    testing_support::resetPrinterGlobals();
  }

  // The member hides the free function of the same name, so the call needs the leading ::. The
  // height goes into the name, giving record2 and record10.
  void addLinkedText(const std::shared_ptr<LinkInformation> &link, double yMm) {
    ::addLinkedText(editor, QStringLiteral("record%1").arg(yMm), link, yMm);
  }

  // Flattens the labels in print order, so one record gives two neighbouring entries, serial
  // first. Interpreter errors fail the test without stopping it, and the texts are still compared.
  QStringList printedTexts() {
    const printer_sim::InterpretedJob printed = sim->state().printedLabels();
    EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
    QStringList texts;
    for (const printer_sim::PrintedLabel &label : printed.labels)
      for (const auto &text : label.texts)
        texts.append(text.data);
    return texts;
  }

  FixedPrinterProfile profile{0};
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  PrintTransportService transport;
  QTemporaryDir dir;
  QString workbook;
  std::shared_ptr<SerialDataLinkInformation> serial;
  std::shared_ptr<ExcelLinkInformation> column;
};

TEST_F(RecordPrintJob, SerialsAndCellsPrintRecordByRecordAndMoveOn) {
  PrintJobViewModel job(&editor, &transport);
  ASSERT_TRUE(runPrintJobOnSimulator(job, *sim, clock)) << job.lastError().toStdString();
  ASSERT_TRUE(waitForPrintedLabels(*sim, 3));
  EXPECT_EQ(printedTexts(), QStringList({"SN-0099", "bolt", "SN-0100", "nut", "SN-0101", "washer"}));
  // Three serials were used, 0099 to 0101, so the next job starts at 0102. The carry from 0099 to
  // 0100 keeps the four digits.
  EXPECT_EQ(serial->serialData(), "SN-0102");
  EXPECT_EQ(editor.dataLinker()->currentRecordIndex, 3);
  EXPECT_TRUE(editor.isDocumentDirty());
  for (const auto &element : editor.widgetManager()->labelItemsDisplay)
    EXPECT_EQ(element->pageIndex(), 0);
}

TEST_F(RecordPrintJob, RecordsPastTheSheetRepeatItsLastRowAndTheIndexIsClamped) {
  // Only the sheet follows the record index: it starts at washer, while the serial still begins at
  // SN-0099.
  editor.dataLinker()->gotoRecord(2);
  PrintJobViewModel job(&editor, &transport);
  ASSERT_TRUE(runPrintJobOnSimulator(job, *sim, clock)) << job.lastError().toStdString();
  ASSERT_TRUE(waitForPrintedLabels(*sim, 3));
  EXPECT_EQ(printedTexts(), QStringList({"SN-0099", "washer", "SN-0100", "rivet", "SN-0101", "rivet"}));
  EXPECT_EQ(editor.dataLinker()->currentRecordIndex, 3);  // 2 + 3, clamped to the 4 records
  EXPECT_EQ(serial->serialData(), "SN-0102");
}

}  // namespace
