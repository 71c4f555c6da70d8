// A picture of an EAN-13 scanned into a new label's Code 128 through the barcode panel:
// the canvas then shows an EAN-13 that reads back as the scanned digits.

#include "barcode_readback/barcode_readback.h"
#include "core/service_locator.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"
#include "mobile_label_editor_pages/mobile_canvas_area.h"
#include "mobile_label_editor_pages/panels/barcode_properties_panel.h"
#include "mobile_label_editor_pages/scan/scan_fill_button.h"
#include "platform/camera_scanner/picture_folder_scanner.h"
#include "support/camera_picture.h"
#include "support/editor_page_fixture.h"

#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Hands out scanners that read pictures from one folder instead of a camera. Each create() call
// builds a new scanner on the same path, so a picture saved there beforehand is what a scan finds.
class PictureScanners final : public CameraBarcodeScannerFactory {
 public:
  explicit PictureScanners(QString folder) : _folder(std::move(folder)) {}
  std::unique_ptr<CameraBarcodeScanner> create() override {
    return std::make_unique<PictureFolderScanner>(_folder);
  }

 private:
  QString _folder;
};

using BarcodePanelScan = EditorPageFixture;

}  // namespace

TEST_F(BarcodePanelScan, APictureOfAnEan13TurnsANewCode128IntoThatEan13OnTheCanvas) {
  // The folder is deleted with this local, so it has to live to the end of the scan.
  QTemporaryDir pictures;
  // zint's EAN-13 adds the check digit to the twelve given.
  const std::optional<QImage> picture =
      cameraPictureOfCode(13 /* zint's BARCODE_EANX */, QStringLiteral("400638133393"));
  ASSERT_TRUE(picture);
  ASSERT_TRUE(picture->save(pictures.filePath(QStringLiteral("ean13.png"))));
  // The factory goes into the shared locator before the page opens, so a lookup at any later point
  // of the scan finds this one.
  core::ServiceLocator::instance().put<CameraBarcodeScannerFactory>(
      std::make_unique<PictureScanners>(pictures.path()));

  open(50, 30);
  QTest::mouseClick(page->bottomToolbar()->toolButton(2), Qt::LeftButton);
  frame();
  auto *panel = qobject_cast<BarcodePropertiesPanel *>(page->bottomToolbar()->hostedPanel());
  ASSERT_NE(panel, nullptr);
  QTest::mouseClick(panel->addButton(), Qt::LeftButton);
  frame();
  ASSERT_EQ(controller->document().shapes().size(), 1u);
  ASSERT_EQ(controller->document().shapes()[0]->barcodeType, QStringLiteral("CODE128"));

  // The hosted panel is fetched again after the add, so nothing here relies on the first pointer
  // still being the one on screen.
  panel = qobject_cast<BarcodePropertiesPanel *>(page->bottomToolbar()->hostedPanel());
  auto *scan = panel->findChild<ScanFillButton *>(QStringLiteral("barcodeDataScan"));
  ASSERT_NE(scan, nullptr);
  QTest::mouseClick(scan, Qt::LeftButton);
  // The opening slide is run to its end first, then one capture interval passes so the scanner
  // gets its turn at the folder, then the closing slide runs.
  finishSlides();
  flush();
  advance(PictureFolderScanner::kCaptureIntervalMs);
  finishSlides();
  frame();
  frame();

  const MobileShape &scanned = *controller->document().shapes()[0];
  // The check digit follows from the twelve: 20 from the odd places plus 3 × 23 from the even ones
  // is 89, and 1 more reaches 90.
  EXPECT_EQ(scanned.barcodeData, QStringLiteral("4006381333931"));
  EXPECT_EQ(scanned.barcodeType, QStringLiteral("EAN13"));
  saveScreen(QStringLiteral("barcode_properties_panel_scanned_ean13"));
  // The code as the canvas draws it, zoomed onto it and without the selection frame.
  ASSERT_TRUE(controller->editing().focusSelectedComponent());
  frame();
  // Clearing the selection has to follow the focus call, which works on the selected component.
  controller->editing().setSelectedShapeIndex(-1);
  frame();
  const QImage canvas = page->canvasArea()->grab().toImage();
  const auto decoded = barcode_readback::read(canvas);
  EXPECT_EQ(decoded.text, QStringLiteral("4006381333931"));
  EXPECT_EQ(decoded.format, QStringLiteral("EAN-13"));
}
