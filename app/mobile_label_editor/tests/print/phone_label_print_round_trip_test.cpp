// A whole phone label printed through the desktop command builder to the simulated
// printer: every element lands in its own box on the printed page, the codes read
// back, the RFID lines reach the encoder, and spreadsheet and serial records print per
// label from the chosen start record.
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"

#include "barcode_readback/barcode_readback.h"
#include "core/manual_clock.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/models/printer_profile.h"
#include "label_editor/repositories/excel_repository.h"
#include "label_editor/services/print_transport_service.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "mobile_label_editor/codes/mobile_barcode_insert_result.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "print/printed_region.h"
#include "printer_sim/label_interpreter.h"
#include "printer_sim/printer_simulator.h"
#include "testing/event_pump.h"
#include "testing/print_port_printer.h"
#include "testing/printer_globals_reset.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

namespace {

class PhoneRoundTripProfile : public PrinterProfile {
 public:
  // Reads the field at each call, so SetUp can choose the resolution after the profile is
  // constructed.
  int dpiIndex() const override { return index; }
  int index = 0;
};

// dpiIndex sets the printer's resolution and dpi turns millimetres into page dots, so the two have
// to agree: 0 goes with 203 and 1 with 300. The name ends up in the test's name and in that of the
// saved page image.
struct PhoneRoundTripCase {
  const char *name;
  int dpiIndex;
  int dpi;
  bool compatibility;
};

// A box in mm on the label.
struct MmBox {
  const char *name;
  QRectF mm;
};

// The upright box around a turned one, about the same centre. 14 x 8 at 30 degrees gives 14 *
// 0.866 + 8 * 0.5 = 16.1 wide and 14 * 0.5 + 8 * 0.866 = 13.9 high.
QRectF turnedBox(double cx, double cy, double w, double h, double degrees) {
  const double r = degrees * M_PI / 180;
  const double bw = w * std::abs(std::cos(r)) + h * std::abs(std::sin(r));
  const double bh = w * std::abs(std::sin(r)) + h * std::abs(std::cos(r));
  return QRectF(cx - bw / 2, cy - bh / 2, bw, bh);
}

// A black frame around a white window. At 40 x 30 it has the 4:3 shape of the 16 x 12 mm box it is
// placed in, so it needs no distortion to fill it.
QByteArray framePng() {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::black);
  // The painter is a temporary and ends with this statement, before the picture is saved.
  QPainter(&picture).fillRect(10, 8, 20, 14, Qt::white);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

class PhoneLabelPrint : public ::testing::TestWithParam<PhoneRoundTripCase> {
 protected:
  void SetUp() override {
    // Comes first, so that the reset cannot undo the mode and resolution set below.
    testing_support::resetPrinterGlobals();
    MobileExcelCache::clear();
    globals::compatibilityMode = GetParam().compatibility;
    globals::compatPrinterDpiIndex = GetParam().dpiIndex;
    profile.index = GetParam().dpiIndex;
    editor.setPrinterProfile(&profile);
    // Paper as wide as the label, no left margin and a single column: a millimetre on the label is
    // then the same millimetre on the printed page, which the box checks rely on.
    document.document().setLabelWidth(80);
    document.document().setLabelHeight(60);
    document.document().setPaperWidth(80);
    document.document().setPaperLeftMargin(0);
    document.document().setColsGaps(0);
    document.document().setNumCols(1);
    document.document().setPrintAmount(1);
    QString error;
    sim = testing_support::startPrintPortPrinter(printer_sim::Persona::rfidModel(false), &error);
    // A fatal failure in SetUp keeps the test body from running, but TearDown still runs; hence
    // its check of sim.
    ASSERT_NE(sim, nullptr) << error.toStdString();
  }
  void TearDown() override {
    // Takes back the desktop settings changed by building the desktop label, so they do not reach
    // the next test.
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    if (sim)
      sim->stop();
    MobileExcelCache::clear();
    editor.setPrinterProfile(nullptr);
    testing_support::resetPrinterGlobals();
    globals::allProperty = nlohmann::ordered_json::object();
  }

