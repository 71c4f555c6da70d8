/*
 * Drives a label editor through its public calls and checks the elements, layers, undo history,
 * tab marks and settings that result. Most editor tests run on a fixture that supplies the editor,
 * a manual clock and readers for the registry and history, and they clear the history after setup
 * so that later checks see just the steps under test. Barcode swaps run twice, once with
 * TestElement objects made by an installed maker and once with the real barcode controllers. Hooks
 * that outlive a test, such as the maker, tip handler and error log path, have to be reset before
 * it ends.
 */
#include "core/sdk_log.h"
#include "editor_ops_fixture.h"

#include "core/text_model.h"
#include "label_editor/editor/editor_command_guard.h"
#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"
#include "label_editor/utils/barcode_editor.h"
#include "link/globals.h"
#include "testing/log_capture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <limits>

namespace {

// Swaps in these tests produce TestElement objects, so they check the registry, layers and history
// without depending on real barcode encoding.
class ControllerTest : public EditorOpsTest {
 protected:
  ControllerTest() {
    // The swap makes stand-in barcodes of the kind asked for.
    BarcodeManager::setControllerMaker(
        [](LabelWidgetType type, LabelEditorController *owner, const QString &uuid) {
          return std::make_shared<TestElement>(owner, uuid, type);
        });
  }
  // The maker is set on the class and not on one editor, so it would carry over into later tests,
  // including the real swap test, which needs the default one.
  ~ControllerTest() override { BarcodeManager::setControllerMaker({}); }

