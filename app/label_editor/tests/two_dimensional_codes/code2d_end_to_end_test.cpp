// 2D codes printed on the simulated printer over Ethernet, as graphics and as the
// printer's own symbols, read back with ZXing from the printed page.
#include "two_dimensional_codes/code2d_fixture.h"

#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/services/print_transport_service.h"
#include "printer_sim/label_interpreter.h"
#include "printer_sim/printer_simulator.h"
#include "testing/barcode_readback/barcode_readback.h"
#include "testing/printer_globals_reset.h"

#include <gtest/gtest.h>

namespace code2d_end_to_end_test {

// Lays out codes on an 80 by 50 mm label, prints them through the real job and transport to a
// simulated printer, and offers helpers that cut out and measure what landed on the page.
class Code2DPrintJob : public Code2DFixture {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    LabelSettingsManager *s = editor.settingsManager();
    s->labelWidth = 80;
    s->labelHeight = 50;
    s->paperWidth = 80;
    s->paperLeftMargin = 0;
    s->numCols = 1;
    s->printAmount = 1;
    s->isContinuousPaper = false;
    // The label is centred on the canvas, so its top left corner lies 40 mm left of the centre and
    // 25 mm above it. add places elements relative to this corner.
    s->laidOutLabelPosition = QPointF(canvas_units::centre - 80 * canvas_units::perMm / 2,
                                      canvas_units::centre - 50 * canvas_units::perMm / 2);
    QString error;
    sim = startPrintPortPrinter(&error);
    ASSERT_TRUE(sim) << error.toStdString();
  }
  void TearDown() override {
    // TearDown also runs when the assertion in SetUp failed, and then there is no simulator to
    // stop.
    if (sim)
      sim->stop();
    testing_support::resetPrinterGlobals();
  }

  // A code of the kind with the data, its anchor at (xMm, yMm), on the label.
  Barcode2DController *add(LabelWidgetType kind, const char *data, double xMm, double yMm) {
    // The running count gives each element its own uuid within the test.
    auto element = make(kind, QStringLiteral("code%1").arg(++count));
    element->updateAllValues(code2dWithData(data, {{"forceSquare", true}}));
    const QPointF label = editor.settingsManager()->getLabelPosition();
    element->setXPos(label.x() + xMm * canvas_units::perMm);
    element->setYPos(label.y() + yMm * canvas_units::perMm);
    // The cast is unchecked, so the kind passed in must be one of the 2D codes.
    return static_cast<Barcode2DController *>(editor.addLabelItem(element));
  }

  // The printed label of one job.
  printer_sim::PrintedLabel printOne(QByteArray *raw = nullptr) {
    PrintJobViewModel job(&editor, &transport);
    EXPECT_TRUE(runPrintJobOnSimulator(job, *sim, clock)) << job.lastError().toStdString();
    EXPECT_TRUE(waitForPrintedLabels(*sim, 1));
    const printer_sim::InterpretedJob printed = sim->state().printedLabels();
    EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
    if (raw && !sim->state().rawJobs().empty())
      *raw = sim->state().rawJobs().back();
    // Without a printed label an empty one is returned, so the caller's checks fail instead of
    // reading past the end of the list.
    return printed.labels.empty() ? printer_sim::PrintedLabel{} : printed.labels.front();
  }

  // The page around the element's box (dots), with a white margin.
  static QImage region(const printer_sim::PrintedLabel &label, const Barcode2DController &element, int dpi) {
    // Millimetres become dots by cutting off the fraction: at 203 dpi, 2 mm is 15.98 and gives dot
    // 15.
    const int x = int(element.displayXPos() * dpi / 25.4);
    const int y = int(element.displayYPos() * dpi / 25.4);
    const int w = int(element.displayWidthMM() * dpi / 25.4);
    const int h = int(element.displayHeightMM() * dpi / 25.4);
    const int margin = 12;
    return label.page.copy(x - margin, y - margin, w + 2 * margin, h + 2 * margin)
        .convertToFormat(QImage::Format_RGB32);
  }

  // The black dots' bounding box inside a region of the page.
  static QRect inkBox(const QImage &page, const QRect &area) {
    // Starts out null and grows by one dot at a time, so an area without ink gives a null
    // rectangle. The loops are clamped to the page, which lets callers pass an area that reaches
    // past its edge.
    QRect box;
    for (int y = std::max(0, area.top()); y <= std::min(page.height() - 1, area.bottom()); ++y)
      for (int x = std::max(0, area.left()); x <= std::min(page.width() - 1, area.right()); ++x)
        if (page.pixelIndex(x, y) == 1)
          box |= QRect(x, y, 1, 1);
    return box;
  }

  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  PrintTransportService transport;
  int count = 0;
};

