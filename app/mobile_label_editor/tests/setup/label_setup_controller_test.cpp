/*
 * Runs the label setup controller through its setters, its snapshots and its start. A setter
 * either ignores a bad value or adjusts it, and some adjustments raise a notice that the fixture
 * records. Applying a snapshot takes another path: it bypasses most of those limits and doesn't
 * count as the user's change. The start combines a saved draft with the resolution of the
 * connected printer, so drafts and globals have to be in place before the controller is started.
 */
#include "label_setup_fixture.h"

#include "mobile_label_editor/setup/mobile_multi_column_limits.h"

#include <QSignalSpy>

#include <cmath>
#include <functional>

namespace {

class LabelSetupLimits : public LabelSetupFixture {
 protected:
  // The preferences are opened before the controller starts, in that order for every test of this
  // fixture.
  LabelSetupLimits() {
    preferences.open();
    controller = started();
  }
  std::unique_ptr<MobileLabelEditorController> controller;
};

// One change and its outcome. The action may take several setters, as many limits depend on a
// width set before, and the reader picks the one value that is compared.
struct AdjustCase {
  const char *what;
  std::function<void(MobileLabelEditorController &)> act;
  std::function<double(const MobileLabelEditorController &)> read;
  double expected;
  const char *notice;  // "" when the change is silent
};

}  // namespace

