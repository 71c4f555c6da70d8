/*
 * Feeds label formats as JSON to the setup controller and reads back the geometry and texts the
 * preview lays out from them. One fixture owns the controller and puts its preview in a phone
 * window; a second builds on it and registers the notices view, so that adjustments show as real
 * dialogs. The length unit is a preference kept outside the fixture, which is why it is set to
 * millimetres both before and after a test.
 */
#include "mobile_label_editor_pages/label_format_preview.h"

#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "mobile/phone_notices.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor/setup/mobile_label_editor_controller.h"
#include "mobile_pages/phone_notices_view.h"
#include "mobile_pages/show_printer_dialog.h"
#include "mobile_pages/tests/support/phone_window_fixture.h"

#include <nlohmann/json.hpp>

#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The phone window holding the setup controller's preview at the top.
class LabelSpecPreviewScreen : public PhoneWindowFixture {
 protected:
  LabelSpecPreviewScreen() {
    EditorUnitPreference::instance().setUnit(EditorUnit::mm);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 24, 0, 0);
    preview = new LabelSpecPreview(&controller);
    column->addWidget(preview);
    column->addStretch(1);
    window->setCentralWidget(page);
    flush();
  }
  ~LabelSpecPreviewScreen() override { EditorUnitPreference::instance().setUnit(EditorUnit::mm); }

  // Keys the JSON leaves out keep the controller's present values, so a spec applied after another
  // one builds on it.
  void setSpec(const char *json) { controller.applySpecSnapshot(nlohmann::ordered_json::parse(json)); }
  const LabelSpecPreviewLayout &layout() const { return preview->currentLayout(); }

  // The order of these members matters: scopedStore refers to store, and the controller comes
  // after both, so it is built with the in-memory preferences in place and destroyed before they
  // go.
  core::MemoryPreferences store;
  core::ScopedPreferences scopedStore{store};
  MobileLabelEditorController controller;
  LabelSpecPreview *preview = nullptr;
};

// Pixels per design unit, about 1.083. The 20 unit side margin used below is 21.67 px.
constexpr double kWidthUnit = 390.0 / 360;

}  // namespace

// The scale comes from the paper, which is the row of labels plus 8 mm on each side. A 50 x 30
// label gives 66 x 46 mm, and 249.17 / 66 = 3.7753. Three 40 mm columns with two 2 mm gaps give
// 140 mm, and 249.17 / 140 = 1.7798. The 20 x 80 label is limited by its height instead: 96 mm
// fill 236.32 px, so the scale is 2.4617 and the box just 88.62 px wide.
TEST_F(LabelSpecPreviewScreen, ScalesTheRowToTheScreen) {
  struct Case {
    const char *spec;
    double scale, boxWidth, boxHeight, offset;
    size_t labels;
    bool gapRow;
  } cases[] = {
      {R"({"labelWidth":50,"labelHeight":30,"labelColumns":1})", 3.7753, 249.17, 173.66, 0, 1, false},
      {R"({"labelWidth":40,"labelHeight":30,"labelColumns":3,"labelGap":2})", 1.7798, 249.17, 81.87, 0, 3,
       true},
      {R"({"labelWidth":20,"labelHeight":80,"labelColumns":1})", 2.4617, 88.62, 236.32, 53.19, 1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.spec);
    setSpec(c.spec);
    EXPECT_NEAR(layout().scale, c.scale, 1e-4);
    EXPECT_NEAR(layout().paperBox.width(), c.boxWidth, 0.01);
    EXPECT_NEAR(layout().paperBox.height(), c.boxHeight, 0.01);
    EXPECT_NEAR(layout().blockLeft - 20 * kWidthUnit, c.offset, 0.01);
    EXPECT_EQ(layout().labels.size(), c.labels);
    EXPECT_EQ(!layout().gapMark.isNull(), c.gapRow);
    // 8 mm of paper around the labels, the height mark spanning exactly the label.
    EXPECT_NEAR(layout().labels.front().left() - layout().paperBox.left(), 8 * layout().scale, 1e-9);
    EXPECT_NEAR(layout().labels.front().top() - layout().paperBox.top(), 8 * layout().scale, 1e-9);
    EXPECT_NEAR(layout().heightMark.height(), layout().labels.front().height(), 1e-9);
    EXPECT_LE(layout().paperBox.right(), 390 - 20 * kWidthUnit + 1e-9);
    EXPECT_EQ(preview->height(), qCeil(layout().height) + 1);
  }
  // The gap mark lies under the first gap, its chip centred on it.
  setSpec(R"({"labelWidth":40,"labelHeight":30,"labelColumns":3,"labelGap":2})");
  EXPECT_NEAR(layout().gapMark.left(), layout().labels[0].right(), 1e-9);
  EXPECT_NEAR(layout().gapMark.right(), layout().labels[1].left(), 1e-9);
  EXPECT_NEAR(layout().gapChip.center().x(), layout().gapMark.center().x(), 1e-9);
  EXPECT_EQ(layout().gapText, QStringLiteral("2 mm"));
}

