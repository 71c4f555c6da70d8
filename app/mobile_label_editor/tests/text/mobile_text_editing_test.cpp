/*
 * Exercises text editing through the controller: automatic box sizes, the text sheet's open, type,
 * commit and cancel cycle, the legacy text layer and the arc settings. In a sheet session each
 * typed edit reaches the shape at once, while commit leaves one undo step for the whole session
 * and cancel puts back the state from before it. Size reports of the legacy layer wait for a
 * frame, which the tests run by pumping a manual scheduler. The last two tests check the
 * small-label rules as plain functions, without a controller.
 */
#include "i18n/app_localization.h"
#include "mobile_label_editor/canvas/mobile_small_label_layout_policy.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {
constexpr double kEditNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEditInf = std::numeric_limits<double>::infinity();

// One text shape selected on a 104 x 75 mm label, frames run by hand.
class MobileTextEditing : public testing::Test {
 protected:
  MobileTextEditing() {
    controller.document().setLabelWidth(104);
    controller.document().setLabelHeight(75);
    controller.setFrameScheduler(frames);
    MobileShapeFields fields;
    fields.textContent = QStringLiteral("AB");
    controller.document().setShapes(
        {std::make_shared<MobileShape>(MobileShapeType::text, 40, 30, 20, 5, fields)});
    controller.editing().setSelectedShapeIndex(0);
    // Comes last so that nothing done during setup can leave the document marked as changed; later
    // tests read this flag.
    controller.document().setHasUnsavedChanges(false);
  }
  // Looks the shape up on each call, so after an undo or cancel a test reads the shape the
  // document holds at that point.
  MobileShape &text() { return *controller.document().shapes().front(); }
  void type(const QString &edit) { controller.editing().onTextSheetChanged(edit); }
  // Opens the sheet with the shape's current text as the starting value. Its callback writes each
  // edit into the shape, so type() changes the text before anything is committed.
  void openForSelectedText() {
    MobileTextSheetOptions options;
    options.initialText = text().textContent;
    options.onChanged = [this](const QString &t) { controller.editing().updateSelectedTextShapeContent(t); };
    controller.editing().openTextSheet(MobileKeyboardType::multiline, options);
  }

  // Shared with the controller so that a test can pump it. Scheduled work stays pending until
  // then, which makes the frame order predictable.
  std::shared_ptr<ManualFrameScheduler> frames = std::make_shared<ManualFrameScheduler>();
  MobileLabelContentEditorController controller;
};
}  // namespace

TEST_F(MobileTextEditing, AnEmptyTextIsSizedForThePlaceholder) {
  const QString placeholder = i18n::tr(QStringLiteral("mobileEditorTextPlaceholder"));
  ASSERT_FALSE(placeholder.isEmpty());
  // The pad follows the box it starts from, so both start from the same box.
  controller.editing().updateSelectedTextShapeContent(placeholder);
  // Taken before the box is reset, as the second update overwrites the same shape.
  const QSizeF forPlaceholder(text().width, text().height);
  text().width = 20;
  text().height = 5;
  text().x = 40;
  controller.editing().updateSelectedTextShapeContent(QString());
  EXPECT_EQ(text().textContent, QString());
  EXPECT_NEAR(text().width, forPlaceholder.width(), 1e-9);
  EXPECT_NEAR(text().height, forPlaceholder.height(), 1e-9);
  // Guards against both measurements being equal only because both collapsed.
  EXPECT_GT(text().width, 1);
}

TEST_F(MobileTextEditing, ABoxWithinAHundredthOfAMillimetreChangesNothing) {
  // Each measure starts its pad from the box it finds: a few rounds settle it.
  for (int round = 0; round < 12; ++round) {
    controller.editing().autoResizeSelectedTextShape();
  }
  const double settledWidth = text().width;
  // 0.009 is inside the 0.01 mm rule, so the box must be left as it is. x is changed too, since a
  // resize that re-anchors the box would show up there.
  text().width += 0.009;
  text().x = 41;
  controller.editing().autoResizeSelectedTextShape();
  EXPECT_EQ(text().width, settledWidth + 0.009);
  EXPECT_EQ(text().x, 41);
  // 0.05 is over the limit, so the extra width is dropped and the box returns to the settled size.
  text().width = settledWidth + 0.05;
  controller.editing().autoResizeSelectedTextShape();  // beyond the rule: measured again
  EXPECT_NEAR(text().width, settledWidth, 0.01);
}

