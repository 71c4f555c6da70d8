/*
 * Checks how PDF pages become pictures and how the chosen pages reach a shape. The renderer object
 * stands in for the PDF library: a test sets its page sizes in points and a page that fails, then
 * reads which page was asked for at which pixel size and how often a document was closed. The
 * pages object stands in for the page picker: it returns the scripted answer and notes which pages
 * it was opened with. Page numbers count from 1, whereas a shape's current page index counts from
 * 0.
 */
#include "mobile_image_fixture.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"

#include <QImageReader>

namespace {
class MobilePdfPages : public MobileImageFixture {
 protected:
  // Runs the rendering to its end. No such file is written; the page sizes come from the renderer
  // object.
  std::vector<QByteArray> render(std::vector<int> numbers) {
    return QCoro::waitFor(controller.editing().renderPdfPages(QStringLiteral("any.pdf"), std::move(numbers)));
  }
  static QSize sizeOf(const QByteArray &png) { return QImage::fromData(png).size(); }
  // Lies outside the picker's cache, so a pick uses the file where it is.
  QString pdfFile() { return write(root.filePath(QStringLiteral("user/doc.pdf")), "%PDF-1.4 five pages"); }
};
}  // namespace

// Points become pixels as size * dpi / 72, rounded: at 300 dpi 210 by 297 gives 875 by 1237.5, so
// 1238. Of the five numbers, 0, 4 and -2 name no page of the three and are passed over without
// ending the run.
TEST_F(MobilePdfPages, PagesRenderAtThePrintersResolutionAndBadNumbersAreSkipped) {
  renderer->pageSizes = {{210, 297}, {100, 50}, {72, 72}};
  EXPECT_EQ(render({0, 1, 4, 3, -2}).size(), 2u);
  const std::vector<std::pair<int, QSize>> expected = {{1, {875, 1238}}, {3, {300, 300}}};
  EXPECT_EQ(renderer->renders, expected);
  EXPECT_EQ(renderer->closed, 1);

  renderer->renders.clear();
  // The setting is an index, not a resolution: 0 gives 100 * 203 / 72 = 282 pixels and 2 gives 100
  // * 600 / 72 = 833.
  globals::printerSeries["tphDpi"] = 0;
  render({2});
  globals::printerSeries["tphDpi"] = 2;
  render({2});
  const std::vector<std::pair<int, QSize>> byDpi = {{2, {282, 141}}, {2, {833, 417}}};
  EXPECT_EQ(renderer->renders, byDpi);
}

// Page 3 is tried and fails, so three renderings are noted but two pictures come back. Pages 4 and
// 5 are not tried.
TEST_F(MobilePdfPages, AFailingPageEndsTheRenderingWithThePagesSoFar) {
  renderer->pageSizes.assign(5, QSizeF(72, 36));
  renderer->failingPage = 3;
  const std::vector<QByteArray> pngs = render({1, 2, 3, 4, 5});
  EXPECT_EQ(pngs.size(), 2u);
  ASSERT_EQ(renderer->renders.size(), 3u) << "nothing is rendered after the failure";
  EXPECT_EQ(renderer->renders.back().first, 3);
  EXPECT_EQ(renderer->closed, 1) << "the document is closed after a failure too";
}

// At 600 dpi 14400 points would be 120000 pixels. Two limits hold together: 16384 pixels a side
// and 100 million in all.
TEST_F(MobilePdfPages, AHugePageIsRenderedWithinTheCap) {
  globals::printerSeries["tphDpi"] = 2;
  renderer->pageSizes = {{14400, 14400}, {14400, 72}};
  render({1, 2});
  ASSERT_EQ(renderer->renders.size(), 2u);
  for (const auto &[page, pixels] : renderer->renders) {
    EXPECT_LE(pixels.width(), 16384) << page;
    EXPECT_LE(pixels.height(), 16384) << page;
    // Widened before multiplying, because an uncapped 120000 by 120000 would overflow int.
    EXPECT_LE(qint64(pixels.width()) * pixels.height(), 100'000'000) << page;
  }
  // The lower bound shows that the square page is shrunk no further than the area limit needs.
  EXPECT_GE(qint64(renderer->renders[0].second.width()) * renderer->renders[0].second.height(), 99'000'000);
  // The side limit decides here: 72 / 14400 * 16384 = 81.92, cut down to 81 rather than rounded
  // up.
  EXPECT_EQ(renderer->renders[1].second, QSize(16384, 81));
}