// The specs after the first name just a shape, so they keep its 40 x 40 mm and must come after it.
// The expected 20 is half of that 40.
TEST_F(LabelSpecPreviewScreen, CornersFollowTheShape) {
  struct Case {
    const char *spec;
    double radiusMm;  // in mm of the label
  } cases[] = {
      {R"({"labelWidth":40,"labelHeight":40,"labelShape":0,"labelCornerRadius":5})", 5},
      {R"({"labelShape":1})", 0},   // a rectangle is square whatever its radius
      {R"({"labelShape":2})", 20},  // an ellipse: half the height, a circle on a square label
      {R"({"labelShape":7})", 20},
  };
  for (const Case &c : cases) {
    setSpec(c.spec);
    EXPECT_NEAR(layout().labelRadius, c.radiusMm * layout().scale, 1e-9) << c.spec;
  }
}

TEST_F(LabelSpecPreviewScreen, TheUnitChangesOnlyTheTexts) {
  setSpec(R"({"labelWidth":50,"labelHeight":30,"labelColumns":2,"labelGap":2.5})");
  // A copy, since layout() returns a reference and comparing that with itself after the unit
  // change would prove nothing.
  const QRectF box = layout().paperBox;
  EXPECT_EQ(layout().widthText, QStringLiteral("50 mm"));
  EXPECT_EQ(layout().gapText, QStringLiteral("2.5 mm"));
  EditorUnitPreference::instance().setUnit(EditorUnit::inch);
  // 50 / 25.4 = 1.9685, 30 / 25.4 = 1.1811 and 2.5 / 25.4 = 0.0984, shown with three decimals.
  EXPECT_EQ(layout().widthText, QStringLiteral("1.969 in"));
  EXPECT_EQ(layout().heightText, QStringLiteral("1.181 in"));
  EXPECT_EQ(layout().gapText, QStringLiteral("0.098 in"));
  EXPECT_EQ(layout().paperBox, box);
}

TEST_F(LabelSpecPreviewScreen, Screens) {
  struct Shot {
    const char *name;
    const char *spec;
    bool inch;
  } shots[] = {
      {"label_format_preview_50x30", R"({"labelWidth":50,"labelHeight":30,"labelColumns":1,"labelShape":0,
        "labelCornerRadius":1})",
       false},
      {"label_format_preview_three_columns",
       R"({"labelWidth":40,"labelHeight":30,"labelColumns":3,"labelGap":2})", false},
      {"label_format_preview_20x80", R"({"labelWidth":20,"labelHeight":80,"labelColumns":1})", false},
      {"label_format_preview_circle", R"({"labelWidth":40,"labelHeight":40,"labelShape":2})", false},
      {"label_format_preview_rectangle",
       R"({"labelWidth":50,"labelHeight":30,"labelShape":1,"labelCornerRadius":8})", false},
      {"label_format_preview_inch",
       R"({"labelWidth":50,"labelHeight":30,"labelShape":0,"labelCornerRadius":3})", true},
  };
  for (const Shot &shot : shots) {
    EditorUnitPreference::instance().setUnit(shot.inch ? EditorUnit::inch : EditorUnit::mm);
    setSpec(shot.spec);
    saveScreen(QString::fromLatin1(shot.name));
  }
}

namespace {
// The setup controller's notices on the real phone dialog.
class LabelSetupDialogs : public LabelSpecPreviewScreen {
 protected:
  LabelSetupDialogs() {
    core::ServiceLocator::instance().put<PhoneNotices>(std::make_unique<PhoneNoticesView>());
  }
};
}  // namespace

TEST_F(LabelSetupDialogs, EachAdjustmentShowsItsDialog) {
  struct Shot {
    const char *name;
    std::function<void(MobileLabelEditorController &)> act;
  } shots[] = {
      {"label_setup_dialog_paper_width", [](auto &c) { c.setPaperWidth(600); }},
      {"label_setup_dialog_column_gap",
       [](auto &c) {
         c.setLabelWidth(100);
         c.setColGap(60);
       }},
      {"label_setup_dialog_row_gap", [](auto &c) { c.setRowGap(40); }},
      {"label_setup_dialog_columns",
       [](auto &c) {
         // Five 100 mm labels with four 2 mm gaps would need 508 mm.
         c.setLabelWidth(100);
         c.setColumns(5);
       }},
  };
  for (const Shot &shot : shots) {
    SCOPED_TRACE(shot.name);
    // The rounds share one controller, so the full spec is applied again to undo what the last
    // adjustment changed.
    setSpec(
        R"({"labelWidth":104,"labelHeight":75,"labelGap":2,"labelColumns":1,"rowsGaps":2,"paperWidth":0})");
    shot.act(controller);
    advance(400);  // a dialog shows 300 ms after its request
    auto *dialog = qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLines(), QStringList{QStringLiteral("Layout Overflow")});
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Confirm"));
    saveScreen(QString::fromLatin1(shot.name));
    // The dialog is dismissed and given time to go, so that the next round does not find this one
    // in shownDialog().
    ShowMobileDialogTips::dismissCurrentDialog();
    advance(400);
  }
}
