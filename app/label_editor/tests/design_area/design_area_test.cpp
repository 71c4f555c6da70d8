/*
 * Drives an editable area through real pointer, wheel and key events and checks the zoom,
 * translation and rotation it ends up with. Most tests show the area through the fixture, act on
 * its canvas viewport or on the editor's canvas commands, then compare the editor's zoom, the
 * area's view transform and sometimes the transform the canvas view paints with. Time moves only
 * when a test steps the manual clock, so fades, hide delays and long presses land on exact
 * milliseconds. The later tests cover the saved transform, the commands once the area is gone, the
 * label details dialog and the window-wide key handler.
 */
#include "design_area_fixture.h"
#include "label_editor/views/editor_overlays.h"
#include "label_editor/views/sidebar/label_details_dialog.h"
#include "label_editor/views/sidebar/ui_edit_box.h"

#include "shell/overlay_controllers.h"

#include <QLineEdit>
#include <QRandomGenerator>

#include <cmath>

namespace design_area_test {

// Canvas units per label millimetre; multiplied by the zoom it gives screen pixels per millimetre.
constexpr double perMm = 7.115384615384615;

class DesignAreaTest : public DesignAreaFixture {};

TEST_F(DesignAreaTest, TheFirstViewDependsOnTheAreaWidthAndCentresTheLabel) {
  struct Case {
    QSize size;
    double zoom;
  };
  // At width 1200 the first zoom is 1.0, while at 800 it is 800 / 971, about 0.824, so a narrower
  // area starts zoomed out.
  for (const Case &c : {Case{{1200, 900}, 1.0}, Case{{800, 700}, 800.0 / 971.0}}) {
    SCOPED_TRACE(c.size.width());
    // A zoom that neither case expects, so a pass shows that the first view replaced it. It also
    // undoes the zoom left by the previous round.
    editor.setZoom(3.0);
    showArea(c.size);
    EXPECT_DOUBLE_EQ(editor.zoom(), c.zoom);
    EXPECT_DOUBLE_EQ(area->viewTransform().zoom(), c.zoom);
    const LabelSettingsManager *settings = editor.settingsManager();
    const QPointF corner = area->getLabelOffsetInViewport();
    // The offset is the label's top left corner, so adding half of the scaled label must reach the
    // middle of the area: x 600 for the wide case and x 400 for the narrow one.
    EXPECT_NEAR(corner.x() + settings->labelWidth * perMm * c.zoom / 2, c.size.width() / 2.0, 1e-9);
    EXPECT_NEAR(corner.y() + settings->labelHeight * perMm * c.zoom / 2, c.size.height() / 2.0, 1e-9);
    // The canvas view shows exactly that transform: the label's centre is mid-area.
    const QPointF centre = area->canvasView()->viewportTransform().map(QPointF(5000, 5000));
    EXPECT_NEAR(centre.x(), c.size.width() / 2.0, 1e-6);
    EXPECT_NEAR(centre.y(), c.size.height() / 2.0, 1e-6);
    // Every replacement is copied into the editor's saved transform.
    ASSERT_TRUE(editor.savedCanvasTransform.has_value());
    EXPECT_EQ(*editor.savedCanvasTransform, area->viewTransform().matrix());
  }
}

// The area is built but neither resized nor shown, so it reports its fallback size and has no
// layout to centre in. The zoom set directly on the editor stays at 1.5, because the 2.0 command
// and initTransform both leave the editor and the transform untouched.
TEST_F(DesignAreaTest, BeforeLayoutTheSizeIsTheDefaultAndZoomCommandsDoNothing) {
  area = std::make_unique<EditableArea>(&editor);
  EXPECT_EQ(area->getSize(), QSizeF(1000, 800));
  editor.setZoom(1.5);
  editor.canvasCommands.zoomInOut(2.0);
  area->initTransform();
  EXPECT_DOUBLE_EQ(editor.zoom(), 1.5);
  EXPECT_EQ(area->viewTransform(), CanvasViewTransform());
}

TEST_F(DesignAreaTest, WheelEventsZoomWithControlAndScrollWithout) {
  struct Case {
    const char *name;
    double zoom;
    QPoint angleDelta;
    Qt::KeyboardModifiers mods;
    double expectedZoom;
    QPointF expectedShift;  // of the translation, for the plain cases
  };
  // The first two cases sit on the zoom limits, 0.2 and 5.0, where a further notch changes
  // nothing. With control held, a vertical delta of 0 counts as zooming in, even when the
  // horizontal delta is negative. The expected shift is not read for the control cases, since
  // zooming about the pointer moves the translation too.
  const Case cases[] = {
      {"control towards the user at 0.2 stays", 0.2, {0, -120}, Qt::ControlModifier, 0.2, {0, 0}},
      {"control away at 5.0 stays", 5.0, {0, 120}, Qt::ControlModifier, 5.0, {0, 0}},
      {"control away zooms in", 1.0, {0, 120}, Qt::ControlModifier, 1.05, {}},
      {"control towards zooms out", 1.0, {0, -120}, Qt::ControlModifier, 0.95, {}},
      {"control sideways zooms in", 1.0, {-120, 0}, Qt::ControlModifier, 1.05, {}},
      {"one notch towards the user scrolls up 40", 1.0, {0, -120}, {}, 1.0, {0, -40}},
      {"sideways without control does nothing", 1.0, {120, 0}, {}, 1.0, {0, 0}},
  };
  showArea();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    editor.canvasCommands.zoomInOut(c.zoom);
    const CanvasViewTransform before = area->viewTransform();
    const QPointF pointer(431, 377);
    // The inverse of the view transform: taking off the translation and dividing by the zoom gives
    // the canvas point below the pointer before the wheel turns.
    const QPointF under = (pointer - before.translation()) / before.zoom();
    wheel(pointer, c.angleDelta, c.mods);
    EXPECT_DOUBLE_EQ(editor.zoom(), c.expectedZoom);
    EXPECT_DOUBLE_EQ(area->viewTransform().zoom(), c.expectedZoom);
    if (c.mods) {
      // The canvas point under the pointer stays under it.
      EXPECT_NEAR(area->viewTransform().map(under).x(), pointer.x(), 1e-9);
      EXPECT_NEAR(area->viewTransform().map(under).y(), pointer.y(), 1e-9);
    } else {
      EXPECT_EQ(area->viewTransform().translation() - before.translation(), c.expectedShift);
    }
  }
}