  // Reads the uuids a multiUpdate step covers, in stored order. at() throws when "widgets" is
  // missing, so callers first assert the step's type.
  QStringList multiUpdateUuids(const UndoEntry &entry) {
    QStringList ids;
    for (const auto &id : entry.data.at("widgets"))
      ids.append(QString::fromStdString(id.get<std::string>()));
    return ids;
  }
};

// The addresses of the editor and its managers are taken before the second instance() call, so the
// comparisons would catch a call that rebuilt any of them.
TEST(ControllerFactoryTest, TheFactoryReturnsOneEditorWithItsManagers) {
  ScopedLabelEditor scoped;
  LabelEditorController &first = LabelEditorController::instance();
  EXPECT_EQ(&first, &scoped.editor());
  WidgetManager *registry = first.widgetManager();
  TabManager *tabs = first.tabManager();
  LabelEditorController &second = LabelEditorController::instance();
  EXPECT_EQ(&second, &first);
  EXPECT_EQ(second.widgetManager(), registry);
  EXPECT_EQ(second.tabManager(), tabs);
  EXPECT_TRUE(second.isInitialized());
  EXPECT_TRUE(tabs->showWelcome());
  EXPECT_EQ(tabs->editor(), &first);
  EXPECT_TRUE(first.isAlignExpanded);
  EXPECT_FALSE(first.isCanvasRotationExpanded);
  EXPECT_TRUE(first.isSeqExpander);
  EXPECT_EQ(first.zoom(), 1.0);
  EXPECT_FALSE(first.cursorChange());
  EXPECT_EQ(first.printDirection, 0);
  EXPECT_EQ(first.canvasRotation(), 0);
  EXPECT_FALSE(first.savedCanvasTransform.has_value());
}

// Nothing is added to the selection here, so the setter falls back to the one element passed in
// and records a plain "update" step carrying its uuid.
TEST_F(ControllerTest, ASingleElementTakesTheSetterWithItsOwnStep) {
  LineWidgetController *line = addLine("line", 1000, 1000, 200, 0);
  history().clear();
  editor.setIsTextBoldForSelection(line, true);
  ASSERT_EQ(undoTypes(), QStringList{"update"});
  EXPECT_EQ(history().undoList().first().data.at("uuid"), "line");
}

// The selection mixes kinds on purpose: t1, qr, t2. The setter has to pass over the QR code in the
// middle and still reach the text after it.
TEST_F(ControllerTest, BoldOnASelectedTextStylesTheSelectedTextsInOneStep) {
  TextWidgetController *t1 = addRealText("t1");
  TextWidgetController *t2 = addRealText("t2", 1500, 1500);
  TestElement *qr = addKind("qr", LabelWidgetType::qrCode);
  // A full snapshot of the stored values, so that a change to any stored field of the QR code
  // shows up, not just to a bold flag.
  const Json qrBefore = qr->returnCopyValues();
  for (const char *id : {"t1", "qr", "t2"})
    registry().addCollidingWidget(id);
  history().clear();
  editor.setIsTextBoldForSelection(t1, true);
  ASSERT_EQ(undoTypes(), QStringList{"multiUpdate"});
  // The lists are compared in order: the step names the texts as they were selected, with qr left
  // out.
  EXPECT_EQ(multiUpdateUuids(history().undoList().first()), (QStringList{"t1", "t2"}));
  EXPECT_TRUE(t1->isTextBold());
  EXPECT_TRUE(t2->isTextBold());
  EXPECT_EQ(qr->returnCopyValues(), qrBefore);
  // One undo has to bring both texts back, which is the point of recording them as a single step.
  history().undo();
  EXPECT_FALSE(t1->isTextBold());
  EXPECT_FALSE(t2->isTextBold());
}

TEST_F(ControllerTest, FontSizeReachesTextsAndLinearCodesOnly) {
  TextWidgetController *text = addRealText("text");
  TestElement *code = addKind("code", LabelWidgetType::code128);
  TestElement *qr = addKind("qr", LabelWidgetType::qrCode);
  for (const char *id : {"text", "code", "qr"})
    registry().addCollidingWidget(id);
  history().clear();
  editor.updateFontSizeForSelection(text, "30");
  ASSERT_EQ(undoTypes(), QStringList{"multiUpdate"});
  // The linear code counts as a text here because it has a font size of its own; the QR code keeps
  // its "16".
  EXPECT_EQ(multiUpdateUuids(history().undoList().first()), (QStringList{"text", "code"}));
  EXPECT_EQ(text->fontSize(), "30");
  EXPECT_EQ(code->fontSize(), "30");
  EXPECT_EQ(qr->fontSize(), "16");
  // A size that is no size changes nothing and records nothing.
  editor.updateFontSizeForSelection(text, "abc");
  // Still the one step from the "30" above, so the rejected size was caught before anything was
  // recorded.
  EXPECT_EQ(history().undoList().size(), 1);
  EXPECT_EQ(text->fontSize(), "30");
}

// The element passed to the setter decides the scope: when it is not part of the selection, the
// selected elements stay untouched and the step is a single "update".
TEST_F(ControllerTest, ASetterOnAnElementOutsideTheSelectionChangesOnlyIt) {
  TextWidgetController *a = addRealText("a");
  TextWidgetController *b = addRealText("b", 1500, 1500);
  TextWidgetController *outside = addRealText("c", 2000, 2000);
  registry().addCollidingWidget("a");
  registry().addCollidingWidget("b");
  history().clear();
  editor.setIsTextItalicForSelection(outside, true);
  EXPECT_TRUE(outside->isTextItalic());
  EXPECT_FALSE(a->isTextItalic());
  EXPECT_FALSE(b->isTextItalic());
  EXPECT_EQ(undoTypes(), QStringList{"update"});
}

// An element already in front has nowhere to go, so no step may remain, yet the tab still counts
// as changed.
TEST_F(ControllerTest, ALayerMoveThatMovesNothingTakesItsStepBackButMarksTheTab) {
  openFreshTab();
  addKind("a", LabelWidgetType::unfilledBox);
  addKind("top", LabelWidgetType::unfilledBox);
  history().clear();
  editor.setFileSaveState(QString());
  // "top" was added last and so is already the front layer. The later move of "a", which lies
  // beneath it, is the real one and keeps its step.
  editor.setCurrentWidgetController(registry().element("top"));
  editor.bringToFront();
  EXPECT_TRUE(history().undoList().isEmpty());
  EXPECT_TRUE(activeTabUnsaved());
  EXPECT_EQ(editor.fileSaveState(), "Changes Not Saved");
  editor.setCurrentWidgetController(registry().element("a"));
  editor.bringToFront();
  EXPECT_EQ(undoTypes(), QStringList{"layerOrder"});
}

// With the history full, recording the move's step pushes out the oldest entry. Taking the step
// back does not restore that entry, so the list ends one short of its maximum.
TEST_F(ControllerTest, ALayerMoveTakenBackOnAFullHistoryLeavesTheOldestDropped) {
  TestElement *top = addKind("top", LabelWidgetType::unfilledBox);
  history().clear();
  // The element starts at x 1000 and the first update goes to 1001, so each pass is a real move
  // and leaves a step of its own until the history is exactly full.
  for (int i = 0; i < UndoRedoController::maxUndoEntries; ++i)
    top->updatePosition(1001 + i, 1000);
  // The undo list runs newest first, so last() is the oldest entry. Its data is copied because the
  // entry itself is about to be dropped.
  const Json oldest = history().undoList().last().data;
  editor.setCurrentWidgetController(top);
  editor.bringToFront();
  EXPECT_EQ(history().undoList().size(), UndoRedoController::maxUndoEntries - 1);
  EXPECT_NE(history().undoList().last().data, oldest);
  // The step came and went: what was undone cannot be redone any more.
  history().undo();
  // Shows there is something to redo before the move; otherwise the empty list below would prove
  // nothing.
  ASSERT_EQ(history().redoList().size(), 1);
  editor.bringToFront();
  EXPECT_TRUE(history().redoList().isEmpty());
}

// 45 is refused without a signal. The second 90 equals the current value, so two calls give one
// signal.
TEST_F(ControllerTest, CanvasRotationTakesOnlyQuarterTurnsAndNotifiesOnChange) {
  QSignalSpy spy(&editor, &LabelEditorController::changed);
  editor.updateCanvasRotation(45);
  EXPECT_EQ(editor.canvasRotation(), 0);
  EXPECT_EQ(spy.count(), 0);
  editor.updateCanvasRotation(90);
  editor.updateCanvasRotation(90);
  EXPECT_EQ(editor.canvasRotation(), 90);
  EXPECT_EQ(spy.count(), 1);
}

// A swap replaces the object but keeps the uuid, layer, position and size. Anything outside the
// barcode's family leaves the registry as it was.
TEST_F(ControllerTest, ABarcodeSwapsOnlyWithinItsFamily) {
  addKind("below", LabelWidgetType::unfilledBox);
  TestElement *code = addKind("code", LabelWidgetType::code128);
  TestElement *qr = addKind("qr", LabelWidgetType::qrCode, 1234, 1300, 150, 150);
  // The number at the end of this description survives the swap while the word before it gives way
  // to the new kind's name.
  qr->updateDescription("Batch 7", false);
  addKind("above", LabelWidgetType::unfilledBox);
  history().clear();
  // Four requests that must do nothing: linear to matrix, matrix to linear, a kind to itself, and
  // an unknown uuid.
  editor.swapBarcodeType("code", LabelWidgetType::qrCode);
  editor.swapBarcodeType("qr", LabelWidgetType::code128);
  editor.swapBarcodeType("qr", LabelWidgetType::qrCode);
  editor.swapBarcodeType("nobody", LabelWidgetType::dataMatrix);
  EXPECT_EQ(registry().element("code"), code);
  EXPECT_EQ(registry().element("qr"), qr);
  // Taken before the swap, because afterwards the registry no longer holds this object and qr
  // should serve only as an address to compare.
  const Json common = qr->buildCommonCopyValues();
  editor.swapBarcodeType("qr", LabelWidgetType::dataMatrix);
  WidgetSpecificController *swapped = registry().element("qr");
  ASSERT_NE(swapped, qr);
  EXPECT_EQ(swapped->labelWidgetType().value(), LabelWidgetType::dataMatrix);
  // The new object takes the old one's place, third of four, instead of landing on top like a
  // fresh addition.
  EXPECT_EQ(layers(), (QStringList{"below", "code", "qr", "above"}));
  EXPECT_EQ(swapped->xPos(), 1234.0);
  EXPECT_EQ(swapped->width(), 150.0);
  // Named by its new kind, keeping the number.
  EXPECT_EQ(swapped->description(), LabelWidgetType(LabelWidgetType::dataMatrix).description() + " 7");
  EXPECT_EQ(swapped->buildCommonCopyValues().at("fontSize"), common.at("fontSize"));
  EXPECT_EQ(registry().currentWidgetController(), swapped);
  EXPECT_EQ(editor.sidebarContent()->content().element, swapped);
  // A swap records no undo step, so undo cannot bring the former barcode back.
  EXPECT_TRUE(history().undoList().isEmpty());
}

// The same swaps on the real symbologies, as the barcode manager makes them.
class RealBarcodeSwapTest : public EditorOpsTest {
 protected:
  // Adds an element built by the real factory and returns a raw pointer. The local shared pointer
  // ends here, so the result is good only while the editor keeps the element; swapping its uuid
  // replaces it.
  WidgetSpecificController *addReal(const QString &uuid, LabelWidgetType kind, double x = 1000) {
    std::shared_ptr<WidgetSpecificController> element = ElementFactory::create(kind, &editor, uuid);
    editor.addLabelItem(element, element->returnCopyValues());
    // Placed by its fields: a stored position is read back through the label's corner.
    element->setXPos(x);
    element->setYPos(1200);
    return element.get();
  }
};

TEST_F(RealBarcodeSwapTest, ARealCodeTurnsIntoAnotherOfItsFamilyUnderItsUuidAndLayer) {
  addKind("below", LabelWidgetType::unfilledBox);
  WidgetSpecificController *code = addReal("code", LabelWidgetType::code128, 900);
  WidgetSpecificController *qr = addReal("qr", LabelWidgetType::qrCode, 1500);
  addKind("above", LabelWidgetType::unfilledBox);
  history().clear();
  // Both requests cross between linear and matrix codes, so the same two objects must still be
  // registered afterwards.
  editor.swapBarcodeType("code", LabelWidgetType::qrCode);
  editor.swapBarcodeType("qr", LabelWidgetType::ean13);
  EXPECT_EQ(registry().element("code"), code);
  EXPECT_EQ(registry().element("qr"), qr);

  const Json common = qr->buildCommonCopyValues();
  editor.swapBarcodeType("qr", LabelWidgetType::dataMatrix);
  // The cast yields null for a TestElement or a linear controller, so the assertion below both
  // proves the class and guards the later uses of the pointer.
  auto *matrix = dynamic_cast<Barcode2DController *>(registry().element("qr"));
  ASSERT_NE(matrix, nullptr);
  EXPECT_EQ(matrix->labelWidgetType().value(), LabelWidgetType::dataMatrix);
  // The new code must already be encoded when the swap returns, with no further edit needed to
  // trigger it.
  EXPECT_TRUE(matrix->hasEncoded());
  EXPECT_EQ(matrix->xPos(), 1500.0);
  EXPECT_EQ(matrix->buildCommonCopyValues().at("displayData"), common.at("displayData"));
  EXPECT_EQ(matrix->buildCommonCopyValues().at("fontSize"), common.at("fontSize"));
  EXPECT_EQ(registry().currentWidgetController(), matrix);

  // The linear code is swapped second, so the current element has to move from the matrix code to
  // this one.
  editor.swapBarcodeType("code", LabelWidgetType::code39);
  auto *linear = dynamic_cast<Barcode1DController *>(registry().element("code"));
  ASSERT_NE(linear, nullptr);
  EXPECT_EQ(linear->labelWidgetType().value(), LabelWidgetType::code39);
  EXPECT_EQ(linear->xPos(), 900.0);
  EXPECT_EQ(registry().currentWidgetController(), linear);
  EXPECT_EQ(layers(), (QStringList{"below", "code", "qr", "above"}));
  EXPECT_TRUE(registryConsistent());
  EXPECT_TRUE(history().undoList().isEmpty());
}

// The addition step was made for the old object. Undoing it must compare objects and not just
// uuids, or it would remove the barcode that now holds the same uuid.
TEST_F(ControllerTest, UndoingTheAdditionOfASwappedBarcodeLeavesTheNewOneRegistered) {
  auto old = std::make_shared<TestElement>(&editor, "qr", LabelWidgetType::qrCode);
  editor.addLabelItem(old);
  // An addition is recorded after a pause, so the clock has to move on before the step can be
  // seen.
  clock.advance(50);
  ASSERT_EQ(undoTypes(), QStringList{"addition"});
  editor.swapBarcodeType("qr", LabelWidgetType::dataMatrix);
  WidgetSpecificController *swapped = registry().element("qr");
  history().undo();
  EXPECT_EQ(registry().element("qr"), swapped);
  EXPECT_EQ(layers(), QStringList{"qr"});
  EXPECT_TRUE(registryConsistent());
  // The step still moved over; redoing it does not put the old object back.
  EXPECT_EQ(history().redoList().size(), 1);
  history().redo();
  EXPECT_EQ(registry().element("qr"), swapped);
  EXPECT_EQ(layers(), QStringList{"qr"});
}

// Focus and the addition step both wait for the pause, so the delayed work must check that the
// element is still registered when its time comes.
TEST_F(ControllerTest, ANewElementDeletedWithinTheFocusPauseIsNeitherFocusedNorRecorded) {
  history().clear();
  auto fresh = std::make_shared<TestElement>(&editor, "new", LabelWidgetType::unfilledBox);
  int focused = 0;
  fresh->requestFocus = [&] { ++focused; };
  editor.addLabelItem(fresh);
  // 20 here and 30 after the deletion make 50, the same time that is enough for the kept element
  // below. The delayed work is therefore due, and it finds the element gone.
  clock.advance(20);
  editor.setCurrentWidgetController(fresh.get());
  editor.removeCurrentWidget();
  clock.advance(30);
  // The test still holds fresh through its shared pointer, so the object is alive; being out of
  // the registry is what must stop the focus.
  EXPECT_EQ(focused, 0);
  EXPECT_EQ(undoTypes(), QStringList{"deletion"});
  // Kept, it is focused and recorded after the pause.
  auto kept = std::make_shared<TestElement>(&editor, "kept", LabelWidgetType::unfilledBox);
  kept->requestFocus = [&] { ++focused; };
  editor.addLabelItem(kept);
  clock.advance(50);
  EXPECT_EQ(focused, 1);
  // Newest first: the kept element's addition stands before the earlier deletion, and the deleted
  // element left no addition.
  EXPECT_EQ(undoTypes(), (QStringList{"addition", "deletion"}));
}

// The editor starts in image mode, so setting image again is no change and leaves no step.
TEST_F(ControllerTest, ThePrintModeIsRecordedOnlyWhenItChanges) {
  history().clear();
  editor.updateBarcodePrintMode(BarcodePrintMode::image);
  EXPECT_TRUE(history().undoList().isEmpty());
  editor.updateBarcodePrintMode(BarcodePrintMode::command);
  ASSERT_EQ(undoTypes(), QStringList{"label"});
  // The step stores the setting from before the change, which is what undo needs to restore.
  EXPECT_EQ(history().undoList().first().data.at("labelsetting").at("barcodePrintMode"), "image");
}

// One settings map with the values expected after applying it to an editor reset to zoom 1, print
// direction 0 and label width 104. A field left at its reset value means the map did not set it.
struct SettingCase {
  const char *name;
  nlohmann::ordered_json map;
  double zoom;
  int printDirection;
  double labelWidth;
  bool logged;
};

// A value of the wrong type stops the update: after zoom "big" the print direction stays 0 and the
// width 104. A number out of range loses just its own field: with zoom 0 the direction still
// becomes 1 and the width 60. A null is skipped without a log entry.
TEST_F(ControllerTest, LabelEditorSettingsApplyOrLogAndAlwaysNotify) {
  // NaN compares false with everything, so a check such as zoom <= 0 would not catch it; it needs
  // a row of its own.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<SettingCase> cases = {
      {"all good", {{"zoom", 2.5}, {"printDirection", 1}, {"labelWidth", 60.0}}, 2.5, 1, 60, false},
      {"zoom as text", {{"zoom", "big"}, {"printDirection", 1}, {"labelWidth", 60.0}}, 1, 0, 104, true},
      {"zoom 0", {{"zoom", 0}, {"printDirection", 1}, {"labelWidth", 60.0}}, 1, 1, 60, true},
      {"negative zoom", {{"zoom", -2}, {"labelWidth", 60.0}}, 1, 0, 60, true},
      {"zoom not a number", {{"zoom", nan}, {"labelWidth", 60.0}}, 1, 0, 60, true},
      {"null zoom", {{"zoom", nullptr}, {"labelWidth", 60.0}}, 1, 0, 60, false},
      // A real where a whole number belongs: 1e300 converted to int is undefined.
      {"print direction 1e300", {{"printDirection", 1e300}, {"labelWidth", 60.0}}, 1, 0, 60, true},
      {"print direction 1.0", {{"printDirection", 1.0}, {"labelWidth", 60.0}}, 1, 1, 60, false},
  };
  for (const SettingCase &c : cases) {
    // A new capture for each row, so that a message logged by an earlier row cannot satisfy this
    // one.
    LogCapture log;
    editor.setZoom(1);
    editor.setPrintDirection(0);
    editor.settingsManager()->labelWidth = 104;
    // Created after the resets above, so their signals are not counted as the update's own.
    QSignalSpy spy(&editor, &LabelEditorController::changed);
    editor.updateLabelEditorSetting(c.map);
    EXPECT_EQ(editor.zoom(), c.zoom) << c.name;
    EXPECT_EQ(editor.printDirection, c.printDirection) << c.name;
    EXPECT_EQ(editor.settingsManager()->labelWidth, c.labelWidth) << c.name;
    EXPECT_EQ(log.contains("Error updating label editor settings: "), c.logged) << c.name;
    // At least one signal, also for rows that log an error, since listeners must still refresh.
    // The exact number is left open.
    EXPECT_GE(spy.count(), 1) << c.name;
  }
}

