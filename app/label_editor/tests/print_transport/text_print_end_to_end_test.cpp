// Texts on the simulated printer: a text in the printer's font, a printer-clock text
// 30 days ahead and a bold text that goes as a graphic, printed over Ethernet; a
// printer-clock text the printer cannot print stops the job before anything is sent.
// And the simulator's reading of text lines and clock fields itself.
#include "support/editor_fixture.h"
#include "support/print_support.h"

#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/models/data_link/date_data_link_information.h"
#include "label_editor/services/print_transport_service.h"
#include "link/globals.h"
#include "printer_sim/label_interpreter.h"
#include "printer_sim/printer_simulator.h"
#include "testing/event_pump.h"
#include "testing/printer_globals_reset.h"

#include <gtest/gtest.h>

namespace {

// Sends three kinds of text through a real print job and checks them twice: as raw command bytes
// and as the simulator interprets them. The fixture builds a plain text, a text with a
// printer-clock date behind a constant, and a bold text, and a test may change the date link
// before it starts the job. Bytes are checked after the simulator has received them, since the job
// and the printer work apart from each other. A separate test feeds the interpreter a handwritten
// command stream and needs no editor or connection.
constexpr double kTextJobK = canvas_units::perMm;

class TextPrintJob : public EditorFixture {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    editor.setPrinterProfile(&profile);
    setUpSimulatorLabel(editor, 1);

    QString error;
    sim = startPrintPortPrinter(&error);
    ASSERT_TRUE(sim) << error.toStdString();

    native = addText("Lot 42", 2, 2, "zantor-en");
    clockText = addText("Exp ", 2, 10, "zantor-en");
    clockDate = std::make_shared<DateDataLinkInformation>();
    clockDate->changeUsePrinterClock(true);
    clockDate->changeDateOffsetDays(30);
    // The text already has its constant link, so the date becomes a second part behind it: "Exp "
    // followed by the date. updateData() comes after the link is set up, so that the text takes in
    // both parts.
    editor.dataLinker()->addLinker(clockText, clockDate);
    clockText->updateData(false);
    bold = addText("Bold", 2, 18, "zantor-en");
    bold->setIsTextBold(true);
    bold->setViewMounted(true);
  }
  void TearDown() override {
    if (sim)
      sim->stop();
    testing_support::resetPrinterGlobals();
  }

  // Places a 10 point text at an offset in millimetres from the label's corner, which need not be
  // at the canvas origin. The first link of a new text must be the constant one, because the cast
  // result is used without a check. The returned pointer does not own the element; the editor
  // holds it.
  TextWidgetController *addText(const char *data, double xMm, double yMm, const char *family) {
    auto text = std::make_shared<TextWidgetController>(&editor, QStringLiteral("text%1").arg(++count));
    editor.addLabelItem(text, text->returnCopyValues());
    const QPointF label = editor.settingsManager()->getLabelPosition();
    text->setXPos(label.x() + xMm * kTextJobK);
    text->setYPos(label.y() + yMm * kTextJobK);
    text->updateFontFamily(QString::fromLatin1(family), false);
    text->updateFontSize(QStringLiteral("10"), false);
    qobject_cast<ConstDataLinkInformation *>(text->dataLinkers().front().get())
        ->updateConstData(QString::fromLatin1(data));
    text->updateData(false);
    return text.get();
  }

  bool runJob(PrintJobViewModel &job) { return runPrintJobOnSimulator(job, *sim, clock); }

  FixedPrinterProfile profile{0};
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  PrintTransportService transport;
  int count = 0;
  TextWidgetController *native = nullptr;
  TextWidgetController *clockText = nullptr;
  TextWidgetController *bold = nullptr;
  std::shared_ptr<DateDataLinkInformation> clockDate;
};

}  // namespace

