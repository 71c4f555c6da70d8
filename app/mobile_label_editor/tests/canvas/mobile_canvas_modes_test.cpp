// Exclusive editing modes, the lock, selecting with its panel, precision settings kept
// in the preferences store, and the text-focus mirror.

#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "mobile_canvas_view_fixture.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"

#include <qcoro/qcorotask.h>
#include <nlohmann/json.hpp>

namespace {

using CanvasModes = MobileCanvasViewFixture;
using Controller = MobileLabelContentEditorController;

// With a single shape there is no doubt which one is meant, so opening the position panel selects
// it and also switches to the tool of its kind, here 2 for a barcode. With two shapes the panel
// still opens, but nothing is selected.
TEST_F(CanvasModes, PositionModeSelectsTheOnlyShape) {
  controller.document().setShapes({shape(MobileShapeType::barcode, 5, 5, 10, 5)});
  controller.editing().togglePositionMode();
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 0);
  EXPECT_EQ(controller.editing().activeToolIndex(), 2);
  EXPECT_EQ(controller.editing().panelMode(), 1);
  controller.editing().togglePositionMode();
  EXPECT_EQ(controller.editing().panelMode(), 0);

  controller.document().setShapes(
      {shape(MobileShapeType::rect, 5, 5, 1, 1), shape(MobileShapeType::rect, 5, 5, 1, 1)});
  // The first half leaves index 0 selected. It is cleared here, so that a selection found
  // afterwards could come only from the toggle.
  controller.editing().setSelectedShapeIndex(-1);
  controller.editing().togglePositionMode();
  EXPECT_EQ(controller.editing().selectedShapeIndex(), -1);
  EXPECT_EQ(controller.editing().panelMode(), 1);
}

TEST_F(CanvasModes, MultiSelectTakesTheSelectedShapeButNeverTheLegacyLayer) {
  controller.document().setShapes(
      {shape(MobileShapeType::rect, 5, 5, 1, 1), shape(MobileShapeType::rect, 5, 5, 1, 1),
       shape(MobileShapeType::rect, 5, 5, 1, 1), shape(MobileShapeType::rect, 5, 5, 1, 1)});
  struct Case {
    int selected;
    MobileIndexSet indices;
  };
  // The legacy layer (-2) and no selection (-1) both start an empty set, while shape 3 becomes its
  // first member. In all three cases the single selection is cleared and the open panel closes.
  for (const Case &c : {Case{-2, {}}, Case{3, {3}}, Case{-1, {}}}) {
    // Each round starts from the same state; without this reset the next toggle would switch the
    // mode off instead of on.
    controller.editing().setIsMultiSelectMode(false);
    controller.editing().setMultiSelectedIndices({});
    controller.editing().setPanelMode(2);
    controller.editing().setSelectedShapeIndex(c.selected);
    controller.editing().toggleMultiSelectMode();
    EXPECT_TRUE(controller.editing().isMultiSelectMode());
    EXPECT_EQ(controller.editing().multiSelectedIndices(), c.indices) << c.selected;
    EXPECT_EQ(controller.editing().selectedShapeIndex(), -1);
    EXPECT_EQ(controller.editing().panelMode(), 0);
  }
  // Off again: the multi-selection goes, a single selection made meanwhile stays.
  controller.editing().setSelectedShapeIndex(1);
  // The last round of the loop left the mode on, so this toggle ends it.
  controller.editing().toggleMultiSelectMode();
  EXPECT_FALSE(controller.editing().isMultiSelectMode());
  EXPECT_TRUE(controller.editing().multiSelectedIndices().empty());
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 1);
}

// Multi-selection and the panels exclude each other, and opening a panel drops the set as well as
// the mode. The lock is independent of them and changes only by its own toggle.
TEST_F(CanvasModes, APanelEndsMultiSelectAndTheLockStaysThroughAll) {
  controller.editing().setIsCanvasLocked(true);
  controller.editing().toggleMultiSelectMode();
  controller.editing().setMultiSelectedIndices({0});
  controller.editing().toggleLayerMode();
  EXPECT_FALSE(controller.editing().isMultiSelectMode());
  EXPECT_TRUE(controller.editing().multiSelectedIndices().empty());
  EXPECT_EQ(controller.editing().panelMode(), 2);
  // Going from one panel to another switches directly from 2 to 1, with no closed state between.
  // The two layer toggles that follow open panel 2 and then close it.
  controller.editing().togglePositionMode();
  EXPECT_EQ(controller.editing().panelMode(), 1);
  controller.editing().toggleLayerMode();
  controller.editing().toggleLayerMode();
  EXPECT_EQ(controller.editing().panelMode(), 0);
  EXPECT_TRUE(controller.editing().isCanvasLocked());
  controller.editing().toggleCanvasLock();
  EXPECT_FALSE(controller.editing().isCanvasLocked());
}

