// Placing a new linear barcode on the label and changing its width by a handle drag or by
// the position panel's steps, always in whole dots per module.
#include "i18n/app_localization.h"
#include "mobile_label_editor/codes/mobile_barcode_size_policy.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {
using Controller = MobileLabelContentEditorController;
using Outcome = MobileBarcodeInsertOutcome;
using Overflow = MobileBarcodeOverflowBehavior;
// Tolerance for computed lengths. One dot is about 0.0847 mm, so a width that is wrong by even a
// single dot fails the comparison by a wide margin.
constexpr double kInsertMm = 1e-6;
// One printer dot at the 300 dpi a controller without a printer fits codes for.
constexpr double kInsertDotMm = 25.4 / 300;

// GoogleTest builds a fresh fixture for each test, so label size, pending data, shapes and undo
// entries never carry over between tests. They do carry over between the rows of a loop inside one
// test, which is why several loops reset state themselves.
class MobileBarcodeInsertion : public testing::Test {
 protected:
  // Takes no data argument: the content comes from the controller's pending barcode data, or from
  // the type's default when that is blank. Tests that need particular content set the pending data
  // first.
  MobileBarcodeInsertResult insert(const char *type, Overflow overflow = Overflow::reject,
                                   bool showText = true) {
    return controller.codes().addBarcodeShape(QString::fromLatin1(type), overflow, showText);
  }
  // Needs at least one shape, because back() on an empty list is undefined. Call it again after
  // shapes are added or replaced, since it looks up the newest one at the time of the call.
  MobileShape &last() { return *writableShapesOf(controller.document()).back(); }

  Controller controller;
};

// A barcode inserted on the default 104 × 75 mm label and selected, as the drags and steps
// find it.
class MobileBarcodeResizing : public MobileBarcodeInsertion {
 protected:
  // Measures the inserted code instead of hard-coding sizes. A failed ASSERT here makes GoogleTest
  // skip the test body, so no test runs with a zero unit. For the default data the unit is 79
  // dots, about 6.69 mm.
  void SetUp() override {
    ASSERT_EQ(insert("CODE128").outcome, Outcome::added);
    unit = controller.codes().barcodeUnitWidthMmForShape(last());
    hrt = controller.codes().barcodeHrtTextWidthMm(last());
    ASSERT_GT(unit, 0);
    ASSERT_GT(hrt, unit) << "the cases below need the text wider than one module";
    // Keeps the default three-module width decided by the bars, not by the text. It also puts the
    // halfway point between one unit and the text below two units, which the drag cases rely on.
    ASSERT_LT(hrt, 3 * unit);
  }
  // Width in mm of the whole code at one dot per module, so a multiplier of 5 means bars 5 * unit
  // wide.
  double unit = 0;
  // Width in mm of the text line at the default font size. It is measured once, so tests that
  // change the font or hide the text must ask the controller again.
  double hrt = 0;
};
}  // namespace

TEST_F(MobileBarcodeInsertion, ANewBarcodeTakesThreeDotsPerModuleAndTheNextInsertSpot) {
  const MobileBarcodeInsertResult result = insert("CODE128");
  EXPECT_EQ(result.outcome, Outcome::added);
  ASSERT_EQ(controller.document().shapes().size(), 1u);
  const MobileShape &code = last();
  EXPECT_EQ(code.barcodeData, QStringLiteral("12345678"));
  EXPECT_EQ(code.multiplier, 3);
  EXPECT_EQ(code.code128Size, 3);
  // zint's 79 modules of CODE128 "12345678" at 3 dots of 300 dpi.
  EXPECT_NEAR(code.width, 79 * 3 * kInsertDotMm, kInsertMm);
  // The same width as a plain number: 79 * 3 = 237 dots, times 25.4 / 300 mm, gives 20.066 mm. It
  // would catch an error in the dot constant that the check above shares.
  EXPECT_NEAR(code.width, 20.066, 0.0005);
  EXPECT_DOUBLE_EQ(code.height, 15);
  // x and y are the centre of the shape, here the middle of the label: 104 / 2 and 75 / 2.
  EXPECT_DOUBLE_EQ(code.x, 52);
  EXPECT_DOUBLE_EQ(code.y, 37.5);
  EXPECT_EQ(code.barcodeFontFamily, QStringLiteral("系统字体"));
  EXPECT_NEAR(code.barcodeFontSize, 2.2486486486486488, kInsertMm);  // 16 logical units on a 75 mm label
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 0);
  // The whole insertion, including its selection, is one undo entry.
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  EXPECT_DOUBLE_EQ(result.requiredWidthMm, code.width);
  EXPECT_DOUBLE_EQ(result.requiredHeightMm, 15);
  // The flag offers hiding the text as a way out of a blocked insertion, so it stays false when
  // the code was added.
  EXPECT_FALSE(result.fitsWithoutHumanReadableText);

  // The next one goes 5 mm to the right of the first.
  ASSERT_EQ(insert("EAN13").outcome, Outcome::added);
  EXPECT_DOUBLE_EQ(last().x, 57);
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 1);
}