  // x and y are the centre in mm: 10, 8 with 14 x 10 covers 3 to 17 across and 3 to 13 down. The
  // caller gets the same object the document holds, so fields set on it after this call still
  // count, as long as the desktop label has not been built yet.
  MobileShapePtr add(MobileShapeType type, double x, double y, double w, double h, double rotation = 0) {
    auto shape = std::make_shared<MobileShape>(type, x, y, w, h);
    shape->rotation = rotation;
    MobileShapeList shapes = document.document().shapes();
    shapes.push_back(shape);
    document.document().setShapes(shapes);
    return shape;
  }

  // Runs the editor's print job to the simulator; the labels it printed.
  printer_sim::InterpretedJob print(size_t labels) {
    // The job lives only for this call, while the transport and the simulator belong to the
    // fixture and serve several prints in one test.
    PrintJobViewModel job(&editor, &transport);
    RunningTask<bool> running(job.run());
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return running.done(); }, 60000,
                                                    QEventLoop::AllEvents,
                                                    [&] {
                                                      // Each round lets the simulator catch up and moves
                                                      // the manual clock on; timers that follow that clock
                                                      // would otherwise stand still and the job could wait
                                                      // for good.
                                                      sim->sync();
                                                      clock.advance(1);
                                                    }));
    EXPECT_TRUE(running.takeIfDone().value_or(false)) << job.lastError().toStdString();
    // A finished job means the data was sent, not that the page is drawn, so a second wait
    // follows. The simulator keeps the labels of earlier prints, so the count asked for is the
    // total so far, not that of this job.
    EXPECT_TRUE(testing_support::processEventsUntil(
        [&] { return sim->state().printedLabels().labels.size() >= labels; }, 20000, QEventLoop::AllEvents,
        [&] { sim->sync(); }));
    return sim->state().printedLabels();
  }

  // Joined into one array so that a search does not depend on how the data was split into jobs.
  QByteArray sentBytes() const {
    QByteArray sent;
    for (const QByteArray &bytes : sim->state().rawJobs())
      sent += bytes;
    return sent;
  }

  // Members are destroyed in reverse order: the clock outlives all that may ask it for the time,
  // and the profile outlives the editor that was given its address.
  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  PhoneRoundTripProfile profile;
  LabelEditorController editor;
  PrintTransportService transport;
  MobileLabelContentEditorController document;
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
};

}  // namespace

