// The OCR view: what it shows by the controller's state, its colours, badge and
// detail rows, the crops' turns, the centring after a category jump and its taps.
#include "page/page_fixture.h"

#include "visual_check/view_transform.h"
#include "visual_check_pages/comparison_dialog.h"
#include "visual_check_pages/crop_preview_dialog.h"
#include "visual_check_pages/ocr_overlay_view.h"
#include "visual_check_pages/visual_area_toolbar.h"

#include <QKeyEvent>
#include <QLabel>

namespace visual_check_page_test {
namespace {

using namespace ocr_overlay_view;

// Without the last argument the region has no baseline id, which is how a baseline region is made
// here; a compare region passes the id it is checked against.
OcrRegionConfig ocrViewRegion(int id, OcrBoxRole role, QRectF rect,
                              std::optional<int> baseline = std::nullopt) {
  OcrRegionConfig r;
  r.regionId = id;
  r.rect = rect;
  r.role = role;
  r.baselineRegionId = baseline;
  return r;
}

// The hold helpers write the controller's fields directly and send no signal. Called before
// showOcr they need nothing more; once the view is up, the test must emit changed itself or the
// view keeps what it showed before.
class OcrViewTest : public PageTest {
 protected:
  // Writes a real PNG and gives the controller its path together with the same size, 1280 by 960,
  // which the view needs to place regions. A failed ASSERT here leaves only this helper, so the
  // test goes on without an image.
  void holdCcImage() {
    ASSERT_TRUE(files.isValid());
    const QString path = files.filePath(QStringLiteral("cc.png"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(labelPng(QSize(1280, 960)));
    // Closed before the path is handed over, so that the bytes are on disk when the image is read.
    out.close();
    controller->ccImagePath = path;
    controller->ccImageSize = QSize(1280, 960);
  }
  // Region 2 is checked against region 1, while region 3 names 42, an id that no region has. The
  // boxes start 130 apart and are 46 high, so they do not overlap and a tap on one's centre can
  // mean only that region.
  void holdTemplate() {
    OcrTemplateConfig templ;
    templ.templateId = QStringLiteral("T");
    templ.regions = {ocrViewRegion(1, OcrBoxRole::baseline, {120, 110, 500, 46}),
                     ocrViewRegion(2, OcrBoxRole::compare, {120, 240, 400, 46}, 1),
                     ocrViewRegion(3, OcrBoxRole::compare, {120, 370, 300, 46}, 42)};
    controller->currentOcrTemplate = templ;
  }
  // The events are run before the view is asked for, as the tests count on it being there, or
  // gone, only after a mode change and a turn of the event queue.
  void showOcr() {
    controller->setViewMode(InspectionViewMode::ocr);
    QApplication::processEvents();
    ASSERT_NE(area().ocrView(), nullptr);
  }
  // Sends a press without a release, so the view has to act on the press itself. The position is
  // in the view's own coordinates.
  void tap(const QPointF &at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, area().ocrView()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area().ocrView(), &press);
    QApplication::processEvents();
  }
  // Follows a camera rectangle to the widget: first the view's quarter turns, then the fit of the
  // image into the canvas, last the zoom and pan. It reads the transform at the time of the call,
  // so a point must be worked out again after a jump or a zoom.
  QPointF onView(const QRectF &camera) {
    const QRectF shown = area().ocrView()->contain().ccToCanvas(controller->ocrRectToDisplay(camera));
    return controller->ocrTransform->value().toTransform().map(shown.center());
  }
  QTemporaryDir files;
};

// Goes through the combinations of template and image on one open view: neither and template alone
// give a placeholder, image alone gives the bare image, and both give the full view. The two
// placeholders differ in their text.
TEST_F(OcrViewTest, WhatTheViewShowsFollowsTemplateAndImage) {
  openPage();
  showOcr();
  OcrOverlayView &view = *area().ocrView();
  EXPECT_EQ(view.placeholderText(), QStringLiteral("No OCR template configured"));
  holdTemplate();
  emit controller->changed();
  EXPECT_EQ(view.shownKind(), QStringLiteral("placeholder"));
  EXPECT_NE(view.placeholderText(), QStringLiteral("No OCR template configured"));
  // The template goes before the image comes, so that "bare" is reached by an image on its own.
  controller->currentOcrTemplate.reset();
  holdCcImage();
  emit controller->changed();
  EXPECT_EQ(view.shownKind(), QStringLiteral("bare"));
  holdTemplate();
  emit controller->changed();
  EXPECT_EQ(view.shownKind(), QStringLiteral("full"));
  // Leaving the mode destroys the view, so the reference taken above must not be used from here
  // on.
  controller->setViewMode(InspectionViewMode::normal);
  QApplication::processEvents();
  EXPECT_EQ(area().ocrView(), nullptr);
}

TEST_F(OcrViewTest, WithoutAResultCompareRegionsAreOrangeAndTheRowsEmpty) {
  openPage();
  holdCcImage();
  holdTemplate();
  showOcr();
  EXPECT_EQ(headerText(*controller), QStringLiteral("Waiting for printer…"));
  // Stays valid while the template's region list is left alone; replacing the template or its
  // regions would leave it dangling.
  const OcrRegionConfig &compare = controller->currentOcrTemplate->regions[1];
  // The null pointer stands for a region that has no result yet. Comparing by rgb() leaves the
  // alpha out, so only the hue is held here: orange for compare, blue for baseline.
  EXPECT_EQ(regionColor(compare, nullptr).rgb(), QColor(255, 152, 0).rgb());
  EXPECT_EQ(regionColor(controller->currentOcrTemplate->regions[0], nullptr).rgb(),
            QColor(33, 150, 243).rgb());
  // The second argument is a region id, not an index: 2 is regions[1]. The rows come in a fixed
  // order: the box itself, its text, its baseline box, the baseline's text and the verdict. Rows
  // without a value stay in place with a dash.
  const QList<OcrDetailRow> rows = detailRows(*controller, 2);
  ASSERT_EQ(rows.size(), 5);
  EXPECT_EQ(rows[0].value, QStringLiteral("Box 2 · Text · Compare"));
  EXPECT_EQ(rows[1].value, QStringLiteral("—"));
  EXPECT_EQ(rows[2].value, QStringLiteral("Box 1"));
  EXPECT_EQ(rows[3].value, QStringLiteral("—"));
  EXPECT_EQ(rows[4].value, QStringLiteral("—"));
  // An anchor id naming no region: "—" and a single crop.
  EXPECT_EQ(detailRows(*controller, 3)[2].value, QStringLiteral("—"));
  // The second crop depends on the baseline region being found: region 3 points at the absent 42
  // and gets its own crop alone, region 2 finds region 1 and gets two.
  controller->ocrSelectRegion(3);
  EXPECT_EQ(area().ocrView()->cropCount(), 1);
  controller->ocrSelectRegion(2);
  EXPECT_EQ(area().ocrView()->cropCount(), 2);
  // An id that no region has gives no rows at all, unlike a known region without a result, which
  // keeps its five.
  EXPECT_TRUE(detailRows(*controller, 99).isEmpty());
}

TEST_F(OcrViewTest, CropsTurnByTheViewAndTheRegion) {
  // The view's quarter turns and the region's degrees are added and wrapped at four: 3 turns and
  // 180 degrees make 3 + 2 = 5, which leaves 1.
  EXPECT_EQ(cropTurns(1, 90), 2);
  EXPECT_EQ(cropTurns(3, 180), 1);
  EXPECT_EQ(cropTurns(0, 270), 3);
  EXPECT_EQ(cropTurns(2, 0), 2);
}

TEST_F(OcrViewTest, AFailedRegionShowsItsDetailAndTapsOutsideCloseIt) {
  openPage();
  holdCcImage();
  holdTemplate();
  // The result carries the template id that holdTemplate sets and is stored before the view is
  // made, so no signal is needed. Its frame number returns in the header text.
  OcrInspectionResult result;
  result.templateId = QStringLiteral("T");
  result.frameId = 7;
  result.ok = false;
  // A baseline region has a text but no verdict, no baseline id and no expected text. The compare
  // region has all three, and its text differs from the expected one by a letter O in place of a
  // zero.
  OcrRegionResult base{1, QStringLiteral("LOT 2026-12"), std::nullopt, std::nullopt, std::nullopt};
  OcrRegionResult bad{2, QStringLiteral("LOT 2O26-12"), false, 1, QStringLiteral("LOT 2026-12")};
  result.regions = {base, bad};
  controller->latestOcrResult = result;
  showOcr();
  EXPECT_EQ(headerText(*controller), QStringLiteral("Frame 7 · Failed regions"));
  // The hint is there only until a region is first selected; the end of this test checks that
  // closing the panel does not bring it back.
  EXPECT_TRUE(area().ocrView()->hintShown());
  tap(onView(controller->currentOcrTemplate->regions[1].rect));
  EXPECT_EQ(controller->ocrSelectedRegionId, 2);
  EXPECT_FALSE(area().ocrView()->hintShown());
  const QList<OcrDetailRow> rows = detailRows(*controller, 2);
  EXPECT_EQ(rows[3].value, QStringLiteral("LOT 2026-12"));
  EXPECT_EQ(rows[4].value, QStringLiteral("Fail"));
  EXPECT_EQ(rows[4].color, QRgb(0xFFF44336));
  saveScreen(QStringLiteral("visual_check_ocr_failed_region_selected"));
  // Inside the panel: nothing; outside every region: the panel closes.
  const QSize size = area().ocrView()->size();
  // Points are taken from the view's size: the middle, 100 above the lower edge, falls in the
  // detail panel, while the next tap, 20 from the right edge and 200 down, meets neither panel nor
  // region.
  tap(QPointF(size.width() / 2.0, size.height() - 100));
  EXPECT_EQ(controller->ocrSelectedRegionId, 2);
  tap(QPointF(size.width() - 20, 200));
  EXPECT_FALSE(controller->ocrSelectedRegionId.has_value());
  EXPECT_FALSE(area().ocrView()->hintShown());  // once a region was selected, the hint stays away
}

TEST_F(OcrViewTest, TheBadgeKeepsClearOfTheToolbarBandAboveIt) {
  openPage();
  holdCcImage();
  holdTemplate();
  showOcr();
  OcrOverlayView &view = *area().ocrView();
  TopToolbar &toolbar = *area().toolbar();
  ASSERT_TRUE(toolbar.expanded());
  // The toolbar lies over the view's top: the badge comes 16 below its band.
  const QRect band = toolbar.band()->geometry().translated(toolbar.pos());
  // QRect::bottom() is the last row inside, one less than top plus height. A band from 0 with
  // height 50 has bottom 49, so the badge would start at 49 + 1 + 16 = 66.
  EXPECT_EQ(view.badgeRect().topLeft(), QPointF(16, band.bottom() + 1 + 16));
  EXPECT_FALSE(QRectF(band).intersects(view.badgeRect()));
  saveScreen(QStringLiteral("visual_check_ocr_badge_waiting"));
  // With the band hidden only the centred handle stays: the badge moves up to 16.
  toolbar.toggleExpanded();
  QApplication::processEvents();
  EXPECT_EQ(view.badgeRect().topLeft(), QPointF(16, 16));
  // The handle's place is worked out from the toolbar's width, as it is centred there; the badge
  // at the left margin must not reach it.
  const QRect handle(toolbar.x() + (toolbar.width() - TopToolbar::HandleWidth) / 2, toolbar.y(),
                     TopToolbar::HandleWidth, TopToolbar::HandleHeight);
  EXPECT_FALSE(QRectF(handle).intersects(view.badgeRect()));
  toolbar.toggleExpanded();
  QApplication::processEvents();
  EXPECT_EQ(view.badgeRect().top(), band.bottom() + 1 + 16);
  // A view made while the band is hidden starts below nothing.
  toolbar.toggleExpanded();
  // Going to normal and back destroys the view and makes a new one, which must take the band's
  // state when it is built, as no toggle reaches it afterwards.
  controller->setViewMode(InspectionViewMode::normal);
  QApplication::processEvents();
  showOcr();
  EXPECT_EQ(area().ocrView()->badgeRect().top(), 16);
  toolbar.toggleExpanded();
}

// A jump selects a region and asks the view to centre it by moving the pan and leaving the zoom
// alone. A jump made before the view exists must not move the first picture, so the transform
// stays the identity.
TEST_F(OcrViewTest, AJumpCentresTheRegionAtTheCurrentZoomButTheFirstBuildDoesNot) {
  openPage();
  holdCcImage();
  holdTemplate();
  controller->ocrJumpToCategory(QStringLiteral("baseline"));  // before the view exists
  showOcr();
  QApplication::processEvents();
  EXPECT_EQ(controller->ocrTransform->value(), QMatrix4x4());  // the first build does not move
  QMatrix4x4 zoomed;
  zoomed.scale(2.0f);
  controller->ocrTransform->setValue(zoomed);
  // The first pass lands on region 2, which is regions[1], the second on region 3, which is
  // regions[2]; a second jump to the same category thus moves on instead of staying.
  for (int i = 0; i < 2; ++i) {  // again on the next jump: "recognize" holds regions 2 and 3
    controller->ocrJumpToCategory(QStringLiteral("recognize"));
    QApplication::processEvents();
    const QSize size = area().ocrView()->size();
    const QPointF centre = onView(controller->currentOcrTemplate->regions[1 + i].rect);
    EXPECT_NEAR(centre.x(), size.width() / 2.0, 0.5) << i;
    EXPECT_NEAR(centre.y(), size.height() / 2.0, 0.5) << i;
    EXPECT_NEAR(view_transform::zoomOf(controller->ocrTransform->value()), 2.0, 1e-5);
    // Takes the pan away and keeps the zoom of 2, so that the second jump starts from the same
    // uncentred picture as the first.
    controller->ocrTransform->setValue(zoomed);
  }
}

TEST_F(OcrViewTest, ATapOnACropOpensItLargerOnceTheImageIsRead) {
  openPage();
  holdTemplate();
  // A quarter turn on the compare region only: with an unturned view its crop gets one turn.
  controller->currentOcrTemplate->regions[1].rotation = 90;
  // An asset frame is never read: the crops show only the busy mark and do not open.
  controller->ccImagePath = QStringLiteral("assets/pages/visualcheck/frame.png");
  controller->ccImageSize = QSize(1280, 960);
  showOcr();
  controller->ocrSelectRegion(2);
  QApplication::processEvents();
  // The crop of the selected region comes first and its baseline's second; the taps below rely on
  // that order.
  const QList<OcrCropBox> crops = area().ocrView()->cropBoxes();
  ASSERT_EQ(crops.size(), 2);
  EXPECT_EQ(crops[0].caption, QStringLiteral("Check box 2"));
  EXPECT_EQ(crops[1].caption, QStringLiteral("Baseline box 1"));
  EXPECT_EQ(crops[0].quarterTurns, 1);
  tap(crops[0].box.center());
  EXPECT_EQ(area().ocrView()->cropPreview(), nullptr);
  EXPECT_EQ(controller->ocrSelectedRegionId, 2);  // a tap on a crop keeps the panel

  // A readable file now replaces the asset path. The boxes are asked for again after the signal,
  // since the earlier list belongs to the earlier state.
  holdCcImage();
  emit controller->changed();
  tap(area().ocrView()->cropBoxes()[0].box.center());
  CropPreviewDialog *preview = area().ocrView()->cropPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->captionLabel()->text(), QStringLiteral("Check box 2"));
  EXPECT_EQ(preview->hintLabel()->text(), QStringLiteral("Scroll to zoom · drag to pan"));
  // 1920 × 0.8 = 1536, and 1080 × 0.72 = 777.6, cut down to whole pixels.
  EXPECT_EQ(preview->boxRect().size(), QSize(1536, 777));  // 80 % by 72 % of 1920 by 1080
  // An odd turn exchanges width and height; the crop is fitted into the box at first.
  ComparisonPane &pane = *preview->pane();
  EXPECT_EQ(pane.contentSize(), QSizeF(46, 400));
  // A quarter turn moves the scale from m11 into m12 and leaves m11 at zero, so the length of both
  // gives the zoom at whatever turn. The height decides the fit: 777 / 400 is about 1.94, while
  // 1536 / 46 would be over 33.
  const double fitted = std::hypot(pane.transform().m11(), pane.transform().m12());
  EXPECT_NEAR(fitted, 777.0 / 400.0, 0.01);
  saveScreen(QStringLiteral("visual_check_crop_preview"));
  const QPointF middle = QRectF(QPointF(), QSizeF(pane.size())).center();
  // Factors far beyond both ends show that the zoom is held between 0.5 and 16 instead of
  // following them.
  pane.zoomAbout(middle, 1000);
  EXPECT_NEAR(std::hypot(pane.transform().m11(), pane.transform().m12()), 16.0, 1e-6);
  pane.zoomAbout(middle, 1e-6);
  EXPECT_NEAR(std::hypot(pane.transform().m11(), pane.transform().m12()), 0.5, 1e-6);

  // Escape closes it; so does a press on the barrier, but not one on its caption.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(preview, &escape);
  // The test runs no event loop of its own, so a pending deletion is carried out here by hand;
  // without it the next check could still find the dialog.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(area().ocrView()->cropPreview(), nullptr);
  tap(area().ocrView()->cropBoxes()[1].box.center());
  preview = area().ocrView()->cropPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->captionLabel()->text(), QStringLiteral("Baseline box 1"));
  // Takes the pointer by reference and so uses the dialog opened last. The dialog may be gone when
  // it returns, so after a press that closes it neither the pointer nor this helper may be used
  // again.
  const auto press = [&](const QPoint &at) {
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), preview->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(preview, &event);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  press(preview->captionLabel()->geometry().center());
  ASSERT_NE(area().ocrView()->cropPreview(), nullptr);
  press(QPoint(8, 8));
  EXPECT_EQ(area().ocrView()->cropPreview(), nullptr);
  // Closing the larger crop leaves the selection, and with it the detail panel, as it was.
  EXPECT_EQ(controller->ocrSelectedRegionId, 2);
}

}  // namespace
}  // namespace visual_check_page_test
