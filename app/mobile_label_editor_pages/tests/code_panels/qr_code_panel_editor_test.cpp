// The 2D code panel on the editing screen, under the code tool: codes added and tuned
// through it read back from the canvas, the GS1 builder and the scan fill its data.

#include "barcode_readback/barcode_readback.h"
#include "code_panels/code_panel_driver.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"
#include "mobile_label_editor_pages/mobile_canvas_area.h"
#include "mobile_label_editor_pages/panels/gs1_ai_builder_sheet.h"
#include "mobile_pages/mobile_bottom_sheet.h"
#include "platform/camera_scanner/scripted_camera_scanner.h"
#include "support/editor_page_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

namespace drive = code_panel_driver;

// Scanners the scan page makes: scripted ones the test plays.
class PanelScanners final : public CameraBarcodeScannerFactory {
 public:
  // The caller owns the scanner; the factory keeps only a guarded pointer, which turns null when
  // the scanner is deleted. It is also null until a scan page has asked for one.
  std::unique_ptr<CameraBarcodeScanner> create() override {
    auto scanner = std::make_unique<ScriptedCameraScanner>();
    last = scanner.get();
    return scanner;
  }
  QPointer<ScriptedCameraScanner> last;
};

class QrCodePanelOnScreen : public EditorPageFixture {
 protected:
  // A sheet can still be open when a failed ASSERT ends a test early. It is dismissed here, while
  // the page under it still exists.
  ~QrCodePanelOnScreen() override {
    if (MobileBottomSheet *sheet = MobileBottomSheet::shown()) {
      sheet->dismiss();
    }
    flush();
  }
  void openWithCodeTool() {
    open(80, 60);
    frame();
    QTest::mouseClick(page->bottomToolbar()->toolButton(3), Qt::LeftButton);
    frame();
  }
  // Asked anew at each use, because the toolbar can host another panel after a selection change.
  // Null when the hosted panel isn't the 2D code panel.
  QrCodePropertiesPanel *panel() const {
    return qobject_cast<QrCodePropertiesPanel *>(page->bottomToolbar()->hostedPanel());
  }
  // The kind chosen, then the add button tapped; the new code's panel after a frame.
  MobileShapePtr addCode(int kind) {
    // The type list is on the data tab, and an earlier openCodeTab() may have left the panel on
    // the other one.
    QTest::mouseClick(panel()->tabButton(0), Qt::LeftButton);
    frame();
    // ASSERT macros can't be used in a function that returns a value, so the failure is recorded
    // by hand and callers check for null.
    if (!panel()->typeDropdown()) {
      ADD_FAILURE() << "no type list on the data tab";
      return nullptr;
    }
    panel()->typeDropdown()->params().onChanged(kind);
    frame();
    QTest::mouseClick(panel()->addButton(), Qt::LeftButton);
    frame();
    frame();
    // Relies on the add button selecting the new code; with nothing selected the index is negative
    // and the result is null.
    const int index = controller->editing().selectedShapeIndex();
    return index >= 0 ? writableShapesOf(controller->document())[std::size_t(index)] : nullptr;
  }
  void openCodeTab() {
    QTest::mouseClick(panel()->tabButton(1), Qt::LeftButton);
    frame();
  }