TEST_P(PhoneLabelPrint, EveryElementLandsInItsBoxAndTheCodesReadBack) {
  const int dpi = GetParam().dpi;
  // Three rows of shapes with centres near 8, 28 and 48 mm, spaced so that a dot can be put down
  // to one shape's box.
  auto rect = add(MobileShapeType::rect, 10, 8, 14, 10);
  rect->thickness = 0.5;
  auto turned = add(MobileShapeType::rect, 30, 9, 14, 8, 30);
  turned->thickness = 0.5;
  auto line = add(MobileShapeType::line, 52, 8, 16, 0.5, 30);
  line->thickness = 0.5;
  auto text = add(MobileShapeType::text, 70, 8, 16, 6);
  text->textContent = QStringLiteral("Zan");
  auto code128 = add(MobileShapeType::barcode, 22, 28, 40, 12);
  code128->barcodeData = QStringLiteral("ZAN128");
  code128->code128Size = 2;
  // The box is square, so a quarter turn leaves its outline as it was and only the code inside is
  // turned.
  auto qr = add(MobileShapeType::qrCode, 52, 28, 14, 14, 90);
  qr->qrData = QStringLiteral("QR-PHONE");
  auto dm = add(MobileShapeType::dataMatrix, 70, 28, 12, 12);
  dm->dataMatrixData = QStringLiteral("DM-PHONE");
  dm->dataMatrixXDimension = 4;
  auto image = add(MobileShapeType::image, 12, 48, 16, 12);
  image->imageBytes = framePng();
  auto table = add(MobileShapeType::sheet, 40, 48, 24, 14);
  table->tableRows = 3;
  table->tableCols = 3;
  table->thickness = 0.3;
  document.codes().restoreRfidText(QStringLiteral("E2801160"));

  // Built once all the fields are set, since the job prints the editor's label and not the phone's
  // document.
  MobilePrintPreviewAdapter::buildDesktopControllerFromMobile(document, false, &editor);
  const printer_sim::InterpretedJob printed = print(1);
  ASSERT_EQ(printed.labels.size(), 1u);
  EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
  const printer_sim::PrintedLabel &label = printed.labels.front();
  const QImage &page = label.page;
  testing_support::saveScreenImage(page, QStringLiteral("phone_label_print_%1").arg(GetParam().name));

  const QByteArray sent = sentBytes();
  // The PNG signature shows which picture format was really sent; in compatibility mode it has to
  // be absent.
  EXPECT_EQ(sent.contains("\x89PNG"), !GetParam().compatibility);
  // The Code 128 and the Data Matrix went as the printer's own commands.
  ASSERT_EQ(label.codes1d.size(), GetParam().compatibility ? 0u : 1u);
  if (!label.codes1d.empty()) {
    EXPECT_EQ(label.codes1d.front().data, QStringLiteral("ZAN128"));
  }
  // One and not two: the QR code travels in a picture, so it is checked by reading the page
  // further down.
  ASSERT_EQ(label.codes2d.size(), GetParam().compatibility ? 0u : 1u);

  // Half the 0.5 mm line thickness. The line's box is lengthened by it at both ends, to 16.5 x 0.5
  // mm before turning.
  const double thick = 0.25;
  const double textRight = 78 + 4;  // the text picture may outgrow its box to the right
  // Worked out by hand from the centres above: the Code 128 at 22, 28 sized 40 x 12 starts at 2,
  // 22. The text's own box is 62 to 78 by 5 to 11 and is given 2 mm more to the left, above and
  // below.
  const std::vector<MmBox> boxes{
      {"rect", QRectF(3, 3, 14, 10)},
      {"turned rect", turnedBox(30, 9, 14, 8, 30)},
      {"line", turnedBox(52, 8, 16 + 2 * thick, 2 * thick, 30)},
      {"text", QRectF(60, 3, textRight - 60, 10)},
      {"code128", QRectF(2, 22, 40, 12)},
      {"qr", QRectF(45, 21, 14, 14)},
      {"datamatrix", QRectF(64, 22, 12, 12)},
      {"image", QRectF(4, 42, 16, 12)},
      // The desktop table centres its frame on the box's edge.
      {"table", QRectF(28, 41, 24, 14).adjusted(-0.15, -0.15, 0.15, 0.15)},
  };
  // Dots per millimetre: 7.99 at 203 dpi and 11.81 at 300.
  const double d = dpi / 25.4;
  std::vector<int> darkIn(boxes.size(), 0);
  int stray = 0;
  QPoint firstStray;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      if (page.pixelIndex(x, y) != 1)
        continue;
      bool inside = false;
      for (size_t i = 0; i < boxes.size(); ++i) {
        const QRectF &b = boxes[i].mm;
        // One dot of slack on each side, for edges rounded to whole dots.
        if (x >= b.left() * d - 1 && x <= b.right() * d + 1 && y >= b.top() * d - 1 &&
            y <= b.bottom() * d + 1) {
          ++darkIn[i];
          inside = true;
        }
      }
      // The count goes up only for dots outside all the boxes, and the position is kept just for
      // the first, which is enough to find the culprit.
      if (!inside && stray++ == 0)
        firstStray = QPoint(x, y);
    }
  }
  EXPECT_EQ(stray, 0) << "first stray dot at " << firstStray.x() << "," << firstStray.y();
  // The counterpart of the stray check: a blank page has no stray dots either, so each box must
  // also hold more than 20 dark ones.
  for (size_t i = 0; i < boxes.size(); ++i)
    EXPECT_GT(darkIn[i], 20) << boxes[i].name;

  struct Read {
    const char *box;
    const char *format;
    const char *text;
  };
  for (const Read r : {Read{"code128", "Code128", "ZAN128"}, Read{"qr", "QRCode", "QR-PHONE"},
                       Read{"datamatrix", "DataMatrix", "DM-PHONE"}}) {
    // Compared through std::string, because two const char pointers would be compared by address.
    // The names asked for are all in the list, so the result can be used without a check.
    const auto box = std::find_if(boxes.begin(), boxes.end(),
                                  [&](const MmBox &b) { return b.name == std::string(r.box); });
    const QImage region = printedRegionOf(page, box->mm, dpi);
    const barcode_readback::Decoded read = barcode_readback::read(region);
    EXPECT_EQ(read.format.toStdString(), r.format) << r.box;
    EXPECT_EQ(read.text.toStdString(), r.text) << r.box;
  }

  ASSERT_FALSE(label.tagOperations.empty());
  // The list may hold other tag commands too, so the write is looked up by its name and not taken
  // by position.
  const auto write = std::find_if(label.tagOperations.begin(), label.tagOperations.end(),
                                  [](const printer_sim::RfidTagOperation &op) { return op.command == "RF"; });
  ASSERT_NE(write, label.tagOperations.end());
  EXPECT_EQ(write->data, QStringLiteral("E2801160"));
}