TEST_F(LabelSetupLimits, OutOfRangeValuesAreIgnoredOrAdjustedAndTold) {
  using C = MobileLabelEditorController;
  // Upper limits are exclusive, and an adjusted value lands 0.1 mm below them: 600 becomes 499.9,
  // a gap at width 100 becomes 49.9, and a row gap at height 75 becomes 37.4. The sides differ for
  // negatives: a paper width of -3 becomes 0 silently, a column gap of -1 becomes 0 with a notice,
  // and a margin of -1 is ignored.
  const AdjustCase cases[] = {
      {"width 1.5 ignored", [](C &c) { c.setLabelWidth(1.5); }, [](const C &c) { return c.labelWidth(); },
       104, ""},
      {"width 2 taken", [](C &c) { c.setLabelWidth(2); }, [](const C &c) { return c.labelWidth(); }, 2, ""},
      {"height 1.99 ignored", [](C &c) { c.setLabelHeight(1.99); },
       [](const C &c) { return c.labelHeight(); }, 75, ""},
      {"radius 50 ignored", [](C &c) { c.setLabelCornerRadius(50); },
       [](const C &c) { return c.labelCornerRadius(); }, 1, ""},
      {"radius 49.9 taken", [](C &c) { c.setLabelCornerRadius(49.9); },
       [](const C &c) { return c.labelCornerRadius(); }, 49.9, ""},
      {"margin 300 ignored", [](C &c) { c.setPaperLeftMargin(300); },
       [](const C &c) { return c.paperLeftMargin(); }, 0, ""},
      {"margin -1 ignored", [](C &c) { c.setPaperLeftMargin(-1); },
       [](const C &c) { return c.paperLeftMargin(); }, 0, ""},
      {"paper 600", [](C &c) { c.setPaperWidth(600); }, [](const C &c) { return c.paperWidth(); }, 499.9,
       "Full paper width must be less than 500 mm. Adjusted to 499.9 mm"},
      {"paper -3", [](C &c) { c.setPaperWidth(-3); }, [](const C &c) { return c.paperWidth(); }, 0, ""},
      {"paper 499.9", [](C &c) { c.setPaperWidth(499.9); }, [](const C &c) { return c.paperWidth(); }, 499.9,
       ""},
      {"col gap 60 at width 100",
       [](C &c) {
         c.setLabelWidth(100);
         c.setColGap(60);
       },
       [](const C &c) { return c.labelGap(); }, 49.9,
       "Column gap must be less than half of label width. Adjusted to 49.9 mm"},
      {"col gap -1",
       [](C &c) {
         c.setLabelWidth(100);
         c.setColGap(-1);
       },
       [](const C &c) { return c.labelGap(); }, 0,
       "Column gap must be less than half of label width. Adjusted to 0 mm"},
      {"row gap 40 at height 75", [](C &c) { c.setRowGap(40); }, [](const C &c) { return c.rowsGaps(); },
       37.4, "Gap must be less than half of label height. Adjusted to 37.4 mm"},
      {"five columns of 100",
       [](C &c) {
         // With the default gap of 2, five columns need 5 x 100 + 4 x 2 = 508 mm and four need
         // 406. The width comes first because the column limit is worked out from it.
         c.setLabelWidth(100);
         c.setColumns(5);
       },
       [](const C &c) { return c.labelColumns(); }, 4,
       "At the current label width and column gap, the paper would exceed 500 mm. Columns limited to 4"},
      {"twenty columns of 10",
       [](C &c) {
         // Twenty columns would need only 238 mm, so it is the fixed maximum of 12 that applies
         // here, and that one is silent.
         c.setLabelWidth(10);
         c.setColumns(20);
       },
       [](const C &c) { return c.labelColumns(); }, 12, ""},
      {"one column unsets the paper",
       [](C &c) {
         c.setLabelWidth(30);
         c.setColumns(2);
         // Set while there are two columns; going back to one resets the paper width to 0, which
         // stands for unset.
         c.setPaperWidth(200);
         c.setColumns(1);
       },
       [](const C &c) { return c.paperWidth(); }, 0, ""},
      {"three columns size a set paper",
       [](C &c) {
         // 3 x 30 plus two gaps of 2 plus the margin of 5 on both sides is 104, which replaces the
         // 300 set before.
         c.setLabelWidth(30);
         c.setPaperLeftMargin(5);
         c.setPaperWidth(300);
         c.setColumns(3);
       },
       [](const C &c) { return c.paperWidth(); }, 104, ""},
      {"columns leave an unset paper unset",
       [](C &c) {
         c.setLabelWidth(30);
         c.setColumns(3);
       },
       [](const C &c) { return c.paperWidth(); }, 0, ""},
  };
  for (const AdjustCase &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own controller with the default size of 104 x 75, so no limit depends on
    // the case before. The notices are shared and are emptied for each case.
    MobileLabelEditorController fresh;
    notices->messages.clear();
    c.act(fresh);
    EXPECT_NEAR(c.read(fresh), c.expected, 1e-9);
    if (*c.notice) {
      ASSERT_EQ(notices->messages.size(), 1);
      EXPECT_EQ(notices->messages.first(), QString::fromUtf8(c.notice));
      EXPECT_EQ(notices->titles.first(), QStringLiteral("Layout Overflow"));
      EXPECT_EQ(notices->cancelTexts.first(), QString());  // one button: it only tells
    } else {
      EXPECT_TRUE(notices->messages.isEmpty()) << notices->messages.join(QStringLiteral(" | ")).toStdString();
    }
  }
}

TEST_F(LabelSetupLimits, NoticesFollowTheDisplayUnit) {
  // Changes the texts alone: the setters below still take millimetres, and the limits stay at 500
  // and 499.9 mm.
  EditorUnitPreference::instance().setUnit(EditorUnit::inch);
  controller->setPaperWidth(600);
  controller->setLabelWidth(100);
  controller->setColumns(5);
  ASSERT_EQ(notices->messages.size(), 2);
  EXPECT_EQ(notices->messages[0],
            QStringLiteral("Full paper width must be less than 19.685 in. Adjusted to 19.681 in"));
  // The column count stays a plain number.
  EXPECT_EQ(notices->messages[1],
            QStringLiteral("At the current label width and column gap, the paper would exceed "
                           "19.685 in. Columns limited to 4"));
}

TEST_F(LabelSetupLimits, ColumnsRepairAGapKeptFromAWiderLabel) {
  controller->setLabelWidth(100);
  controller->setColGap(40);
  // Narrowing the label doesn't touch the gap. It is repaired when the columns are set next: half
  // of 20 is 10, so 40 becomes 9.9, without a notice.
  controller->setLabelWidth(20);  // the gap of 40 is now wider than half the label
  notices->messages.clear();
  controller->setColumns(2);
  EXPECT_DOUBLE_EQ(controller->labelGap(), 9.9);
  EXPECT_EQ(controller->labelColumns(), 2);
  EXPECT_TRUE(notices->messages.isEmpty());
}