  // The code as the canvas draws the label card, unselected, at four times the screen's
  // resolution, cut to its ink with a white quiet zone.
  QImage canvasCode(const MobileShapePtr &shape) {
    // The selection stays cleared afterwards, so finish the work in the panel before calling this,
    // or select the code again.
    controller->editing().setSelectedShapeIndex(-1);
    frame();
    MobileCanvasArea *area = page->canvasArea();
    constexpr int k = 4;
    const QImage card = area->renderLabelCard(k);
    // Picture pixels per millimetre. The shape's x and y are its centre: at a scale of 5, px is
    // 20, and a code 12 mm wide at x 20 starts at (20 - 6) × 20 = 280 and is 240 pixels wide.
    const double px = area->geometryNow().scale * k;
    const QRectF box(QPointF(shape->x - shape->width / 2, shape->y - shape->height / 2) * px,
                     QSizeF(shape->width, shape->height) * px);
    // toAlignedRect() rounds outwards, so a partly covered pixel at the edge isn't lost.
    QImage cut = card.copy(box.toAlignedRect()).convertToFormat(QImage::Format_ARGB32);
    // The copy carries the card's pixel ratio; at 1, drawing it maps one pixel to one pixel and
    // the measured widths hold.
    cut.setDevicePixelRatio(1);
    {
      // qGray() ignores alpha, so a fully transparent pixel would count as black ink. Painting
      // over white prevents that.
      QImage white(cut.size(), QImage::Format_ARGB32);
      white.fill(Qt::white);
      QPainter painter(&white);
      painter.drawImage(0, 0, cut);
      cut = white;
    }
    QRect ink;
    for (int y = 0; y < cut.height(); ++y) {
      for (int x = 0; x < cut.width(); ++x) {
        if (qGray(cut.pixel(x, y)) < 128) {
          // Starts as a null rectangle and grows to the smallest one holding every dark pixel.
          ink |= QRect(x, y, 1, 1);
        }
      }
    }
    // 60 white pixels on each side. runs() and inkWidth() have the 60 and 120 written in, so
    // change them together.
    QImage framed(ink.size() + QSize(120, 120), QImage::Format_ARGB32);
    framed.fill(Qt::white);
    QPainter painter(&framed);
    painter.drawImage(QPoint(60, 60), cut.copy(ink));
    return framed;
  }
  // The runs along a row of the framed picture (quiet zone 60), from its first dark pixel.
  static std::vector<int> runs(const QImage &image, int y) {
    std::vector<int> lengths;
    bool dark = false;
    for (int x = 60; x < image.width() - 60; ++x) {
      const bool now = qGray(image.pixel(x, y)) < 128;
      if (lengths.empty() && !now) {
        continue;
      }
      if (lengths.empty() || now != dark) {
        lengths.push_back(0);
        dark = now;
      }
      ++lengths.back();
    }
    return lengths;
  }
  static int inkWidth(const QImage &image) { return image.width() - 120; }
};

}  // namespace

TEST_F(QrCodePanelOnScreen, OptionsSetInThePanelReachTheCodeOnTheCanvas) {
  openWithCodeTool();
  ASSERT_NE(panel(), nullptr) << "the code tool hosts the 2D code panel";

  {
    SCOPED_TRACE("QR Code, level H, version 5");
    const MobileShapePtr qr = addCode(0);
    ASSERT_NE(qr, nullptr);
    ASSERT_EQ(qr->type, MobileShapeType::qrCode);
    openCodeTab();
    drive::choose(panel(), "qrErrorLevel", 3);
    drive::type(panel(), *controller, "qrVersion", "5");
    frame();
    EXPECT_EQ(qr->qrErrorCorrectLevel, 3);
    EXPECT_EQ(qr->qrVersionNumber, 5);
    const QImage image = canvasCode(qr);
    const auto read = barcode_readback::read(image);
    EXPECT_EQ(read.format, QStringLiteral("QRCode"));
    EXPECT_EQ(read.text, QStringLiteral("12345678"));
    // Version 5 is 37 modules a side; the finder's top edge is 7 of them.
    const std::vector<int> top = runs(image, 64);
    ASSERT_FALSE(top.empty());
    // Row 64 lies 4 pixels below the ink's top, within the finder's edge. The first run over 7 is
    // the module size: with 8-pixel modules, 56 / 7 = 8 and 296 / 8 = 37.
    EXPECT_EQ(qRound(inkWidth(image) / (top.front() / 7.0)), 37);
  }
  {
    SCOPED_TRACE("Data Matrix, version 10, size 10, square");
    const MobileShapePtr dm = addCode(1);
    ASSERT_NE(dm, nullptr);
    ASSERT_EQ(dm->type, MobileShapeType::dataMatrix);
    openCodeTab();
    drive::type(panel(), *controller, "dataMatrixSize", "10");
    drive::type(panel(), *controller, "dataMatrixXDimension", "10");
    frame();
    EXPECT_EQ(dm->dataMatrixSize, 10);
    EXPECT_EQ(dm->dataMatrixXDimension, 10);
    EXPECT_TRUE(dm->dataMatrixSquareOnly);
    const QImage image = canvasCode(dm);
    const auto read = barcode_readback::read(image);
    EXPECT_EQ(read.format, QStringLiteral("DataMatrix"));
    EXPECT_EQ(read.text, QStringLiteral("123456"));
    // Symbol size 10 is 32 x 32: the top edge alternates once per module.
    EXPECT_EQ(runs(image, 64).size(), 32u);
    EXPECT_NEAR(double(image.height()) / image.width(), 1.0, 0.02);
  }
  {
    SCOPED_TRACE("PDF417, compact, 4 columns");
    const MobileShapePtr pdf = addCode(2);
    ASSERT_NE(pdf, nullptr);
    ASSERT_EQ(pdf->type, MobileShapeType::pdf417);
    openCodeTab();
    drive::choose(panel(), "pdf417EncodingMode", 2);
    drive::type(panel(), *controller, "pdf417Columns", "4");
    frame();
    EXPECT_EQ(pdf->qrEncodingMode, 2);
    EXPECT_EQ(pdf->pdf417Columns, 4);
    const QImage image = canvasCode(pdf);
    // Compact rows: start pattern and left indicator (17 each), 4 data columns of 17,
    // and a one-module stop bar; the start pattern begins with 8 dark modules.
    const std::vector<int> middle = runs(image, image.height() / 2);
    ASSERT_FALSE(middle.empty());
    // 17 + 17 + 4 × 17 + 1 = 103 modules. With 4-pixel modules the first run is 32, so 412 / (32 /
    // 8) = 103. An ordinary, not compact, symbol would be wider.
    EXPECT_EQ(qRound(inkWidth(image) / (middle.front() / 8.0)), 17 * 4 + 35);
    const auto read = barcode_readback::read(image);
    EXPECT_EQ(read.format, QStringLiteral("PDF417"));
    EXPECT_EQ(read.text, QStringLiteral("PDF417"));
  }
}

