// The selected linear barcode's property commands: their value rules, their undo states
// and the width, height and place they leave the barcode in.
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {
using Controller = MobileLabelContentEditorController;
// Tolerance in millimetres, far below the thousandth at which the older width snaps start to
// write, so a skipped write cannot hide in it.
constexpr double kCommandMm = 1e-6;
// Every ordered comparison with this value is false, so a command that merely tests for "<= 0"
// would let it through to the shape.
constexpr double kCommandNaN = std::numeric_limits<double>::quiet_NaN();
// Passes a test for "greater than 0", so a font size needs a check for finiteness as well.
constexpr double kCommandInf = std::numeric_limits<double>::infinity();

class MobileBarcodeCommands : public testing::Test {
 protected:
  // A new selected barcode of that type in the middle of the 104 × 75 mm label, its
  // default data or the one given, with no undo history.
  MobileShape &select(const char *type, const char *data = "") {
    // Emptying the label first makes back() below the new barcode, also when a test calls select
    // more than once.
    controller.document().setShapes({});
    // Has to be set before the insertion, which takes its data from here.
    controller.editing().setPendingBarcodeData(QString::fromUtf8(data));
    // An EXPECT, since the ASSERT macros return without a value and cannot be used in a function
    // that returns a reference.
    EXPECT_EQ(controller.codes().addBarcodeShape(QString::fromLatin1(type)).outcome,
              MobileBarcodeInsertOutcome::added);
    // Undo counts in the tests start from zero here, so they hold the states of the commands
    // alone.
    controller.document().clearUndoStack();
    // A live reference into the document: commands change it in place. Treat it as ended by the
    // next select, which empties the shapes.
    return *writableShapesOf(controller.document()).back();
  }
  // Width in millimetres of the whole symbol at one dot per module, not of a single module; the
  // bars at multiplier 7 are seven times this.
  double unitOf(const MobileShape &shape) { return controller.codes().barcodeUnitWidthMmForShape(shape); }
  // The width a snapped box must have: bars at the shape's own size or the readable text,
  // whichever is wider. At one dot per module the text wins, at larger sizes the bars do.
  double componentWidthOf(const MobileShape &shape) {
    return std::max(shape.effectiveBarcodeXDimension() * unitOf(shape),
                    controller.codes().barcodeHrtTextWidthMm(shape));
  }

  Controller controller;
};
}  // namespace

