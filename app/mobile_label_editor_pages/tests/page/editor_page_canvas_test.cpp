// The editing screen's canvas area on the phone window: its geometry, the automatic
// easy edit, taps on the card, and the screens.

#include "mobile_label_editor/canvas/mobile_canvas_view_policy.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"
#include "mobile_label_editor_pages/mobile_canvas_area.h"
#include "mobile_label_editor_pages/mobile_canvas_overlay_toolbar.h"
#include "mobile_label_editor_pages/rendering/mobile_ruler_painter.h"
#include "support/editor_page_fixture.h"

#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// The helpers read the page and its geometry on each call, so a test uses them after open() and
// again after a change that moves the card.
class EditorCanvas : public EditorPageFixture {
 protected:
  // Design units of the 390 x 844 phone window.
  static double w(double x) { return x * 390.0 / 360.0; }
  // Widths and heights have different factors and can't be swapped: w(60) is 65 px, while h(30) is
  // about 36.7 px.
  static double h(double y) { return y * 844.0 / 690.0; }
  double bodyHeight() const { return page->canvasArea()->parentWidget()->height(); }
  // Millimetres times the scale give a point on the unturned card, and cardTransform then carries
  // it to where the area shows it, so taps land correctly when the view is zoomed or turned as
  // well.
  QPoint onCard(QPointF mm) const {
    const auto &g = page->canvasArea()->geometryNow();
    return page->canvasArea()->cardTransform().map(mm * g.scale).toPoint();
  }
};

TEST_F(EditorCanvas, TheAreaFollowsTheLayoutFormulas) {
  open(104, 75);
  const double available = bodyHeight();
  // Above 600 the formulas take a known path: the candidate (available less about 407) is
  // positive, so the fallback does not replace it, and 0.45 of the height exceeds h(220), about
  // 269.1, which makes that the lower bound.
  ASSERT_GT(available, 600);
  // Steps 1 to 9 for an unturned 104 x 75 mm label at fit, written out once more.
  const double fitWidth = std::max(120.0, 390 - w(20) - w(60));
  const double margin = std::max(40.0, w(40));
  const double reserve = std::max(28.0, w(28));
  const double fallback = h(220);
  double candidate = available - h(73) - h(260);
  if (!(candidate > 0))
    candidate = fallback;
  const double lower = std::min(fallback, std::max(120.0, 0.45 * available));
  // std::clamp needs its upper bound to be no less than the lower, hence the inner max. A body of
  // 650 px gives a candidate of about 242.7, which is raised to 269.1; from about 676 px the
  // candidate itself counts, up to h(430), about 526.
  const double areaHeight = std::clamp(candidate, lower, std::max(lower, h(430)));
  // The larger of the two needs wins: about 95.0 with the margin against 128.2 with the reserve,
  // so with the last 15 about 143.2 px are kept free of the label.
  const double heightReserve = std::max(h(30) + 15 + margin, h(40) + h(40) + reserve) + 15;
  // The tighter direction sets the scale. For an area 269.1 px high, the height allows (269.1 -
  // 143.2) / 75, about 1.68 px/mm, and the width 303.3 / 104, about 2.92, so the height decides.
  const double base = std::min(fitWidth / 104, std::max(areaHeight - heightReserve, 80.0) / 75);
  const double bandTop = h(30) + 15;
  const double toolbarTop = std::max(bandTop, areaHeight - 15 - reserve);
  // Half of the height left between the band's top and the toolbar, never negative, so a label
  // that fills the band starts at bandTop and doesn't slide up under the ruler.
  const double centring = std::max(0.0, (toolbarTop - h(16) - bandTop - 75 * base) / 2);
  // Centred across the window, but never left of w(30) + 15 = 47.5 px, which keeps a wide label
  // clear of the left ruler.
  const QPointF origin(std::max(w(30) + 15, (390 - 104 * base) / 2), bandTop + centring);

  const auto &g = page->canvasArea()->geometryNow();
  // A widget's height is a whole number of pixels, so it may differ by half a pixel from the
  // formula, while the viewport size checked below keeps the fraction.
  EXPECT_NEAR(page->canvasArea()->height(), areaHeight, 0.5);
  EXPECT_NEAR(controller->editing().canvasBaseScale(), base, 1e-9);
  EXPECT_NEAR(g.cardSize.width(), 104 * base, 1e-9);
  EXPECT_NEAR(g.cardSize.height(), 75 * base, 1e-9);
  EXPECT_NEAR(controller->editing().canvasLabelOrigin().x(), origin.x(), 1e-9);
  EXPECT_NEAR(controller->editing().canvasLabelOrigin().y(), origin.y(), 1e-9);
  EXPECT_NEAR(g.toolbarTop, toolbarTop, 1e-9);
  EXPECT_EQ(controller->editing().canvasViewportSize(), QSizeF(390, areaHeight));
  // The rulers: the top one from 30 w, the left one from 30 h, their origins at the card.
  EXPECT_EQ(page->canvasArea()->horizontalRulerRect(), QRectF(w(30), 0, 390 - w(30), h(30)));
  EXPECT_NEAR(page->canvasArea()->verticalRulerRect().top(), h(30), 1e-9);
  EXPECT_NEAR(g.labelOrigin.x() - g.leftRulerWidth, origin.x() - w(30), 1e-9);
  // The safe rectangle of the floating toolbar.
  EXPECT_EQ(g.safeRect, QRectF(QPointF(w(30) + w(8), h(30) + h(8)), QPointF(390 - w(8), toolbarTop - h(8))));
  saveScreen("editor_empty_104x75");
}