TEST_F(CanvasModes, SelectingOpensTheToolOfTheKind) {
  struct Case {
    MobileShapeType type;
    int tool;
  };
  // Tool 5 is not the expected result of any case below. Starting there means that a selection
  // which failed to change the tool would be noticed in every round.
  const int rfidTool = 5;
  for (const Case &c : {Case{MobileShapeType::text, 0}, Case{MobileShapeType::line, 1},
                        Case{MobileShapeType::rect, 1}, Case{MobileShapeType::barcode, 2},
                        Case{MobileShapeType::qrCode, 3}, Case{MobileShapeType::dataMatrix, 3},
                        Case{MobileShapeType::pdf417, 3}, Case{MobileShapeType::hanxinCode, 3},
                        Case{MobileShapeType::image, 4}, Case{MobileShapeType::sheet, 6}}) {
    controller.editing().setActiveToolIndex(rfidTool);
    // The panel is open before each selection, so the 0 expected below shows that selecting a
    // shape closes it.
    controller.editing().setPanelMode(1);
    controller.document().setShapes({shape(c.type, 5, 5, 4, 2)});
    controller.editing().selectShapeAndNavigate(0);
    EXPECT_EQ(controller.editing().activeToolIndex(), c.tool) << int(c.type);
    EXPECT_EQ(controller.editing().panelMode(), 0);
  }
  // An index that is no shape selects it as given and changes no tool; the panel follows last.
  controller.editing().setPanelMode(1);
  // Set to true first, because the flag has to be cleared when the new index has no shape whose
  // lock could be read.
  controller.editing().setIsSelectedShapeLocked(true);
  controller.editing().selectShapeAndNavigate(-2);
  EXPECT_EQ(controller.editing().selectedShapeIndex(), -2);
  EXPECT_FALSE(controller.editing().isSelectedShapeLocked());
  EXPECT_EQ(controller.editing().panelMode(), 1);
  // With the legacy layer selected, the position panel shows the document's text position instead
  // of a shape's.
  EXPECT_EQ(controller.editing().positionPanelX(), controller.document().textXMm());
}

// Selecting a text shape copies its size into the current style of the editor. If that went
// through the document's own font size, merely tapping a shape would change the saved content, so
// the field, its change signal and the whole snapshot are compared.
TEST_F(CanvasModes, ATextShapesSizeReachesThePanelWithoutCountingAsAnEdit) {
  auto text = shape(MobileShapeType::text, 5, 5, 10, 4);
  text->textFontSize = 4.5;
  // Locked so that the final check can see the lock flag being taken from the shape.
  text->locked = true;
  controller.document().setShapes({text});
  const double legacy = controller.document().textFontSize();
  // Taken before the selection; comparing the complete snapshot also catches changes to fields
  // that this test does not name.
  const nlohmann::ordered_json before = controller.document().createContentSnapshot();
  int legacyChanges = 0;
  QObject::connect(&controller.document(), &MobileLabelDocument::textFontSizeChanged,
                   [&] { ++legacyChanges; });
  controller.editing().selectShapeAndNavigate(0);
  // The current style takes the shape's size; the saved content stays as it was.
  EXPECT_EQ(controller.editing().currentTextFontSize(), 4.5);
  EXPECT_EQ(controller.document().textFontSize(), legacy);
  EXPECT_EQ(legacyChanges, 0);
  EXPECT_EQ(controller.document().createContentSnapshot(), before);
  EXPECT_TRUE(controller.editing().isSelectedShapeLocked());
}

// A store that opens after a delay on the clock, or fails.
class SlowPreferences : public core::MemoryPreferences {
 public:
  qint64 openDelayMs = 0;
  bool failWrites = false;
  // With no delay the coroutine ends without suspending, so a load has finished when the call
  // returns and a test can check at once. With a delay it waits on the installed clock and resumes
  // when a test advances it.
  QCoro::Task<> whenOpen() override {
    if (openDelayMs > 0) {
      co_await core::clock().delay(openDelayMs);
    }
  }

 protected:
  // Throws before the base class stores the value, so a failed write leaves no entry and size()
  // stays 0.
  void write(const QString &key, const nlohmann::ordered_json &value) override {
    if (failWrites) {
      throw core::PreferencesError("disk full");
    }
    MemoryPreferences::write(key, value);
  }
};

// Runs the canvas fixture on a hand-driven clock and an in-memory store. The two scoped members
// install them for the length of a test, so a controller made in a test body uses them too.
class CanvasPrecision : public MobileCanvasViewFixture {
 protected:
  // Members are built in the order of their declaration, so clock and store have to stand before
  // the scopes that refer to them. Destruction runs in reverse, which ends each scope before its
  // object goes.
  CanvasPrecision() : scopedClock(clock), scopedStore(store) {}
  core::ManualClock clock;
  core::ScopedClock scopedClock;
  SlowPreferences store;
  core::ScopedPreferences scopedStore;
};