TEST_F(MobileTextEditing, GrowingTextKeepsItsAnchor) {
  struct Case {
    const char *name;
    bool multiLine;
    bool fromCenter;
  };
  const Case cases[] = {
      {"single line", false, false}, {"from centre", false, true}, {"multi-line", true, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    text().isMultiLine = c.multiLine;
    text().expandFromCenter = c.fromCenter;
    // Each case leaves a grown box behind, so all four values are set again. The left edge then
    // starts at 40 - 10 = 30 and the top edge at 30 - 2.5 = 27.5.
    text().x = 40;
    text().y = 30;
    text().width = 20;
    text().height = 5;
    controller.editing().updateSelectedTextShapeContent(QStringLiteral("A much longer text than before"));
    if (c.multiLine) {
      EXPECT_EQ(text().width, 20);                            // the width stays
      EXPECT_NEAR(text().y - text().height / 2, 27.5, 1e-9);  // the top edge stays
    } else if (c.fromCenter) {
      EXPECT_NEAR(text().x, 40, 1e-9);
      EXPECT_NEAR(text().y, 30, 1e-9);
    } else {
      EXPECT_GT(text().width, 20);
      // x is the centre, so a growing width has to move it: at a width of 60, for example, x must
      // become 60 to keep the left edge at 30.
      EXPECT_NEAR(text().x - text().width / 2, 30, 1e-9);  // the left edge stays
      EXPECT_NEAR(text().y, 30, 1e-9);                     // about the vertical centre
    }
  }
}

TEST_F(MobileTextEditing, MultiLineTurnsSidewaysAndArcOffAsOneStep) {
  text().isTextSideways = true;
  text().textArcRadius = 12;
  controller.editing().updateSelectedTextMultiLine(true);
  EXPECT_TRUE(text().isMultiLine);
  EXPECT_FALSE(text().isTextSideways);
  EXPECT_EQ(text().textArcRadius, 0);
  // Three fields change but one undo brings them back together. The two direct writes above record
  // nothing.
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  controller.editing().updateSelectedTextMultiLine(true);  // unchanged
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
}

TEST_F(MobileTextEditing, ThreeCharactersTypedAndConfirmedAreOneUndoStep) {
  openForSelectedText();
  type(QStringLiteral("ABc"));
  type(QStringLiteral("ABcd"));
  type(QStringLiteral("ABcde"));
  controller.editing().commitTextSheet();
  EXPECT_EQ(text().textContent, QStringLiteral("ABcde"));
  EXPECT_TRUE(controller.document().hasUnsavedChanges());
  ASSERT_EQ(controller.document().undoStack().size(), 1u);
  // One undo must return to the text the sheet opened with, not to the previous keystroke ABcd.
  controller.document().undo();
  EXPECT_EQ(text().textContent, QStringLiteral("AB"));
}

TEST_F(MobileTextEditing, CancelRestoresTheTextBothStacksAndTheDirtyFlag) {
  controller.editing().updateSelectedTextMultiLine(true);  // one step before the sheet
  controller.document().undo();                            // ... now on the redo stack
  // Cleared after the setup steps, so the check at the end tells whether cancel restored the flag.
  controller.document().setHasUnsavedChanges(false);
  // const auto makes copies here, so the later edits cannot change the stacks that are compared at
  // the end.
  const auto undoBefore = controller.document().undoStack();
  const auto redoBefore = controller.document().redoStack();
  ASSERT_EQ(redoBefore.size(), 1u);
  openForSelectedText();
  type(QStringLiteral("X"));
  type(QStringLiteral("XY"));
  // Typing clears the redo stack, so cancel cannot simply leave it alone and has to put the saved
  // entries back.
  EXPECT_TRUE(controller.document().redoStack().empty());
  controller.editing().cancelTextSheet();
  EXPECT_EQ(text().textContent, QStringLiteral("AB"));
  EXPECT_EQ(controller.document().undoStack(), undoBefore);
  EXPECT_EQ(controller.document().redoStack(), redoBefore);
  EXPECT_FALSE(controller.document().hasUnsavedChanges());
  EXPECT_TRUE(controller.document().canRedo());
}

TEST_F(MobileTextEditing, AnEditEqualToTheOpeningTextRecordsNothing) {
  openForSelectedText();
  // The edit arrives but matches the opening text, so the commit has nothing to record and the
  // document stays unmodified.
  type(QStringLiteral("AB"));
  controller.editing().commitTextSheet();
  EXPECT_TRUE(controller.document().undoStack().empty());
  EXPECT_FALSE(controller.document().hasUnsavedChanges());
}

TEST_F(MobileTextEditing, OnlyTheLastLegacySizeReportOfAFrameApplies) {
  controller.document().setTextXMm(10);
  controller.document().setTextYMm(10);
  controller.editing().scheduleTextLayerSizeUpdate(30, 8);
  controller.editing().scheduleTextLayerSizeUpdate(kEditNaN, 8);  // ignored
  controller.editing().scheduleTextLayerSizeUpdate(32, 9);
  // Three reports lead to a single callback. The NaN report neither replaces the pending 30 x 8
  // nor blocks the later 32 x 9, which is the one applied.
  EXPECT_EQ(frames->pump(), 1);
  EXPECT_EQ(controller.document().textWidthMm(), 32);
  EXPECT_EQ(controller.document().textHeightMm(), 9);
  controller.editing().scheduleTextLayerSizeUpdate(40, 9);
  // The report is already queued when the editor closes, so the check for a closed editor has to
  // happen when the callback runs, not only when it is scheduled.
  controller.markDisposed();
  frames->pump();
  EXPECT_EQ(controller.document().textWidthMm(), 32);  // a closed editor takes no late report
}

TEST_F(MobileTextEditing, TheLegacyLayerMeasuresTextWhenEmptyAndScalesItsFontFromTheGestureStart) {
  // The layer has no content yet, and the size must match that of the literal word Text measured
  // below.
  const QSizeF empty = controller.editing().calculateTextSize(2.5);
  controller.document().setTextContent(QStringLiteral("Text"));
  const QSizeF literal = controller.editing().calculateTextSize(2.5);
  EXPECT_EQ(empty, literal);
  controller.document().setTextWidthMm(20);
  controller.document().setTextHeightMm(5);
  controller.document().setTextFontSize(2);
  // Records the starting box and font size. Both updates that follow belong to this gesture: the
  // final 40 x 10 is twice the recorded 20 x 5, so the font goes from 2 to 4.
  controller.editing().beginLegacyTextResize();
  controller.editing().updateTextSizeWithFontScale(30, 7.5, 5, 20);
  controller.editing().updateTextSizeWithFontScale(40, 10, 7.5, 30);
  controller.editing().endLegacyTextResize();
  EXPECT_NEAR(controller.document().textFontSize(), 4, 1e-9);  // twice the start box, not 1.5 x 1.33
  EXPECT_EQ(controller.document().textWidthMm(), 40);
}

TEST_F(MobileTextEditing, ArcSettings) {
  text().textArcAngle = 10;
  // 370 wraps to 10, the angle already set, so no step is recorded.
  controller.editing().updateSelectedTextArcAngle(370);
  EXPECT_TRUE(controller.document().undoStack().empty());

  controller.editing().updateSelectedTextShapeContent(QString());
  // A copy with the placeholder as its text, because an empty text is measured as the placeholder
  // when the arc is switched on.
  MobileShape placeholder = text();
  placeholder.textContent = i18n::tr(QStringLiteral("mobileEditorTextPlaceholder"));
  const double straight = controller.editing().textStraightWidthMm(placeholder);
  ASSERT_GT(straight, 0);
  text().isMultiLine = true;
  text().isTextSideways = true;
  controller.editing().updateSelectedTextArcEnabled(true);
  // A 90 degree sweep covers radius x pi / 2, so this radius makes the arc exactly as long as the
  // straight text.
  EXPECT_NEAR(text().textArcRadius, straight / (std::numbers::pi / 2), 1e-9);
  EXPECT_EQ(text().textArcSweep, 90);
  EXPECT_FALSE(text().isMultiLine);
  EXPECT_FALSE(text().isTextSideways);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);

  controller.editing().updateSelectedTextArcEnabled(false);
  // Set again because switching the arc on has cleared them; setting a radius directly must clear
  // them as well.
  text().isMultiLine = true;
  text().isTextSideways = true;
  controller.editing().updateSelectedTextArcRadius(15);
  EXPECT_EQ(text().textArcRadius, 15);
  EXPECT_FALSE(text().isMultiLine);
  EXPECT_FALSE(text().isTextSideways);
  controller.editing().updateSelectedTextArcRadius(-3);
  EXPECT_EQ(text().textArcRadius, 0);
  controller.editing().updateSelectedTextArcSweep(400);
  EXPECT_EQ(text().textArcSweep, 360);
  const std::size_t steps = controller.document().undoStack().size();
  // Infinity is stored as 0, which differs from 360 and costs one step; asking for 0 afterwards
  // changes nothing. Hence steps + 1.
  controller.editing().updateSelectedTextArcSweep(kEditInf);
  controller.editing().updateSelectedTextArcSweep(0);  // the same 0: nothing
  EXPECT_EQ(controller.document().undoStack().size(), steps + 1);
}