// The smallest answer is 1, even for a label wider than the paper, and the largest is 12. With a
// margin of 100, three columns reach 404 mm and a fourth would reach 506. A gap of -5 counts as 0:
// ten columns of 49 make 490, while using the negative gap would let an eleventh in.
TEST(MobileMultiColumnLimits, CountsTheLeftMarginOnceAndStaysBelow500) {
  struct Case {
    double gap, width, margin;
    int expected;
  } cases[] = {
      {2, 100, 0, 4},    // 100, 202, 304, 406, 508
      {0, 100, 0, 4},    // 500 itself is too wide
      {0, 100, -50, 4},  // a negative margin counts as 0
      {2, 10, 0, 12},   {0, 600, 0, 1}, {2, 100, 100, 3}, {-5, 49, 0, 10},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(mobile_multi_column_limits::maxColumnsForPaperLimit(c.gap, c.width, c.margin), c.expected)
        << c.gap << " " << c.width << " " << c.margin;
  }
}

// ---- snapshots ----

TEST_F(LabelSetupLimits, TheSpecSnapshotHasItsKeysInOrderWithRealsAsReals) {
  // The blanks around the name are trimmed by the time the snapshot is taken. Comparing the dump
  // also pins that whole measures are written as reals, 104.0, and counts as integers.
  controller->setLabelName(QStringLiteral("  Shelf  "));
  const Json spec = controller->createSpecSnapshot();
  EXPECT_EQ(spec.dump(),
            R"({"labelName":"Shelf","labelWidth":104.0,"labelHeight":75.0,"labelGap":2.0,"labelColumns":1,)"
            R"("numRows":1,"rowsGaps":2.0,"paperWidth":0.0,"paperLeftMargin":0.0,"labelShape":0,)"
            R"("labelCornerRadius":1.0,"isContinuousPaper":false,"printCopies":1,"printSpeed":4.0,)"
            R"("printDensity":10.0,"dpi":203})");
}

TEST_F(LabelSetupLimits, ApplyingTakesStoredValuesAsTheyAre) {
  // The setters would refuse or cut each of the first three values: the width, the gap and the
  // column count.
  controller->applySpecSnapshot(Json::parse(
      R"({"labelWidth":600,"labelGap":400,"labelColumns":30,"printSpeed":6,"printDensity":12,"dpi":300})"));
  EXPECT_EQ(controller->labelWidth(), 600);  // no setter limits
  EXPECT_EQ(controller->labelGap(), 400);
  EXPECT_EQ(controller->labelColumns(), 30);
  EXPECT_EQ(controller->printSpeed(), 6);
  EXPECT_EQ(controller->dpi(), 300);
  EXPECT_FALSE(controller->hasUnsavedChanges());

  // The corner radius keeps its limit even here, so the default of 1 survives.
  controller->applySpecSnapshot(Json::parse(R"({"labelCornerRadius":50,"labelHeight":null})"));
  EXPECT_EQ(controller->labelCornerRadius(), 1);  // 50 is no radius
  EXPECT_EQ(controller->labelHeight(), 75);       // null changes nothing
  controller->applySpecSnapshot(Json::parse(R"({"labelWidth":50})"));
  EXPECT_EQ(controller->printSpeed(), 6);  // no key keeps the speed
  // Speed and density treat a wrong type leniently and return to their defaults, while a missing
  // key leaves the current value.
  controller->applySpecSnapshot(Json::parse(R"({"printSpeed":"fast","printDensity":"dark"})"));
  EXPECT_EQ(controller->printSpeed(), 4);  // a value that is no number gives the default
  EXPECT_EQ(controller->printDensity(), 10);

  // The content editor's document names the column gap and count its own way.
  controller->applySpecSnapshot(Json::parse(R"({"colsGaps":3.5,"numCols":3})"));
  EXPECT_EQ(controller->labelGap(), 3.5);
  EXPECT_EQ(controller->labelColumns(), 3);
  // With both names present, labelGap and labelColumns win over colsGaps and numCols.
  controller->applySpecSnapshot(
      Json::parse(R"({"labelGap":1.5,"colsGaps":3.5,"labelColumns":2,"numCols":3})"));
  EXPECT_EQ(controller->labelGap(), 1.5);
  EXPECT_EQ(controller->labelColumns(), 2);
  EXPECT_FALSE(controller->hasUnsavedChanges());
}