TEST_F(ControllerTest, ClearAllStatusLeavesANewEmptyDocument) {
  addKind("a", LabelWidgetType::unfilledBox);
  editor.settingsManager()->labelWidth = 40;
  editor.settingsManager()->numCols = 3;
  editor.settingsManager()->colsGaps = 1;
  editor.setZoom(3);
  editor.setCursorChange(true);
  // Starts at 0 so that the 1.0 checked below can come only from the canvas command being called,
  // not from the editor's own zoom field.
  double canvasZoom = 0;
  editor.canvasCommands.zoomInOut = [&](double zoom) { canvasZoom = zoom; };
  editor.rfidDataLinking()->dataTextControllers[0].setText("E200");
  editor.clearAllStatus();
  const LabelSettingsManager &settings = *editor.settingsManager();
  EXPECT_EQ(settings.labelWidth, 104);
  EXPECT_EQ(settings.labelHeight, 75);
  EXPECT_EQ(settings.numCols, 1);
  EXPECT_EQ(settings.colsGaps, 3);
  EXPECT_EQ(registry().labelItems.size(), 0);
  EXPECT_TRUE(history().undoList().isEmpty());
  EXPECT_EQ(editor.zoom(), 1.0);
  EXPECT_EQ(canvasZoom, 1.0);
  EXPECT_FALSE(editor.cursorChange());
  EXPECT_TRUE(editor.rfidDataLinking()->dataTextControllers[0].text().isEmpty());
  EXPECT_EQ(editor.sidebarContent()->content().kind, SidebarContent::Kind::labelSettings);
}