// Ties three effects together: a command that changes something records one undo state and
// refreshes the view, while a refused or repeated value does neither and leaves the box as it was.
TEST_F(MobileBarcodeCommands, GeneralCommandsRecordOneUndoStateOnlyForARealChange) {
  struct Case {
    // A row whose check is null still has its undo state, its refresh and, where no change is
    // expected, its size tested by the loop.
    const char *name;
    std::function<void(Controller &)> command;
    bool undo;
    std::function<void(const MobileShape &before, const MobileShape &after)> check;
  };
  const Case cases[] = {
      {"multiplier 0 becomes 1", [](Controller &c) { c.codes().updateSelectedBarcodeMultiplier(0); }, true,
       [](const MobileShape &, const MobileShape &s) { EXPECT_EQ(s.multiplier, 1); }},
      {"multiplier 31 becomes 30", [](Controller &c) { c.codes().updateSelectedBarcodeMultiplier(31); }, true,
       [](const MobileShape &, const MobileShape &s) {
         // The multiplier is held within 1 to 30, and since the clamped value differs from the
         // initial 3 the command still counts as a change.
         EXPECT_EQ(s.multiplier, 30);
         // The symbology's own size mirrors the multiplier; writing one without the other would
         // leave two answers for the dots per module.
         EXPECT_EQ(s.code128Size, 30);
       }},
      {"the same multiplier", [](Controller &c) { c.codes().updateSelectedBarcodeMultiplier(3); }, false,
       [](const MobileShape &b, const MobileShape &s) { EXPECT_DOUBLE_EQ(s.width, b.width); }},
      {"a type differing in case",
       [](Controller &c) { c.codes().updateSelectedBarcodeType(QStringLiteral("code128")); }, false,
       [](const MobileShape &, const MobileShape &s) {
         // Types are compared with case folded, so this is no change and the stored spelling is
         // not overwritten.
         EXPECT_EQ(s.barcodeType, QStringLiteral("CODE128"));
       }},
      {"a type differing in blanks and hyphens",
       [](Controller &c) { c.codes().updateSelectedBarcodeType(QStringLiteral(" Code-1 28")); }, false,
       [](const MobileShape &, const MobileShape &s) {
         // Blanks and hyphens are dropped before the comparison as well: " Code-1 28" folds to
         // CODE128.
         EXPECT_EQ(s.barcodeType, QStringLiteral("CODE128"));
       }},
      {"a real type change is stored as given",
       [](Controller &c) { c.codes().updateSelectedBarcodeType(QStringLiteral("Code 39")); }, true,
       [](const MobileShape &, const MobileShape &s) {
         // Folding serves the comparison alone. The text is kept as typed, so code that reads
         // barcodeType has to fold it again and must not compare it with "CODE39" directly.
         EXPECT_EQ(s.barcodeType, QStringLiteral("Code 39"));
         EXPECT_EQ(s.code39Size, 3) << "the per-type size follows the multiplier";
       }},
      {"an unknown type changes nothing",
       [](Controller &c) { c.codes().updateSelectedBarcodeType(QStringLiteral("QR")); }, false,
       [](const MobileShape &, const MobileShape &s) {
         // A type outside the known symbologies is refused before anything is written; the barcode
         // keeps its type, size and history.
         EXPECT_EQ(s.barcodeType, QStringLiteral("CODE128"));
       }},
      {"new data", [](Controller &c) { c.codes().updateSelectedBarcodeData(QStringLiteral("1234567890")); },
       true,
       [](const MobileShape &b, const MobileShape &s) {
         EXPECT_EQ(s.barcodeData, QStringLiteral("1234567890"));
         // Two more digits add one Code 128 pair of 11 modules, from 79 to 90.
         EXPECT_NE(s.width, b.width);
         // x is the centre of the box, so holding the left edge means moving x by half of the
         // growth.
         EXPECT_NEAR(s.x - s.width / 2, b.x - b.width / 2, kCommandMm) << "the left edge stays";
       }},
      {"the same data",
       [](Controller &c) { c.codes().updateSelectedBarcodeData(QStringLiteral("12345678")); }, false,
       nullptr},
      {"a text distance change below a millionth",
       [](Controller &c) { c.codes().updateSelectedBarcodeTextOffset(0.0000005); }, false,
       [](const MobileShape &, const MobileShape &s) { EXPECT_EQ(s.barcodeTextDistance, 0); }},
      {"a text distance that is no number",
       [](Controller &c) { c.codes().updateSelectedBarcodeTextOffset(kCommandNaN); }, false, nullptr},
      {"text reversed", [](Controller &c) { c.codes().updateSelectedBarcodeTextReverse(true); }, true,
       [](const MobileShape &, const MobileShape &s) { EXPECT_TRUE(s.barcodeTextReverse); }},
      {"text not reversed again", [](Controller &c) { c.codes().updateSelectedBarcodeTextReverse(false); },
       false, nullptr},
      {"font size 0", [](Controller &c) { c.codes().updateSelectedBarcodeFontSize(0); }, false, nullptr},
      {"font size -1", [](Controller &c) { c.codes().updateSelectedBarcodeFontSize(-1); }, false, nullptr},
      {"font size infinite", [](Controller &c) { c.codes().updateSelectedBarcodeFontSize(kCommandInf); },
       false, nullptr},
      {"font size NaN", [](Controller &c) { c.codes().updateSelectedBarcodeFontSize(kCommandNaN); }, false,
       nullptr},
      {"a larger font widens the box and raises the least height",
       [](Controller &c) { c.codes().updateSelectedBarcodeFontSize(6); }, true,
       [](const MobileShape &b, const MobileShape &s) {
         EXPECT_DOUBLE_EQ(s.barcodeFontSize, 6);
         // The font does not touch the modules; the box grows because the text has become wider
         // than the bars.
         EXPECT_GT(s.width, b.width);
         // Least height for font size 6 with no text distance: 6 × 1.4 = 8.4, plus 52 / 37, about
         // 1.405, gives about 9.805 mm.
         EXPECT_GE(s.height, 6 * 1.4 + 52.0 / 37);
       }},
      {"the same font family",
       [](Controller &c) { c.codes().updateSelectedBarcodeFontFamily(QStringLiteral("系统字体")); }, false,
       nullptr},
      {"another font family",
       [](Controller &c) { c.codes().updateSelectedBarcodeFontFamily(QStringLiteral("noto serif")); }, true,
       [](const MobileShape &, const MobileShape &s) {
         EXPECT_EQ(s.barcodeFontFamily, QStringLiteral("noto serif"));
       }},
      {"text shown again", [](Controller &c) { c.codes().updateSelectedBarcodeShowText(true); }, false,
       nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from a freshly inserted barcode, so no row depends on the ones before it.
    MobileShape &shape = select("CODE128");
    // A copy on purpose: shape is a reference the command writes through, and a second reference
    // would compare the barcode with itself.
    const MobileShape before = shape;
    // Created after select, so the refreshes of the insertion are not counted.
    QSignalSpy refreshed(&controller.document(), &MobileLabelDocument::shapesChanged);
    c.command(controller);
    EXPECT_EQ(controller.document().undoStack().size(), c.undo ? 1u : 0u);
    // Asks whether the view was refreshed, not how often; a command may signal more than once.
    EXPECT_EQ(refreshed.count() > 0, c.undo);
    if (c.check) {
      c.check(before, shape);
    }
    // A command without effect must not snap or resize as a side effect either, which would alter
    // the label with no way to undo it.
    if (!c.undo) {
      EXPECT_DOUBLE_EQ(shape.width, before.width);
      EXPECT_DOUBLE_EQ(shape.height, before.height);
    }
  }
}

// Checks the width, the panel and the left edge after each step; the steps build on each other, as
// the barcode is not selected anew in between.
TEST_F(MobileBarcodeCommands, AMultiplierChangeSnapsTheWidthAndShowsItInThePanel) {
  MobileShape &code = select("CODE128");
  // Taken once before the loop: all multipliers are measured against the original edge, so drift
  // over several changes would show.
  const double left = code.x - code.width / 2;
  // The three values cover different cases: at 1 the text decides the width, at 7 the bars do and
  // the box still fits, and at 30 the bars alone come to 79 × 30 × 25.4 / 300, about 200.7 mm, on
  // a label of 104 mm.
  for (const int multiplier : {1, 7, 30}) {
    SCOPED_TRACE(multiplier);
    controller.codes().updateSelectedBarcodeMultiplier(multiplier);
    EXPECT_NEAR(code.width, componentWidthOf(code), kCommandMm);
    // The panel holds a width of its own, which has to follow the snap; otherwise it would go on
    // showing the old number.
    EXPECT_DOUBLE_EQ(controller.editing().positionPanelWidth(), code.width);
    // The left edge is promised just for a box that lies within the label. For one that sticks
    // out, the place is left open here.
    if (code.x - code.width / 2 >= 0 && code.x + code.width / 2 <= controller.document().labelWidth()) {
      EXPECT_NEAR(code.x - code.width / 2, left, kCommandMm);
    }
  }
  // 30 dots per module are wider than the label.
  EXPECT_GT(code.width, controller.document().labelWidth());
}

TEST_F(MobileBarcodeCommands, TheTextDistanceMovesTheTextAndKeepsTheTopEdge) {
  MobileShape &code = select("CODE128");
  // Brings the barcode to a known distance first, so that the step from 1 to 2 below is measured
  // from a settled box.
  controller.codes().updateSelectedBarcodeTextOffset(1);
  const double top = code.y - code.height / 2;
  const double height = code.height;
  controller.codes().updateSelectedBarcodeTextOffset(2);
  EXPECT_DOUBLE_EQ(code.barcodeTextDistance, 2);
  // The distance is part of the height, so one millimetre more distance is one millimetre more
  // height.
  EXPECT_NEAR(code.height, height + 1, kCommandMm);
  // y is the centre, so it has to move down by half a millimetre for the top to stay.
  EXPECT_NEAR(code.y - code.height / 2, top, kCommandMm);
  EXPECT_EQ(controller.document().undoStack().size(), 2u);

  // A box already below its least height (an older document) grows to it, never less.
  code.height = 1;
  // Adding the half millimetre of extra distance to the height of 1 would give 1.5, far too low
  // for text and bars; the least height takes over instead.
  controller.codes().updateSelectedBarcodeTextOffset(2.5);
  EXPECT_NEAR(code.height, controller.codes().minimumBarcodeHeightMm(code), kCommandMm);
  // Spells the least height out independently of minimumBarcodeHeightMm: the text line at 1.4
  // times the font size, the distance, and a fixed 52 / 37, about 1.405 mm.
  EXPECT_NEAR(code.height, code.barcodeFontSize * 1.4 + 2.5 + 52.0 / 37, kCommandMm);

  // With the text hidden only the distance is written.
  controller.codes().updateSelectedBarcodeShowText(false);
  // Read after hiding the text, so that whatever hiding does to the height is not mistaken for an
  // effect of the distance command.
  const double hiddenHeight = code.height;
  controller.codes().updateSelectedBarcodeTextOffset(3);
  EXPECT_DOUBLE_EQ(code.barcodeTextDistance, 3);
  EXPECT_DOUBLE_EQ(code.height, hiddenHeight);
}

TEST_F(MobileBarcodeCommands, OnlyTurningTheTextOnReappliesTheLeastWidth) {
  MobileShape &code = select("CODE128");
  // Makes the text decide the width, which is the state in which showing or hiding it could matter
  // to the box.
  controller.codes().updateSelectedBarcodeMultiplier(1);
  const double withText = code.width;
  // Precondition of the test: if the bars were wider, the restored width below would say nothing
  // about the text.
  ASSERT_GT(withText, unitOf(code)) << "the text is wider than the bars at one dot";
  // A width no rule would produce, written past the commands, so any recalculation becomes
  // visible.
  code.width = 1;
  controller.codes().updateSelectedBarcodeShowText(false);
  // Hiding the text leaves even a box that is too narrow alone; it does not shrink or repair it.
  EXPECT_DOUBLE_EQ(code.width, 1);
  controller.codes().updateSelectedBarcodeShowText(true);
  EXPECT_NEAR(code.width, withText, kCommandMm);
  // Showing the text brings its height requirement back along with the width.
  EXPECT_GE(code.height, controller.codes().minimumBarcodeHeightMm(code));
}

// These commands differ from the general ones in two ways: they record no undo state, and they
// write and refresh even when the value stays the same. Each row runs on the symbology its command
// belongs to.
TEST_F(MobileBarcodeCommands, PerSymbologyCommandsClampAndRecordNoUndoState) {
  struct Case {
    const char *name;
    const char *type;
    std::function<void(Controller &)> command;
    std::function<void(const MobileShape &)> check;
  };
  // Out-of-range numbers go to the nearest bound: size 31 to 30, code set 9 to 3, border width 40
  // to 16, guard height -3 to 0. Supplements are no range: 3 and 4 become 0 instead of the closest
  // add-on length, while 5 is kept. A guard height that is no number ends at 5, not at a bound.
  const Case cases[] = {
      {"code 128 size 31", "CODE128", [](Controller &c) { c.codes().updateSelectedCode128Size(31); },
       [](const MobileShape &s) {
         EXPECT_EQ(s.code128Size, 30);
         // Setting the symbology's size also moves the shared multiplier, the mirror image of what
         // the multiplier command does.
         EXPECT_EQ(s.multiplier, 30);
       }},
      {"code 128 code set 9", "CODE128", [](Controller &c) { c.codes().updateSelectedCode128CodeSet(9); },
       [](const MobileShape &s) { EXPECT_EQ(s.code128CodeSet, 3); }},
      {"code 128 encoding mode -1", "CODE128",
       [](Controller &c) { c.codes().updateSelectedCode128EncodingMode(-1); },
       [](const MobileShape &s) { EXPECT_EQ(s.code128EncodingMode, 0); }},
      {"code 128 GS1 parentheses", "CODE128",
       [](Controller &c) { c.codes().updateSelectedCode128Gs1Parens(true); },
       [](const MobileShape &s) { EXPECT_TRUE(s.code128Gs1Parens); }},
      {"code 39 size 0", "CODE39", [](Controller &c) { c.codes().updateSelectedCode39Size(0); },
       [](const MobileShape &s) { EXPECT_EQ(s.code39Size, 1); }},
      {"code 39 start and stop shown", "CODE39",
       [](Controller &c) { c.codes().updateSelectedCode39ShowStartStopChar(true); },
       [](const MobileShape &s) { EXPECT_TRUE(s.code39ShowStartStopChar); }},
      {"code 39 mod 43", "CODE39", [](Controller &c) { c.codes().updateSelectedCode39Mod43Check(true); },
       [](const MobileShape &s) { EXPECT_TRUE(s.code39Mod43Check); }},
      {"code 93 size 4", "CODE93", [](Controller &c) { c.codes().updateSelectedCode93Size(4); },
       [](const MobileShape &s) { EXPECT_EQ(s.code93Size, 4); }},
      {"code 93 check shown", "CODE93", [](Controller &c) { c.codes().updateSelectedCode93ShowCheck(true); },
       [](const MobileShape &s) { EXPECT_TRUE(s.code93ShowCheck); }},
      {"interleaved size on its long name", "INTERLEAVED2OF5",
       [](Controller &c) { c.codes().updateSelectedItfSize(5); },
       [](const MobileShape &s) { EXPECT_EQ(s.itfSize, 5); }},
      {"ITF mod 10", "ITF", [](Controller &c) { c.codes().updateSelectedItfMod10Check(true); },
       [](const MobileShape &s) { EXPECT_TRUE(s.itfMod10Check); }},
      {"ITF-14 size 2", "ITF14", [](Controller &c) { c.codes().updateSelectedItf14Size(2); },
       [](const MobileShape &s) { EXPECT_EQ(s.itf14Size, 2); }},
      {"ITF-14 border width 40", "ITF14", [](Controller &c) { c.codes().updateSelectedItf14BorderWidth(40); },
       [](const MobileShape &s) { EXPECT_EQ(s.itf14BorderWidth, 16); }},
      {"ITF-14 border type 2", "ITF14", [](Controller &c) { c.codes().updateSelectedItf14BorderType(2); },
       [](const MobileShape &s) { EXPECT_EQ(s.itf14BorderType, 1); }},
      {"matrix 2 of 5 size 6", "MATRIX25", [](Controller &c) { c.codes().updateSelectedMatrix25Size(6); },
       [](const MobileShape &s) { EXPECT_EQ(s.matrix25Size, 6); }},
      {"matrix 2 of 5 mod 10", "MATRIX25",
       [](Controller &c) { c.codes().updateSelectedMatrix25Mod10Check(true); },
       [](const MobileShape &s) { EXPECT_TRUE(s.matrix25Mod10Check); }},
      {"ISBN size 2", "ISBN", [](Controller &c) { c.codes().updateSelectedIsbnSize(2); },
       [](const MobileShape &s) { EXPECT_EQ(s.isbnSize, 2); }},
      {"ISBN guard bars 25", "ISBN", [](Controller &c) { c.codes().updateSelectedIsbnGuardBarHeight(25); },
       [](const MobileShape &s) { EXPECT_DOUBLE_EQ(s.isbnGuardBarHeight, 20); }},
      {"ISBN guard bars that are no number", "ISBN",
       [](Controller &c) { c.codes().updateSelectedIsbnGuardBarHeight(kCommandNaN); },
       [](const MobileShape &s) { EXPECT_DOUBLE_EQ(s.isbnGuardBarHeight, 5); }},
      {"EAN-13 guard bars that are no number", "EAN13",
       [](Controller &c) { c.codes().updateSelectedEanUpcOptions({.guardBarHeight = kCommandNaN}); },
       [](const MobileShape &s) { EXPECT_DOUBLE_EQ(s.ean13GuardBarHeight, 5); }},
      {"ISBN supplement 3", "ISBN", [](Controller &c) { c.codes().updateSelectedIsbnAddDigitSupplement(3); },
       [](const MobileShape &s) { EXPECT_EQ(s.isbnAddDigitSupplement, 0); }},
      {"ISBN supplement 5", "ISBN", [](Controller &c) { c.codes().updateSelectedIsbnAddDigitSupplement(5); },
       [](const MobileShape &s) { EXPECT_EQ(s.isbnAddDigitSupplement, 5); }},
      {"codabar start 7", "CODABAR",
       [](Controller &c) { c.codes().updateSelectedCodabarOptions({.startChar = 7}); },
       [](const MobileShape &s) {
         // The start character is an index from 0 to 3, so 7 ends at the last one.
         EXPECT_EQ(s.codabarStartChar, 3);
         // Options not named in the braces are absent rather than 0; the command leaves those
         // fields as they are.
         EXPECT_EQ(s.codabarStopChar, 0);
       }},
      {"codabar stop -2 and the check", "CODABAR",
       [](Controller &c) { c.codes().updateSelectedCodabarOptions({.mod16Check = true, .stopChar = -2}); },
       [](const MobileShape &s) {
         EXPECT_TRUE(s.codabarMod16Check);
         // The negative index is clamped to 0 without holding back the check option given in the
         // same call.
         EXPECT_EQ(s.codabarStopChar, 0);
       }},
      {"UPC-A guard bars 25 without supplement", "UPCA",
       [](Controller &c) { c.codes().updateSelectedEanUpcOptions({.guardBarHeight = 25}); },
       [](const MobileShape &s) {
         EXPECT_DOUBLE_EQ(s.upcaGuardBarHeight, 20);
         // The one options command serves several symbologies but writes to the fields of the
         // shape's own; the EAN-13 height keeps its 5.
         EXPECT_DOUBLE_EQ(s.ean13GuardBarHeight, 5);
         EXPECT_EQ(s.upcaAddDigitSupplement, 0);
       }},
      {"EAN-8 supplement 4", "EAN8",
       [](Controller &c) { c.codes().updateSelectedEanUpcOptions({.supplement = 4}); },
       [](const MobileShape &s) { EXPECT_EQ(s.ean8AddDigitSupplement, 0); }},
      {"UPC-E guard bars -3", "UPCE",
       [](Controller &c) { c.codes().updateSelectedEanUpcOptions({.guardBarHeight = -3}); },
       [](const MobileShape &s) { EXPECT_DOUBLE_EQ(s.upceGuardBarHeight, 0); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MobileShape &shape = select(c.type);
    QSignalSpy refreshed(&controller.document(), &MobileLabelDocument::shapesChanged);
    c.command(controller);
    c.check(shape);
    // Undo is left out for these commands, so a caller that wants them undoable has to record the
    // state itself.
    EXPECT_TRUE(controller.document().undoStack().empty());
    // Some rows end at the value the shape already had, such as the EAN-8 supplement that falls
    // back to 0, and still refresh.
    EXPECT_GT(refreshed.count(), 0) << "written even when unchanged";
    // Whole modules of the shape's own size afterwards.
    EXPECT_NEAR(shape.width, componentWidthOf(shape), kCommandMm);
  }
}

// Each command first looks at the symbology of the selected shape and returns untouched on a
// mismatch; the fields of the other symbologies exist on every shape, so a write would go
// unnoticed until the type changes.
TEST_F(MobileBarcodeCommands, ACommandOfAnotherSymbologyChangesNothing) {
  MobileShape &code = select("CODE128");
  const MobileShape before = code;
  QSignalSpy refreshed(&controller.document(), &MobileLabelDocument::shapesChanged);
  controller.codes().updateSelectedCode39Size(7);
  controller.codes().updateSelectedItf14BorderType(1);
  controller.codes().updateSelectedIsbnAddDigitSupplement(5);
  controller.codes().updateSelectedCodabarOptions({.startChar = 2});
  controller.codes().updateSelectedEanUpcOptions({.supplement = 2});
  EXPECT_EQ(code.code39Size, before.code39Size);
  // Matters for the Code 39 size in particular, which would otherwise drag the shared multiplier
  // to 7 and resize this Code 128 barcode.
  EXPECT_EQ(code.multiplier, before.multiplier);
  EXPECT_EQ(code.itf14BorderType, 0);
  EXPECT_EQ(code.codabarStartChar, 0);
  EXPECT_EQ(code.ean13AddDigitSupplement, 0);
  // A mismatch is silent, unlike a refused value on the right symbology, which still refreshes.
  EXPECT_EQ(refreshed.count(), 0);
  EXPECT_FALSE(MobileLabelCodesAndData::isIsbnShape(code));
  EXPECT_FALSE(MobileLabelCodesAndData::isItf14Shape(code));
  EXPECT_FALSE(MobileLabelCodesAndData::isMatrix25Shape(code));
  // This and the next two lines replace the barcode through select, so code must not be used from
  // here on. The spellings show that the type checks fold case, blanks and hyphens.
  EXPECT_TRUE(MobileLabelCodesAndData::isIsbnShape(select("isbn")));
  EXPECT_TRUE(MobileLabelCodesAndData::isMatrix25Shape(select("Matrix 25")));
  EXPECT_TRUE(MobileLabelCodesAndData::isItf14Shape(select("ITF-14")));

  // Nothing selected: nothing.
  controller.editing().setSelectedShapeIndex(-1);
  // The last select emptied the undo stack, and 9 differs from the initial multiplier, so an empty
  // stack proves that nothing was done.
  controller.codes().updateSelectedBarcodeMultiplier(9);
  EXPECT_TRUE(controller.document().undoStack().empty());
}

TEST_F(MobileBarcodeCommands, EanUpcOptionsSnapOnlyWhenTheSupplementIsGiven) {
  MobileShape &code = select("EAN13");
  controller.codes().updateSelectedEanUpcOptions({.supplement = 2});
  EXPECT_EQ(code.ean13AddDigitSupplement, 2);
  const double withAddOn = code.width;
  // The bare symbol is 95 modules × 3 dots × 25.4 / 300 = 24.13 mm wide.
  EXPECT_GT(withAddOn, 95 * 3 * 25.4 / 300) << "the add-on widens the symbol";
  code.width = 30;  // off its modules: only a snap would bring it back
  controller.codes().updateSelectedEanUpcOptions({.guardBarHeight = 25});
  EXPECT_DOUBLE_EQ(code.ean13GuardBarHeight, 20);
  EXPECT_EQ(code.ean13AddDigitSupplement, 2);
  // The guard height was written, yet the width of 30 stays: without a supplement in the options
  // no snap takes place.
  EXPECT_DOUBLE_EQ(code.width, 30);
  // A supplement of 0 is a given value, not an absent one; it removes the add-on and triggers the
  // snap.
  controller.codes().updateSelectedEanUpcOptions({.supplement = 0});
  // Back at 24.13 mm, from both the add-on width and the hand-set 30.
  EXPECT_NEAR(code.width, 95 * 3 * 25.4 / 300, kCommandMm);
}

// The opposite of the EAN and UPC options: here the snap does not depend on which options are
// present, so an empty call can serve to bring the width back in line.
TEST_F(MobileBarcodeCommands, CodabarOptionsSnapAlsoWithNothingGiven) {
  MobileShape &code = select("CODABAR");
  const double snapped = code.width;
  code.width = 40;
  controller.codes().updateSelectedCodabarOptions({});
  EXPECT_NEAR(code.width, snapped, kCommandMm);
}

TEST_F(MobileBarcodeCommands, FittingToAWidthTakesTheNearestWholeModules) {
  MobileShape &code = select("CODE128");
  const double unit = unitOf(code);
  // Zero, negative and NaN targets are refused before an undo state is recorded, and the return
  // value tells the caller so.
  EXPECT_FALSE(controller.codes().autoFitSelectedBarcodeToWidth(0));
  EXPECT_FALSE(controller.codes().autoFitSelectedBarcodeToWidth(-5));
  EXPECT_FALSE(controller.codes().autoFitSelectedBarcodeToWidth(kCommandNaN));
  EXPECT_TRUE(controller.document().undoStack().empty());

  // Near the right edge and fitted wider than what is left: it is not moved back inside.
  code.x = 95;
  // The target divided by the unit width is rounded to the nearest whole multiplier: 6.6 becomes
  // 7, so the result can be wider than the width asked for.
  EXPECT_TRUE(controller.codes().autoFitSelectedBarcodeToWidth(6.6 * unit));
  EXPECT_EQ(code.multiplier, 7);
  EXPECT_EQ(code.code128Size, 7);
  // With 79 modules at 300 dpi the unit is about 6.69 mm, so seven make about 46.8 mm; around x =
  // 95 the right edge lies near 118.4 on the 104 mm label.
  EXPECT_NEAR(code.width, 7 * unit, kCommandMm);
  // Fitting keeps the centre, whereas the multiplier and data commands keep the left edge.
  EXPECT_DOUBLE_EQ(code.x, 95);
  EXPECT_GT(code.x + code.width / 2, controller.document().labelWidth());
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  // Fits to the width it already has: the multiplier stays 7, yet the call succeeds and records
  // another state, unlike the general commands.
  EXPECT_TRUE(controller.codes().autoFitSelectedBarcodeToWidth(code.width))
      << "an undo state even without a change";
  EXPECT_EQ(controller.document().undoStack().size(), 2u);

  // No unit width: data neither zint nor the older encoders take.
  controller.codes().setBarcodeGeometryResolver(
      [](const MobileBarcodeZintSettings &) { return std::nullopt; });
  // Selected after the resolver was replaced, so the insertion cannot get a size from the encoder
  // either; letters are no EAN-13 data for the older encoders.
  MobileShape &ean = select("EAN13", "ABC");
  // The condition the next call depends on: with a unit of 0 there is nothing to divide the target
  // width by.
  ASSERT_DOUBLE_EQ(unitOf(ean), 0);
  EXPECT_FALSE(controller.codes().autoFitSelectedBarcodeToWidth(20));
  EXPECT_TRUE(controller.document().undoStack().empty());
  controller.editing().addRectShape(0xff000000u, true, 0, 0);
  // With a rectangle added last the fit is refused too.
  EXPECT_FALSE(controller.codes().autoFitSelectedBarcodeToWidth(20));
}

// Without the encoder's geometry the older encoders size the symbol: module count ×
// module width × dot size × their correction, written only beyond a thousandth of a mm.
TEST_F(MobileBarcodeCommands, TheOlderEncodersWidthSnapsOfEachSymbology) {
  using Snap = void (MobileLabelCodesAndData::*)(MobileShape &, std::optional<int>);
  // One row per symbology. The snap is a member function and needs a codes object to run on, while
  // the bit counter is static and is called directly. The factor corrects the plain product for
  // the encoders whose drawn width differs from module count times module width.
  const struct {
    const char *type;
    Snap snap;
    int (*bits)(const QString &);
    double factor;
  } cases[] = {
      {"CODE128", &MobileLabelCodesAndData::snapSelectedCode128Width,
       &MobileLabelCodesAndData::computeCode128BitLength, 1},
      {"CODE39", &MobileLabelCodesAndData::snapSelectedCode39Width,
       &MobileLabelCodesAndData::computeCode39BitLength, 0.99245},
      {"CODE93", &MobileLabelCodesAndData::snapSelectedCode93Width,
       &MobileLabelCodesAndData::computeCode93BitLength, 1},
      {"ITF", &MobileLabelCodesAndData::snapSelectedItfWidth, &MobileLabelCodesAndData::computeItfBitLength,
       0.79029},
      {"ITF14", &MobileLabelCodesAndData::snapSelectedItf14Width,
       &MobileLabelCodesAndData::computeItf14BitLength, 0.79029},
      {"MATRIX25", &MobileLabelCodesAndData::snapSelectedMatrix25Width,
       &MobileLabelCodesAndData::computeMatrix25BitLength, 1},
      {"ISBN", &MobileLabelCodesAndData::snapSelectedIsbnWidth,
       &MobileLabelCodesAndData::computeIsbnBitLength, 1},
      {"EAN8", &MobileLabelCodesAndData::snapSelectedEan8Width,
       &MobileLabelCodesAndData::computeEan8BitLength, 1},
      {"EAN13", &MobileLabelCodesAndData::snapSelectedEan13Width,
       &MobileLabelCodesAndData::computeEan13BitLength, 1},
      {"UPCA", &MobileLabelCodesAndData::snapSelectedUpcaWidth,
       &MobileLabelCodesAndData::computeUpcaBitLength, 1},
      {"UPCE", &MobileLabelCodesAndData::snapSelectedUpceWidth,
       &MobileLabelCodesAndData::computeUpceBitLength, 1},
      {"CODABAR", &MobileLabelCodesAndData::snapSelectedCodabarWidth,
       &MobileLabelCodesAndData::computeCodabarBitLength, 1.00011},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.type);
    MobileShape &shape = select(c.type);
    shape.multiplier = 2;
    // Set apart from the multiplier on purpose: a snap that reads the wrong one of the two is off
    // by a factor of 2.
    shape.itf14Size = 4;  // ITF-14 takes its own size, the others the multiplier
    const int dots = QLatin1String(c.type) == QLatin1String("ITF14") ? 4 : 2;
    const int bits = c.bits(shape.effectiveBarcodeData());
    // With a count of 0 the snap writes nothing, and the comparisons below would not test the
    // formula.
    ASSERT_GT(bits, 0);
    // For CODE128 with 12345678 that is 79 × 2 × 25.4 / 203 × 1, about 19.77 mm. The 203 dpi is
    // passed to the snap and replaces the resolution of 300 the other tests work at.
    const double expected = bits * dots * 25.4 / 203 * c.factor;
    // Far from the expected width, so the snap has to write.
    shape.width = 1;
    (controller.codes().*c.snap)(shape, 203);
    EXPECT_NEAR(shape.width, expected, kCommandMm);
    // Just inside the thousandth. The exact comparison after the snap shows that the width was
    // left alone and not rewritten with nearly the same number.
    shape.width = expected + 0.0009;
    (controller.codes().*c.snap)(shape, 203);
    EXPECT_DOUBLE_EQ(shape.width, expected + 0.0009) << "within a thousandth: kept";
    // Just outside the thousandth, so together with the step above this pins the threshold between
    // 0.0009 and 0.0011 mm.
    shape.width = expected + 0.0011;
    (controller.codes().*c.snap)(shape, 203);
    EXPECT_NEAR(shape.width, expected, kCommandMm);

    // Data without a module count changes nothing.
    shape.barcodeData.clear();
    // A width that would be replaced if an empty symbol were snapped; a count of 0 must not
    // collapse the box to nothing. No resolution is passed this time, which has to be accepted
    // too.
    shape.width = 9;
    (controller.codes().*c.snap)(shape, std::nullopt);
    EXPECT_DOUBLE_EQ(shape.width, 9);
  }
}