// The argument is a patch: fields that are not named keep their current value. The store
// nevertheless receives all four keys, not just the two that changed.
TEST_F(CanvasPrecision, AllFourKeysAreWritten) {
  controller.editing().updatePrecisionPreferences({.gridVisible = true, .spacingMm = 2.0});
  EXPECT_TRUE(controller.editing().gridVisible());
  EXPECT_EQ(controller.editing().gridSpacingMm(), 2.0);
  EXPECT_EQ(store.size(), 4);
  EXPECT_TRUE(store.getBool(MobileLabelEditing::kSnapObjectsKey));
  EXPECT_TRUE(store.getBool(MobileLabelEditing::kShowGridKey));
  // The fallback is the opposite of the expected value. A missing key would give true, so false
  // proves that the key was written.
  EXPECT_FALSE(store.getBool(MobileLabelEditing::kSnapGridKey, true));
  EXPECT_EQ(store.getDouble(MobileLabelEditing::kGridSpacingKey), 2.0);
  // A spacing that is no number or not positive is ignored; others normalise.
  controller.editing().updatePrecisionPreferences({.objects = false, .spacingMm = -1});
  // The bad spacing is dropped on its own; the objects setting in the same call still takes effect
  // and is stored.
  EXPECT_EQ(controller.editing().gridSpacingMm(), 2.0);
  EXPECT_FALSE(store.getBool(MobileLabelEditing::kSnapObjectsKey, true));
  controller.editing().updatePrecisionPreferences({.spacingMm = 3});
  // 3 is not one of the offered spacings and becomes the default of 1, not the nearest one, 2.
  EXPECT_EQ(store.getDouble(MobileLabelEditing::kGridSpacingKey), 1.0);
}

// The settings change in memory even though writing them fails, and the store's exception does not
// reach the caller. The user keeps the chosen grid for this session, but nothing is there to load
// later.
TEST_F(CanvasPrecision, AFailingStoreKeepsTheNewValues) {
  store.failWrites = true;
  controller.editing().updatePrecisionPreferences({.gridSnapping = true, .spacingMm = 0.5});
  EXPECT_TRUE(controller.editing().gridSnapping());
  EXPECT_EQ(controller.editing().gridSpacingMm(), 0.5);
  EXPECT_EQ(store.size(), 0);
}

TEST_F(CanvasPrecision, LoadingNormalisesAndDefaults) {
  struct Case {
    const char *name;
    std::function<void()> prepare;
    // What a load should give. The absent case shows the defaults: snapping to objects on, both
    // grid settings off and a spacing of 1.
    bool objects, grid, snapGrid;
    double spacing;
  };
  const std::vector<Case> cases = {
      {"absent", [] {}, true, false, false, 1.0},
      {"3 mm", [&] { store.setDouble(MobileLabelEditing::kGridSpacingKey, 3); }, true, false, false, 1.0},
      {"0.5000001 mm",
       [&] {
         // Slightly off 0.5, as a stored floating-point number may be; it has to come back as
         // exactly 0.5.
         store.setDouble(MobileLabelEditing::kGridSpacingKey, 0.5000001);
         store.setBool(MobileLabelEditing::kShowGridKey, true);
         store.setBool(MobileLabelEditing::kSnapObjectsKey, false);
       },
       false, true, false, 0.5},
      {"whole integer spacing", [&] { store.setInt(MobileLabelEditing::kGridSpacingKey, 5); }, true, false,
       false, 5.0},
  };
  for (const Case &c : cases) {
    // All cases share one store, so the four keys are removed before each; otherwise the values of
    // one case would leak into the next.
    for (const QString &key : {MobileLabelEditing::kSnapObjectsKey, MobileLabelEditing::kShowGridKey,
                               MobileLabelEditing::kSnapGridKey, MobileLabelEditing::kGridSpacingKey}) {
      store.remove(key);
    }
    c.prepare();
    MobileLabelContentEditorController fresh;
    // Starts from the opposite of the expected value, so the load has to set it actively, even
    // when the key is absent and the default applies.
    fresh.editing().setSnapToObjects(!c.objects);
    fresh.editing().loadPrecisionPreferences();
    EXPECT_EQ(fresh.editing().snapToObjects(), c.objects) << c.name;
    EXPECT_EQ(fresh.editing().gridVisible(), c.grid) << c.name;
    EXPECT_EQ(fresh.editing().gridSnapping(), c.snapGrid) << c.name;
    EXPECT_EQ(fresh.editing().gridSpacingMm(), c.spacing) << c.name;
  }
}