// Pending data is trimmed before use, and data that is blank after trimming counts as none. The
// defaults carry valid check digits where the type has one: for EAN13 the weights 1 and 3 over
// 123456789012 sum to 92, so the last digit is 8.
TEST_F(MobileBarcodeInsertion, EachTypeGetsItsDefaultDataUnlessDataIsPending) {
  const struct {
    const char *type;
    const char *pending;
    const char *data;
  } cases[] = {
      {"EAN13", "", "1234567890128"}, {"EAN8", "", "12345670"},       {"UPCA", "", "123456789012"},
      {"UPCE", "", "12345670"},       {"ITF14", "", "1234567890128"}, {"ISBN", "", "9780306406157"},
      {"CODE39", "", "12345678"},     {"Codabar", "", "12345678"},    {"ean-13", "", "1234567890128"},
      {"CODE128", "   ", "12345678"}, {"CODE128", " 4711 ", "4711"},  {"EAN13", "\t", "1234567890128"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.type) + " pending '" + c.pending + "'");
    // Set for each row, even to an empty string, so that no row can pick up the data of the row
    // before.
    controller.editing().setPendingBarcodeData(QString::fromLatin1(c.pending));
    const MobileBarcodeInsertResult result = insert(c.type);
    EXPECT_EQ(result.outcome, Outcome::added);
    EXPECT_EQ(last().barcodeData, QString::fromLatin1(c.data));
    // The spelling "ean-13" still selects the EAN13 default data, although the shape stores the
    // name unchanged.
    EXPECT_EQ(last().barcodeType, QString::fromLatin1(c.type)) << "the name is kept as given";
    EXPECT_EQ(last().multiplier, 3);
    EXPECT_DOUBLE_EQ(last().height, 15);
    EXPECT_FALSE(result.fitsWithoutHumanReadableText);
  }
}

// CODE128 packs digits in pairs: twelve digits take 11 + 6 * 11 + 11 + 13 = 101 modules, about
// 8.55 mm at one dot each. Twenty letters take 255 modules, about 21.6 mm, so hiding the text
// cannot help them.
TEST_F(MobileBarcodeInsertion, ABarcodeTooWideForTheLabelIsBlockedUnlessAllowed) {
  controller.document().setLabelWidth(10);
  // Twelve digits: the bars fit 10 mm at one dot per module, their text does not; twenty
  // letters fit neither way.
  const struct {
    const char *data;
    bool fitsWithoutText;
  } cases[] = {{"123456789012", true}, {"ABCDEFGHIJKLMNOPQRST", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.data);
    controller.document().setShapes({});
    // Cleared after the shapes are reset, so the empty undo check below sees nothing but the
    // effect of the blocked insertion.
    controller.document().clearUndoStack();
    // Set once for the attempts that follow, so a blocked insertion has to leave it in place.
    // Otherwise the twenty letters would turn into the default digits, which fit 10 mm without
    // text.
    controller.editing().setPendingBarcodeData(QString::fromLatin1(c.data));
    const MobileBarcodeInsertResult blocked = insert("CODE128");
    EXPECT_EQ(blocked.outcome, Outcome::blocked);
    // The limit is the 10 mm label plus the hundredth of a millimetre that the fit test tolerates.
    EXPECT_GT(blocked.requiredWidthMm, 10.01);
    EXPECT_TRUE(controller.document().shapes().empty());
    EXPECT_TRUE(controller.document().undoStack().empty());
    // Builds the text-free draft directly, so the flag in the blocked result is checked against
    // the fit test itself and not just against the table.
    const MobileBarcodeInsertDraft hidden = controller.codes().createDefaultBarcodeInsertDraft(
        QString::fromLatin1(c.data), QStringLiteral("CODE128"), false);
    EXPECT_EQ(controller.codes().barcodeInsertDraftFitsLabel(hidden), c.fitsWithoutText);
    EXPECT_EQ(blocked.fitsWithoutHumanReadableText, c.fitsWithoutText);

    // Asked with the text hidden, it is judged without it; it never offers the same again.
    const MobileBarcodeInsertResult withoutText = insert("CODE128", Overflow::reject, false);
    EXPECT_FALSE(withoutText.fitsWithoutHumanReadableText);
    EXPECT_EQ(withoutText.outcome, c.fitsWithoutText ? Outcome::added : Outcome::blocked);
    if (c.fitsWithoutText) {
      EXPECT_FALSE(last().showHumanReadableText);
      // Two dots per module would need about 17.1 mm for the 101 modules, so the default of three
      // is reduced to one to fit.
      EXPECT_EQ(last().multiplier, 1);
      // Removes the code just added, so that the next insertion is again the sole shape, at index
      // 0.
      controller.document().setShapes({});
    }

    const MobileBarcodeInsertResult anyway = insert("CODE128", Overflow::allow);
    // With allow, the oversized code is added and selected like any other, and the outcome tells
    // the caller that it sticks out.
    EXPECT_EQ(anyway.outcome, Outcome::addedOutOfBounds);
    ASSERT_EQ(controller.document().shapes().size(), 1u);
    EXPECT_EQ(controller.editing().selectedShapeIndex(), 0);
    EXPECT_DOUBLE_EQ(last().width, anyway.requiredWidthMm);
    EXPECT_DOUBLE_EQ(last().x, 5) << "wider than the label: centred";
  }
}

