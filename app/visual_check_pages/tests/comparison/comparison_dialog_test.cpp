// The comparison of one region: the crops, the fit, the pull-back of a pane, the
// detail line, and the dialog with both panes.
#include "visual_check_pages/comparison_dialog.h"
#include "page/page_fixture.h"
#include "testing/event_pump.h"

#include <QLabel>

namespace visual_check_page_test {
namespace {

using namespace comparison_dialog;

TEST(ComparisonGeometry, CropsAreTheRegionScaledAboutItsCentre) {
  const QRectF region(100, 200, 20, 10);
  EXPECT_EQ(scaleRectAroundCenter(region, 5), QRectF(60, 180, 100, 50));
  EXPECT_EQ(scaleRectAroundCenter(region, 3), QRectF(80, 190, 60, 30));
  EXPECT_EQ(scaleRectAroundCenter(region, 1), region);
  EXPECT_EQ(scaleRectAroundCenter(region, 0.5), region);
}

TEST(ComparisonGeometry, TheInitialMatrixFitsAndCentres) {
  // The smaller of 400 / 100 = 4 and 300 / 50 = 6 is the scale. The content becomes 400 x 200,
  // which leaves (300 - 200) / 2 = 50 above and below.
  const QTransform t = calculateInitialMatrix({400, 300}, {100, 50});
  EXPECT_EQ(t.map(QPointF(0, 0)), QPointF(0, 50));
  EXPECT_EQ(t.map(QPointF(100, 50)), QPointF(400, 250));
  // A zero or negative side, in the pane or the content, gives the identity instead of a scale.
  EXPECT_TRUE(calculateInitialMatrix({0, 300}, {100, 50}).isIdentity());
  EXPECT_TRUE(calculateInitialMatrix({400, 300}, {100, -1}).isIdentity());
}

// Pane 400 x 300; what shows of the content after each move.
TEST(ComparisonGeometry, APaneKeepsAQuarterOfSmallContentAndAStripOfLargeContent) {
  // topLeft is where the content's corner lies in pane pixels, and heldTopLeft where it must end
  // up. No value means that the function returns nothing because the position is allowed.
  struct PullCase {
    const char *name;
    double scale;
    QPointF topLeft;
    std::optional<QPointF> heldTopLeft;
  };
  const QSizeF pane(400, 300), content(100, 100);
  // In the first case -90 + 100 leaves 10 px in view, and a quarter of 100 is 25, so the corner
  // moves to -75. Small content that is wholly outside comes back by 30 px instead: 400 - 30 =
  // 370. Only the axis that is out of bounds changes.
  const PullCase cases[] = {
      // Small (100 x 100 on screen): 10 px showing on the left, pulled until 25 show.
      {"small, mostly out on the left", 1, {-90, 100}, QPointF(-75, 100)},
      {"small, a quarter shows", 1, {-75, 100}, std::nullopt},
      {"small, gone to the right", 1, {500, 100}, QPointF(400 - 30, 100)},
      {"small, gone above", 1, {100, -150}, QPointF(100, -100 + 30)},
      // Large (1000 x 1000 on screen): free while any of it shows, then a 30 px strip.
      {"large, partly in view", 10, {-900, -900}, std::nullopt},
      {"large, left of the pane", 10, {-1100, -500}, QPointF(-1000 + 30, -500)},
      {"large, below the pane", 10, {-500, 320}, QPointF(-500, 300 - 30)},
  };
  for (const PullCase &c : cases) {
    SCOPED_TRACE(c.name);
    QTransform t;
    // Translating before scaling keeps the corner in pane pixels. In the other order the offset
    // would be scaled too, and -900 at scale 10 would become -9000.
    t.translate(c.topLeft.x(), c.topLeft.y());
    t.scale(c.scale, c.scale);
    const auto held = limitDialogImageBoundaries(t, pane, content);
    ASSERT_EQ(held.has_value(), c.heldTopLeft.has_value());
    if (held) {
      const QPointF at = held->map(QPointF(0, 0));
      EXPECT_NEAR(at.x(), c.heldTopLeft->x(), 1e-9);
      EXPECT_NEAR(at.y(), c.heldTopLeft->y(), 1e-9);
      // The pull only moves the content; the zoom must come through unchanged.
      EXPECT_NEAR(held->m11(), c.scale, 1e-12);
    }
  }
  // A pane without a size asks for no correction, however far out the content lies.
  EXPECT_FALSE(limitDialogImageBoundaries(QTransform::fromTranslate(-5000, 0), {0, 0}, content));
}

TEST(ComparisonGeometry, TheDetailLineNeedsFourNumbers) {
  EXPECT_EQ(detailLine(QList<int>{60, 50, 10, 24}),
            QStringLiteral("Area: 60  Threshold: 50  Min diff %: 10%  Actual diff %: 24%"));
  // A null and an empty QString compare equal, so this checks only that no text is made.
  EXPECT_EQ(detailLine(QList<int>{1, 2, 3}), QString());
  EXPECT_EQ(detailLine(std::nullopt), QString());
}

TEST(ComparisonPainter, ACropBeyondTheImageStaysEmptyAndTheOutlineIsDrawn) {
  QImage image(40, 40, QImage::Format_ARGB32);
  image.fill(Qt::darkGray);
  CroppedImagePainter painter;
  painter.image = image;
  painter.regionRect = QRectF(0, 0, 10, 10);                        // at the corner
  painter.cropRect = scaleRectAroundCenter(painter.regionRect, 3);  // (-10, -10, 30, 30)
  painter.drawOutline = true;
  painter.outlineColor = Qt::red;
  // As large as the crop, so one canvas pixel is one image pixel, shifted by 10: canvas (3, 3) is
  // image (-7, -7), and (25, 25) is image (15, 15). The region spans 10 to 20 on the canvas, which
  // puts its left edge at x = 10.
  QImage canvas(30, 30, QImage::Format_ARGB32);
  // Starting from transparent makes an alpha of 0 proof that nothing was painted there.
  canvas.fill(Qt::transparent);
  QPainter p(&canvas);
  painter.paint(p, canvas.size());
  p.end();
  EXPECT_EQ(qAlpha(canvas.pixel(3, 3)), 0);                      // outside the image
  EXPECT_EQ(canvas.pixel(25, 25), QColor(Qt::darkGray).rgba());  // inside it
  EXPECT_EQ(QColor(canvas.pixel(10, 15)).red(), 255);            // the outline's left edge
  // Repaints only for a changed field.
  CroppedImagePainter same = painter;
  EXPECT_FALSE(painter.shouldRepaint(&same));
  same.outlineColor = Qt::green;
  EXPECT_TRUE(painter.shouldRepaint(&same));
  // With no earlier painter to compare against, a repaint is due.
  EXPECT_TRUE(painter.shouldRepaint(nullptr));
}

class ComparisonDialogTest : public PageTest {
 protected:
  // Opens the dialog and waits up to 10 s for its images. The wait uses EXPECT because ASSERT
  // cannot be used in a function that returns a value, so after a timeout the test goes on with
  // the unloaded dialog. The caller owns the dialog and must drop it before the window, which is
  // also its parent.
  std::unique_ptr<ComparisonDialog> openDialog(const SelectableRect &region, int quarterTurns) {
    std::optional<QList<int>> detail;
    if (region.detail)
      detail = QList<int>(region.detail->begin(), region.detail->end());
    auto dialog = std::make_unique<ComparisonDialog>(*controller->templateImageBytes,
                                                     *controller->resultImageBytes, region.rect, quarterTurns,
                                                     visual_area::regionColor(region), detail, window.get());
    dialog->show();
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return dialog->loaded(); }, 10000));
    testing_support::processEventsFor(5);
    return dialog;
  }
};

