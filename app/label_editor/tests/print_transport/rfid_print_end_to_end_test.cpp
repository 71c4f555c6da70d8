// RFID labels on a simulated printer with an RFID encoder: every label of a job writes
// its tag (unlock, write, lock, kill password) with the right byte count; a password
// the printer cannot take stops the job before anything is sent. And the simulator's
// reading of tag lines itself.
#include "support/editor_fixture.h"
#include "support/print_support.h"

#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/services/print_transport_service.h"
#include "link/globals.h"
#include "printer_sim/label_interpreter.h"
#include "printer_sim/printer_simulator.h"
#include "testing/event_pump.h"
#include "testing/log_capture.h"
#include "testing/printer_globals_reset.h"

#include <gtest/gtest.h>

namespace {

using RfidGroup = RfidWidgetController::LockGroup;

// Builds a label with one RFID element that asks for all four tag steps, so that a test changes
// only what it is about. Two labels per job show that the tag lines are repeated and not sent once
// for the job.
class RfidPrintJob : public EditorFixture {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    // The tip handler is global: an empty function swallows notices during the test, and TearDown
    // takes it out again so that it does not reach other tests.
    label_editor_notices::setTipHandler([](const QString &, bool, const QString &) {});
    editor.setPrinterProfile(&profile);
    LabelSettingsManager *s = editor.settingsManager();
    s->labelWidth = 40;
    s->labelHeight = 30;
    s->paperWidth = 40;
    s->numCols = 1;
    s->printAmount = 2;
    s->printCopies = 1;
    s->isContinuousPaper = false;
    QString error;
    sim = startPrintPortPrinter(&error, true);
    ASSERT_TRUE(sim) << error.toStdString();

    // The local shared pointer ends with SetUp, so the raw rfid pointer is valid only as long as
    // the editor holds the item.
    auto made = std::make_shared<RfidWidgetController>(&editor, QStringLiteral("rfid"));
    editor.addLabelItem(made, made->returnCopyValues());
    rfid = made.get();
    // Twelve hex digits, that is 6 bytes, which is the count expected in the write line.
    // updateData() follows the change, as it does wherever these tests replace the data.
    qobject_cast<ConstDataLinkInformation *>(rfid->dataLinkers().front().get())
        ->updateConstData(QStringLiteral("A1B2C3D4E5F6"));
    rfid->updateData(false);
    // The two groups use different passwords: tid goes with the old one and comes out as the
    // unlock before the write, epc goes with the new one and comes out as the lock after it.
    rfid->setAccessControl(RfidGroup::tid, 2);
    rfid->accessOldPasswordController()->setText("00000000");
    rfid->setAccessControl(RfidGroup::epc, 1);
    rfid->accessNewPasswordController()->setText("1A2B3C4D");
    rfid->setIsModifyKillPassword(true);
    rfid->killPasswordController()->setText("DEADBEEF");
  }
  // Also runs when SetUp failed, and then sim may be null.
  void TearDown() override {
    if (sim)
      sim->stop();
    label_editor_notices::setTipHandler({});
    testing_support::resetPrinterGlobals();
  }

  bool runJob(PrintJobViewModel &job) { return runPrintJobOnSimulator(job, *sim, clock); }

  FixedPrinterProfile profile{0};
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  PrintTransportService transport;
  RfidWidgetController *rfid = nullptr;
};

// The order of the four operations matters as much as their content: the unlock has to precede the
// write, and the lock and the kill password follow it.
TEST_F(RfidPrintJob, EveryLabelWritesItsTag) {
  PrintJobViewModel job(&editor, &transport);
  ASSERT_TRUE(runJob(job)) << job.lastError().toStdString();
  ASSERT_TRUE(waitForPrintedLabels(*sim, 2));
  const printer_sim::InterpretedJob printed = sim->state().printedLabels();
  EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
  for (const printer_sim::PrintedLabel &label : printed.labels) {
    // An ASSERT, since the lines below index up to ops[3] and would read past the end of a shorter
    // list.
    ASSERT_EQ(label.tagOperations.size(), 4u);
    const auto &ops = label.tagOperations;
    EXPECT_EQ(ops[0].command, "RZ");
    EXPECT_EQ(ops[0].operation, 0);
    EXPECT_EQ(ops[0].mode, "00010");
    EXPECT_EQ(ops[0].password, "00000000");
    EXPECT_EQ(ops[1].command, "RF");
    EXPECT_EQ(ops[1].format, 0);
    EXPECT_EQ(ops[1].startBlock, 0);
    // Hex data counts two digits as one byte: 12 digits give 6.
    EXPECT_EQ(ops[1].byteCount, 6);
    EXPECT_EQ(ops[1].bank, 1);
    EXPECT_EQ(ops[1].data, "A1B2C3D4E5F6");
    EXPECT_EQ(ops[2].operation, 1);
    EXPECT_EQ(ops[2].mode, "00100");
    EXPECT_EQ(ops[2].password, "1A2B3C4D");
    EXPECT_EQ(ops[3].operation, 4);
    EXPECT_EQ(ops[3].mode, "10000");
    EXPECT_EQ(ops[3].password, "DEADBEEF");
  }
}