TEST_F(DesignAreaTest, PlainWheelScrollingHasNoLimit) {
  showArea();
  const QPointF start = area->viewTransform().translation();
  for (int i = 0; i < 600; ++i)
    wheel(QPointF(500, 400), QPoint(0, -120));
  // 600 notches of 40 pixels move the view by 24000 pixels, and a clamp anywhere on the way would
  // make this fall short.
  EXPECT_EQ(area->viewTransform().translation(), start - QPointF(0, 600 * 40));
  // The canvas view still shows exactly the transform, far past the working surface.
  const QPointF shown = area->canvasView()->viewportTransform().map(QPointF(5000, 5000));
  EXPECT_NEAR(shown.y(), area->viewTransform().map(QPointF(5000, 5000)).y(), 1e-6);
}

TEST_F(DesignAreaTest, TheViewMapsTheLabelCornersExactlyAsThePureTransform) {
  showArea();
  // The fixed seed gives the same 20 views on every run, so a failure can be repeated.
  QRandomGenerator random(20260);
  const LabelSettingsManager *settings = editor.settingsManager();
  const double w = settings->labelWidth * perMm;
  const double h = settings->labelHeight * perMm;
  const QPointF corners[] = {{5000 - w / 2, 5000 - h / 2},
                             {5000 + w / 2, 5000 - h / 2},
                             {5000 + w / 2, 5000 + h / 2},
                             {5000 - w / 2, 5000 + h / 2}};
  for (int run = 0; run < 20; ++run) {
    // Covers the whole zoom range, 0.2 up to 5.0, with translations up to 60000 either way, far
    // outside the area.
    const double zoom = 0.2 + random.generateDouble() * 4.8;
    const QPointF t(-60000 + random.generateDouble() * 120000, -60000 + random.generateDouble() * 120000);
    const int rotation = 90 * random.bounded(4);
    SCOPED_TRACE(testing::Message() << zoom << " " << t.x() << "," << t.y() << " " << rotation);
    editor.updateCanvasRotation(rotation);
    area->setViewTransform(CanvasViewTransform(zoom, t));
    // QTransform applies the last call first: a point is moved so that the canvas centre is the
    // origin, turned, then moved back. At 90 degrees the corner (5000 - w/2, 5000 - h/2) lands on
    // (5000 + h/2, 5000 - w/2).
    QTransform turn;
    turn.translate(5000, 5000);
    turn.rotate(rotation);
    turn.translate(-5000, -5000);
    const QTransform shown = area->canvasView()->viewportTransform();
    for (QPointF corner : corners) {
      // The order matters: the label turns in canvas units first, and zoom and translation apply
      // to the result. The pure transform knows nothing of the rotation, so the test adds it here.
      const QPointF expected = area->viewTransform().map(turn.map(corner));
      const QPointF actual = shown.map(corner);
      EXPECT_NEAR(actual.x(), expected.x(), 1e-6);
      EXPECT_NEAR(actual.y(), expected.y(), 1e-6);
    }
  }
}

