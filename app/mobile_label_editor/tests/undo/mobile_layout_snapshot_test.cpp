/*
 * Pins how the controller writes a label's specification to an ordered JSON map and how it reads
 * one back. Writing is checked against the exact text, so key order and number kind both count.
 * Reading is driven by a table of small maps, each applied to a new controller whose document was
 * first given telling values. The last test feeds a controller its own map and compares the whole
 * content snapshot, then watches a change signal to see the applying flag up during the write.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_undo_fixture.h"

#include <functional>
#include <limits>

namespace {
using Json = nlohmann::ordered_json;
using Controller = MobileLabelContentEditorController;
}  // namespace

class MobileSpecSnapshot : public MobileUndoFixture {};

TEST_F(MobileSpecSnapshot, AFreshControllerWritesTheSixteenKeysInOrder) {
  // Both sides are compared as dumped text. ordered_json keeps insertion order, and a double such
  // as 104.0 prints differently from an integer, so a moved key or a changed number type fails
  // here. The 300 comes from the fixture's tphDpi of 1.
  const Json expected = Json::parse(R"({
    "labelName": "", "labelWidth": 104.0, "labelHeight": 75.0, "labelGap": 0.0, "labelColumns": 1,
    "numRows": 1, "rowsGaps": 2.0, "paperWidth": 0.0, "paperLeftMargin": 0.0, "labelShape": 0,
    "labelCornerRadius": 1.0, "isContinuousPaper": false, "printCopies": 1, "printSpeed": 4.0,
    "printDensity": 10.0, "dpi": 300})");
  EXPECT_EQ(controller.createSpecSnapshot().dump(), expected.dump());

  // The dpi is looked up at each write: code 2 now gives 600 from the same controller. The
  // fixture's destructor puts the global map back.
  globals::printerSeries["tphDpi"] = 2;
  // The default title counts as no name, even with spaces around it, and is written as an empty
  // string.
  controller.document().setLabelName(QStringLiteral("  Untitled Label "));
  const Json written = controller.createSpecSnapshot();
  EXPECT_EQ(written["dpi"], 600);
  EXPECT_EQ(written["labelName"], "");
}

TEST_F(MobileSpecSnapshot, ApplyReadsOnlyValuesOfTheRightKind) {
  // In the case names, "kept" means the document still has the value it had before the map was
  // applied, such as width 104 or radius 1. The radius range is open at 50: 49.9 is taken, 50 is
  // not.
  const struct {
    const char *name;
    const char *map;
    std::function<void(const Controller &)> check;
  } cases[] = {
      {"radius 50 kept", R"({"labelCornerRadius": 50})",
       [](const Controller &c) { EXPECT_EQ(c.document().labelCornerRadius(), 1.0); }},
      {"radius -1 kept", R"({"labelCornerRadius": -1})",
       [](const Controller &c) { EXPECT_EQ(c.document().labelCornerRadius(), 1.0); }},
      {"radius 49.9 taken", R"({"labelCornerRadius": 49.9})",
       [](const Controller &c) { EXPECT_EQ(c.document().labelCornerRadius(), 49.9); }},
      {"labelColumns before numCols", R"({"labelColumns": 3, "numCols": 2})",
       [](const Controller &c) { EXPECT_EQ(c.document().numCols(), 3); }},
      {"numCols alone", R"({"numCols": 2})",
       [](const Controller &c) { EXPECT_EQ(c.document().numCols(), 2); }},
      {"labelColumns as text falls to numCols", R"({"labelColumns": "3", "numCols": 2})",
       [](const Controller &c) { EXPECT_EQ(c.document().numCols(), 2); }},
      {"labelGap before colsGaps", R"({"labelGap": 3.5, "colsGaps": 1})",
       [](const Controller &c) { EXPECT_EQ(c.document().colsGaps(), 3.5); }},
      {"colsGaps alone", R"({"colsGaps": 1})",
       [](const Controller &c) { EXPECT_EQ(c.document().colsGaps(), 1.0); }},
      {"width as text kept", R"({"labelWidth": "40"})",
       [](const Controller &c) { EXPECT_EQ(c.document().labelWidth(), 104.0); }},
      {"width as integer taken", R"({"labelWidth": 40, "labelHeight": 30.5})",
       [](const Controller &c) {
         EXPECT_EQ(c.document().labelWidth(), 40.0);
         EXPECT_EQ(c.document().labelHeight(), 30.5);
       }},
      {"continuous as 1 kept", R"({"isContinuousPaper": 1})",
       [](const Controller &c) { EXPECT_FALSE(c.document().isContinuousPaper()); }},
      {"continuous as bool taken", R"({"isContinuousPaper": true})",
       [](const Controller &c) { EXPECT_TRUE(c.document().isContinuousPaper()); }},
      {"no name clears it", R"({})",
       [](const Controller &c) { EXPECT_EQ(c.document().labelName(), QString()); }},
      {"name trimmed", R"({"labelName": "  Shelf "})",
       [](const Controller &c) { EXPECT_EQ(c.document().labelName(), QStringLiteral("Shelf")); }},
      {"dpi changes nothing", R"({"dpi": 600})",
       [](const Controller &c) {
         // The dpi key is written but not read back, so both readers still see the printer's 300.
         EXPECT_EQ(c.codes().getPrinterDpiForBarcode(), 300);
         EXPECT_EQ(c.codes().barcodeGeometryDpi(), 300);
       }},
      {"shape truncated", R"({"labelShape": 2.9})",
       [](const Controller &c) { EXPECT_EQ(c.document().labelShape(), 2); }},
      {"rows past the int range clamped", R"({"numRows": 9999999999})",
       [](const Controller &c) { EXPECT_EQ(c.document().numRows(), std::numeric_limits<int>::max()); }},
      {"missing speed and darkness take their defaults", R"({"printCopies": 3})",
       [](const Controller &c) {
         // The loop below set speed 2, density 5 and start record 4. None is in this map, yet all
         // three end at their defaults, unlike the separate type, which stays at 3.
         EXPECT_EQ(c.document().printSpeed(), 4.0);
         EXPECT_EQ(c.document().printDensity(), 10.0);
         EXPECT_EQ(c.document().printCopies(), 3);
         EXPECT_EQ(c.document().excelStartRecord(), 1);
       }},
      {"a missing separate type is kept", R"({})",
       [](const Controller &c) { EXPECT_EQ(c.document().labelSeparateType(), 3); }},
      {"not a map", R"([1, 2])",
       [](const Controller &c) {
         // An array acts like an empty map: the width stays, but the name "before" is still
         // cleared.
         EXPECT_EQ(c.document().labelWidth(), 104.0);
         EXPECT_EQ(c.document().labelName(), QString());
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Controller fresh;
    // These values differ from what a reset gives, so a case can tell a value that was reset from
    // one that was left alone.
    fresh.document().setLabelName(QStringLiteral("before"));
    fresh.document().setPrintSpeed(2);
    fresh.document().setPrintDensity(5);
    fresh.document().setLabelSeparateType(3);
    fresh.document().setExcelStartRecord(4);
    fresh.applySpecSnapshot(Json::parse(c.map));
    c.check(fresh);
    // Whatever the map held, applying it must lower the applying flag again, leave the document
    // unmarked and record no undo step.
    EXPECT_FALSE(fresh.document().isApplyingState());
    EXPECT_FALSE(fresh.document().hasUnsavedChanges());
    EXPECT_TRUE(fresh.document().undoStack().empty());
  }
}

TEST_F(MobileSpecSnapshot, ItsOwnSnapshotChangesNoSpecValueAndMarksNothing) {
  controller.document().setLabelName(QStringLiteral("Shelf"));
  controller.document().setLabelWidth(62.5);
  controller.document().setLabelHeight(29);
  controller.document().setNumCols(3);
  controller.document().setColsGaps(2.5);
  controller.document().setRowsGaps(4);
  controller.document().setPaperWidth(110);
  controller.document().setPaperLeftMargin(1.5);
  controller.document().setLabelShape(2);
  controller.document().setLabelCornerRadius(3);
  controller.document().setIsContinuousPaper(true);
  controller.document().setPrintCopies(5);
  controller.document().setPrintSpeed(6);
  controller.document().setPrintDensity(12);
  controller.document().setExcelStartRecord(9);
  Json before = controller.document().createContentSnapshot();
  bool applyingSeen = false;
  // Connected after the setup, so the flag is sampled only for width changes made from here on.
  QObject::connect(&controller.document(), &MobileLabelDocument::labelWidthChanged,
                   [&] { applyingSeen = controller.document().isApplyingState(); });
  controller.document().setLabelWidth(10);  // not applying
  EXPECT_FALSE(applyingSeen);
  // Back to the width in the before snapshot, or the comparison in the loop would differ.
  controller.document().setLabelWidth(62.5);

  for (const bool dirty : {false, true}) {
    SCOPED_TRACE(dirty);
    // Set just before applying, because the setters above may have touched the flag; the apply
    // must leave either value as it finds it.
    controller.document().setHasUnsavedChanges(dirty);
    controller.applySpecSnapshot(controller.createSpecSnapshot());
    Json after = controller.document().createContentSnapshot();
    // The start record is not among the written keys, so applying resets 9 to 1. The old value is
    // then copied over it to let the rest be compared as one text.
    EXPECT_EQ(after["excelStartRecord"], 1);
    after["excelStartRecord"] = before["excelStartRecord"];
    EXPECT_EQ(after.dump(), before.dump());
    EXPECT_TRUE(controller.document().undoStack().empty());
    EXPECT_EQ(controller.document().hasUnsavedChanges(), dirty);
    // Puts 9 back so the second round starts from the same document as the first.
    controller.document().setExcelStartRecord(9);
  }

  // While the values are written the controller is applying a state.
  controller.applySpecSnapshot(Json::parse(R"({"labelWidth": 20})"));
  // The width went from 62.5 to 20, so the signal fired while the flag was up; afterwards it must
  // be down again.
  EXPECT_TRUE(applyingSeen);
  EXPECT_FALSE(controller.document().isApplyingState());
}