TEST_F(LabelSetupLimits, AWrongTypeFailsAndKeepsWhatWasSetBeforeIt) {
  // The fields are applied one after the other without a rollback. The width is set first, 2.5 is
  // no integer and throws at the columns, and the row gap behind it is not reached.
  EXPECT_THROW(
      controller->applySpecSnapshot(Json::parse(R"({"labelWidth":60,"labelColumns":2.5,"rowsGaps":7})")),
      std::exception);
  EXPECT_EQ(controller->labelWidth(), 60);
  EXPECT_EQ(controller->rowsGaps(), 2);
  // The applying flag was cleared: a user change counts again.
  controller->setLabelHeight(40);
  EXPECT_TRUE(controller->hasUnsavedChanges());
}

// The start must survive the exception that a bad field causes. The name and the width read before
// the height stay, the height keeps its default, and the draft still counts as saved.
TEST_F(LabelSetupFixture, ADamagedDraftSpecOpensWithWhatCouldBeRead) {
  // Stored before the controller is started, since the draft is read during the start.
  drafts->saveSpecSnapshot(
      Json::parse(R"({"labelName":"Bin","labelWidth":60,"labelHeight":"tall","rowsGaps":7})"));
  std::unique_ptr<MobileLabelEditorController> controller;
  ASSERT_NO_THROW(controller = started());
  EXPECT_TRUE(controller->hasSavedSpec());
  EXPECT_EQ(controller->labelName(), QStringLiteral("Bin"));
  EXPECT_EQ(controller->labelWidth(), 60);
  EXPECT_EQ(controller->labelHeight(), 75);
  EXPECT_FALSE(controller->hasUnsavedChanges());
  // Shows that the applying state ended despite the failure; otherwise this change would not be
  // counted.
  controller->setLabelShape(2);
  EXPECT_TRUE(controller->hasUnsavedChanges());
}

TEST_F(LabelSetupFixture, TheWatcherCountsUserChangesOnlyAndStopsAtClose) {
  preferences.open();
  auto controller = started();
  controller->setLabelWidth(80);
  EXPECT_TRUE(controller->hasUnsavedChanges());
  // Reset by hand, so that the check after the snapshot can't see the mark of the width change.
  controller->setHasUnsavedChanges(false);
  controller->applySpecSnapshot(Json::parse(R"({"labelWidth":90,"dpi":600})"));
  EXPECT_FALSE(controller->hasUnsavedChanges());
  // After closing, a setter no longer raises the flag.
  controller->onClose();
  controller->setLabelWidth(70);
  EXPECT_FALSE(controller->hasUnsavedChanges());
}

// The text has to be a plain number in full: "300dpi" and an empty text give the default of 203,
// and so does "600" while no printer is connected.
TEST_F(LabelSetupFixture, TheResolutionComesFromTheConnectedPrinter) {
  struct Case {
    bool connected;
    const char *dpi;
    int expected;
  } cases[] = {{true, "600", 600}, {true, "300dpi", 203}, {true, "", 203}, {false, "600", 203}};
  for (const Case &c : cases) {
    // Set before started(), because the controller takes the resolution over when it starts. A new
    // one is started for each case for the same reason.
    globals::isConnected = c.connected;
    globals::label.dpi = QString::fromLatin1(c.dpi);
    auto controller = started();
    EXPECT_EQ(controller->dpi(), c.expected) << c.dpi << " connected " << c.connected;
    EXPECT_EQ(controller->createSpecSnapshot()["dpi"], c.expected);
  }
}