TEST_F(EditorCanvas, RulerHighlightsStayOnTheLabel) {
  open(40, 30);
  // Shapes are placed by their centres: this one spans x 33 to 43 and y -2 to 6, and the highlight
  // is cut to the 40 x 30 label, which leaves 33 to 40 and 0 to 6.
  controller->document().setShapes({shape(MobileShapeType::rect, 38, 2, 10, 8)});
  controller->editing().setSelectedShapeIndex(0);
  flush();
  const auto selection = page->canvasArea()->geometryNow().selectionMm;
  ASSERT_TRUE(selection);
  EXPECT_EQ(*selection, QRectF(QPointF(33, 0), QPointF(40, 6)));
  // A turned shape: the box of its corners; a line: the box of its ends.
  controller->document().shapes()[0]->rotation = 90;
  // The rotation was written straight into the shape, so the document has to be told. Turned by 90
  // degrees the 10 x 8 box is 8 mm wide, which puts its left edge at 38 - 4 = 34.
  controller->document().refreshShapes();
  EXPECT_NEAR(page->canvasArea()->geometryNow().selectionMm->left(), 34, 1e-9);
  // The line runs 5 mm to each side of x = 20, and its thickness adds no height to the box, so top
  // and bottom are both 15.
  controller->document().setShapes({shape(MobileShapeType::line, 20, 15, 10, 1)});
  controller->editing().setSelectedShapeIndex(0);
  EXPECT_EQ(*page->canvasArea()->geometryNow().selectionMm, QRectF(QPointF(15, 15), QPointF(25, 15)));
  controller->editing().setSelectedShapeIndex(-1);
  EXPECT_FALSE(page->canvasArea()->geometryNow().selectionMm);
}

TEST_F(EditorCanvas, ASmallLabelIsZoomedAfterTheFirstFrame) {
  // On the phone window a 20 x 10 mm label fits at about 15 px/mm (a short side of
  // 150 px needs no zoom); a 60 x 8 mm label shows its short side at about 40 px.
  open(60, 8, /*settle=*/false);
  // With settle off, the page is seen before its first frame: the zoom is only scheduled and the
  // view still at fit. The frame() below carries it out.
  EXPECT_TRUE(controller->editing().isCanvasViewAtFit());
  EXPECT_TRUE(controller->editing().isInitialEasyEditScheduled());
  frame();
  const double expected =
      MobileCanvasViewPolicy::easyEditScale(controller->editing().canvasBaseScale(), 8, 60);
  // Were the expected scale 1, the next check would pass without any zoom having happened.
  ASSERT_GT(expected, 1);
  EXPECT_DOUBLE_EQ(controller->editing().canvasViewScale(), expected);
  // The label's centre sits where it sat at fit.
  const auto &g = page->canvasArea()->geometryNow();
  // (30, 4) is the middle of the 60 x 8 mm label. Zooming about another point would shift it away
  // from the centre recorded at fit.
  const QPointF centre = page->canvasArea()->cardTransform().map(QPointF(30, 4) * g.scale);
  EXPECT_NEAR(centre.x(), controller->editing().fitLabelCenterPx().x(), 1e-6);
  EXPECT_NEAR(centre.y(), controller->editing().fitLabelCenterPx().y(), 1e-6);
  saveScreen("editor_60x8_easy_edit");
}

TEST_F(EditorCanvas, A20x10LabelNeedsNoZoomOnThePhoneWindow) {
  open(20, 10);
  frame();
  // The short side already shows at 120 px or more at fit, so the view must still be at fit after
  // a further frame.
  EXPECT_GE(std::min(20.0, 10.0) * controller->editing().canvasBaseScale(), 120);
  EXPECT_TRUE(controller->editing().isCanvasViewAtFit());
}