TEST_F(TextPrintJob, NativeClockAndGraphicTexts) {
  PrintJobViewModel job(&editor, &transport);
  ASSERT_TRUE(runJob(job)) << job.lastError().toStdString();
  ASSERT_TRUE(waitForPrintedLabels(*sim, 1));
  const std::vector<QByteArray> jobs = sim->state().rawJobs();
  ASSERT_EQ(jobs.size(), 1u);
  // Offsets end up as whole dots: 2 mm gives 15 and 10 mm gives 79, which agrees with 203 dots per
  // inch cut down, as 2 mm is 15.98 dots.
  EXPECT_TRUE(jobs[0].contains("T15,15,0,8,27,27,N,\"Lot 42\"\r\n"));
  // The date is not sent as characters. A line defines its format, and the text line then ends in
  // a field that asks for the printer's date plus 30 days.
  EXPECT_TRUE(jobs[0].contains("TDy4-mn-dd\r\nT15,79,0,8,27,27,N,\"Exp \"TD+30\r\n"));
  EXPECT_EQ(jobs[0].count("GM\""), 1);  // the bold text

  const printer_sim::InterpretedJob printed = sim->state().printedLabels();
  EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
  const printer_sim::PrintedLabel &label = printed.labels.front();
  printer_sim::writeLabelPages(printed.labels, QStringLiteral("/tmp/l3_text_labels"));
  // The job had three texts, but the bold one arrives as a graphic and so is missing from this
  // list.
  ASSERT_EQ(label.texts.size(), 2u);
  EXPECT_EQ(label.texts[0].x, 15);
  EXPECT_EQ(label.texts[0].y, 15);
  EXPECT_EQ(label.texts[0].font, "8");
  EXPECT_EQ(label.texts[0].width, 27);
  EXPECT_EQ(label.texts[0].height, 27);
  EXPECT_EQ(label.texts[0].data, "Lot 42");
  // The printer's clock, 30 days on (the simulator reads the test clock).
  const QString expected =
      QStringLiteral("Exp ") + clock.now().toUTC().addDays(30).toString(QStringLiteral("yyyy-MM-dd"));
  EXPECT_EQ(label.texts[1].data, expected);
  EXPECT_EQ(label.texts[1].y, 79);
  // The bold text's graphic is on the page at its place, 18 mm down.
  int black = 0;
  // Scans 30 rows by 120 columns, 3600 dots, from row 144, which is 18 mm at 8 dots per mm. The
  // exact shape depends on the font, so a count of black dots is enough.
  for (int y = 144; y < 144 + 30; ++y)
    for (int x = 15; x < 15 + 120; ++x)
      black += label.page.pixelIndex(x, y) == 1;
  EXPECT_GT(black, 100);
  // The plans of the job are gone afterwards.
  EXPECT_TRUE(clockText->printerClockJobPlans.empty());
}

TEST_F(TextPrintJob, ARejectedClockTextSendsNothing) {
  // One day back instead of 30 ahead is an offset that the printer clock text refuses.
  clockDate->changeDateOffsetDays(-1);
  PrintJobViewModel job(&editor, &transport);
  EXPECT_FALSE(runJob(job));
  EXPECT_EQ(job.lastError(), "PrinterClockPrintException(negativeOffset)");
  // An empty job list proves little if bytes are still on their way, so events are pumped and the
  // simulator is synchronised before the list is read.
  testing_support::processEventsFor(50);
  sim->sync();
  EXPECT_TRUE(sim->state().rawJobs().empty());
  EXPECT_EQ(job.sentLabels(), 0);
}

// Two labels in one stream. In the first, TD+1 turns 15 September into the 16th, and TT+90 adds 90
// minutes to 13:41:48, giving 15:11:48, or 03:11:48 PM in the 12-hour format defined above it.
TEST(SimulatorTextLines, FieldsDefinitionsAndErrors) {
  core::ManualClock clock{1757943708000};  // 2025-09-15 13:41:48 UTC
  core::ScopedClock scoped{clock};
  const printer_sim::InterpretedJob job = printer_sim::interpretLabels(
      "N\r\nq320\r\nQ240,16\r\nTDdd-me-y2\r\nTTh:m:s+\r\n"
      "T10,20,1,7,16,16,N,\"A\"TD+1\" \"TT+90\r\n"
      "T5,5,0,8,10,12,N,\"plain\"\r\n"
      "W1,1\r\n"
      "N\r\nTDy4.mn.dd\r\nTTh:m\r\nT0,0,0,8,8,8,N,TD\"/\"TT\r\n"
      "T0,0,0,8,8,8,N,TD\"open\r\nTDzz\r\nT0,0,0,9,8,8,N,\"font\"\r\nW1,1\r\n");
  ASSERT_EQ(job.labels.size(), 2u);
  ASSERT_EQ(job.labels[0].texts.size(), 2u);
  const printer_sim::PrintedText &turned = job.labels[0].texts[0];
  EXPECT_EQ(turned.data, "A16-Sep-25 03:11:48 PM");
  EXPECT_EQ(turned.rotation, 1);
  EXPECT_EQ(turned.font, "7");
  EXPECT_EQ(job.labels[0].texts[1].data, "plain");
  EXPECT_TRUE(job.labels[0].errors.isEmpty());
  // The stand-in outline of "plain": 5 cells of 10 dots by 12 dots from (5, 5).
  EXPECT_EQ(job.labels[0].page.pixelIndex(5, 5), 1);
  // The far corner of the last cell: 5 + 5 * 10 - 1 = 54 across and 5 + 12 - 1 = 16 down. The dot
  // checked next lies inside the third cell and stays white, as just the outline is drawn.
  EXPECT_EQ(job.labels[0].page.pixelIndex(54, 16), 1);
  EXPECT_EQ(job.labels[0].page.pixelIndex(30, 10), 0);

  ASSERT_EQ(job.labels[1].texts.size(), 1u);
  EXPECT_EQ(job.labels[1].texts[0].data, "2025.09.15/13:41");
  // The three errors are the unclosed quote, the unknown date format zz and the font 9. They stay
  // with the second label, and its good text is still read.
  EXPECT_EQ(job.labels[1].errors.size(), 3) << job.labels[1].errors.join("; ").toStdString();
}