TEST_F(ComparisonDialogTest, ARegionAtTheBorderStaysCentredInBothPanes) {
  openPage();
  fillResult();
  // One quarter turn swaps the content's sides, so the 200 x 150 template crop becomes 150 x 200
  // content.
  for (const int turns : {0, 1}) {
    SCOPED_TRACE(turns);
    auto dialog = openDialog(region(0, {0, 0, 40, 30}, RectType::normal), turns);
    for (ComparisonPane *pane : {dialog->templatePane(), dialog->currentPane()}) {
      const QSizeF content = pane->contentSize();
      const QSizeF crop = pane->painter().cropRect.size();
      EXPECT_EQ(content, turns % 2 ? crop.transposed() : crop);
      // The content's centre (the region's centre) is the pane's centre.
      const QPointF centre = pane->transform().map(QPointF(content.width() / 2, content.height() / 2));
      EXPECT_NEAR(centre.x(), pane->width() / 2.0, 0.5);
      EXPECT_NEAR(centre.y(), pane->height() / 2.0, 0.5);
    }
    // The region's centre is (20, 15). Factor 5 for the template gives (20 - 100, 15 - 75), and
    // factor 3 for the current image gives (20 - 60, 15 - 45). The negative corners show that
    // crops are not clamped to the image, which would shift the region off centre.
    EXPECT_EQ(dialog->templatePane()->painter().cropRect, QRectF(-80, -60, 200, 150));
    EXPECT_EQ(dialog->currentPane()->painter().cropRect, QRectF(-40, -30, 120, 90));
    EXPECT_FALSE(dialog->templatePane()->painter().drawOutline);
    EXPECT_TRUE(dialog->currentPane()->painter().drawOutline);
  }
}

TEST_F(ComparisonDialogTest, TheDetailLineShowsForAnErrorRegionOnlyAndPanesMoveApart) {
  openPage();
  fillResult();
  SelectableRect adhesion = controller->selectableRects[0];
  EXPECT_EQ(openDialog(adhesion, 0)->detailLabel(), nullptr);
  SelectableRect error = controller->errorRects[0];
  // Set here so that the expected text does not depend on the fixture's own numbers.
  error.detail = std::array<int, 4>{60, 50, 10, 24};
  auto dialog = openDialog(error, 0);
  ASSERT_NE(dialog->detailLabel(), nullptr);
  EXPECT_EQ(dialog->detailLabel()->text(),
            QStringLiteral("Area: 60  Threshold: 50  Min diff %: 10%  Actual diff %: 24%"));
  // A copy taken before the template pane moves, so the comparison below shows whether zoom or pan
  // leaks into the other pane.
  const QTransform other = dialog->currentPane()->transform();
  dialog->templatePane()->zoomAbout(QPointF(50, 50), 2.0);
  dialog->templatePane()->panBy(QPointF(20, 0));
  EXPECT_EQ(dialog->currentPane()->transform(), other);
  EXPECT_NE(dialog->templatePane()->transform(), other);
  testing_support::processEventsFor(3);
  EXPECT_TRUE(
      testing_support::saveScreenImage(dialog->grab().toImage(), QStringLiteral("visual_check_comparison")));
}

}  // namespace
}  // namespace visual_check_page_test
