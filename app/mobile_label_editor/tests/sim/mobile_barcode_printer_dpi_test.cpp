// A label made at 300 dpi meets a 203-dpi printer: the resolution comes from the printer's
// own series answer and the codes are refitted to it.
#include "command/tests/send/send_fixture.h"

#include "command/cmd_info.h"

#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"

namespace {
// Empties the global printer series before and after each test, so that a tphDpi left by one
// connection cannot decide the resolution in another.
class MobileBarcodePrinterDpi : public SendFixture {
 protected:
  void SetUp() override {
    SendFixture::SetUp();
    globals::printerSeries = nlohmann::ordered_json::object();
  }
  void TearDown() override {
    globals::printerSeries = nlohmann::ordered_json::object();
    SendFixture::TearDown();
  }
};
}  // namespace

TEST_F(MobileBarcodePrinterDpi, CodesOfA300DpiLabelAreRefittedForThe203DpiPrinterConnected) {
  MobileLabelContentEditorController controller;
  auto code = std::make_shared<MobileShape>(MobileShapeType::barcode, 30, 10, 10, 8);
  code->barcodeData = QStringLiteral("12345678");
  code->showHumanReadableText = false;
  auto qr = std::make_shared<MobileShape>(MobileShapeType::qrCode, 60, 20, 5, 5);
  qr->qrData = QStringLiteral("12345678");
  qr->qrSize = 6;
  controller.document().setShapes({code, qr});
  controller.codes().snapBarcodeWidthForShape(*code, 300);
  controller.codes().resizeQrToModules(*qr, 300);
  // 79 modules × 3 dots = 237 dots, and 237 × 25.4 / 300 = 20.066 mm. The QR code has 21 modules ×
  // 6 dots = 126 dots, which is 10.668 mm.
  ASSERT_NEAR(code->width, 20.066, 1e-9);
  ASSERT_NEAR(qr->width, 10.668, 1e-9);
  // x and y are centres, so an edge lies half a size away. The refit changes the sizes and must
  // hold these edges, which means the centres move.
  const double codeLeft = code->x - code->width / 2;
  const double qrLeft = qr->x - qr->width / 2;
  const double qrTop = qr->y - qr->height / 2;
  controller.codes().setBarcodeGeometryDpi(300);

  printer_sim::Persona persona = printer_sim::Persona::current(false);
  // tphDpi is a code and not a resolution: 0 stands for 203 dpi.
  persona.series["tphDpi"] = 0;
  startPrinter(false, persona);
  ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
  EXPECT_FALSE(finishTask(sdk_func::getPrinterSeries()).isFalse());
  ASSERT_EQ(globals::printerSeries.value("tphDpi", -1), 0);
  ASSERT_EQ(controller.codes().getPrinterDpiForBarcode(), 203);

  EXPECT_TRUE(controller.codes().synchronizeBarcodesForDpi(controller.codes().getPrinterDpiForBarcode()));
  EXPECT_EQ(code->code128Size, 3);
  // The bar size stays at 3 dots, so the same 237 dots now span 237 × 25.4 / 203 ≈ 29.654 mm.
  EXPECT_NEAR(code->width, 29.654, 5e-4);
  EXPECT_NEAR(code->x - code->width / 2, codeLeft, 1e-9);
  EXPECT_EQ(qr->qrSize, 5);  // ceil(6 × 203 / 300)
  // 6 × 203 / 300 is 4.06, rounded up to 5 dots; 21 × 5 = 105 dots are 13.138 mm, so the code
  // grows.
  EXPECT_NEAR(qr->width, 13.138, 5e-4);
  EXPECT_NEAR(qr->height, qr->width, 1e-12);
  EXPECT_NEAR(qr->x - qr->width / 2, qrLeft, 1e-9);
  EXPECT_NEAR(qr->y - qr->height / 2, qrTop, 1e-9);
  // Adapting the codes to a printer does not count as an edit of the label.
  EXPECT_FALSE(controller.document().hasUnsavedChanges());
  EXPECT_TRUE(finishTask(sdk_func::closeSdkPack()));
}