// The first chosen page, number 2, becomes the shown picture: 144 by 72 gives ratio 2 and 30 / 2 =
// 15 mm height. A fresh pick clears the crop.
TEST_F(MobilePdfPages, APickedPdfGoesIntoThePickAndTheSelectedPicture) {
  renderer->pageSizes = {{72, 72}, {144, 72}, {72, 144}};
  pages->answer = QList<int>{2, 3};
  const MobileShapePtr shape = imageShape(30, 30);
  shape->cropRect = QRectF(0.1, 0.1, 0.5, 0.5);
  const std::size_t steps = controller.document().undoStack().size();
  const QString pdf = pdfFile();
  QCoro::waitFor(controller.editing().handlePickedPdfPath(pdf));

  EXPECT_EQ(controller.editing().pickedPdfPath(), pdf) << "a file outside the cache is used in place";
  EXPECT_EQ(controller.editing().pickedPdfPageIndices(), (QList<int>{2, 3}));
  EXPECT_EQ(controller.editing().pickedPdfPageImages().size(), 2);
  EXPECT_EQ(controller.editing().pickedImageName(), QStringLiteral("doc.pdf"));
  EXPECT_FALSE(controller.editing().pickedImagePath().has_value());
  EXPECT_EQ(shape->pdfPages.size(), 2u);
  EXPECT_EQ(shape->selectedPdfPageIndices, (std::vector<int>{2, 3}));
  EXPECT_EQ(shape->pdfFilePath, pdf);
  EXPECT_EQ(shape->imageBytes, shape->pdfPages[0]);
  EXPECT_NEAR(shape->imageAspectRatio, 2, 1e-9);
  EXPECT_NEAR(shape->height, 15, 1e-9);
  EXPECT_FALSE(shape->cropRect.has_value());
  EXPECT_EQ(controller.document().undoStack().size(), steps) << "a pick is no undo step";

  pages->answer = std::nullopt;
  // Emptied first, so that a cancelled pick which still stored its path would show.
  controller.editing().setPickedPdfPath({});
  QCoro::waitFor(controller.editing().handlePickedPdfPath(pdf));
  EXPECT_TRUE(controller.editing().pickedPdfPath().isEmpty()) << "cancelled: the pick is unchanged";
}

// Choosing again differs from a pick: the crop stays and an undo step is recorded. Page 3 is 72 by
// 144, ratio 0.5, so the height becomes 30 / 0.5 = 60.
TEST_F(MobilePdfPages, ChoosingPagesAgainStartsFromTheShapesPagesAndKeepsTheCrop) {
  renderer->pageSizes = {{72, 72}, {144, 72}, {72, 144}};
  const MobileShapePtr shape = imageShape(30, 30);
  shape->pdfFilePath = pdfFile();
  shape->selectedPdfPageIndices = {1};
  shape->currentPdfPageIndex = 0;
  shape->cropRect = QRectF(0.1, 0.1, 0.5, 0.5);
  pages->answer = QList<int>{3};
  QCoro::waitFor(controller.editing().reselectShapePdfPages(0));
  EXPECT_EQ(pages->initial, (QList<QList<int>>{{1}}));
  EXPECT_EQ(shape->selectedPdfPageIndices, (std::vector<int>{3}));
  EXPECT_NEAR(shape->height, 60, 1e-9);
  EXPECT_EQ(shape->cropRect, QRectF(0.1, 0.1, 0.5, 0.5));
  EXPECT_EQ(controller.document().undoStack().size(), 1u);

  // The picker still answers page 3, whose rendering now fails. The step count grows all the same,
  // while the shape keeps its pages.
  renderer->failingPage = 3;
  QCoro::waitFor(controller.editing().reselectShapePdfPages(0));
  EXPECT_EQ(pages->initial.size(), 2);
  EXPECT_EQ(controller.document().undoStack().size(), 2u) << "recorded before the rendering";
  EXPECT_EQ(shape->selectedPdfPageIndices, (std::vector<int>{3}));

  shape->pdfFilePath = root.filePath(QStringLiteral("gone.pdf"));
  QCoro::waitFor(controller.editing().reselectShapePdfPages(0));
  EXPECT_EQ(pages->initial.size(), 2) << "a missing file shows no picker";
}