// Covers zero, negative, NaN and infinite sizes. Without a usable label size there is nothing to
// fit or place a code against, so even allow, which accepts an oversized code, must not add one.
TEST_F(MobileBarcodeInsertion, ALabelWithoutAValidSizeBlocksEveryInsertion) {
  const struct {
    double width;
    double height;
  } labels[] = {{0, 75},
                {104, 0},
                {-3, 75},
                {std::numeric_limits<double>::quiet_NaN(), 75},
                {104, std::numeric_limits<double>::infinity()}};
  for (const auto &label : labels) {
    SCOPED_TRACE(std::to_string(label.width) + " x " + std::to_string(label.height));
    controller.document().setLabelWidth(label.width);
    controller.document().setLabelHeight(label.height);
    EXPECT_FALSE(controller.codes().hasValidBarcodeInsertLabelSize());
    for (const Overflow overflow : {Overflow::reject, Overflow::allow}) {
      EXPECT_EQ(insert("CODE128", overflow).outcome, Outcome::blocked);
    }
    EXPECT_TRUE(controller.document().shapes().empty());
    EXPECT_TRUE(controller.document().undoStack().empty());
  }
}

// The tolerance applies to width and height separately: on the 104 mm label 104.01 passes and
// 104.02 does not. A draft must also have positive, numeric sizes. NaN needs its own row because a
// plain "greater than the limit" comparison is false for it and would let it through.
TEST_F(MobileBarcodeInsertion, TheFitTestAllowsAHundredthOfAMillimetre) {
  // The draft carries no shape, so the verdict has to come from the two sizes alone.
  const auto draftOf = [](double w, double h) { return MobileBarcodeInsertDraft{nullptr, w, h}; };
  EXPECT_TRUE(controller.codes().barcodeInsertDraftFitsLabel(draftOf(104.01, 75.01)));
  EXPECT_FALSE(controller.codes().barcodeInsertDraftFitsLabel(draftOf(104.02, 10)));
  EXPECT_FALSE(controller.codes().barcodeInsertDraftFitsLabel(draftOf(10, 75.02)));
  EXPECT_FALSE(controller.codes().barcodeInsertDraftFitsLabel(draftOf(0, 10)));
  EXPECT_FALSE(
      controller.codes().barcodeInsertDraftFitsLabel(draftOf(10, std::numeric_limits<double>::quiet_NaN())));
}

TEST_F(MobileBarcodeInsertion, OnALowLabelTheHeightIsAtLeastTheInsertionHeight) {
  controller.document().setLabelHeight(6);
  ASSERT_EQ(insert("CODE128").outcome, Outcome::added);
  // 80 % of 6 mm is 4.8 mm; the text's line and 3 mm of bars need more.
  const double insertion = controller.codes().insertionBarcodeHeightMm(last());
  // Guards the premise of the test: if the insertion height were below 4.8 mm, the 80 % share
  // would win and the next check would test something else. It holds once the font is larger than
  // 1.8 / 1.4, about 1.29 mm.
  EXPECT_GT(insertion, 4.8);
  EXPECT_DOUBLE_EQ(last().height, insertion);
  EXPECT_NEAR(insertion, last().barcodeFontSize * 1.4 + 3, kInsertMm);
}