TEST_F(ControllerTest, ClearAllStatusShowsTheNewLabelWithoutMarkingTheTab) {
  openFreshTab();
  editor.settingsManager()->updateLabelWidth(40);
  // The width change above marks the tab, so the mark is removed before clearing; otherwise the
  // check below could not tell who set it.
  editor.tabManager()->setActiveTabUnsaved(false);
  QSignalSpy settingsSpy(editor.settingsManager(), &LabelSettingsManager::changed);
  editor.clearAllStatus();
  // The canvas and the label panel listen to the settings.
  EXPECT_EQ(settingsSpy.count(), 1);
  EXPECT_EQ(editor.settingsManager()->_labelWidthTextController.text(), "104");
  EXPECT_FALSE(activeTabUnsaved());
  // Later setting changes mark it again.
  editor.settingsManager()->updateLabelWidth(50);
  EXPECT_TRUE(activeTabUnsaved());
}

// The preview points at the settings' own text fields instead of holding copies, so an edit on
// either side needs no syncing. The addresses are compared, then one value is followed through.
TEST_F(ControllerTest, ThePrintPreviewSharesTheLabelSettingsPrintFields) {
  PrintAndPreviewController &preview = *editor.printAndPreview();
  LabelSettingsManager &settings = *editor.settingsManager();
  EXPECT_EQ(preview.printAmountController, &settings._printAmountController);
  EXPECT_EQ(preview.printCopiesController, &settings._printCopiesController);
  EXPECT_EQ(preview.offsetTopController, &settings._offsetTopController);
  EXPECT_EQ(preview.offsetLeftController, &settings._offsetLeftController);
  EXPECT_EQ(preview.printDensityController, &settings._printDensityController);
  EXPECT_EQ(preview.printSpeedController, &settings._printSpeedController);
  settings.updatePrintAmount(7);
  EXPECT_EQ(preview.printAmountController->text(), "7");
  EXPECT_EQ(preview.totalPages, 1);
  EXPECT_EQ(preview.currentPage, 1);
  EXPECT_FALSE(preview.isOpen());
  preview.showPrintAndPreview();
  preview.onDismiss();
  // onDismiss starts the closing and onClosed ends the open state, but the closing flag stays set
  // until showPrintAndPreview clears it.
  EXPECT_TRUE(preview.isClosing());
  // Closing holds until the next opening, also after the overlay has gone.
  preview.onClosed();
  EXPECT_FALSE(preview.isOpen());
  EXPECT_TRUE(preview.isClosing());
  preview.showPrintAndPreview();
  EXPECT_TRUE(preview.isOpen());
  EXPECT_FALSE(preview.isClosing());
}

