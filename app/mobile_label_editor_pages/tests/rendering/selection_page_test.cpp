// The selection on the editing screen: the frames and handles above the label driven
// by touches, the floating function buttons and where they go, the rulers, the grid
// and the RFID badge as the phone window shows them.

#include "i18n/app_localization.h"
#include "mobile_label_editor/canvas/mobile_canvas_view_policy.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/mobile_canvas_area.h"
#include "mobile_label_editor_pages/rendering/canvas_node.h"
#include "mobile_label_editor_pages/rendering/canvas_with_function_buttons.h"
#include "mobile_label_editor_pages/rendering/mobile_canvas_selection_overlay.h"
#include "shell/lower_dialog_tips.h"
#include "shell/widgets/design_units.h"
#include "support/editor_page_fixture.h"

#include <QApplication>
#include <QImage>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <cmath>

namespace {

// Runs the real editing page with a finger and a mouse and checks the frames, function buttons,
// rulers, grid and badge it shows. Tests open a label at a fixed view, put shapes into the
// document, then flush and draw a frame so that the layout follows before they measure or touch
// anything. Positions in millimetres are mapped to the screen through the area's current geometry,
// so they must be worked out again after a zoom, pan or turn. Named screens are saved along the
// way.
class SelectionOnCanvas : public EditorPageFixture {
 protected:
  static QPointingDevice *fingers() {
    // One touch device serves all tests of the process and is created at first use.
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
  }
  MobileCanvasArea *area() const { return page->canvasArea(); }
  CanvasWithFunctionButtons *buttons() const { return area()->functionButtons(); }
  double u() const { return ui_widgets::DesignUnits::of(area()).w(1); }
  void openLabel(double w = 60, double h = 40) {
    open(w, h);
    frame();
    // Zoom 1 without an offset gives each test the same starting view. The flush and frame below
    // let the geometry catch up before a test reads it.
    controller->editing().setCanvasViewScale(1);
    controller->editing().setCanvasViewOffsetX(0);
    controller->editing().setCanvasViewOffsetY(0);
    flush();
    frame();
  }
  // Where a keyed node of the selection layer lies on screen (its centre).
  std::optional<QPointF> overlayPoint(const QString &key) const {
    const auto root = area()->overlayNode();
    const CanvasNode *node = root->find(key);
    QTransform rootToLocal;
    if (!node || !root->transformTo(key, rootToLocal)) {
      // No value means the node is not in the tree, so tests also use this function to ask whether
      // a handle exists.
      return std::nullopt;
    }
    const QPointF local(node->size.width() / 2, node->size.height() / 2);
    // Two mappings are needed: out of the node into the selection layer, then from the layer to
    // the screen with its pan, zoom and turn.
    return area()->overlayTransform().map(rootToLocal.inverted().map(local));
  }
  // A finger drag in steps, a frame after each.
  void touchDrag(QPoint from, QPoint by, int steps = 6, const std::function<void()> &midway = {}) {
    // The touch sequence is a temporary that sends its events when the statement ends. The press
    // therefore arrives before the first move, and each move before its frame.
    QTest::touchEvent(area(), fingers()).press(0, from);
    for (int i = 1; i <= steps; ++i) {
      QTest::touchEvent(area(), fingers()).move(0, from + by * i / steps);
      frame();
      // With the default six steps the callback runs once, after the third, while the finger is
      // still down.
      if (i == steps / 2 && midway) {
        midway();
      }
    }
    QTest::touchEvent(area(), fingers()).release(0, from + by);
    frame();
  }
  static QStringList noticeTexts() {
    QStringList out;
    // Searches all widgets of the application, so a notice is found whichever parent it has.
    // Helpers without a model have nothing to say and are skipped.
    for (QWidget *w : QApplication::allWidgets()) {
      if (auto *helper = qobject_cast<shell::LowerDialogTipsHelper *>(w); helper && helper->model()) {
        out << helper->model()->message;
      }
    }
    return out;
  }
  void select(int index) {
    controller->editing().setSelectedShapeIndex(index);
    flush();
    frame();
  }
};

TEST_F(SelectionOnCanvas, WhenTheFunctionButtonsShow) {
  openLabel();
  auto hidden = shape(MobileShapeType::rect, 45, 30, 8, 6);
  hidden->isVisible = false;
  controller->document().setShapes({shape(MobileShapeType::rect, 15, 12, 10, 8),
                                    shape(MobileShapeType::rect, 35, 12, 10, 8), hidden,
                                    shape(MobileShapeType::image, 30, 30, 10, 8)});
  flush();
  frame();
  EXPECT_FALSE(buttons()->isVisible());  // nothing selected

  select(1);
  ASSERT_TRUE(buttons()->isVisible());
  // Four buttons of d and three dividers of u: 44 design units wide each.
  const double d = std::max(44.0, 44 * u());
  EXPECT_NEAR(buttons()->buttonSize(), d, 1e-9);
  EXPECT_NEAR(buttons()->toolbarRect().width(), 4 * d + 3 * u(), 1e-9);
  EXPECT_NEAR(buttons()->toolbarRect().height(), d, 1e-9);
  EXPECT_EQ(buttons()->copyButton()->toolTip(), i18n::tr("copy"));
  EXPECT_EQ(buttons()->lockButton()->toolTip(), i18n::tr("lock"));
  EXPECT_EQ(buttons()->rotateButton()->toolTip(), QStringLiteral("Rotate 90°"));
  EXPECT_EQ(buttons()->deleteButton()->toolTip(), i18n::tr("delete"));
  saveScreen("canvas_with_function_buttons_above");

  // The legacy text layer: its frame, no buttons.
  controller->document().setHasTextWidget(true);
  controller->document().setTextContent(QStringLiteral("Legacy text"));
  controller->document().setTextXMm(5);
  controller->document().setTextYMm(22);
  controller->document().setTextWidthMm(24);
  controller->document().setTextHeightMm(6);
  select(-2);
  EXPECT_FALSE(buttons()->isVisible());
  EXPECT_TRUE(overlayPoint(QStringLiteral("mobile_resize_corner_bottomRight")));
  saveScreen("mobile_canvas_selection_overlay_legacy_text");

  // A multi-selection of three with one hidden: two read-only frames, no buttons.
  controller->editing().setSelectedShapeIndex(-1);
  controller->editing().setIsMultiSelectMode(true);
  controller->editing().setMultiSelectedIndices({0, 1, 2});
  flush();
  frame();
  EXPECT_FALSE(buttons()->isVisible());
  // Shapes 0 and 1 get frames; shape 2 is hidden and gets none.
  EXPECT_EQ(area()->overlayNode()->children.size(), 2u);
  EXPECT_FALSE(overlayPoint(QStringLiteral("mobile_resize_corner_topLeft")));
  saveScreen("mobile_canvas_selection_overlay_multi");
  controller->editing().setIsMultiSelectMode(false);
  controller->editing().setMultiSelectedIndices({});

  // An empty picture: no frame, but its buttons.
  select(3);
  EXPECT_TRUE(buttons()->isVisible());
  EXPECT_TRUE(area()->overlayNode()->children.empty());

  controller->editing().setIsMultiTouchActive(true);
  // Checked with no flush or frame in between: the buttons must follow the setter at once, and
  // come back the same way because the selection itself is kept.
  EXPECT_FALSE(buttons()->isVisible());
  controller->editing().setIsMultiTouchActive(false);
  EXPECT_TRUE(buttons()->isVisible());
}

TEST_F(SelectionOnCanvas, ALockedSelectionCanOnlyBeUnlocked) {
  openLabel();
  auto box = shape(MobileShapeType::rect, 30, 20, 12, 8);
  box->locked = true;
  controller->document().setShapes({box});
  select(0);
  ASSERT_TRUE(buttons()->isVisible());
  for (QToolButton *b : {buttons()->copyButton(), buttons()->rotateButton(), buttons()->deleteButton()}) {
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // The click is sent although the button is disabled, so that the checks below prove the
    // document stays as it was.
    QTest::mouseClick(b, Qt::LeftButton);
  }
  EXPECT_EQ(controller->document().shapes().size(), 1u);
  EXPECT_EQ(box->rotation, 0);
  EXPECT_EQ(buttons()->lockButton()->property("iconAsset").toString(),
            QStringLiteral("builtin_lock_closed.svg"));
  EXPECT_EQ(buttons()->lockButton()->toolTip(), i18n::tr("unlock"));
  // The frame is read-only: a border, no handles.
  EXPECT_FALSE(overlayPoint(QStringLiteral("mobile_resize_corner_topLeft")));
  saveScreen("canvas_with_function_buttons_locked");

  // The lock button is the one way out of this state, so it has to work while the other three are
  // disabled.
  QTest::mouseClick(buttons()->lockButton(), Qt::LeftButton);
  // The handles belong to the node tree, so a frame is drawn before they are looked for again.
  frame();
  EXPECT_FALSE(box->locked);
  EXPECT_TRUE(buttons()->rotateButton()->isEnabled());
  EXPECT_EQ(buttons()->lockButton()->toolTip(), i18n::tr("lock"));
  EXPECT_TRUE(overlayPoint(QStringLiteral("mobile_resize_corner_topLeft")));
  QTest::mouseClick(buttons()->rotateButton(), Qt::LeftButton);
  EXPECT_EQ(box->rotation, 90);
  QTest::mouseClick(buttons()->copyButton(), Qt::LeftButton);
  // The copy makes two shapes and the deletion below brings the count back to one, so each button
  // is seen to act on the unlocked selection.
  EXPECT_EQ(controller->document().shapes().size(), 2u);
  QTest::mouseClick(buttons()->deleteButton(), Qt::LeftButton);
  EXPECT_EQ(controller->document().shapes().size(), 1u);
}

TEST_F(SelectionOnCanvas, ThePlaceOfTheBar) {
  openLabel();
  controller->document().setShapes({shape(MobileShapeType::rect, 30, 20, 20, 4)});
  select(0);
  // Kept as a copy on purpose: it is the unpanned, unzoomed state against which the later
  // positions are measured.
  const MobileCanvasAreaGeometry g = area()->geometryNow();
  const QSizeF viewport(g.screenWidth, g.areaHeight);
  const double gap = std::max(8.0, 12 * u());
  const QRectF safe = g.safeRect;
  // The element's box on screen, unturned.
  const QPointF centre = g.cardTopLeft() + QPointF(30, 20) * g.scale;
  // The shape is centred on (30, 20) mm and measures 20 x 4 mm, so its corner lies 10 mm left of
  // the centre and 2 mm above it.
  const QRectF element(centre - QPointF(10, 2) * g.scale, QSizeF(20, 4) * g.scale);
  ASSERT_TRUE(buttons()->isVisible());
  EXPECT_NEAR(buttons()->toolbarRect().bottom(), element.top() - gap, 1e-6);
  // Just off the bar, in its shadow, a finger reaches the canvas: an empty spot clears.
  {
    const QPoint off(qRound(buttons()->toolbarRect().center().x()),
                     qRound(buttons()->toolbarRect().top()) - 3);
    // The widget is larger than the bar it draws. This makes sure that the point, 3 px above the
    // bar, really lies inside the widget, as otherwise the tap would prove nothing.
    ASSERT_TRUE(buttons()->geometry().contains(off));
    QTest::touchEvent(area(), fingers()).press(0, off);
    QTest::touchEvent(area(), fingers()).release(0, off);
    flush();
    EXPECT_EQ(controller->editing().selectedShapeIndex(), -1);
    // The tap cleared the selection, and the steps below need it again.
    select(0);
  }

  // Panned up until the element's top nearly meets the safe rectangle's: no room above.
  controller->editing().setCanvasViewOffsetY(safe.top() + 2 - element.top());
  // The offset leaves 2 px between the element and the top of the safe rectangle. The gap alone
  // needs 8 px or more, so the bar must go below.
  flush();
  frame();
  const auto &panned = area()->geometryNow();
  // Shifted by the distance the card really moved rather than by the offset asked for, so the
  // check does not depend on how the view applies the offset.
  const QRectF below = element.translated(panned.cardTopLeft() - g.cardTopLeft());
  ASSERT_TRUE(buttons()->isVisible());
  EXPECT_NEAR(buttons()->toolbarRect().top(), below.bottom() + gap, 1e-6);
  saveScreen("canvas_with_function_buttons_below");
  controller->editing().setCanvasViewOffsetY(0);
  flush();

  // An element filling the safe rectangle: clamped to its top.
  writableShapesOf(controller->document())[0]->width = 58;
  // At 58 x 38 mm and zoom 4 the element leaves no room for the bar above or below it.
  writableShapesOf(controller->document())[0]->height = 38;
  controller->document().refreshShapes();
  controller->editing().setCanvasViewScale(4);
  flush();
  frame();
  ASSERT_TRUE(buttons()->isVisible());
  EXPECT_NEAR(buttons()->toolbarRect().top(), area()->geometryNow().safeRect.top(), 1e-6);
  saveScreen("canvas_with_function_buttons_clamped");
  // Size and zoom go back to the start, because the direct calls to place() below use the geometry
  // saved at the top of the test.
  controller->editing().setCanvasViewScale(1);
  writableShapesOf(controller->document())[0]->width = 20;
  writableShapesOf(controller->document())[0]->height = 4;
  controller->document().refreshShapes();
  flush();

  // A quarter turn turns the anchor: the 20 mm side now runs down the screen.
  const QSizeF content = g.cardSize;
  const QPointF turned =
      g.cardTopLeft() + MobileCanvasViewPolicy::contentPointToView(content, QPointF(30, 20) * g.scale, 1);
  // Called directly, with the quarter turn as an argument, so the view itself stays unturned.
  buttons()->place(g.scale, 1, viewport, safe, g.cardTopLeft());
  ASSERT_TRUE(buttons()->isVisible());
  // After the turn half of the 20 mm side lies above the centre, so the element's top is 10 mm up
  // instead of 2.
  EXPECT_NEAR(buttons()->toolbarRect().bottom(), turned.y() - 10 * g.scale - gap, 1e-6);

  // A safe rectangle 3 u wide or less has no room; a very narrow one, tiny buttons.
  buttons()->place(g.scale, 0, viewport, QRectF(safe.left(), safe.top(), 3 * u(), safe.height()),
                   g.cardTopLeft());
  EXPECT_FALSE(buttons()->isVisible());
  buttons()->place(g.scale, 0, viewport, QRectF(safe.left(), safe.top(), 3 * u() + 0.4, safe.height()),
                   g.cardTopLeft());
  // The three dividers take 3 u and leave 0.4 px for four buttons. That would be 0.1 px each, so
  // the size is held at 1. With exactly 3 u nothing is left and the bar hides.
  EXPECT_EQ(buttons()->buttonSize(), 1);
  buttons()->place(g.scale, 0, QSizeF(0, g.areaHeight), safe, g.cardTopLeft());
  EXPECT_FALSE(buttons()->isVisible());
}

TEST_F(SelectionOnCanvas, DraggingATextCornerScalesItsFontInOneUndoStep) {
  openLabel();
  auto text = shape(MobileShapeType::text, 30, 20, 20, 6);
  text->textContent = QStringLiteral("Scale me");
  text->textFontSize = 4;
  controller->document().setShapes({text});
  select(0);
  // Taken after the setup, so the difference at the end counts the drag alone, however many moves
  // it had.
  const std::size_t undo = controller->document().undoStack().size();
  const auto corner = overlayPoint(QStringLiteral("mobile_resize_corner_bottomRight"));
  ASSERT_TRUE(corner);
  // The corner's middle lies outside the text: aim just inside the handle, on the corner.
  const QPointF at = area()->cardTransform().map(QPointF(40, 23) * area()->geometryNow().scale);
  // The text's bottom-right corner is at (30 + 10, 20 + 3) mm, and 4 px further out the finger is
  // on the handle. The drag of 60 by 18 px has the box's own ratio of 20 to 6, so it runs along
  // the diagonal.
  touchDrag(at.toPoint() + QPoint(4, 4), QPoint(60, 18));
  EXPECT_GT(text->textFontSize, 4.5);
  EXPECT_GT(text->width, 22);
  EXPECT_NEAR(text->width / text->height, 20.0 / 6.0, 0.05);  // one line keeps its proportions
  EXPECT_EQ(controller->document().undoStack().size(), undo + 1);
  EXPECT_EQ(controller->editing().selectedShapeIndex(), 0);
}

TEST_F(SelectionOnCanvas, AHandleBeyondTheLabelBlockDragsTheHandleNotTheView) {
  openLabel();
  controller->editing().setCanvasViewOffsetX(100);        // room on the left inside the viewport
  auto box = shape(MobileShapeType::rect, 1, 20, 10, 8);  // half off the label
  controller->document().setShapes({box});
  select(0);
  const auto &g = area()->geometryNow();
  // The box spans -4 to 6 mm across and 16 to 24 mm down, which puts its top-left corner at (-4,
  // 16).
  const QPointF corner = area()->cardTransform().map(QPointF(-4, 16) * g.scale);
  const QPointF at = corner + QPointF(-28, -4);
  // These two conditions are what the test is about: the finger is outside the label block but
  // still in the viewport. If the layout changed, the test would stop here instead of passing for
  // another reason.
  ASSERT_LT(at.x(), g.cardTopLeft().x() - g.margin);  // outside the label block
  ASSERT_TRUE(g.viewport.contains(at));
  const QPointF offsetsBefore(controller->editing().canvasViewOffsetX(),
                              controller->editing().canvasViewOffsetY());
  // Unchanged offsets show that the handle took the drag, since a pan would have moved the view.
  touchDrag(at.toPoint(), QPoint(-20, 0));
  EXPECT_EQ(QPointF(controller->editing().canvasViewOffsetX(), controller->editing().canvasViewOffsetY()),
            offsetsBefore);
  // Pulling the left side 20 px outwards adds 20 / scale millimetres to the width.
  EXPECT_NEAR(box->width, 10 + 20 / g.scale, 0.3);
}

TEST_F(SelectionOnCanvas, ABarcodeSideHandleSnapsToWholeModulesAndTellsWhereItStopped) {
  openLabel();
  auto code = shape(MobileShapeType::barcode, 30, 20, 24, 10);
  code->barcodeType = QStringLiteral("CODE128");
  code->barcodeData = QStringLiteral("12345678");
  controller->document().setShapes({code});
  // The drawn width of 24 mm need not be a whole number of modules, so it is snapped first. The
  // steps below then start from an exact multiple.
  controller->codes().snapBarcodeWidthForShape(*code);
  select(0);
  // The code's width at one dot per module, so a code at multiplier 3 is three of these wide.
  const double unit = controller->codes().barcodeUnitWidthMmForShape(*code);
  const double text = controller->codes().barcodeHrtTextWidthMm(*code);
  // The second half needs the text to be wider than the code at one dot per module; otherwise the
  // text could not be what limits the box.
  ASSERT_GT(text, unit);
  ASSERT_EQ(code->multiplier, 3);
  const double left = code->x - code->width / 2;
  const double scale = area()->geometryNow().scale;
  const std::size_t undo = controller->document().undoStack().size();

  // Two modules' widths to the right: five dots per module, the left edge where it was.
  auto side = overlayPoint(QStringLiteral("mobile_resize_side_right"));
  ASSERT_TRUE(side);
  // Two units further than the three it has makes five, and the right handle must leave the left
  // edge in place.
  touchDrag(side->toPoint(), QPoint(int(std::lround(2 * unit * scale)), 0));
  EXPECT_EQ(code->multiplier, 5);
  EXPECT_EQ(code->code128Size, 5);
  EXPECT_NEAR(code->width, 5 * unit, 1e-6);
  EXPECT_NEAR(code->x - code->width / 2, left, 0.05);
  EXPECT_EQ(controller->document().undoStack().size(), undo + 1);
  // A notice appears after a delay, so an empty list means something only once that delay has
  // passed.
  advance(shell::LowerDialogTipsHelper::AppearDelayMs + 10);
  EXPECT_TRUE(noticeTexts().isEmpty()) << noticeTexts().join('|').toStdString();

  // Far past one module to the left: one dot per module, the box as wide as its text,
  // and the notice says the text holds it.
  side = overlayPoint(QStringLiteral("mobile_resize_side_right"));
  ASSERT_TRUE(side);
  // Five minus six would be below zero, so the multiplier stops at 1. The box stops earlier, at
  // the text's width, which is greater than one unit.
  touchDrag(side->toPoint(), QPoint(-int(std::lround(6 * unit * scale)), 0));
  EXPECT_EQ(code->multiplier, 1);
  EXPECT_NEAR(code->width, text, 1e-6);
  advance(shell::LowerDialogTipsHelper::AppearDelayMs + 10);
  EXPECT_TRUE(noticeTexts().contains(i18n::tr("mobileBarcodeWidthLimitedByText")))
      << noticeTexts().join('|').toStdString();
  // The reason for the stop is gone once the drag has ended, so it cannot leak into the next one.
  EXPECT_FALSE(controller->codes().barcodeResizeBlockedReason());
  frame();
  saveScreen("barcode_drag_limited_by_text");
}

TEST_F(SelectionOnCanvas, TappingAnEmptyPictureAsksForOneAndTakesIt) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("picked.png"));
  // Twice as wide as high, to give the ratio of 2 checked at the end, whereas the shape itself is
  // square.
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::black);
  ASSERT_TRUE(picture.save(file));
  const auto picker = std::make_shared<CountingImagePicker>();
  // Puts the test's picker in place for this scope, so no system dialog opens.
  const ScopedFilePicker installed(picker);
  openLabel();
  auto image = shape(MobileShapeType::image, 30, 20, 16, 16);
  controller->document().setShapes({image});
  flush();
  frame();
  const QPoint at = area()->cardTransform().map(QPointF(30, 20) * area()->geometryNow().scale).toPoint();

  // Cancelled: nothing changes.
  QTest::touchEvent(area(), fingers()).press(0, at);
  QTest::touchEvent(area(), fingers()).release(0, at);
  flush();
  // The picker was asked but has no path yet, which stands for a cancelled choice, so the image
  // must stay without one.
  EXPECT_EQ(picker->picks, 1);
  EXPECT_FALSE(image->imagePath);

  picker->path = file;
  QTest::touchEvent(area(), fingers()).press(0, at);
  QTest::touchEvent(area(), fingers()).release(0, at);
  // The picture is loaded in the background. Each round waits for the thread pool and then lets
  // the event loop deliver the result, and the limit of 50 keeps a failed load from hanging the
  // test.
  for (int i = 0; i < 50 && !image->imageBytes; ++i) {
    QThreadPool::globalInstance()->waitForDone();
    flush();
  }
  EXPECT_EQ(picker->picks, 2);
  ASSERT_TRUE(image->imagePath);
  ASSERT_TRUE(image->imageBytes);
  EXPECT_NEAR(image->imageAspectRatio, 2.0, 1e-9);
}

