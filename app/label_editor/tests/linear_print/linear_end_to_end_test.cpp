// Linear barcodes printed on the simulated printer over Ethernet, as graphics and as
// the printer's own barcodes, read back with ZXing from the printed page.
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/elements/support/code_record_fit.h"
#include "label_editor/services/print_transport_service.h"
#include "linear_print/linear_print_fixture.h"
#include "printer_sim/label_interpreter.h"
#include "printer_sim/printer_simulator.h"
#include "testing/barcode_readback/barcode_readback.h"
#include "testing/event_pump.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

namespace linear_end_to_end_test {

// What the reader makes of a picture, Matrix 2 of 5 through the test-side reader.
std::string linearRead(const QImage &image, LabelWidgetType kind) {
  // Any kind other than Matrix 2 of 5 goes to the general reader, which finds the format itself.
  if (kind == LabelWidgetType::matrix25) {
    const std::optional<QString> digits = barcode_readback::readMatrix25(image);
    return digits ? "Matrix25: " + digits->toStdString() : std::string();
  }
  const barcode_readback::Decoded decoded = barcode_readback::read(image);
  // The format name is part of the result, so a comparison also catches a symbol read as the wrong
  // symbology. A failed read gives an empty string, and two failed reads would compare equal.
  return decoded.valid ? (decoded.format + QStringLiteral(": ") + decoded.text).toStdString() : std::string();
}

// Gives each test a printer simulator of its own and a one-label layout, which `printOne` sends
// through the real print job and `region` cuts up for the reader.
class LinearPrintJob : public LinearPrintFixture {
 protected:
  void SetUp() override {
    LabelSettingsManager *s = editor.settingsManager();
    s->labelWidth = 80;
    s->labelHeight = 160;
    s->paperWidth = 80;
    s->numCols = 1;
    s->printAmount = 1;
    s->isContinuousPaper = false;
    // Top left corner of a label centred on the canvas: 40 mm left of and 80 mm above the centre.
    s->laidOutLabelPosition = QPointF(canvas_units::centre - 80 * canvas_units::perMm / 2,
                                      canvas_units::centre - 160 * canvas_units::perMm / 2);
    QString error;
    sim = startPrintPortPrinter(&error);
    // A fatal failure here keeps the test body from running, so the tests can use `sim` without
    // checking it.
    ASSERT_TRUE(sim) << error.toStdString();
  }
  void TearDown() override {
    // `TearDown` also runs after a failed `SetUp`, when there may be no simulator to stop.
    if (sim)
      sim->stop();
  }

  // Uses EXPECT throughout because the ASSERT macros cannot stand in a function that returns a
  // value. After a failure it goes on and may return an empty label, so callers check what they
  // got.
  printer_sim::PrintedLabel printOne(QByteArray *raw = nullptr) {
    PrintJobViewModel job(&editor, &transport);
    EXPECT_TRUE(runPrintJobOnSimulator(job, *sim, clock)) << job.lastError().toStdString();
    EXPECT_TRUE(waitForPrintedLabels(*sim, 1));
    const printer_sim::InterpretedJob printed = sim->state().printedLabels();
    EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
    // `raw` receives the bytes of the latest job and stays untouched if none arrived.
    if (raw && !sim->state().rawJobs().empty())
      *raw = sim->state().rawJobs().back();
    return printed.labels.empty() ? printer_sim::PrintedLabel{} : printed.labels.front();
  }