TEST_F(DesignAreaTest, HandToolDragsPanByZoomTimesTheMovementAndSelectNothing) {
  showArea();
  FillBoxesController *box = addBox("box", QRectF(5000 - 300, 5000 - 100, 60, 60));
  struct Case {
    double zoom;
    double expectedShift;
  };
  // Setting the flag comes before the command, and the assertion below confirms that the area has
  // entered pan mode after both.
  editor.setCursorChange(true);
  editor.canvasCommands.switchPanOrZoom();
  ASSERT_TRUE(area->isPanMode());
  EXPECT_FALSE(area->multiSelectArea()->isVisible());
  for (const Case &c : {Case{2.0, 20}, Case{0.5, 5}}) {
    SCOPED_TRACE(c.zoom);
    editor.canvasCommands.zoomInOut(c.zoom);
    const QPointF before = area->viewTransform().translation();
    // From empty canvas, and from over the box: a left drag pans either way.
    drag(QPointF(300, 300), QPointF(310, 300), 1);
    // A single 10 pixel move shifts the view by 10 times the zoom: 20 at zoom 2.0 and 5 at zoom
    // 0.5.
    EXPECT_EQ(area->viewTransform().translation() - before, QPointF(c.expectedShift, 0));
    // The start lies 20 units inside the box and is mapped again because the first drag moved the
    // view. The starting translation is not taken anew, so the next check expects both shifts
    // together.
    drag(onArea(QPointF(5000 - 280, 5000 - 80)), onArea(QPointF(5000 - 280, 5000 - 80)) + QPointF(0, 10), 1);
    EXPECT_EQ(area->viewTransform().translation() - before, QPointF(c.expectedShift, c.expectedShift));
  }
  EXPECT_DOUBLE_EQ(box->xPos(), 5000 - 300);
  EXPECT_TRUE(editor.widgetManager()->collidingWidgets.isEmpty());
}

TEST_F(DesignAreaTest, ALeftDragOnEmptyCanvasWithTheHandToolOffStartsTheBandAndDoesNotPan) {
  showArea();
  const CanvasViewTransform before = area->viewTransform();
  press(QPointF(300, 300));
  // Moves carry the held buttons, so this must be set after the press for the moves to count as a
  // left drag, and cleared after the release.
  _held = Qt::LeftButton;
  moveTo(QPointF(340, 330));
  moveTo(QPointF(380, 360));
  EXPECT_TRUE(area->multiSelectArea()->isSelecting());
  EXPECT_EQ(area->viewTransform(), before);
  release();
  _held = Qt::NoButton;
  EXPECT_FALSE(area->multiSelectArea()->isSelecting());
}

TEST_F(DesignAreaTest, ARightClickOpensTheMenuHookUpwardsNearTheBottom) {
  std::vector<QPointF> asked;
  // The hook is static and refers to a local vector, so it must not outlive the test; the
  // fixture's destructor clears it.
  EditableArea::setContextMenuHook([&](EditableArea &, QPointF at) { asked.push_back(at); });
  showArea(QSize(1200, 900));
  press(QPointF(400, 800), Qt::RightButton);
  release(Qt::RightButton);
  press(QPointF(400, 461), Qt::RightButton);
  release(Qt::RightButton);
  ASSERT_EQ(asked.size(), 2u);
  // The press at y 800 is reported 515 higher, at 285, while the one at 461 comes back unchanged.
  // The x stays the same in both.
  EXPECT_EQ(asked[0], QPointF(400, 285));
  EXPECT_EQ(asked[1], QPointF(400, 461));
}

