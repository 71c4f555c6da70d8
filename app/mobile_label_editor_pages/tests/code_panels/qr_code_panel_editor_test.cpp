// The 2D code panel on the editing screen, under the code tool: codes added and tuned
// through it read back from the canvas, the GS1 builder and the scan fill its data.

#include "barcode_readback/barcode_readback.h"
#include "code_panels/code_panel_driver.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"
#include "mobile_label_editor_pages/mobile_canvas_area.h"
#include "mobile_label_editor_pages/panels/gs1_ai_builder_sheet.h"
#include "mobile_pages/mobile_bottom_sheet.h"
#include "platform/camera_scanner/scripted_camera_scanner.h"
#include "support/editor_page_fixture.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

namespace drive = code_panel_driver;

// Scanners the scan page makes: scripted ones the test plays.
class PanelScanners final : public CameraBarcodeScannerFactory {
 public:
  std::unique_ptr<CameraBarcodeScanner> create() override {
    auto scanner = std::make_unique<ScriptedCameraScanner>();
    last = scanner.get();
    return scanner;
  }
  QPointer<ScriptedCameraScanner> last;
};

class QrCodePanelOnScreen : public EditorPageFixture {
 protected:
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
  QrCodePropertiesPanel *panel() const {
    return qobject_cast<QrCodePropertiesPanel *>(page->bottomToolbar()->hostedPanel());
  }
  // The kind chosen, then the add button tapped; the new code's panel after a frame.
  MobileShapePtr addCode(int kind) {
    panel()->typeDropdown()->params().onChanged(kind);
    frame();
    QTest::mouseClick(panel()->addButton(), Qt::LeftButton);
    frame();
    frame();
    const int index = controller->selectedShapeIndex();
    return index >= 0 ? controller->shapes()[std::size_t(index)] : nullptr;
  }
  void openCodeTab() {
    QTest::mouseClick(panel()->tabButton(1), Qt::LeftButton);
    frame();
  }

  // The code as the canvas draws the label card, unselected, at four times the screen's
  // resolution, cut to its ink with a white quiet zone.
  QImage canvasCode(const MobileShapePtr &shape) {
    controller->setSelectedShapeIndex(-1);
    frame();
    MobileCanvasArea *area = page->canvasArea();
    constexpr int k = 4;
    const QImage card = area->renderLabelCard(k);
    const double px = area->geometryNow().scale * k;
    const QRectF box(QPointF(shape->x - shape->width / 2, shape->y - shape->height / 2) * px,
                     QSizeF(shape->width, shape->height) * px);
    QImage cut = card.copy(box.toAlignedRect()).convertToFormat(QImage::Format_ARGB32);
    cut.setDevicePixelRatio(1);
    {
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
          ink |= QRect(x, y, 1, 1);
        }
      }
    }
    QImage framed(ink.size() + QSize(120, 120), QImage::Format_ARGB32);
    framed.fill(Qt::white);
    QPainter painter(&framed);
    painter.drawImage(QPoint(60, 60), cut.copy(ink));
    if (qEnvironmentVariableIsSet("QR_PANEL_DUMP")) {
      framed.save(QStringLiteral("/tmp/pc16/code_%1.png").arg(int(shape->type)));
    }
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
    EXPECT_EQ(qRound(inkWidth(image) / (middle.front() / 8.0)), 17 * 4 + 35);
    const auto read = barcode_readback::read(image);
    EXPECT_EQ(read.format, QStringLiteral("PDF417"));
    EXPECT_EQ(read.text, QStringLiteral("PDF417"));
  }
}