// A printer profile that reports a chosen resolution index, so no real printer is needed.
class FixedResolution : public PrinterProfile {
 public:
  explicit FixedResolution(int index) : _index(index) {}
  int dpiIndex() const override { return _index; }

 private:
  int _index;
};

TEST_F(ControllerTest, ThePrintHeadResolutionIndexGivesItsDotsPerInch) {
  FixedResolution profile(2);
  editor.setPrinterProfile(&profile);
  EXPECT_EQ(editor.tphDpi(), 600);
  EXPECT_EQ(editor.tphDpiIndex(), 2);
  // The profile is a local variable and is destroyed before the fixture's editor, so the editor
  // must let go of it first.
  editor.setPrinterProfile(nullptr);
}

// Loading and restoring are tested one at a time, each with an addition that must not mark the
// tab. Both are off again before the last change, which does.
TEST_F(ControllerTest, NothingMarksTheDocumentWhileItLoadsOrATabIsRestored) {
  openFreshTab();
  editor.computerFiles()->isLoadingFile = true;
  addKind("loaded", LabelWidgetType::unfilledBox);
  EXPECT_FALSE(activeTabUnsaved());
  editor.computerFiles()->isLoadingFile = false;
  editor.computerFiles()->restoreDepth = 1;
  addKind("restored", LabelWidgetType::unfilledBox);
  EXPECT_FALSE(activeTabUnsaved());
  editor.computerFiles()->restoreDepth = 0;
  editor.settingsManager()->updateBarcodePrintMode(BarcodePrintMode::command);
  EXPECT_TRUE(activeTabUnsaved());
}