TEST_F(EditorCanvas, TheTurnedViewAndTheGrid) {
  open(104, 75);
  frame();
  controller->editing().toggleCanvasViewRotation();
  flush();
  frame();
  const auto &g = page->canvasArea()->geometryNow();
  EXPECT_EQ(g.quarterTurns, 1);
  // A quarter turn swaps the sides, so the card's width on screen comes from the label's 75 mm
  // height, not from its 104 mm width.
  EXPECT_NEAR(g.orientedCardSize.width(), 75 * g.scale, 1e-9);
  // The label's top-left corner shows at the card's top-right.
  const QPointF corner = page->canvasArea()->cardTransform().map(QPointF(0, 0));
  EXPECT_NEAR(corner.x(), g.cardTopLeft().x() + g.orientedCardSize.width(), 1e-6);
  auto *rotate = page->canvasArea()->overlayToolbar()->button(MobileCanvasOverlayAction::rotate);
  ASSERT_NE(rotate, nullptr);
  EXPECT_TRUE(rotate->isSelected());
  saveScreen("editor_turned_quarter");
  controller->editing().toggleCanvasViewRotation();
  controller->editing().updatePrecisionPreferences({.gridVisible = true, .spacingMm = 2.0});
  frame();
  saveScreen("editor_grid_2mm");
}

TEST_F(EditorCanvas, TapsOnTheCardSelectAndToggle) {
  open(60, 40);
  controller->document().setShapes(
      {shape(MobileShapeType::rect, 15, 10, 10, 8), shape(MobileShapeType::barcode, 40, 25, 20, 10)});
  flush();
  // The barcode is the second shape, index 1, and selecting it also switches the active tool to 2.
  QTest::mouseClick(page->canvasArea(), Qt::LeftButton, {}, onCard(QPointF(40, 25)));
  EXPECT_EQ(controller->editing().selectedShapeIndex(), 1);
  EXPECT_EQ(controller->editing().activeToolIndex(), 2);
  // The barcode selected before carries over into the multi-selection, so one tap on the rectangle
  // gives {0, 1} and a second tap on it takes index 0 out again.
  controller->editing().toggleMultiSelectMode();
  QTest::mouseClick(page->canvasArea(), Qt::LeftButton, {}, onCard(QPointF(15, 10)));
  EXPECT_EQ(controller->editing().multiSelectedIndices(), (MobileIndexSet{0, 1}));
  QTest::mouseClick(page->canvasArea(), Qt::LeftButton, {}, onCard(QPointF(15, 10)));
  EXPECT_EQ(controller->editing().multiSelectedIndices(), (MobileIndexSet{1}));
}

TEST_F(EditorCanvas, ATapOnTheCanvasAreaRemovesTheKeyboardFocus) {
  open(60, 40);
  auto *field = new QLineEdit(page->bottomToolbar());
  field->show();
  // A widget has the keyboard focus only in an active window, so the window is activated before
  // the field asks for it.
  window->activateWindow();
  field->setFocus();
  flush();
  ASSERT_TRUE(field->hasFocus());
  EXPECT_TRUE(controller->editing().hasTextInputFocus());
  // This point lies in the strip of the top ruler, off the card: the focus has to go for a tap
  // anywhere on the area, not just for one that hits the label.
  QTest::mouseClick(page->canvasArea(), Qt::LeftButton, {}, QPoint(200, 20));
  flush();
  EXPECT_FALSE(field->hasFocus());
  EXPECT_FALSE(controller->editing().hasTextInputFocus());
  // A plain container with the focus is no text input.
  page->setFocus();
  flush();
  EXPECT_FALSE(controller->editing().hasTextInputFocus());
}

TEST_F(EditorCanvas, OpeningTakesTheStoredPrecisionSettingsAndUnit) {
  // The settings are stored before open(), because opening is what reads them.
  preferences.setBool(MobileLabelEditing::kShowGridKey, true);
  preferences.setDouble(MobileLabelEditing::kGridSpacingKey, 3.0);
  preferences.setBool(MobileLabelEditing::kSnapObjectsKey, false);
  preferences.setString(EditorUnitPreference::kPreferenceKey, "inch");
  open(60, 40);
  EXPECT_TRUE(controller->editing().gridVisible());
  // The stored spacing of 3 mm is not taken over; the editor ends up with 1 mm.
  EXPECT_EQ(controller->editing().gridSpacingMm(), 1.0);
  EXPECT_FALSE(controller->editing().snapToObjects());
  EXPECT_EQ(EditorUnitPreference::instance().unit(), EditorUnit::inch);
  // Nothing read at the start counts as an edit.
  EXPECT_FALSE(controller->document().hasUnsavedChanges());
}

