// PDF pages are rendered through the toolkit at the resolution of the printer connected.
#include "command/tests/send/send_fixture.h"

#include "command/cmd_info.h"

#include "label_editor/elements/support/media_pdf_renderer.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

// Writes a five-page PDF into a temporary folder and renders it through a new editor controller,
// starting from an empty printer series so that no earlier connection sets the resolution.
class MobilePdfPrinterDpi : public SendFixture {
 protected:
  void SetUp() override {
    SendFixture::SetUp();
    MediaPdfRenderer::setInstance(nullptr);  // the toolkit's renderer
    globals::printerSeries = nlohmann::ordered_json::object();
    pdf = folder.filePath(QStringLiteral("five.pdf"));
    writeFivePages();
  }
  void TearDown() override {
    globals::printerSeries = nlohmann::ordered_json::object();
    SendFixture::TearDown();
  }

  // Five pages of different sizes in points, each with a mark so it is not blank.
  void writeFivePages() {
    QPdfWriter writer(pdf);
    // At 72 dpi one device unit is one point, so the mark below is measured in points like the
    // pages.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF());
    QPainter painter;
    for (std::size_t i = 0; i < kPages.size(); ++i) {
      // The size applies to the page started next, so it is set before begin() or newPage().
      // begin() opens the first page itself; newPage() is needed from the second on.
      writer.setPageSize(QPageSize(kPages[i], QPageSize::Point));
      if (i == 0) {
        ASSERT_TRUE(painter.begin(&writer));
      } else {
        ASSERT_TRUE(writer.newPage());
      }
      painter.fillRect(QRectF(0, 0, 20, 20), Qt::black);
    }
    painter.end();
  }
  std::vector<QSize> renderedSizes() {
    MobileLabelContentEditorController controller;
    const std::vector<QByteArray> pngs =
        finishTask(controller.editing().renderPdfPages(pdf, {1, 2, 3, 4, 5}));
    std::vector<QSize> sizes;
    for (const QByteArray &png : pngs) {
      const QImage image = QImage::fromData(png);
      // The black mark covers the top left 20 points only, so the bottom right pixel shows the
      // background, which must be opaque white and not transparent.
      EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::white)) << "on white";
      sizes.push_back(image.size());
    }
    return sizes;
  }

  static inline const std::vector<QSizeF> kPages = {{72, 144}, {144, 72}, {100, 100}, {36, 72}, {216, 108}};
  QTemporaryDir folder;
  QString pdf;
};

}  // namespace

TEST_F(MobilePdfPrinterDpi, PagesRenderAt300WithoutAPrinterAnd600OnAPrinterOf600) {
  // Pixels are points × 300 / 72: 72 × 144 becomes 300 × 600, and 100 becomes 416.67, rounded to
  // 417.
  const std::vector<QSize> unconnected = {{300, 600}, {600, 300}, {417, 417}, {150, 300}, {900, 450}};
  EXPECT_EQ(renderedSizes(), unconnected);

  printer_sim::Persona persona = printer_sim::Persona::current(false);
  // Code 2 stands for a 600 dpi print head.
  persona.series["tphDpi"] = 2;
  startPrinter(false, persona);
  ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
  // What the phone reads from a printer it connects to: its series, with the print head.
  EXPECT_FALSE(finishTask(sdk_func::getPrinterSeries()).isFalse());
  ASSERT_EQ(globals::printerSeries.value("tphDpi", -1), 2);
  // Computed from the points again, not by doubling the 300 dpi sizes: 100 × 600 / 72 = 833.33
  // gives 833, not 834.
  const std::vector<QSize> at600 = {{600, 1200}, {1200, 600}, {833, 833}, {300, 600}, {1800, 900}};
  EXPECT_EQ(renderedSizes(), at600);
  EXPECT_TRUE(finishTask(sdk_func::closeSdkPack()));
}