TEST_F(DesignAreaTest, ScrollbarsAreHiddenAndClickThroughUntilTheFirstWheelAndHideAfterward) {
  showArea();
  CanvasScrollBar *bars[] = {area->horizontalScrollbar(), area->verticalScrollbar()};
  // childAt skips children that are hidden or transparent to the mouse, so looking up these
  // centres tells whether a bar would take the pointer.
  const QPoint onBars[] = {area->horizontalScrollbar()->geometry().center(),
                           area->verticalScrollbar()->geometry().center()};
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(bars[i]->isShown());
    // The pointer goes through to the canvas.
    EXPECT_NE(area->childAt(onBars[i]), bars[i]);
  }
  wheel(QPointF(500, 400), QPoint(0, -120));
  testing_support::stepClock(clock, 300);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(bars[i]->isShown());
    EXPECT_DOUBLE_EQ(bars[i]->opacity(), 1.0);
    EXPECT_EQ(area->childAt(onBars[i]), bars[i]);
  }
  // Another wheel event 1000 ms later restarts the 1500 ms.
  testing_support::stepClock(clock, 700);
  wheel(QPointF(500, 400), QPoint(0, -120));
  // This is 2499 ms after the first wheel event, well past that event's own 1500 ms, so the bars
  // are still wanted only because the second event restarted the wait. One more millisecond ends
  // it, and the fade out then takes up to 300 ms.
  testing_support::stepClock(clock, 1499);
  EXPECT_TRUE(area->showScrollbars());
  testing_support::stepClock(clock, 1);
  EXPECT_FALSE(area->showScrollbars());
  testing_support::stepClock(clock, 300);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(bars[i]->isShown());
    EXPECT_DOUBLE_EQ(bars[i]->opacity(), 0.0);
    EXPECT_NE(area->childAt(onBars[i]), bars[i]);
  }
}

TEST_F(DesignAreaTest, PressingTheVerticalTrackAboveTheThumbCentresItThere) {
  showArea();
  // The bars let the pointer through until a wheel event shows them, so the track is pressed only
  // after the fade in.
  wheel(QPointF(500, 400), QPoint(0, -120));
  testing_support::stepClock(clock, 300);
  CanvasScrollBar *bar = area->verticalScrollbar();
  const double above = bar->bar().thumbOffset - 80;
  ASSERT_GT(above, 0);
  const QPoint at(bar->width() / 2, int(above));
  QTest::mousePress(bar, Qt::LeftButton, {}, at);
  const CanvasScrollbarGeometry now = bar->bar();
  // The press position was cut to a whole pixel, so the thumb's centre is compared with the
  // truncated value and not with the exact offset.
  EXPECT_NEAR(now.thumbOffset + now.thumbLength / 2, int(above), 1e-6);
  // Dragging keeps the grab point under the pointer.
  QMouseEvent move(QEvent::MouseMove, QPointF(at.x(), at.y() + 25),
                   bar->mapToGlobal(QPointF(at.x(), at.y() + 25)), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(bar, &move);
  EXPECT_NEAR(bar->bar().thumbOffset, now.thumbOffset + 25, 1e-6);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(at.x(), at.y() + 25));
  // The horizontal position stayed.
  EXPECT_DOUBLE_EQ(area->viewTransform().translation().x(),
                   CanvasViewTransform::centred(1.0, QSizeF(1200, 900)).translation().x());
}

TEST_F(DesignAreaTest, ASavedTransformComesBackAndNoneGivesTheInitialView) {
  showArea();
  const CanvasViewTransform initial = area->viewTransform();
  // Pan, remember what the tab would keep, then another document's view.
  wheel(QPointF(500, 400), QPoint(0, -360));
  const CanvasViewTransform panned = area->viewTransform();
  // Taken as a copy, because the zoom command below overwrites the editor's saved transform with
  // its own view.
  const QTransform kept = *editor.savedCanvasTransform;
  editor.canvasCommands.zoomInOut(2.5);
  editor.savedCanvasTransform = kept;
  editor.canvasCommands.applyRestoredTransform();
  EXPECT_EQ(area->viewTransform(), panned);
  // A tab never shown has none: the centred first view.
  editor.savedCanvasTransform.reset();
  editor.canvasCommands.applyRestoredTransform();
  EXPECT_EQ(area->viewTransform(), initial);
}