TEST_F(Code2DPrintJob, GraphicsReadBackFromThePage) {
  editor.settingsManager()->barcodePrintMode = BarcodePrintMode::image;
  Barcode2DController *qr = add(LabelWidgetType::qrCode, "QR 0042", 2, 2);
  Barcode2DController *dm = add(LabelWidgetType::dataMatrix, "DM-0042", 24, 2);
  Barcode2DController *hx = add(LabelWidgetType::hanxinCode, "12345678", 46, 2);
  Barcode2DController *pdf = add(LabelWidgetType::pdf417, "PDF 0042", 2, 26);
  QByteArray raw;
  const printer_sim::PrintedLabel label = printOne(&raw);
  printer_sim::writeLabelPages({label}, QStringLiteral("/tmp/b5_code2d_graphics"));
  // One graphic per code and no line starting with b: together these show that nothing was left
  // for the printer to draw itself.
  EXPECT_EQ(raw.count("GM\""), 4);
  EXPECT_FALSE(raw.contains("\r\nb"));
  EXPECT_TRUE(label.codes2d.empty());
  const struct {
    Barcode2DController *element;
    const char *format;
    const char *data;
  } reads[] = {{qr, "QRCode", "QR 0042"}, {dm, "DataMatrix", "DM-0042"}, {pdf, "PDF417", "PDF 0042"}};
  for (const auto &read : reads) {
    SCOPED_TRACE(read.format);
    EXPECT_EQ(code2dRead(region(label, *read.element, 203)), code2dExpected(read.format, read.data));
  }
  // Han Xin, which ZXing cannot read: version 1 is 23 modules, 6 dots each, from the
  // anchor on.
  const QRect ink = inkBox(label.page, QRect(int(46 * 203 / 25.4) - 10, 0, 200, 200));
  // The anchor at 46 mm is dot 367, and 23 modules of 6 dots make 138. The search area ends above
  // dot 207, where the PDF417 code starts, so that code's ink cannot widen the box.
  EXPECT_EQ(ink.topLeft(), QPoint(int(46 * 203 / 25.4), int(2 * 203 / 25.4)));
  EXPECT_EQ(ink.size(), QSize(23 * 6, 23 * 6));
  // A larger version takes more modules: version 3 is 27.
  static_cast<HanxinCodeController *>(hx)->updateVersionNumber(3);
  // printOne waits for one label and returns the first. Without clearing, the earlier page would
  // satisfy both and the version 3 symbol would not be measured.
  sim->state().clearRawRecording();
  const printer_sim::PrintedLabel again = printOne();
  EXPECT_EQ(inkBox(again.page, QRect(int(46 * 203 / 25.4) - 10, 0, 250, 200)).size(), QSize(27 * 6, 27 * 6));
}