TEST_F(ControllerTest, ARedoErrorIsLoggedAndTheEditorRunsOn) {
  // The folder is deleted with this object, so the log path has to be reset before the test
  // returns.
  QTemporaryDir folder;
  sdk_func::setErrorLogPath(folder.filePath("Error.log"));
  TestElement *box = addKind("box", LabelWidgetType::unfilledBox);
  box->updatePosition(1200, 1000);
  history().undo();
  // Removed behind the history's back: the move that was undone can still be redone, but its
  // element is gone, so the redo has to fail.
  registry().removeAWidget(box);
  ASSERT_EQ(history().redoList().size(), 1);
  // The guard catches the error, writes it to the log under the given name and returns false, so
  // the failure does not reach the caller.
  const bool ran = editor_command_guard::run(QStringLiteral("redo"), [&] { history().redo(); });
  EXPECT_FALSE(ran);
  // The failed step is used up and not put back, so a second redo does not run into the same
  // error.
  EXPECT_TRUE(history().redoList().isEmpty());
  QFile errorLog(folder.filePath("Error.log"));
  ASSERT_TRUE(errorLog.open(QIODevice::ReadOnly));
  EXPECT_TRUE(errorLog.readAll().contains("redo failed"));
  sdk_func::setErrorLogPath({});
}