TEST_F(QrCodePanelOnScreen, TheGs1BuilderStartsFromTheProcessedDataAndItsConstantReadsBackAsGs1) {
  openWithCodeTool();
  const MobileShapePtr dm = addCode(1);
  ASSERT_NE(dm, nullptr);
  // GS1 mode; the segment's trailing spaces are trimmed by the code's data processing.
  auto segment = std::make_shared<MobileConstLinker>(QStringLiteral("[01]09501101530003   "));
  // The data is set on the shape directly, past the panel, so the segment list and the joined text
  // are both filled in, and refreshShapes() tells the editor before the code tab is opened.
  dm->dataLinkers = {segment};
  dm->dataMatrixData = segment->constData;
  dm->trimRightSpaces = true;
  dm->dataMatrixEncodingMode = 1;
  controller->document().refreshShapes();
  frame();
  openCodeTab();
  auto *entry = qobject_cast<QPushButton *>(panel()->optionRow("dataMatrixGs1Builder"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), QStringLiteral("GS1 AI Assistant"));
  saveScreen(QStringLiteral("qr_code_properties_panel_data_matrix_gs1"));
  QTest::mouseClick(entry, Qt::LeftButton);
  flush();
  MobileBottomSheet *shown = MobileBottomSheet::shown();
  ASSERT_NE(shown, nullptr);
  Gs1AiBuilderSheet *sheet = shown->findChild<Gs1AiBuilderSheet *>();
  ASSERT_NE(sheet, nullptr);
  // The builder splits the existing data into rows, here one with identifier 01 and its 14 digits.
  ASSERT_EQ(sheet->rowCount(), 1);
  EXPECT_EQ(sheet->rowAi(0), QStringLiteral("01"));
  EXPECT_EQ(sheet->rowValue(0), QStringLiteral("09501101530003")) << "processed: no trailing spaces";
  EXPECT_EQ(sheet->assembled(), QStringLiteral("[01]09501101530003")) << "square brackets";
  sheet->addRow();
  sheet->chooseAi(1, 12);  // (17) USE BY/EXPIRY
  sheet->setValue(1, QStringLiteral("251231"));
  flush();
  ASSERT_FALSE(sheet->hasBlockingError());
  sheet->confirm();
  flush();
  frame();
  // Confirming replaces the segments with a single constant holding both rows, instead of adding
  // one beside the old segment.
  ASSERT_EQ(dm->dataLinkers.size(), 1u);
  auto constant = std::dynamic_pointer_cast<const MobileConstLinker>(dm->dataLinkers[0]);
  ASSERT_NE(constant, nullptr);
  EXPECT_NE(constant, segment) << "a new constant";
  EXPECT_EQ(constant->constData, QStringLiteral("[01]09501101530003[17]251231"));
  const auto read = barcode_readback::read(canvasCode(dm));
  EXPECT_EQ(read.format, QStringLiteral("DataMatrix"));
  EXPECT_EQ(read.symbologyIdentifier, QStringLiteral("]d2")) << "read as GS1";
  // The brackets only mark identifiers and aren't encoded: 01 + 09501101530003 + 17 + 251231. Both
  // identifiers have a fixed length, so no separator appears between them.
  EXPECT_EQ(read.text, QStringLiteral("010950110153000317251231"));
}