// The same codes as printer commands: the level and module size set on the elements must appear in
// the command text, and the symbols drawn from it must still read back.
TEST_F(Code2DPrintJob, NativeCodesAreDrawnByThePrinter) {
  editor.settingsManager()->barcodePrintMode = BarcodePrintMode::command;
  Barcode2DController *qr = add(LabelWidgetType::qrCode, "https://example.com/a?b=1", 3, 3);
  Barcode2DController *dm = add(LabelWidgetType::dataMatrix, "DM-0042", 40, 3);
  static_cast<QRCodeController *>(qr)->updateCorrectLevel(2);
  dm->updateXDimension(8);
  QByteArray raw;
  const printer_sim::PrintedLabel label = printOne(&raw);
  printer_sim::writeLabelPages({label}, QStringLiteral("/tmp/b5_code2d_native"));
  // The position is in whole dots, rounded down: 3 mm is 23.98 and gives 23. In the second command
  // 40 mm is 319.68 and gives 319.
  EXPECT_TRUE(raw.contains("b23,23,QR,0,0,o0,r6,m2,g2,s8,\"https://example.com/a?b=1\"\r\n"))
      << raw.toStdString();
  EXPECT_TRUE(raw.contains("b319,23,DX,0,0,o0,m8,\"DM-0042\"\r\n"));
  EXPECT_EQ(raw.count("GM\""), 0);
  ASSERT_EQ(label.codes2d.size(), 2u);
  EXPECT_EQ(label.codes2d[0].type, "QR");
  EXPECT_EQ(label.codes2d[0].moduleDots, 6);
  EXPECT_EQ(label.codes2d[1].type, "DX");
  // Data Matrix packs two digits into one codeword, so DM-0042 needs five: D, M, the dash, 00 and
  // 42. A 12 by 12 symbol holds exactly five, a 10 by 10 one only three.
  EXPECT_EQ(label.codes2d[1].rows, 12);
  EXPECT_EQ(code2dRead(region(label, *qr, 203)), code2dExpected("QRCode", "https://example.com/a?b=1"));
  EXPECT_EQ(code2dRead(region(label, *dm, 203)), code2dExpected("DataMatrix", "DM-0042"));
  // The printer's symbol covers the box the editor shows.
  EXPECT_EQ(inkBox(label.page, QRect(0, 0, 300, 300)).size(),
            QSize(label.codes2d[0].columns * 6, label.codes2d[0].rows * 6));
  // Turns the editor's width into dots, so a symbol of another version than the one the printer
  // picks would show up here. The area searched above ends before dot 319, where the Data Matrix
  // starts.
  EXPECT_NEAR(qr->width() / dot(), label.codes2d[0].columns * 6, 1e-6);
}

// The simulator's own reading of "b" lines.
TEST(SimulatorCode2DLines, DrawsQrAndDataMatrixAndRefusesTheRest) {
  // Two labels in one stream: the first has two valid codes, the second four lines that must be
  // refused. The errors belong to their own label, so the first stays without any.
  const printer_sim::InterpretedJob job = printer_sim::interpretLabels(
      "N\r\nq400\r\nQ300,16\r\n"
      "b10,10,QR,0,0,o0,r3,m2,g1,s8,\"12345678\"\r\n"
      "b200,10,DX,0,0,o0,m4,\"12345678\"\r\n"
      "W1,1\r\n"
      "N\r\nb0,0,QR,0,41,o0,r3,m2,g1,s8,\"x\"\r\nb0,0,QR,0,0,o0,r0,m2,g1,s8,\"x\"\r\n"
      "b0,0,PDF,0,0,\"x\"\r\nb0,0,QR,0,1,o0,r3,m2,g3,s8,\"123456789012345678901234567890\"\r\nW1,1\r\n");
  ASSERT_EQ(job.labels.size(), 2u);
  const printer_sim::PrintedLabel &first = job.labels[0];
  EXPECT_TRUE(first.errors.isEmpty()) << first.errors.join("; ").toStdString();
  ASSERT_EQ(first.codes2d.size(), 2u);
  // Eight digits fit QR version 1, which is 21 modules wide. At 3 dots each that is 63 dots, so
  // dot 10 + 63 is the first one past the symbol.
  EXPECT_EQ(first.codes2d[0].rows, 21);
  EXPECT_EQ(first.codes2d[0].columns, 21);
  EXPECT_EQ(first.codes2d[0].data, "12345678");
  EXPECT_EQ(first.codes2d[1].rows, 12);
  EXPECT_EQ(first.codes2d[1].moduleDots, 4);
  // The finder pattern's corner module is black, the dot past the symbol white.
  EXPECT_EQ(first.page.pixelIndex(10, 10), 1);
  EXPECT_EQ(first.page.pixelIndex(10 + 63, 10), 0);
  EXPECT_EQ(code2dRead(first.page.copy(0, 0, 150, 150).convertToFormat(QImage::Format_RGB32)),
            code2dExpected("QRCode", "12345678"));
  // The cut-outs hold one symbol each with white around it. The Data Matrix covers dots 200 to
  // 247, being 12 modules of 4 dots, and this one starts at 180.
  EXPECT_EQ(code2dRead(first.page.copy(180, 0, 100, 100).convertToFormat(QImage::Format_RGB32)),
            code2dExpected("DataMatrix", "12345678"));
  // Version 41, module size 0, an unknown type, data too long for version 1 at level H.
  EXPECT_EQ(job.labels[1].errors.size(), 4) << job.labels[1].errors.join("; ").toStdString();
  // A refused line draws nothing, and reading goes on after it, which is why the label has four
  // errors and not one.
  EXPECT_TRUE(job.labels[1].codes2d.empty());
}

}  // namespace code2d_end_to_end_test