TEST_F(ControllerTest, RejectedRfidDataShowsTheMessageAsASuccessTip) {
  QString code, message;
  // Starts as false, so the true checked below shows that the handler really ran.
  bool success = false;
  label_editor_notices::setTipHandler([&](const QString &c, bool s, const QString &m) {
    code = c;
    success = s;
    message = m;
  });
  editor._notifyRfidDataRejected("EPC data must be hexadecimal");
  // The handler captures this test's locals by reference and must be gone before they are.
  label_editor_notices::setTipHandler({});
  EXPECT_EQ(code, "0x000");
  EXPECT_TRUE(success);
  EXPECT_EQ(message, "EPC data must be hexadecimal");
}

// Starts from a single edited row with changed locks, password and start block, so the reset has
// to add rows as well as restore values.
TEST(RfidDataTest, ClearAllGivesThreeInitialRowsAndLocks) {
  RFIDDataLinkingController rfid;
  rfid.rfidDataList = nlohmann::ordered_json::array({RFIDDataLinkingController::initialRow()});
  rfid.rfidDataList[0]["memoryBank"] = "TID";
  rfid.killPwdBtn = {false, false, true};
  rfid.isModifyKillPassword = true;
  rfid.killPasswordController.setText("1234");
  rfid.startBlockTextControllers[1].setText("");
  QSignalSpy spy(&rfid, &RFIDDataLinkingController::changed);
  rfid.clearAll();
  EXPECT_EQ(spy.count(), 1);
  ASSERT_EQ(rfid.rfidDataList.size(), 3u);
  for (const auto &row : rfid.rfidDataList)
    EXPECT_EQ(row, RFIDDataLinkingController::initialRow());
  for (const auto &lock :
       {rfid.epcBlockBtn, rfid.tidBlockBtn, rfid.userBlockBtn, rfid.accessPwdBtn, rfid.killPwdBtn})
    EXPECT_EQ(lock, (RfidLockList{true, false, false}));
  EXPECT_FALSE(rfid.isModifyKillPassword);
  EXPECT_TRUE(rfid.getKillPwd().isEmpty());
  EXPECT_EQ(rfid.startBlockTextControllers[1].text(), "0");
  // After clearAll all three fields are kept.
  rfid.dataTextControllers[2].setText("C0FFEE");
  rfid.updateRFIDDataList();
  EXPECT_EQ(rfid.rfidDataList[2]["data"], "C0FFEE");
}

