// The shape views on the editing screen: touches through the canvas's pointer
// handling, and the label as it shows.

#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor_pages/mobile_canvas_area.h"
#include "mobile_label_editor_pages/rendering/canvas_node.h"
#include "shell/lower_dialog_tips.h"
#include "support/editor_page_fixture.h"

#include <QGuiApplication>
#include <QPointingDevice>
#include <QStyleHints>
#include <QTest>

namespace {

// Sends synthetic touches to the canvas area of an opened editor page and checks the outcome in
// the document, the editing state, the node tree and the rendered card. A test first calls
// openLabel(), then sets its shapes and flushes, and only then asks shown() for touch points,
// because that reads the current geometry. Shapes are held by shared pointer, so a test reads a
// drag's result straight from the shape it passed in. The touch device is shared by the tests, so
// a test lifts the fingers it put down.
class CanvasShapeViews : public EditorPageFixture {
 protected:
  static QPointingDevice *fingers() {
    // Created on the first call and kept for the whole run, so press, move and release in separate
    // statements belong to the same device.
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
  }
  MobileCanvasArea *area() const { return page->canvasArea(); }
  QPoint shown(QPointF mm) const {
    const auto &g = area()->geometryNow();
    // Two steps: millimetres times the scale give card pixels, then the card transform gives area
    // pixels. Rounding to whole pixels can shift the point by up to half a pixel on each axis.
    return area()->cardTransform().map(mm * g.scale).toPoint();
  }
  void openLabel() {
    open(60, 40);
    frame();
    // Scale 1 and zero offsets give each test the same starting view, so a point from shown() does
    // not depend on how the page first placed the label.
    controller->editing().setCanvasViewScale(1);
    controller->editing().setCanvasViewOffsetX(0);
    controller->editing().setCanvasViewOffsetY(0);
    flush();
  }
  static MobileShapePtr filledBox(double x, double y, double w, double h) {
    auto box = shape(MobileShapeType::rect, x, y, w, h);
    box->fillColorValue = 0xFF000000u;
    return box;
  }
  // The bottom notice panels on screen.
  static int panels() {
    int count = 0;
    for (QWidget *w : QApplication::allWidgets()) {
      count += qobject_cast<shell::LowerDialogTipsHelper *>(w) != nullptr;
    }
    return count;
  }
  // Read from the platform's style hints rather than fixed, so the tests stay just under or over
  // whatever threshold is in force.
  static int dragDistance() { return QGuiApplication::styleHints()->startDragDistance(); }
};

TEST_F(CanvasShapeViews, ATapUnderTheDragDistanceSelectsAPanBeyondItMoves) {
  openLabel();
  // Large enough that its middle lies clear of the selection's handles above it.
  auto box = filledBox(30, 20, 20, 16);
  controller->document().setShapes({box});
  flush();
  const QPoint at = shown(QPointF(30, 20));
  // Two pixels short of the threshold: with a distance of 10 the finger slips by 8, which must
  // still count as a tap.
  const QPoint small(dragDistance() - 2, 0);
  // Each touchEvent statement sends its event when its temporary object dies at the semicolon, so
  // these lines are three separate events.
  QTest::touchEvent(area(), fingers()).press(0, at);
  QTest::touchEvent(area(), fingers()).move(0, at + small);
  QTest::touchEvent(area(), fingers()).release(0, at + small);
  flush();
  EXPECT_EQ(controller->editing().selectedShapeIndex(), 0);
  EXPECT_EQ(box->x, 30);
  // Taken after the tap, so only entries added by the drag count towards the one expected below.
  const std::size_t undo = controller->document().undoStack().size();
  const double px = area()->geometryNow().scale;
  QTest::touchEvent(area(), fingers()).press(0, at);
  QTest::touchEvent(area(), fingers()).move(0, at + QPoint(dragDistance() + 20, 0));
  QTest::touchEvent(area(), fingers()).release(0, at + QPoint(dragDistance() + 20, 0));
  flush();
  // With a distance of 10 and 5 pixels per millimetre, 30 pixels are 6 mm and x becomes 36. Losing
  // the 10 pixels of the threshold would give 34, outside the tolerance.
  EXPECT_NEAR(box->x, 30 + (dragDistance() + 20) / px, 1.0) << "the whole movement since the press";
  EXPECT_GT(box->x, 30);
  EXPECT_EQ(controller->document().undoStack().size(), undo + 1);
}

TEST_F(CanvasShapeViews, ASecondFingerCancelsThePanAndItsEndComesAFrameLater) {
  openLabel();
  // Frames by hand: nothing runs "after the next frame" until pumped.
  const auto frames = std::make_shared<ManualFrameScheduler>();
  // Installed before the touches, so the work that the gesture puts off waits in this scheduler
  // until pump().
  controller->setFrameScheduler(frames);
  auto text = shape(MobileShapeType::text, 30, 20, 16, 6);
  text->textContent = QStringLiteral("Hello");
  controller->document().setShapes({text});
  flush();
  const QPoint at = shown(QPointF(30, 20));
  QTest::touchEvent(area(), fingers()).press(0, at);
  QTest::touchEvent(area(), fingers()).move(0, at + QPoint(dragDistance() + 10, 0));
  flush();
  ASSERT_TRUE(controller->editing().isTextShapeResizing()) << "the text's gesture started";
  // One event carries both points: the first finger is reported as resting while the second lands
  // 80 pixels below.
  QTest::touchEvent(area(), fingers()).stationary(0).press(1, at + QPoint(0, 80));
  flush();
  ASSERT_TRUE(controller->editing().isMultiTouchActive());
  EXPECT_TRUE(controller->editing().isTextShapeResizing()) << "no end yet";
  // Checked before pumping, to show that the end is queued and not merely absent.
  ASSERT_GT(frames->pendingCount(), 0);
  frames->pump();
  EXPECT_FALSE(controller->editing().isTextShapeResizing()) << "the end, one frame later";
  QTest::touchEvent(area(), fingers()).release(0, at).release(1, at + QPoint(0, 80));
  flush();
}

TEST_F(CanvasShapeViews, ViewsRebuiltOnEveryUpdateKeepTheDragGoing) {
  openLabel();
  auto box = filledBox(20, 20, 8, 8);
  controller->document().setShapes({box});
  flush();
  const double px = area()->geometryNow().scale;
  const QPoint at = shown(QPointF(20, 20));
  QTest::touchEvent(area(), fingers()).press(0, at);
  QPoint now = at;
  // The finger position adds up over six moves. With a distance of 10 each is 12 pixels, 72 in
  // all, so a drag lost at the first rebuild would fall far short of the expected x.
  for (int i = 0; i < 6; ++i) {
    now += QPoint(dragDistance() + 2, 0);
    QTest::touchEvent(area(), fingers()).move(0, now);
    frame();  // paints: the layer is built again with the moved shape
  }
  QTest::touchEvent(area(), fingers()).release(0, now);
  flush();
  EXPECT_NEAR(box->x, 20 + (now - at).x() / px, 0.6);
}

TEST_F(CanvasShapeViews, ABarcodeDragThatWasHeldBackEndsWithItsReason) {
  openLabel();
  auto code = shape(MobileShapeType::barcode, 30, 20, 24, 10);
  controller->document().setShapes({code});
  flush();
  // A drag without a reason shows nothing.
  const QPoint from = shown(QPointF(30, 20));
  QTest::touchEvent(area(), fingers()).press(0, from);
  QTest::touchEvent(area(), fingers()).move(0, from + QPoint(dragDistance() + 4, 0));
  QTest::touchEvent(area(), fingers()).release(0, from + QPoint(dragDistance() + 4, 0));
  // The same wait as in the second half, so a count of zero here means no notice came, not that it
  // was read too early.
  advance(150);
  EXPECT_EQ(panels(), 0);
  controller->codes().setBarcodeResizeBlockedReason(QStringLiteral("stale"));
  const QPoint at = shown(QPointF(30, 20));
  QTest::touchEvent(area(), fingers()).press(0, at);
  QTest::touchEvent(area(), fingers()).move(0, at + QPoint(dragDistance() + 4, 0));
  flush();
  EXPECT_FALSE(controller->codes().barcodeResizeBlockedReason()) << "the start clears an old reason";
  // Set between the start, which clears any reason, and the release, which takes it. Set before
  // the move, it would be wiped like the stale one.
  controller->codes().setBarcodeResizeBlockedReason(QStringLiteral("mobileEditorTextPlaceholder"));
  QTest::touchEvent(area(), fingers()).release(0, at + QPoint(dragDistance() + 4, 0));
  flush();
  EXPECT_FALSE(controller->codes().barcodeResizeBlockedReason()) << "taken once";
  advance(150);
  EXPECT_EQ(panels(), 1) << "the reason shown as a notice";
}

TEST_F(CanvasShapeViews, LabelWithEveryDrawnKind) {
  openLabel();
  auto open = shape(MobileShapeType::rect, 8, 8, 10, 7);
  open->thickness = 0.4;
  auto rounded = shape(MobileShapeType::rect, 21, 8, 10, 7);
  rounded->rectShapeType = 1;
  rounded->cornerRadius = 2;
  rounded->fillColorValue = 0xFF9ECBFFu;
  rounded->thickness = 0.4;
  auto ellipse = shape(MobileShapeType::rect, 34, 8, 11, 7);
  ellipse->rectShapeType = 2;
  ellipse->thickness = 0.4;
  auto circle = shape(MobileShapeType::rect, 47, 8, 7, 7);
  circle->rectShapeType = 3;
  circle->fillColorValue = 0xFFFFC46Bu;
  circle->thickness = 0.4;
  auto turned = shape(MobileShapeType::rect, 10, 24, 12, 6);
  turned->rotation = 30;
  turned->thickness = 0.4;
  auto line = shape(MobileShapeType::line, 26, 24, 14, 0.5);
  line->thickness = 0.5;
  line->rotation = 30;
  auto table = shape(MobileShapeType::sheet, 44, 26, 18, 15);
  table->tableRows = 3;
  table->tableCols = 3;
  table->tableMerges = {{0, 0, 2, 2}};
  table->thickness = 0.3;
  // Positions are centres, so this box spans 54 to 62 mm across on a 60 mm label and sticks out by
  // 2 mm.
  auto outside = filledBox(58, 37, 8, 5);
  // The order matters: the out-of-bounds keys end in the list index, so the box that sticks out is
  // 7 and the table, wholly inside, is 6.
  controller->document().setShapes({open, rounded, ellipse, circle, turned, line, table, outside});
  flush();
  frame();
  const auto root = area()->contentNode();
  EXPECT_TRUE(root->find(QStringLiteral("editor_out_of_bounds_7")));
  EXPECT_FALSE(root->find(QStringLiteral("editor_out_of_bounds_6")));
  saveScreen("mobile_canvas_content");
  // The card keeps the shapes inside the label (white) and the mark in red.
  const QImage card = area()->renderLabelCard();
  const double s = area()->geometryNow().scale;
  // The card image is sampled at millimetres times scale, without the card transform that shown()
  // applies. The point is the centre of the rounded box, well away from its outline.
  EXPECT_EQ(card.pixelColor(QPointF(21 * s, 8 * s).toPoint()), QColor(0x9E, 0xCB, 0xFF));
  EXPECT_EQ(card.pixelColor(QPointF(8 * s, 8 * s).toPoint()), QColor(Qt::white)) << "unfilled inside";
  controller->editing().setCanvasViewScale(2);
  flush();
  frame();
  saveScreen("mobile_canvas_content_zoom_2");
  // Back to scale 1 first, so the last picture shows the quarter turn alone.
  controller->editing().setCanvasViewScale(1);
  controller->editing().setCanvasViewQuarterTurns(1);
  flush();
  frame();
  saveScreen("mobile_canvas_content_quarter_turn");
}

TEST_F(CanvasShapeViews, TextsCodesAndTheLegacyLayerOnTheLabel) {
  openLabel();
  auto text = shape(MobileShapeType::text, 16, 9, 26, 7);
  text->textContent = QStringLiteral("Phone label");
  text->textFontSize = 1.6;
  text->isTextUnderline = true;
  auto code = shape(MobileShapeType::barcode, 44, 10, 26, 12);
  code->barcodeType = QStringLiteral("CODE128");
  code->barcodeData = QStringLiteral("12345678");
  code->barcodeFontSize = 2;
  controller->document().setShapes({text, code});
  // This text is set on the document itself and is not an entry in the shape list.
  controller->document().setTextContent(QStringLiteral("Legacy layer"));
  controller->document().setTextFontSize(2);
  controller->document().setTextXMm(6);
  controller->document().setTextYMm(24);
  controller->document().setTextWidthMm(30);
  controller->document().setTextHeightMm(9);
  flush();
  frame();
  // A finger on the legacy layer selects it through its own tap area.
  const QPoint at = shown(QPointF(20, 28));
  QTest::touchEvent(area(), fingers()).press(0, at);
  QTest::touchEvent(area(), fingers()).release(0, at);
  flush();
  frame();
  EXPECT_TRUE(controller->editing().isTextSelected());
  const auto root = area()->contentNode();
  EXPECT_TRUE(root->find(QStringLiteral("mobile_canvas_text_layer_body")));
  saveScreen("mobile_canvas_content_texts_and_codes");
}

}  // namespace