  // The page around the element's box (dots at 300 dpi), with a white margin.
  static QImage region(const printer_sim::PrintedLabel &label, const Barcode1DController &element) {
    // Cuts off the fraction: 6 mm is 70.87 dots and becomes 70.
    const auto dots = [](double mm) { return int(mm * 300 / 25.4); };
    // In these tests the elements start at least 3 mm (35 dots) from the label's top and 6 mm (70
    // dots) from its left, so 30 dots of margin stay on the page there.
    const int margin = 30;
    return label.page
        .copy(dots(element.displayXPos()) - margin, dots(element.displayYPos()) - margin,
              dots(element.displayWidthMM()) + 2 * margin, dots(element.displayHeightMM()) + 2 * margin)
        .convertToFormat(QImage::Format_RGB32);
  }

  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  PrintTransportService transport;
};

// Each of the twelve kinds with its default data, printed as a graphic, reads back
// from the page as it reads from its own symbol.
TEST_F(LinearPrintJob, TheTwelveDefaultsAsGraphics) {
  // Forces graphics even for Code 128 and Code 39, which could otherwise go out as printer
  // barcodes.
  editor.settingsManager()->barcodePrintMode = BarcodePrintMode::image;
  std::vector<Barcode1DController *> elements;
  int row = 0;
  for (const LabelWidgetType::Value kind :
       {LabelWidgetType::code128, LabelWidgetType::code39, LabelWidgetType::code93, LabelWidgetType::itf,
        LabelWidgetType::itf14, LabelWidgetType::ean8, LabelWidgetType::ean13, LabelWidgetType::upca,
        LabelWidgetType::upce, LabelWidgetType::codabar, LabelWidgetType::matrix25, LabelWidgetType::isbn}) {
    auto element = make(kind, QStringLiteral("d%1").arg(row));
    element->updateXDimension(kind == LabelWidgetType::itf14 ? 2 : 3, false);
    // 65 canvas units are about 9.1 mm, which leaves a gap within the 13 mm row pitch below.
    element->setHeightValue(65);
    const QPointF label = editor.settingsManager()->getLabelPosition();
    element->setXPos(label.x() + 6 * canvas_units::perMm);
    // The twelfth row starts at 3 + 13 * 11 = 146 mm and ends near 155 mm, still on the 160 mm
    // label.
    element->setYPos(label.y() + (3 + 13 * row++) * canvas_units::perMm);
    elements.push_back(static_cast<Barcode1DController *>(editor.addLabelItem(element)));
  }
  QByteArray raw;
  const printer_sim::PrintedLabel label = printOne(&raw);
  printer_sim::writeLabelPages({label}, QStringLiteral("/tmp/b4_linear_graphics"));
  EXPECT_EQ(raw.count("GM\""), 12);
  // A printer barcode is a line that begins with B, hence the line break in the search.
  EXPECT_FALSE(raw.contains("\r\nB"));
  EXPECT_TRUE(label.codes1d.empty());
  for (Barcode1DController *element : elements) {
    const LabelWidgetType kind = element->labelWidgetType();
    SCOPED_TRACE(kind.widgetType().toStdString());
    ASSERT_TRUE(element->cachedVector());
    // The element's own symbol supplies the expected text, so added check digits need no table
    // here.
    const std::string own =
        linearRead(barcode_readback::render(*element->cachedVector(), 2, 3), kind.value());
    // Without this, an unreadable symbol and an unreadable print would both give an empty string
    // and pass.
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(linearRead(region(label, *element), kind.value()), own);
  }
  // Every black run of the Code 128's bars is whole modules.
  Barcode1DController *code128 = elements.front();
  // A scan row 2 mm below the element's top, which crosses the bars and not the text under them.
  const int y = int((code128->displayYPos() + 2) * 300 / 25.4);
  const int x0 = int(code128->displayXPos() * 300 / 25.4);
  const std::vector<int> runs =
      linearDarkRuns(label.page, y, x0 - 5, x0 + int(code128->displayWidthMM() * 300 / 25.4) + 5);
  // Guards the loop: a scan that missed the symbol would yield no runs and pass unnoticed.
  ASSERT_GT(runs.size(), 20u);
  for (const int run : runs)
    EXPECT_EQ(run % 3, 0) << run;
}

// Code 128 and Code 39 printed natively are drawn by the printer and read back; the
// text comes as a printer text in a resident font, else as a picture.
TEST_F(LinearPrintJob, NativeCode128AndCode39) {
  Barcode1DController *code128 =
      place(LabelWidgetType::code128, QStringLiteral("AB-1234"), 6, 4, "zantor-en");
  Barcode1DController *code39 = place(LabelWidgetType::code39, QStringLiteral("CODE39"), 6, 30, "Inter");
  Barcode1DController *setC = place(LabelWidgetType::code128, QStringLiteral("123456"), 6, 56, "Inter");
  // Mode 3 is code set C, which shows up as type 1C in the printer line.
  setC->updateAllValues(nlohmann::ordered_json{{"codeSetMode", 3}});
  for (Barcode1DController *element : {code128, code39, setC})
    element->setHeightValue(120);
  QByteArray raw;
  const printer_sim::PrintedLabel label = printOne(&raw);
  printer_sim::writeLabelPages({label}, QStringLiteral("/tmp/b4_linear_native"));
  ASSERT_EQ(label.codes1d.size(), 3u) << raw.toStdString();
  EXPECT_EQ(label.codes1d[0].type, "1");
  EXPECT_EQ(label.codes1d[1].type, "3");
  EXPECT_EQ(label.codes1d[2].type, "1C");
  // Wide bars are the module times the ratio: 3 * 2 = 6 dots.
  EXPECT_EQ(label.codes1d[1].wide, 6);
  // The Code 128's text as a printer text, the others' as pictures of part 1.
  ASSERT_EQ(label.texts.size(), 1u);
  EXPECT_EQ(label.texts[0].data, "AB-1234");
  EXPECT_EQ(label.texts[0].font, "8");
  EXPECT_EQ(raw.count("GM\""), 2);
  EXPECT_EQ(linearRead(region(label, *code128), LabelWidgetType::code128), "Code128: AB-1234");
  EXPECT_EQ(linearRead(region(label, *code39), LabelWidgetType::code39), "Code39: CODE39");
  EXPECT_EQ(linearRead(region(label, *setC), LabelWidgetType::code128), "Code128: 123456");
  // Printer bars are whole modules too.
  const printer_sim::PrintedBarcode1D &bars = label.codes1d[0];
  // Five dots below the top of the bars, and two dots further out on each side so that the outer
  // bars are measured whole.
  const std::vector<int> runs =
      linearDarkRuns(label.page, bars.y + 5, bars.x - 2, bars.x + bars.symbolWidth + 2);
  ASSERT_GT(runs.size(), 15u);
  for (const int run : runs)
    EXPECT_EQ(run % 3, 0) << run;
}

// Command mode with a Code 128 of set C on odd digits, a Code 39 zint refuses and a
// good EAN-13: the job stops on the Code 39 with zint's message before anything is
// sent; without it the label prints, the Code 128 as a graphic, both readable.
TEST_F(LinearPrintJob, ARefusedSymbolStopsTheJobAndTheRestPrintsReadable) {
  // Set C packs digits in pairs, so the fifth digit has no partner. Zint still makes a symbol, but
  // a 1C printer line could not carry this data.
  Barcode1DController *setC = place(LabelWidgetType::code128, QStringLiteral("12345"), 6, 4, "Inter");
  setC->updateAllValues(nlohmann::ordered_json{{"codeSetMode", 3}});
  // The exclamation mark is outside the basic Code 39 character set.
  Barcode1DController *refused = place(LabelWidgetType::code39, QStringLiteral("A!B"), 6, 30, "Inter");
  Barcode1DController *ean = place(LabelWidgetType::ean13, QStringLiteral("590123412345"), 6, 56, "Inter");
  for (Barcode1DController *element : {setC, refused, ean})
    element->setHeightValue(120);
  ASSERT_TRUE(setC->cachedVector());
  ASSERT_TRUE(ean->cachedVector());
  ASSERT_TRUE(refused->cachedError());

  {
    // The job is run by hand because `printOne` expects success. The block ends this job before
    // the second one uses the same transport.
    PrintJobViewModel job(&editor, &transport);
    RunningTask<bool> running(job.run());
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return running.done(); }, 30000,
                                                    QEventLoop::AllEvents,
                                                    [&] {
                                                      // The job waits on the simulator and on the test
                                                      // clock, so each turn of the loop must move both on.
                                                      sim->sync();
                                                      clock.advance(1);
                                                    }));
    try {
      // Taking the result rethrows the job's exception, so the next line is reached only if the
      // job went through.
      running.take();
      ADD_FAILURE() << "the job did not stop";
    } catch (const ElementPrintError &error) {
      EXPECT_EQ(error.elementName(), refused->name());
      EXPECT_EQ(error.reason(), code_record_fit::refusedText(*refused, *refused->cachedError()));
    }
    // Lets the simulator catch up first; otherwise bytes still on their way would make the checks
    // below pass too early.
    sim->sync();
    // The Code 128 placed before the refused element must not have been sent either.
    EXPECT_TRUE(sim->state().rawJobs().empty());
    EXPECT_TRUE(sim->state().printedLabels().labels.empty());
  }

  editor.removeAWidget(refused);
  QByteArray raw;
  const printer_sim::PrintedLabel label = printOne(&raw);
  printer_sim::writeLabelPages({label}, QStringLiteral("/tmp/q2_linear_refusal"));
  EXPECT_FALSE(raw.contains("\r\nB")) << raw.left(200).toStdString();
  EXPECT_TRUE(label.codes1d.empty());
  EXPECT_EQ(linearRead(region(label, *setC), LabelWidgetType::code128), "Code128: 12345");
  // Twelve digits went in and the check digit is added: 17 + 3 * 22 = 83, and 7 more makes 90.
  EXPECT_EQ(linearRead(region(label, *ean), LabelWidgetType::ean13), "EAN-13: 5901234123457");
}