TEST(MobileSmallLabelRules, TextBelowPrintResolution) {
  struct Case {
    int dpi;
    double heightMm;
    bool below;
  };
  // Height in printer dots is mm x dpi / 25.4. At 203 dpi, 0.5 mm is about 3.996 dots and 0.51 mm
  // about 4.08, which puts the limit between them at 4 dots. An unusable height counts as below
  // the limit.
  const Case cases[] = {{0, 0.4, true},   {300, 0.4, false}, {203, 0.51, false}, {203, 0.5, true},
                        {600, 0.1, true}, {300, 0, true},    {300, -1, true},    {300, kEditNaN, true},
                        {-5, 0.4, true},  {300, 1000, false}};
  for (const Case &c : cases) {
    EXPECT_EQ(MobileSmallLabelLayoutPolicy::isTextBelowPrintResolution(c.dpi, c.heightMm), c.below)
        << c.dpi << " dpi, " << c.heightMm << " mm";
  }
}

TEST(MobileSmallLabelRules, BoundsAndDecorationStroke) {
  // The first two arguments are the centre: 4.99 minus half of 10 puts the left edge at -0.01,
  // which is still tolerated, while -0.02 is not. The right and bottom edges get the same margin,
  // 50.01 on a width of 50.
  EXPECT_FALSE(MobileSmallLabelLayoutPolicy::isOutOfLabelBounds(-0.01 + 5, 5, 10, 10, 0, 50, 30));
  EXPECT_TRUE(MobileSmallLabelLayoutPolicy::isOutOfLabelBounds(-0.02 + 5, 5, 10, 10, 0, 50, 30));
  EXPECT_FALSE(MobileSmallLabelLayoutPolicy::isOutOfLabelBounds(45.01, 25.01, 10, 10, 0, 50, 30));
  EXPECT_TRUE(MobileSmallLabelLayoutPolicy::isOutOfLabelBounds(25, 15, 10, 10, 0, 0, 30));

  struct Stroke {
    double ceiling;
    double fontPx;
    double expected;
  };
  // The stroke is 0.08 of the font size: 20 gives 1.6. The given ceiling caps it, and so does a
  // fixed 4: 100 gives 8 and ends at 4 despite a ceiling of 10. The floor of 0.1 beats a lower
  // ceiling and also replaces unusable input.
  const Stroke strokes[] = {{4, 20, 1.6},        {1, 20, 1},         {10, 100, 4},   {4, 0, 0.1},
                            {kEditNaN, 20, 0.1}, {4, kEditInf, 0.1}, {0.05, 20, 0.1}};
  for (const Stroke &s : strokes) {
    EXPECT_NEAR(MobileSmallLabelLayoutPolicy::previewDecorationStrokePx(s.ceiling, s.fontPx), s.expected,
                1e-12)
        << s.ceiling << " / " << s.fontPx;
  }
}