// Every linear symbology of the phone prints as itself with exactly its data, whether
// the printer draws the code from its own command or prints the picture of it.
TEST_P(PhoneLabelPrint, EveryLinearSymbologyReadsBackExactlyFromThePrintedLabel) {
  // The data column is what the phone itself puts into a new code, asserted below. What is read
  // can differ by symbology: ITF14 gains its check digit 6, Codabar its A at both ends, and UPC-A
  // reads as EAN-13 with a leading 0.
  const struct {
    const char *type;
    const char *data;
    const char *format;  // as the reader names it; Matrix 2 of 5 is read by the test's own decoder
    const char *read;
  } cases[] = {
      {"CODE128", "12345678", "Code128", "12345678"},
      {"CODE39", "12345678", "Code39", "12345678"},
      {"CODE93", "12345678", "Code93", "12345678"},
      {"ITF", "12345678", "ITF", "12345678"},
      {"ITF14", "1234567890128", "ITF", "12345678901286"},
      {"MATRIX25", "12345678", "Matrix25", "12345678"},
      {"CODABAR", "12345678", "Codabar", "A12345678A"},
      {"EAN8", "12345670", "EAN-8", "12345670"},
      {"EAN13", "1234567890128", "EAN-13", "1234567890128"},
      {"UPCA", "123456789012", "EAN-13", "0123456789012"},
      {"UPCE", "12345670", "UPC-E", "12345670"},
      {"ISBN", "9780306406157", "EAN-13", "9780306406157"},
  };
  // The connected printer's resolution, which the editor sizes the modules for.
  globals::printerSeries["tphDpi"] = GetParam().dpiIndex;
  // Larger than the fixture's label: twelve codes, two to a row, need six rows of 24 mm, which is
  // 144 of the 150 mm.
  document.document().setLabelWidth(100);
  document.document().setLabelHeight(150);
  document.document().setPaperWidth(100);
  std::vector<QRectF> boxes;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Added as the panel adds them, two to a row 24 mm apart, each sized in whole modules.
    ASSERT_EQ(document.codes().addBarcodeShape(QString::fromUtf8(cases[i].type)).outcome,
              MobileBarcodeInsertOutcome::added)
        << cases[i].type;
    // This call and the next act on the selected shape, so they rely on the code just added being
    // the selection and have to follow its insertion directly.
    document.codes().updateSelectedBarcodeMultiplier(2);
    // i / 2 is a whole-number division before the cast, so both codes of a pair share a row: 4 and
    // 5 give 2, which is 60 mm.
    document.editing().updateSelectedShapePosition(i % 2 == 0 ? 25 : 75, 12 + 24 * double(i / 2));
    // The newest shape is the last in the list; its size is read after the multiplier has been
    // applied.
    const MobileShape &code = *document.document().shapes().back();
    ASSERT_EQ(code.barcodeData, QString::fromUtf8(cases[i].data)) << cases[i].type;
    // Centres are 50 mm apart. Under 46 mm, plus 3.8 for reading, stays below that, so no region
    // takes in a neighbour's bars.
    ASSERT_LT(code.width, 46) << cases[i].type;
    // Read with 1.9 mm to either side: the printer's own command draws whole dots a
    // module, so a box may be outgrown by a fraction of one.
    boxes.push_back(
        QRectF(code.x - code.width / 2 - 1.9, code.y - code.height / 2, code.width + 3.8, code.height));
  }
  MobilePrintPreviewAdapter::buildDesktopControllerFromMobile(document, false, &editor);
  const printer_sim::InterpretedJob printed = print(1);
  ASSERT_EQ(printed.labels.size(), 1u);
  EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
  const QImage &page = printed.labels.front().page;
  testing_support::saveScreenImage(page, QStringLiteral("phone_linear_codes_print_%1").arg(GetParam().name));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const QImage region = printedRegionOf(page, boxes[i], GetParam().dpi);
    std::pair<std::string, std::string> read;
    // readMatrix25 returns no value when it finds nothing; the format is then left empty, so the
    // comparison fails with a clear message instead of reading an absent text.
    if (QLatin1String(cases[i].type) == QLatin1String("MATRIX25")) {
      const auto text = barcode_readback::readMatrix25(region);
      read = {text ? "Matrix25" : "", text.value_or(QString()).toStdString()};
    } else {
      const barcode_readback::Decoded decoded = barcode_readback::read(region);
      read = {decoded.format.toStdString(), decoded.text.toStdString()};
    }
    EXPECT_EQ(read, std::make_pair(std::string(cases[i].format), std::string(cases[i].read)))
        << cases[i].type;
  }
}