// The interpreter's B lines: what it draws and what it refuses.
TEST(LinearInterpreter, BarcodeLines) {
  // The fields are x, y, rotation, type, narrow and wide bar in dots, height, N for no printed
  // text, and the data. The refused rows are an odd digit count in set C, lower case in set A, a
  // wide bar no wider than the narrow one, zero bar widths, and type 9.
  const struct {
    const char *line;
    const char *read;  // empty: an error
  } rows[] = {
      {"B40,40,0,1,2,6,80,N,\"ABC-123\"", "Code128: ABC-123"},
      {"B40,40,0,1A,2,6,80,N,\"ABC\"", "Code128: ABC"},
      {"B40,40,0,1B,2,6,80,N,\"abc\"", "Code128: abc"},
      {"B40,40,0,1C,2,6,80,N,\"1234\"", "Code128: 1234"},
      {"B40,40,0,3,2,5,80,N,\"ABC\"", "Code39: ABC"},
      {"B300,40,1,1,2,6,80,N,\"TURNED\"", "Code128: TURNED"},
      {"B40,40,0,1C,2,6,80,N,\"123\"", ""},
      {"B40,40,0,1A,2,6,80,N,\"abc\"", ""},
      {"B40,40,0,3,2,2,80,N,\"ABC\"", ""},
      {"B40,40,0,1,0,0,80,N,\"ABC\"", ""},
      {"B40,40,0,9,2,6,80,N,\"ABC\"", ""},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.line);
    // The lines around the barcode are the same for every row, so a difference in the result comes
    // from the B line.
    const QByteArray job = QByteArray("N\r\nq480\r\nQ400,24\r\n") + row.line + "\r\nW1,1\r\n";
    const printer_sim::InterpretedJob printed = printer_sim::interpretLabels(job);
    // A refused barcode line still leaves a label; only the symbol is absent from it.
    ASSERT_EQ(printed.labels.size(), 1u);
    if (row.read[0] == '\0') {
      EXPECT_FALSE(printed.errors.isEmpty());
      EXPECT_TRUE(printed.labels[0].codes1d.empty());
      continue;
    }
    EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
    ASSERT_EQ(printed.labels[0].codes1d.size(), 1u);
    EXPECT_EQ(
        linearRead(printed.labels[0].page.convertToFormat(QImage::Format_RGB32), LabelWidgetType::code128),
        row.read);
  }
}

}  // namespace linear_end_to_end_test