// Two Chinese characters of 2 bytes plus two ASCII letters make 6. Counting characters would give
// 4 and UTF-8 would give 8, so the number tells the three apart. ASCII also switches the format to
// 1, and USER selects bank 3.
TEST_F(RfidPrintJob, TextDataCountsItsGbkBytes) {
  rfid->setDataFormat("ASCII");
  rfid->setMemoryBank("USER");
  rfid->setStartBlock("2");
  qobject_cast<ConstDataLinkInformation *>(rfid->dataLinkers().front().get())
      ->updateConstData(QStringLiteral("批次A7"));
  rfid->updateData(false);
  editor.settingsManager()->printAmount = 1;
  PrintJobViewModel job(&editor, &transport);
  ASSERT_TRUE(runJob(job)) << job.lastError().toStdString();
  ASSERT_TRUE(waitForPrintedLabels(*sim, 1));
  const printer_sim::InterpretedJob printed = sim->state().printedLabels();
  EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
  ASSERT_EQ(printed.labels.front().tagOperations.size(), 4u);
  // Index 1 because the unlock still comes first; the access settings of SetUp remain in force.
  const printer_sim::RfidTagOperation &write = printed.labels.front().tagOperations[1];
  EXPECT_EQ(write.format, 1);
  EXPECT_EQ(write.bank, 3);
  EXPECT_EQ(write.startBlock, 2);
  EXPECT_EQ(write.byteCount, 6);
  EXPECT_EQ(write.data, QStringLiteral("批次A7"));
}

// Seven digits where eight are needed. The job fails as a whole with the same text in lastError()
// and in one warning, and the label count stays 0.
TEST_F(RfidPrintJob, AWrongPasswordStopsTheJobBeforeSending) {
  rfid->accessNewPasswordController()->setText("1A2B3C4");
  LogCapture log;
  PrintJobViewModel job(&editor, &transport);
  EXPECT_FALSE(runJob(job));
  EXPECT_EQ(job.lastError(), "RfidPasswordFormatException(wrongLength, newAccess(len=7))");
  EXPECT_EQ(log.count("WARNING", "print blocked: RfidPasswordFormatException(wrongLength, newAccess(len=7))"),
            1)
      << log.text().toStdString();
  // Brings the simulator up to date first, so that an empty job list means nothing was sent and
  // not that it has yet to be noticed.
  sim->sync();
  EXPECT_TRUE(sim->state().rawJobs().empty());
  EXPECT_EQ(job.sentLabels(), 0);
}

// Feeds the interpreter directly, without a transport. The numbers after the RF command read as
// format, start block, byte count and bank, so RF1,0,3,2,1 is hex from block 3, 2 bytes, bank 1,
// and "ABCD" matches with its 4 digits.
TEST(SimulatorRfidLines, TagOperationsPerLabelAndTheirErrors) {
  const printer_sim::InterpretedJob job = printer_sim::interpretLabels(
      "N\r\nq320\r\nQ240,16\r\n"
      "RZ0,00100,\"11112222\"\r\nRF1,0,3,2,1,\"ABCD\"\r\nW1,1\r\n"
      "N\r\nRF1,1,0,4,3,\"\xE6\xB1\x89\xE5\xAD\x97\"\r\nW1,1\r\n"
      "N\r\nRF1,1,0,3,1,\"ab\"\r\nRF1,0,0,1,1,\"AG\"\r\nRZ1,00100,\"short\"\r\nRZ7,00100,\"11112222\"\r\nW1,"
      "1\r\n");
  // The third label counts although all its tag lines are bad: errors cost the operation, not the
  // label, and they stay with the label they occur on.
  ASSERT_EQ(job.labels.size(), 3u);
  const auto &first = job.labels[0].tagOperations;
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].mode, "00100");
  EXPECT_EQ(first[1].startBlock, 3);
  EXPECT_EQ(first[1].byteCount, 2);
  EXPECT_TRUE(job.labels[0].errors.isEmpty()) << job.labels[0].errors.join("; ").toStdString();
  // "N" starts the next tag afresh; two Chinese characters are four GBK bytes.
  ASSERT_EQ(job.labels[1].tagOperations.size(), 1u);
  EXPECT_EQ(job.labels[1].tagOperations[0].byteCount, 4);
  EXPECT_TRUE(job.labels[1].errors.isEmpty()) << job.labels[1].errors.join("; ").toStdString();
  // A count that does not match, hex that is none, a short password, an unknown op.
  EXPECT_TRUE(job.labels[2].tagOperations.empty());
  // One error per bad line: "ab" is 2 bytes and not 3, "AG" has a G, "short" has 5 characters, and
  // 7 is no known operation.
  EXPECT_EQ(job.labels[2].errors.size(), 4) << job.labels[2].errors.join("; ").toStdString();

  // A printer without an encoder refuses tag lines.
  const printer_sim::InterpretedJob plain =
      printer_sim::interpretLabels("N\r\nRF1,0,0,2,1,\"ABCD\"\r\nW1,1\r\n", false);
  // The label itself still prints; only its tag operation is dropped, and the refusal stands in
  // the error list of the job.
  ASSERT_EQ(plain.labels.size(), 1u);
  EXPECT_TRUE(plain.labels[0].tagOperations.empty());
  ASSERT_EQ(plain.errors.size(), 1);
  EXPECT_TRUE(plain.errors[0].startsWith("RFID line on a printer without an RFID encoder"));
}

}  // namespace