// Snapping rounds the requested width to whole units, limits it to 1 to 30, stores it in the shape
// and leaves a reason behind if a limit was passed. Reaching a limit exactly is no block, so 30
// units give no reason while 30.5 do. At the lower end the reason names the text if the text is
// what keeps the code wide.
TEST_F(MobileBarcodeResizing, ADragKeepsTheLimitItRanInto) {
  MobileShape &code = last();
  const struct {
    const char *name;
    double requestedUnits;  // < 0: between one unit and the text's width
    bool showText;
    double fontSizeMm;
    std::optional<QString> reason;
  } cases[] = {
      {"below one unit, text wider", 0.5, true, 0, QStringLiteral("mobileBarcodeWidthLimitedByText")},
      {"below one unit, text hidden", 0.5, false, 0, QStringLiteral("mobileBarcodeWidthAtMinimum")},
      {"below one unit, text narrower", 0.5, true, 0.3, QStringLiteral("mobileBarcodeWidthAtMinimum")},
      {"above 30 units", 30.5, true, 0, QStringLiteral("mobileBarcodeWidthAtMaximum")},
      {"exactly 30 units", 30, true, 0, std::nullopt},
      {"between one unit and the text", -1, true, 0, std::nullopt},
      {"ten units", 10, true, 0, std::nullopt},
  };
  const double defaultFont = code.barcodeFontSize;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    code.showHumanReadableText = c.showText;
    // The font is restored on rows without their own size, because the row with 0.3 mm text would
    // otherwise change the rows after it.
    code.barcodeFontSize = c.fontSizeMm > 0 ? c.fontSizeMm : defaultFont;
    // A leftover reason from an earlier drag must not survive a drag that runs into no limit. The
    // rows that expect no reason would report "stale" if the snap did not clear it.
    controller.codes().setBarcodeResizeBlockedReason(QStringLiteral("stale"));
    // The negative marker picks the midpoint between one unit and the text's width, which is known
    // only after SetUp has measured both.
    const double requested = c.requestedUnits < 0 ? (unit + hrt) / 2 : c.requestedUnits * unit;
    const double shown = controller.codes().snapBarcodeWidthForResize(code, requested);
    EXPECT_EQ(controller.codes().consumeBarcodeResizeBlockedReason(), c.reason);
    EXPECT_FALSE(controller.codes().consumeBarcodeResizeBlockedReason()) << "taken once";
    const double textWidth = controller.codes().barcodeHrtTextWidthMm(code);
    // For 30.5 units lround gives 31 and the clamp brings it back to 30. For 0.5 the clamp makes
    // the result 1 even if the division lands slightly below a half.
    const int expected = std::clamp(int(std::lround(requested / unit)), 1, 30);
    EXPECT_EQ(code.multiplier, expected) << "stored at once";
    EXPECT_EQ(code.code128Size, expected);
    // The width shown during the drag is never narrower than the visible text, although the stored
    // multiplier may stand for narrower bars.
    EXPECT_NEAR(shown, std::max(expected * unit, textWidth), kInsertMm);
  }
}

// A drag takes two calls in this order: the snap stores the multiplier, then the update applies it
// to the shape. 5.2 units round to 5, about 33.4 mm, and the code grows evenly on both sides
// because x and y stay put.
TEST_F(MobileBarcodeResizing, ADragAppliesTheSnappedMultiplierAndKeepsTheCentre) {
  MobileShape &code = last();
  const double x = code.x;
  const double y = code.y;
  const double shown = controller.codes().snapBarcodeWidthForResize(code, 5.2 * unit);
  controller.codes().updateSelectedBarcodeSizeFromDrag(shown, 12);
  EXPECT_EQ(code.multiplier, 5);
  EXPECT_NEAR(code.width, 5 * unit, kInsertMm);
  EXPECT_DOUBLE_EQ(code.height, 12);
  EXPECT_DOUBLE_EQ(code.x, x);
  EXPECT_DOUBLE_EQ(code.y, y);
  EXPECT_DOUBLE_EQ(controller.editing().positionPanelWidth(), code.width);
  EXPECT_DOUBLE_EQ(controller.editing().positionPanelHeight(), 12);
  // The panel shows the top left corner while the shape stores its centre, hence half the width
  // and half of the 12 mm height are subtracted.
  EXPECT_DOUBLE_EQ(controller.editing().positionPanelX(), x - code.width / 2);
  EXPECT_DOUBLE_EQ(controller.editing().positionPanelY(), y - 6);
  EXPECT_EQ(controller.document().undoStack().size(), 1u) << "the gesture's start records the undo state";

  // The width given only signals a change: the stored multiplier decides it.
  controller.codes().updateSelectedBarcodeSizeFromDrag(code.width + 3, 12);
  EXPECT_NEAR(code.width, 5 * unit, kInsertMm);
}