TEST_F(QrCodePanelOnScreen, AScanPutsAConstantInPlaceOfTheSelectedSerialSegment) {
  // The locator takes ownership below; the plain pointer is kept to reach the scanner later. The
  // factory is registered before the page opens, so it is in place when the scan page asks for a
  // scanner.
  auto *scanners = new PanelScanners;
  core::ServiceLocator::instance().put<CameraBarcodeScannerFactory>(
      std::unique_ptr<CameraBarcodeScannerFactory>(scanners));
  openWithCodeTool();
  const MobileShapePtr qr = addCode(0);
  ASSERT_NE(qr, nullptr);
  auto first = std::make_shared<MobileConstLinker>(QStringLiteral("LOT-"));
  auto serial = std::make_shared<MobileSerialLinker>();
  qr->dataLinkers = {first, serial};
  // Index 1 is the serial segment, the one the scan is to replace.
  controller->codes().setSelectedLinkerIndex(1);
  controller->document().refreshShapes();
  frame();
  ASSERT_NE(panel()->scanButton(), nullptr);
  saveScreen(QStringLiteral("qr_code_properties_panel_data"));
  QTest::mouseClick(panel()->scanButton(), Qt::LeftButton);
  flush();
  ASSERT_TRUE(scanners->last) << "the scan page is open";
  scanners->last->sendCapture(
      Capture{{DetectedCode{QStringLiteral("SCANNED-7"), MobileScanFormat::code128}}});
  flush();
  frame();
  // Still two segments: the scan took the serial's place and wasn't appended, and the first
  // segment is the very same object.
  ASSERT_EQ(qr->dataLinkers.size(), 2u);
  EXPECT_EQ(qr->dataLinkers[0], first);
  auto scanned = std::dynamic_pointer_cast<const MobileConstLinker>(qr->dataLinkers[1]);
  ASSERT_NE(scanned, nullptr) << "the serial became a constant";
  EXPECT_EQ(scanned->constData, QStringLiteral("SCANNED-7"));
  // The code's text is joined again from its segments, "LOT-" and "SCANNED-7".
  EXPECT_EQ(qr->qrData, QStringLiteral("LOT-SCANNED-7"));
}

TEST_F(QrCodePanelOnScreen, ScreensOfTheCodeTabOfEachKind) {
  openWithCodeTool();
  const struct {
    int kind;
    const char *screen;
  } kinds[] = {{0, "qr_code_properties_panel_qr_gs1"},
               {1, "qr_code_properties_panel_data_matrix"},
               {2, "qr_code_properties_panel_pdf417"},
               {3, "qr_code_properties_panel_hanxin"}};
  for (const auto &k : kinds) {
    SCOPED_TRACE(k.kind);
    controller->document().setShapes({});  // one code on the label at a time
    frame();
    const MobileShapePtr shape = addCode(k.kind);
    ASSERT_NE(shape, nullptr);
    openCodeTab();
    if (k.kind == 0) {
      // Encoding mode 1 brings in the GS1 builder row, so the QR picture is taken with it showing.
      drive::choose(panel(), "qrEncodingMode", 1);
      frame();
      EXPECT_NE(panel()->optionRow("qrGs1Builder"), nullptr);
    }
    EXPECT_EQ(panel()->tabButton(1)->text(), QStringLiteral("2D Barcode"));
    saveScreen(QString::fromLatin1(k.screen));
    // The rows below, scrolled up into the settings area.
    QAbstractScrollArea *scroll = page->bottomToolbar()->hostedAffordance()->child();
    // The maximum is read after the rows are laid out, so the second picture shows the end of the
    // list whatever its length.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    frame();
    saveScreen(QString::fromLatin1(k.screen) + QStringLiteral("_rows_below"));
  }
}