TEST_F(SelectionOnCanvas, ScreensOfFramesRulersGridAndBadge) {
  openLabel(60, 40);
  auto qr = shape(MobileShapeType::qrCode, 20, 18, 14, 14);
  qr->qrData = QStringLiteral("ZANTOR");
  qr->rotation = 30;
  auto box = shape(MobileShapeType::rect, 45, 26, 16, 10);
  controller->document().setShapes({qr, box});
  select(0);
  saveScreen("mobile_canvas_selection_overlay_rotated_qr");
  // A QR code has corner handles but no side handles, and being turned by 30 degrees does not
  // change that.
  EXPECT_TRUE(overlayPoint(QStringLiteral("mobile_resize_corner_topLeft")));
  EXPECT_FALSE(overlayPoint(QStringLiteral("mobile_resize_side_left")));

  // The rulers with the rectangle's extent in millimetres, then in inches.
  select(1);
  saveScreen("mobile_ruler_painter_mm");
  EditorUnitPreference::instance().setUnit(EditorUnit::inch);
  flush();
  frame();
  saveScreen("mobile_ruler_painter_inch");
  // The unit is held by a shared instance that outlives this test, so it is set back to
  // millimetres.
  EditorUnitPreference::instance().setUnit(EditorUnit::mm);
  controller->editing().setCanvasViewQuarterTurns(1);
  flush();
  frame();
  saveScreen("mobile_ruler_painter_quarter_turn");
  // The view is turned back so that the grid and badge screens below are upright.
  controller->editing().setCanvasViewQuarterTurns(0);
  flush();

  // The grid, at two zooms, and the RFID badge.
  controller->editing().setSelectedShapeIndex(-1);
  controller->editing().setGridVisible(true);
  controller->editing().setGridSpacingMm(1);
  flush();
  frame();
  saveScreen("mobile_precision_grid_painter_zoom_1");
  // The same 1 mm grid at three times the zoom, so the two pictures can be compared.
  controller->editing().setCanvasViewScale(3);
  flush();
  frame();
  saveScreen("mobile_precision_grid_painter_zoom_3");
  controller->editing().setCanvasViewScale(1);
  controller->editing().setGridVisible(false);
  controller->codes().restoreRfidText(QStringLiteral(" E2801160 "));
  controller->codes().bumpRfidRevision();
  flush();
  frame();
  saveScreen("mobile_rfid_indicator");
  const QRectF badge = area()->rfidIndicatorRect();
  // An empty rectangle would send the tap to its meaningless centre, so the test stops here if the
  // badge is not shown.
  ASSERT_FALSE(badge.isEmpty());
  // A real touch on the badge, through the canvas area, has to open the RFID tool.
  QTest::touchEvent(area(), fingers()).press(0, badge.center().toPoint());
  QTest::touchEvent(area(), fingers()).release(0, badge.center().toPoint());
  flush();
  EXPECT_EQ(controller->editing().activeToolIndex(), 5);
  EXPECT_EQ(controller->editing().selectedShapeIndex(), -1);
}

}  // namespace