TEST_F(EditorCanvas, TheCapturedCardHasNoSelectionLayer) {
  open(60, 40);
  controller->document().setShapes({shape(MobileShapeType::rect, 30, 20, 20, 10)});
  controller->editing().setSelectedShapeIndex(0);
  flush();
  ASSERT_EQ(controller->document().activeLabelCaptureKey(), page->canvasCaptureKey());
  // The document knows the capture target only by its key; the lookup must lead back to this
  // page's canvas area.
  const LabelCaptureTarget *target =
      label_capture_targets::find(*controller->document().activeLabelCaptureKey());
  ASSERT_EQ(target, page->canvasArea());
  const QImage card = target->captureLabel(1);
  const auto &g = page->canvasArea()->geometryNow();
  ASSERT_EQ(card.size(), g.cardSize.toSize());
  int frameBlue = 0;
  for (int y = 0; y < card.height(); ++y) {
    for (int x = 0; x < card.width(); ++x) {
      const QColor c = card.pixelColor(x, y);
      // Counts strongly blue pixels, the sign of a selection frame. White paper is left out by its
      // high red value and black ink by its low blue one.
      frameBlue += c.blue() > 200 && c.red() < 120 ? 1 : 0;
    }
  }
  EXPECT_EQ(frameBlue, 0);
  // The rectangle itself is there, black on white.
  const QPoint edge = (QPointF(20, 20) * g.scale).toPoint();
  // The box spans x 20 to 40 mm around its centre, so (20, 20) is the middle of its left edge; one
  // pixel further in falls on the outline.
  EXPECT_LT(card.pixelColor(edge.x() + 1, edge.y()).lightness(), 100);
  // The page's key goes with it.
  QPointer<Controller> kept(controller);
  // Copied first, since the page can't be asked for its key once it is deleted. The controller
  // must be gone too, which the QPointer shows by turning null.
  const QString key = page->canvasCaptureKey();
  delete page;
  flush();
  EXPECT_FALSE(kept);
  EXPECT_EQ(label_capture_targets::find(key), nullptr);
}

TEST_F(EditorCanvas, TheRfidMarkerShowsWithDataAndOpensItsTool) {
  open(60, 40);
  EXPECT_TRUE(page->canvasArea()->rfidIndicatorRect().isEmpty());
  controller->codes().restoreRfidText(QStringLiteral("E2801160"));
  controller->codes().bumpRfidRevision();
  flush();
  const QRectF marker = page->canvasArea()->rfidIndicatorRect();
  ASSERT_FALSE(marker.isEmpty());
  const auto &g = page->canvasArea()->geometryNow();
  // The marker is centred under the card as shown, h(6) or about 7.3 px below its lower edge, so
  // tapping it is a tap outside the label.
  EXPECT_NEAR(marker.center().x(), g.cardTopLeft().x() + g.orientedCardSize.width() / 2, 1e-9);
  EXPECT_NEAR(marker.top(), g.cardTopLeft().y() + g.orientedCardSize.height() + h(6), 1e-9);
  QTest::mouseClick(page->canvasArea(), Qt::LeftButton, {}, marker.center().toPoint());
  EXPECT_EQ(controller->editing().activeToolIndex(), 5);
}

TEST_F(EditorCanvas, ALabelWithShapesOfEachKind) {
  open(80, 50);
  auto text = shape(MobileShapeType::text, 20, 8, 30, 6);
  text->textContent = QStringLiteral("ZANTOR 标签");
  text->textFontSize = 4;
  auto line = shape(MobileShapeType::line, 20, 16, 30, 0.5);
  line->thickness = 0.5;
  auto rect = shape(MobileShapeType::rect, 60, 10, 14, 10);
  rect->rectShapeType = 1;
  rect->cornerRadius = 2;
  auto ellipse = shape(MobileShapeType::rect, 60, 26, 14, 8);
  ellipse->rectShapeType = 2;
  auto barcode = shape(MobileShapeType::barcode, 22, 30, 34, 10);
  auto qr = shape(MobileShapeType::qrCode, 8, 43, 10, 10);
  auto matrix = shape(MobileShapeType::dataMatrix, 22, 43, 10, 10);
  auto image = shape(MobileShapeType::image, 40, 42, 12, 10);
  auto table = shape(MobileShapeType::sheet, 64, 42, 20, 10);
  table->tableRows = 2;
  table->tableCols = 3;
  // Centred at x = 79 with a width of 6, this box reaches past the right edge of the 80 mm label,
  // so the picture also shows how a turned shape is drawn there.
  auto off = shape(MobileShapeType::rect, 79, 2, 6, 4);
  off->rotation = 15;
  controller->document().setShapes({text, line, rect, ellipse, barcode, qr, matrix, image, table, off});
  // Index 4 is the barcode, following the order of the list above.
  controller->editing().setSelectedShapeIndex(4);
  controller->codes().restoreRfidText(QStringLiteral("E2801160"));
  controller->codes().bumpRfidRevision();
  frame();
  saveScreen("editor_shapes_of_each_kind");
}
}  // namespace