TEST(RfidDataTest, TheListTakesTheFieldsOfItsRowsAndAnEmptyStartBlockAsZero) {
  RFIDDataLinkingController rfid;
  rfid.dataTextControllers[0].setText("AA");
  // An emptied start block field is stored as "0", so the list does not carry an empty string.
  rfid.startBlockTextControllers[0].setText("");
  rfid.startBlockTextControllers[1].setText("4");
  rfid.updateRFIDDataList();
  EXPECT_EQ(rfid.rfidDataList[0]["data"], "AA");
  EXPECT_EQ(rfid.rfidDataList[0]["startBlock"], "0");
  EXPECT_EQ(rfid.rfidDataList[1]["startBlock"], "4");
  // A document of fewer rows keeps them; only those rows take their fields.
  rfid.rfidDataList = nlohmann::ordered_json::array({RFIDDataLinkingController::initialRow()});
  // The second field has no row in this one-row list, so "BB" goes nowhere and the list does not
  // grow. Row 0 again takes "AA", which its field has held since the start.
  rfid.dataTextControllers[1].setText("BB");
  rfid.updateRFIDDataList();
  ASSERT_EQ(rfid.rfidDataList.size(), 1u);
  EXPECT_EQ(rfid.rfidDataList[0]["data"], "AA");
}

}  // namespace