// Passing the current width back marks the drag as vertical, so the multiplier must not be worked
// out again. A height that is too small, negative or NaN becomes the minimum.
TEST_F(MobileBarcodeResizing, AHeightOnlyDragLeavesTheWidthAndNeverGoesBelowTheMinimum) {
  MobileShape &code = last();
  const double width = code.width;
  // Read once before the loop, since the rows change the height alone. The table relies on it
  // lying between 2 and 20 mm.
  const double minimum = controller.codes().minimumBarcodeHeightMm(code);
  const struct {
    double height;
    double expected;
  } cases[] = {{20, 20}, {2, minimum}, {std::numeric_limits<double>::quiet_NaN(), minimum}, {-4, minimum}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.height);
    controller.codes().updateSelectedBarcodeSizeFromDrag(width, c.height);
    EXPECT_DOUBLE_EQ(code.width, width);
    EXPECT_EQ(code.multiplier, 3);
    EXPECT_DOUBLE_EQ(code.height, c.expected);
  }
}

// The new rectangle becomes the selection, so the call meant for barcodes must pass its sizes
// through as they are, with no rounding to modules and no minimum height.
TEST_F(MobileBarcodeResizing, ADragOnAnotherKindIsTheGeneralResize) {
  controller.editing().addRectShape(0xff000000u, true, 0, 0);
  controller.codes().updateSelectedBarcodeSizeFromDrag(7, 9);
  EXPECT_DOUBLE_EQ(last().width, 7);
  EXPECT_DOUBLE_EQ(last().height, 9);
  controller.editing().setSelectedShapeIndex(-1);
  controller.codes().updateSelectedBarcodeSizeFromDrag(1, 1);  // nothing selected: nothing
  EXPECT_DOUBLE_EQ(last().width, 7);
}

// A step changes the multiplier by one and records one undo entry. A refused step changes neither,
// and the reason is asked for separately by direction. A locked code or direction 0 is refused
// without a reason, as no width limit was met.
TEST_F(MobileBarcodeResizing, PanelStepsStopAtTheirLimitsWithTheReason) {
  MobileShape &code = last();
  const struct {
    const char *name;
    int multiplier;
    int direction;
    bool showText;
    bool locked;
    bool stepped;
    std::optional<QString> reason;
  } cases[] = {
      {"down at 1, text wider", 1, -1, true, false, false, QStringLiteral("mobileBarcodeWidthLimitedByText")},
      {"down at 1, text hidden", 1, -1, false, false, false, QStringLiteral("mobileBarcodeWidthAtMinimum")},
      {"up at 30", 30, 1, true, false, false, QStringLiteral("mobileBarcodeWidthAtMaximum")},
      {"locked", 10, 1, true, true, false, std::nullopt},
      {"direction 0", 10, 0, true, false, false, std::nullopt},
      {"up at 1", 1, 1, true, false, true, std::nullopt},
      {"down at 30", 30, -1, true, false, true, std::nullopt},
      // Two modules are narrower than the text: the step still counts.
      {"down at 3 into the text's width", 3, -1, true, false, true, std::nullopt},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Unlocked before the set-up calls, because the lock of an earlier row is still on the shape.
    code.locked = false;
    code.showHumanReadableText = c.showText;
    controller.codes().updateSelectedBarcodeMultiplier(c.multiplier);
    controller.codes().snapBarcodeWidthForShape(code);  // whole modules for the text's new state
    code.locked = c.locked;
    // Counted after the set-up, so the difference below belongs to the step alone.
    const std::size_t undos = controller.document().undoStack().size();
    EXPECT_EQ(controller.codes().stepSelectedBarcodeWidthFromPanel(c.direction), c.stepped);
    EXPECT_EQ(controller.document().undoStack().size(), undos + (c.stepped ? 1 : 0));
    if (c.stepped) {
      const int next = c.multiplier + c.direction;
      EXPECT_EQ(code.multiplier, next);
      // Stepping from 3 to 2 gives bars of about 13.4 mm, less than the text, so the width becomes
      // the text's while the multiplier still drops to 2.
      EXPECT_NEAR(code.width, std::max(next * unit, controller.codes().barcodeHrtTextWidthMm(code)),
                  kInsertMm);
      EXPECT_DOUBLE_EQ(controller.editing().positionPanelWidth(), code.width);
    } else {
      EXPECT_EQ(code.multiplier, c.multiplier);
      EXPECT_EQ(controller.codes().barcodeWidthStepBlockedReason(c.direction), c.reason);
    }
  }
}