// One value of the wrong kind spoils the whole load: the grid key holds a valid true, yet
// gridVisible stays false. The settings are taken over together or not at all.
TEST_F(CanvasPrecision, AValueOfAnotherKindChangesNothing) {
  store.setBool(MobileLabelEditing::kShowGridKey, true);
  store.setString(MobileLabelEditing::kSnapGridKey, "yes");
  controller.editing().loadPrecisionPreferences();
  EXPECT_FALSE(controller.editing().gridVisible());
  EXPECT_FALSE(controller.editing().gridSnapping());
}

// A load waits for the store, and its editor may be closed or destroyed in the meantime. The
// resumed coroutine has to notice both before it touches the settings.
TEST_F(CanvasPrecision, ALoadFinishingAfterCloseChangesNothing) {
  store.setBool(MobileLabelEditing::kShowGridKey, true);
  store.openDelayMs = 50;
  {
    MobileLabelContentEditorController closing;
    closing.editing().loadPrecisionPreferences();
    // The load is suspended at this point. Advancing the clock by the full 50 ms resumes it while
    // the object still exists, so the check below tests the closed state and not a missing object.
    closing.onClose();
    clock.advance(50);
    EXPECT_FALSE(closing.editing().gridVisible());
  }
  // Also when the controller is gone altogether.
  auto gone = std::make_unique<MobileLabelContentEditorController>();
  gone->editing().loadPrecisionPreferences();
  // Destroys the controller while its load is still waiting. There is no value left to compare, so
  // this part passes when the resumed load does not use the freed object.
  gone.reset();
  clock.advance(50);
  // And an open one takes the values once the store is open.
  controller.editing().loadPrecisionPreferences();
  // Still false, because the load waits for the clock; this shows that the delay is in force and
  // that the value checked below arrives late.
  EXPECT_FALSE(controller.editing().gridVisible());
  clock.advance(50);
  EXPECT_TRUE(controller.editing().gridVisible());
}

// A focus source under the control of the test. Changing input notifies nobody; a test has to call
// onChange itself.
class ScriptedFocus : public FocusWatcher {
 public:
  bool input = false;
  bool hasPrimaryInputFocus() const override { return input; }
  void unfocus() override { input = false; }
};

TEST_F(CanvasModes, TheFocusMirrorFollowsTheWatcherFromInitToClose) {
  auto focus = std::make_shared<ScriptedFocus>();
  // The watcher has to be set before onInit, which installs the callback on it.
  controller.setFocusWatcher(focus);
  controller.onInit();
  ASSERT_TRUE(focus->onChange);
  focus->input = true;
  // The editor reads the focus when it is notified, so input is set first and the callback is
  // called after it.
  focus->onChange();
  EXPECT_TRUE(controller.editing().hasTextInputFocus());
  focus->input = false;
  focus->onChange();
  EXPECT_FALSE(controller.editing().hasTextInputFocus());
  controller.onClose();
  // The test still holds the watcher after the close. Clearing the callback keeps a later focus
  // change from reaching a closed controller.
  EXPECT_FALSE(focus->onChange);
}

// Attaching a key again makes it the active one, so a, b, a ends with a. Detaching a falls back to
// b, the latest of those that remain.
TEST_F(CanvasModes, CaptureKeysTheLastAttachedIsActive) {
  EXPECT_FALSE(controller.document().activeLabelCaptureKey());
  controller.document().attachLabelCaptureKey("a");
  controller.document().attachLabelCaptureKey("b");
  controller.document().attachLabelCaptureKey("a");
  EXPECT_EQ(controller.document().activeLabelCaptureKey(), "a");
  controller.document().detachLabelCaptureKey("a");
  EXPECT_EQ(controller.document().activeLabelCaptureKey(), "b");
}

TEST_F(CanvasModes, ThePreviewRecordStaysWithinTheRecords) {
  controller.codes().setPreviewRecordIndex(3);
  // Without records the index stays at 0, whatever is asked for.
  EXPECT_EQ(controller.codes().previewRecordIndex(), 0);
  auto pdf = shape(MobileShapeType::image, 5, 5, 10, 10);
  // Each page counts as one record, so three pages allow the indices 0 to 2: 7 is cut to 2 and -4
  // is raised to 0.
  pdf->pdfPages = {QByteArray("1"), QByteArray("2"), QByteArray("3")};
  controller.document().setShapes({pdf});
  EXPECT_EQ(controller.codes().dynamicRecordCount(), 3);
  controller.codes().setPreviewRecordIndex(7);
  EXPECT_EQ(controller.codes().previewRecordIndex(), 2);
  controller.codes().setPreviewRecordIndex(-4);
  EXPECT_EQ(controller.codes().previewRecordIndex(), 0);
  EXPECT_FALSE(controller.codes().jumpToNextRiskyRecord());
}
}  // namespace