// Both picture formats run at 203 dpi, and PNG at 300 as well.
INSTANTIATE_TEST_SUITE_P(Resolutions, PhoneLabelPrint,
                         ::testing::Values(PhoneRoundTripCase{"png203", 0, 203, false},
                                           PhoneRoundTripCase{"png300", 1, 300, false},
                                           PhoneRoundTripCase{"pcx203", 0, 203, true}),
                         [](const ::testing::TestParamInfo<PhoneRoundTripCase> &info) {
                           // The name becomes part of the test's name, so each has to be unique
                           // and made of letters, digits or underscores.
                           return info.param.name;
                         });

namespace {
// A spreadsheet "lots" with a header and five rows: R1..R5 in column 1.
void cacheLots() {
  ExcelSheetColumns columns;
  // The header takes place 0 of each list, so a record's number is also its index: row 2 of column
  // 1 is R2.
  columns.insert(QStringLiteral("Column_0"), {QStringLiteral("Id"), QStringLiteral("1"), QStringLiteral("2"),
                                              QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
  columns.insert(QStringLiteral("Column_1"),
                 {QStringLiteral("Lot"), QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3"),
                  QStringLiteral("R4"), QStringLiteral("R5")});
  auto data = std::make_shared<ExcelCacheData>();
  data->sheetCount = 1;
  data->sheetNames = {QStringLiteral("S1")};
  data->allSheetsData.insert(QStringLiteral("S1"), columns);
  // Filed under the base name of the path that the linker carries, /data/lots.xlsx; the rows come
  // from this cache, so no such file has to exist.
  MobileExcelCache::put(QStringLiteral("lots"), data);
}
}  // namespace

class PhoneRecordsPrint : public PhoneLabelPrint {
 protected:
  // A serial Code 128 from 1001 by 2 (native), a QR of the lots' column 1 on rows 2, 4
  // and 5, and a date text.
  void addRecordLabel() {
    // Filled before the desktop label is built, so the rows are there when the linker's values are
    // needed.
    cacheLots();
    auto code = add(MobileShapeType::barcode, 22, 12, 40, 12);
    code->code128Size = 2;
    auto serial = std::make_shared<MobileSerialLinker>();
    serial->serialData = QStringLiteral("1001");
    serial->step = 2;
    // The linker supplies the code's value, so no fixed barcodeData is set: 1001, 1003, 1005 on
    // successive labels.
    code->dataLinkers = {serial};
    auto qr = add(MobileShapeType::qrCode, 55, 14, 16, 16);
    auto lots = std::make_shared<MobileExcelLinker>();
    lots->filePath = QStringLiteral("/data/lots.xlsx");
    lots->sheetName = QStringLiteral("S1");
    lots->columnIndex = 1;
    lots->useFirstRowAsHeader = true;
    // Row numbers without the header, with gaps on purpose: stepping through plain rows would give
    // R2, R3, R4 and fail.
    lots->selectedRows = {2, 4, 5};
    qr->dataLinkers = {lots};
    auto date = add(MobileShapeType::text, 30, 45, 40, 8);
    date->dataLinkers = {std::make_shared<MobileDateTimeLinker>(1, 1)};
  }
  QString qrOf(const printer_sim::PrintedLabel &label) const {
    // The box of the QR code in addRecordLabel: centre 55, 14 and 16 mm a side start at 47, 6. The
    // two have to be changed together.
    return barcode_readback::read(printedRegionOf(label.page, QRectF(47, 6, 16, 16), GetParam().dpi)).text;
  }
};

TEST_P(PhoneRecordsPrint, SerialsAndSpreadsheetRowsPerLabelFromTheStartRecord) {
  addRecordLabel();
  document.document().setPrintAmount(3);
  MobilePrintPreviewAdapter::buildDesktopControllerFromMobile(document, false, &editor);
  const printer_sim::InterpretedJob printed = print(3);
  EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
  ASSERT_EQ(printed.labels.size(), 3u);
  const char *serials[] = {"1001", "1003", "1005"};
  const char *rows[] = {"R2", "R4", "R5"};
  for (size_t i = 0; i < 3; ++i) {
    const printer_sim::PrintedLabel &label = printed.labels[i];
    // In compatibility mode the serial is part of the picture and no 1D command is recorded, so
    // the serials are compared only in the other mode.
    if (!GetParam().compatibility) {
      ASSERT_EQ(label.codes1d.size(), 1u);
      EXPECT_EQ(label.codes1d.front().data.toStdString(), serials[i]);
    }
    EXPECT_EQ(qrOf(label).toStdString(), rows[i]) << "label " << i;
  }
  // Ends the first run's settings before the second build; those of the second are taken back by
  // TearDown.
  MobilePrintPreviewAdapter::restoreDesktopSettings();

  // From record 2 on: the rows 4 and 5, and the exported first label shows row 4.
  MobileExcelCache::clear();
  cacheLots();
  // Two labels, because only two of the three selected records remain from the second on.
  document.document().setPrintAmount(2);
  MobilePrintPreviewAdapter::buildDesktopControllerFromMobile(document, false, &editor);
  // Follows the build, since it works on the editor's label that the build has just filled. The 2
  // counts selected records, not sheet rows: of rows 2, 4 and 5 it means row 4.
  MobilePrintPreviewAdapter::applyExcelStartRecord(editor, 2);
  // The three labels of the first run are still in the simulator, so the wait is for 3 + 2 = 5 and
  // the new ones are at 3 and 4.
  const printer_sim::InterpretedJob fromTwo = print(5);
  ASSERT_EQ(fromTwo.labels.size(), 5u);
  EXPECT_EQ(qrOf(fromTwo.labels[3]).toStdString(), "R4");
  EXPECT_EQ(qrOf(fromTwo.labels[4]).toStdString(), "R5");
}

// A derived fixture needs an instantiation of its own. Here compatibility mode runs at 300 dpi, a
// pairing the first suite leaves out.
INSTANTIATE_TEST_SUITE_P(Resolutions, PhoneRecordsPrint,
                         ::testing::Values(PhoneRoundTripCase{"png203", 0, 203, false},
                                           PhoneRoundTripCase{"pcx300", 1, 300, true}),
                         [](const ::testing::TestParamInfo<PhoneRoundTripCase> &info) {
                           return info.param.name;
                         });