// The left edge is x minus half the width only while the code lies horizontally, so quarter turns
// keep the centre instead. The rows agree with rounding to whole degrees, halves away from zero:
// 179.5 counts as 180, but -0.5 counts as -1 and is no longer upright.
TEST_F(MobileBarcodeResizing, AStepKeepsTheLeftEdgeOnlyWhenUprightAndNotFromTheCentre) {
  MobileShape &code = last();
  const struct {
    double rotation;
    bool expandFromCenter;
    bool keepsLeftEdge;
  } cases[] = {
      {0, false, true},     {180, false, true}, {-180, false, true},
      {179.5, false, true}, {90, false, false}, {270, false, false},
      {-0.5, false, false}, {0, true, false},   {180, true, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.rotation) + (c.expandFromCenter ? " from the centre" : ""));
    controller.codes().updateSelectedBarcodeMultiplier(5);
    // Position is set after the multiplier, so a shift caused by that resize cannot leak into the
    // left edge measured below.
    code.x = 52;
    code.y = 37.5;
    code.rotation = c.rotation;
    code.expandFromCenter = c.expandFromCenter;
    EXPECT_EQ(MobileLabelCodesAndData::anchorsLeftEdgeOnResize(code), c.keepsLeftEdge);
    const double left = code.x - code.width / 2;
    // Going from 5 to 6 units widens the code by about 6.69 mm. With the left edge held, the
    // centre therefore moves right by half of that, about 3.34 mm.
    ASSERT_TRUE(controller.codes().stepSelectedBarcodeWidthFromPanel(1));
    if (c.keepsLeftEdge) {
      EXPECT_NEAR(code.x - code.width / 2, left, kInsertMm);
    } else {
      EXPECT_DOUBLE_EQ(code.x, 52);
    }
  }
}

// The caller passes whether to anchor and the edge it noted before the resize. The new centre is
// that edge plus half the current width: 10 + 20.066 / 2 = 20.033 mm.
TEST_F(MobileBarcodeResizing, ALeftEdgeIsPutBackAfterAResizeOnlyWhenAnchored) {
  MobileShape &code = last();
  code.x = 40;
  controller.codes().restoreLeftEdgeAfterResize(code, false, 10);
  EXPECT_DOUBLE_EQ(code.x, 40);
  controller.codes().restoreLeftEdgeAfterResize(code, true, 10);
  EXPECT_DOUBLE_EQ(code.x, 10 + code.width / 2);
  // A check of the form "moved by more than a tolerance" is false for NaN and would leave the
  // position broken, so this case must be restored as well.
  code.x = std::numeric_limits<double>::quiet_NaN();  // no number: put back too
  controller.codes().restoreLeftEdgeAfterResize(code, true, 12);
  EXPECT_DOUBLE_EQ(code.x, 12 + code.width / 2);
}

// The notices a drag or a step ends with, as an English-speaking user reads them.
TEST(MobileBarcodeWidthLimits, TheLimitKeysReadAsTheNoticesSay) {
  const struct {
    const char *key;
    const char *english;
  } texts[] = {
      {"mobileBarcodeWidthAtMinimum", "Minimum size reached"},
      {"mobileBarcodeWidthAtMaximum", "Maximum size reached"},
      {"mobileBarcodeWidthLimitedByText",
       "Minimum size reached: limited by the width of the text below the barcode. Reduce the text size or "
       "turn "
       "off \"Show text\"."},
  };
  for (const auto &t : texts) {
    // These are the same keys that the drag and step tests expect as reasons. The comparison is
    // with the English wording, so it depends on English being the language in effect.
    EXPECT_EQ(i18n::tr(QString::fromLatin1(t.key)), QString::fromLatin1(t.english)) << t.key;
  }
}