TEST_F(DesignAreaTest, CommandsOfAGoneAreaDoNothing) {
  showArea();
  area.reset();
  editor.canvasCommands.zoomInOut(2.0);
  editor.canvasCommands.switchPanOrZoom();
  editor.canvasCommands.applyRestoredTransform();
  // The editor outlives its area and its commands can still be called. The zoom stays at the 1.0
  // that the 1200 wide first view gave it.
  EXPECT_DOUBLE_EQ(editor.zoom(), 1.0);
}

TEST_F(DesignAreaTest, ALongPressTogglesThePanFlagAndTheHandTool) {
  showArea();
  press(QPointF(300, 300));
  testing_support::stepClock(clock, EditableArea::longPressMs);
  release();
  EXPECT_TRUE(editor.cursorChange());
  EXPECT_TRUE(area->isPanMode());
  // A press that moves away first is no long press.
  press(QPointF(300, 300));
  _held = Qt::LeftButton;
  moveTo(QPointF(330, 300));
  testing_support::stepClock(clock, EditableArea::longPressMs);
  release();
  _held = Qt::NoButton;
  // The flag was already on, so a second long press would have turned it off; still being on shows
  // that the 30 pixel move cancelled it.
  EXPECT_TRUE(editor.cursorChange());
}

TEST_F(DesignAreaTest, TheLabelDetailsDialogShowsThroughTheEditorsOverlayAndSetsTheLabelSize) {
  showArea();
  area->openLabelDetails();
  shell::OverlayControllers &overlay = area->overlayControllers();
  EXPECT_EQ(&overlay, &editor_overlays::of(editor));
  ASSERT_TRUE(overlay.shown());
  auto *dialog = qobject_cast<LabelDetailsDialog *>(overlay.entry());
  ASSERT_NE(dialog, nullptr);
  QLineEdit *width = dialog->labelWidthBox()->field();
  width->setFocus();
  QApplication::processEvents();
  // Selecting everything and deleting it empties the field, so the typed 80 replaces the old width
  // instead of being added to it. The label's width is checked after the field has lost focus.
  width->selectAll();
  QTest::keyClick(width, Qt::Key_Backspace);
  QTest::keyClicks(width, QStringLiteral("80"));
  width->clearFocus();
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(editor.settingsManager()->labelWidth, 80);
  overlay.hideOverlay();
}

TEST_F(DesignAreaTest, EveryKeyOfTheWindowReachesTheShortcutsOnceWhileTheAreaExists) {
  std::vector<std::pair<QEvent::Type, int>> seen;
  EditableArea::setGlobalKeyHandler([&](QKeyEvent &event, LabelEditorController &) {
    seen.emplace_back(event.type(), event.key());
    // Returning true marks the key as handled and keeps it from the focused widget; here that is H
    // alone.
    return event.key() == Qt::Key_H;
  });
  showArea();
  auto *field = new QLineEdit(area.get());
  field->show();
  field->setFocus();
  QApplication::processEvents();
  // A handled key never reaches the focused field; another one does.
  QTest::keyClick(area->windowHandle(), Qt::Key_H);
  QTest::keyClick(area->windowHandle(), Qt::Key_A);
  EXPECT_EQ(field->text(), "a");
  // Each press and release appears exactly once, although the event goes to the window first and
  // may then travel on to the focused field.
  const std::vector<std::pair<QEvent::Type, int>> expected{{QEvent::KeyPress, Qt::Key_H},
                                                           {QEvent::KeyRelease, Qt::Key_H},
                                                           {QEvent::KeyPress, Qt::Key_A},
                                                           {QEvent::KeyRelease, Qt::Key_A}};
  EXPECT_EQ(seen, expected);
  // Gone with the area.
  area.reset();
  seen.clear();
  // The handler is still installed here, so an empty list shows that keys reach it only while an
  // area exists.
  QWidget other;
  other.show();
  QTest::keyClick(other.windowHandle(), Qt::Key_H);
  EXPECT_TRUE(seen.empty());
  EditableArea::setGlobalKeyHandler({});
}

}  // namespace design_area_test
