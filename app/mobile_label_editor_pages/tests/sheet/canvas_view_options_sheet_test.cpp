// The canvas view options sheet over a bare phone-sized host.

#include "mobile_label_editor_pages/canvas_view_options_sheet.h"
#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "shell/widgets/switch_widget.h"
#include "testing/saved_screens.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {
using Controller = MobileLabelContentEditorController;

// The unit preference is a process-wide singleton, so the constructor and the destructor both put
// it back to mm; otherwise a test that switches to inches would change the texts the next one
// sees. Clock and preferences are declared before the scoped objects that install them, so they
// are destroyed after them.
class CanvasViewSheet : public testing::Test {
 protected:
  CanvasViewSheet() {
    EditorUnitPreference::instance().setUnit(EditorUnit::mm);
    host.resize(390, 844);
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, QColor(0x1b, 0x1c, 0x20));
    host.setPalette(palette);
    host.show();
    // The only shape has index 0, which the focus test relies on: 0 is a real selection and 5 lies
    // past the end.
    controller.document().setShapes({std::make_shared<MobileShape>(MobileShapeType::rect, 10, 10, 4, 2)});
  }
  ~CanvasViewSheet() override {
    EditorUnitPreference::instance().setUnit(EditorUnit::mm);
    flush();
  }
  // Closing ends in a deferred delete, which processEvents() does not deliver by itself, hence the
  // explicit sendPostedEvents. Several rounds let events posted by one round be handled in the
  // next.
  static void flush() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
    }
  }
  CanvasViewOptionsSheet *openSheet() {
    // The sheet is held in a QPointer, so it reads as null once the widget has been destroyed.
    // That is what the later checks for a closed sheet look at, after a flush.
    sheet = CanvasViewOptionsSheet::open(controller, &host);
    flush();
    return sheet;
  }
  static void tap(QWidget *widget) {
    // A failed ASSERT leaves this helper alone; the calling test carries on without the click.
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  }
  void save(const QString &name) {
    flush();
    testing_support::saveScreenImage(host.grab().toImage(), name);
  }
  bool rowShown(const char *key) const {
    QWidget *row = sheet ? sheet->row(QLatin1String(key)) : nullptr;
    // A row that was not built and a row that is hidden both count as not shown. Visibility is
    // judged relative to the sheet, so the state of the windows above it plays no part.
    return row && row->isVisibleTo(sheet);
  }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  core::MemoryPreferences preferences;
  core::ScopedPreferences scopedPreferences{preferences};
  QWidget host;
  Controller controller;
  QPointer<CanvasViewOptionsSheet> sheet;
};

TEST_F(CanvasViewSheet, RowsInOrderWithTheGridRowsOnlyWhileTheGridShows) {
  openSheet();
  for (const char *key : {"canvas_view_rotate_90", "canvas_view_fit_label", "canvas_view_easy_edit",
                          "canvas_view_focus_component", "canvas_snap_to_objects", "canvas_show_grid"}) {
    EXPECT_TRUE(rowShown(key)) << key;
  }
  EXPECT_FALSE(rowShown("canvas_snap_to_grid"));
  EXPECT_FALSE(rowShown("canvas_grid_spacing_dropdown"));
  // Switching the grid on keeps the sheet open and adds rows 9a and 9b.
  tap(sheet->row("canvas_show_grid"));
  flush();
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(controller.editing().gridVisible());
  EXPECT_TRUE(preferences.getBool(MobileLabelEditing::kShowGridKey));
  EXPECT_TRUE(rowShown("canvas_snap_to_grid"));
  EXPECT_TRUE(rowShown("canvas_grid_spacing_dropdown"));
  // The panel may take 70% of the host's height: 844 * 0.7 is 590.8, rounded to 591 px, even with
  // the two extra rows.
  EXPECT_LE(sheet->panel()->height(), qRound(844 * 0.7));
}

TEST_F(CanvasViewSheet, SwitchesCallBackWithTheNegation) {
  openSheet();
  auto *toggle = sheet->findChild<ui_widgets::SwitchWidget *>("canvas_snap_to_objects_switch");
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->value());
  tap(toggle);
  flush();
  EXPECT_FALSE(controller.editing().snapToObjects());
  // The row itself does the same, from the new value.
  tap(sheet->row("canvas_snap_to_objects"));
  flush();
  EXPECT_TRUE(controller.editing().snapToObjects());
  EXPECT_TRUE(sheet);
}

TEST_F(CanvasViewSheet, TheSpacingRowsShowTheUnitAndPickASpacing) {
  controller.editing().setGridVisible(true);
  // Spacing is kept in mm whatever unit is displayed. 2 mm is 2 / 25.4 = 0.0787 in, shown as 0.079
  // with the mm value in brackets.
  controller.editing().setGridSpacingMm(2);
  EditorUnitPreference::instance().setUnit(EditorUnit::inch);
  openSheet();
  auto *subtitle = sheet->findChild<QLabel *>("canvas_snap_to_grid_subtitle");
  ASSERT_NE(subtitle, nullptr);
  EXPECT_TRUE(subtitle->text().contains("0.079 in (2 mm)")) << subtitle->text().toStdString();
  auto *dropdown = sheet->findChild<LabelEditorDropdown *>("canvas_grid_spacing_dropdown");
  ASSERT_NE(dropdown, nullptr);
  EXPECT_EQ(dropdown->items(),
            (QStringList{"0.020 in (0.5 mm)", "0.039 in (1 mm)", "0.079 in (2 mm)", "0.197 in (5 mm)"}));
  EXPECT_EQ(dropdown->shownText(), "0.079 in (2 mm)");
  save("canvas_view_sheet_inch_grid");
  tap(dropdown);
  flush();
  ASSERT_TRUE(dropdown->isOpen());
  // Row 3 is the fourth entry, 5 mm, so both the editor and the stored preference must become 5.0
  // and not 0.197.
  tap(dropdown->rowWidget(3));
  flush();
  EXPECT_EQ(controller.editing().gridSpacingMm(), 5.0);
  EXPECT_EQ(preferences.getDouble(MobileLabelEditing::kGridSpacingKey), 5.0);
  // The rows follow the unit too, with the sheet open.
  EditorUnitPreference::instance().setUnit(EditorUnit::mm);
  flush();
  // Looked up again instead of reusing the earlier pointer, so the check holds whether the rows
  // are updated in place or rebuilt.
  auto *mm = sheet->findChild<LabelEditorDropdown *>("canvas_grid_spacing_dropdown");
  ASSERT_NE(mm, nullptr);
  EXPECT_EQ(mm->shownText(), "5 mm");
}

TEST_F(CanvasViewSheet, ViewRowsCloseFirstThenAct) {
  struct Case {
    const char *key;
    std::function<bool()> done;
  };
  controller.editing().updateCanvasMetrics(QPointF(45, 60), 0, QSizeF(390, 400), 5, 10, 20);
  controller.document().setLabelWidth(20);
  controller.document().setLabelHeight(10);
  // The order matters: easy edit leaves the view zoomed in, so the fit case starts away from fit.
  // If the view were already at fit, done() would hold before the tap and the check for closing
  // first would fail.
  const std::vector<Case> cases = {
      {"canvas_view_rotate_90", [&] { return controller.editing().canvasViewQuarterTurns() == 1; }},
      {"canvas_view_easy_edit", [&] { return controller.editing().canvasViewScale() > 1; }},
      {"canvas_view_fit_label", [&] { return controller.editing().isCanvasViewAtFit(); }},
  };
  for (const Case &c : cases) {
    bool closedBeforeAction = false;
    openSheet();
    // Runs as the sheet closes and records whether the action was still to come. The flag starts
    // as false, so a callback that is not called at all fails the test too.
    sheet->onClosed = [&] { closedBeforeAction = !c.done(); };
    tap(sheet->row(QLatin1String(c.key)));
    flush();
    EXPECT_FALSE(sheet) << c.key;
    EXPECT_TRUE(closedBeforeAction) << c.key;
    EXPECT_TRUE(c.done()) << c.key;
    // Metrics are given again with the turns the view now has, because the rotate case leaves one
    // quarter turn behind for the cases after it.
    controller.editing().updateCanvasMetrics(QPointF(45, 60), controller.editing().canvasViewQuarterTurns(),
                                             QSizeF(390, 400), 5, 10, 20);
  }
}

TEST_F(CanvasViewSheet, FocusRowNeedsATargetDecidedOnOpening) {
  struct Case {
    int selected;
    bool enabled;
  };
  // With one shape in the document, -1 and 5 give no target and 0 does. -2 is a target as well, so
  // the rule is not simply that the index must be zero or more.
  for (const Case &c : {Case{-1, false}, Case{5, false}, Case{0, true}, Case{-2, true}}) {
    controller.editing().setSelectedShapeIndex(c.selected);
    openSheet();
    EXPECT_EQ(sheet->hasFocusTarget(), c.enabled) << c.selected;
    EXPECT_EQ(sheet->row("canvas_view_focus_component")->isEnabled(), c.enabled) << c.selected;
    if (c.selected == -1) {
      save("canvas_view_sheet_mm_focus_dimmed");
    }
    // Unchanged while open, whatever the selection does.
    controller.editing().setSelectedShapeIndex(c.enabled ? -1 : 0);
    flush();
    EXPECT_EQ(sheet->row("canvas_view_focus_component")->isEnabled(), c.enabled) << c.selected;
    sheet->close();
    flush();
  }
  // A disabled row does nothing when tapped.
  controller.editing().setSelectedShapeIndex(-1);
  openSheet();
  tap(sheet->row("canvas_view_focus_component"));
  flush();
  EXPECT_TRUE(sheet);
}

TEST_F(CanvasViewSheet, TheRotateRowIsCheckedWhileTurnedAndTheBarrierCloses) {
  controller.editing().setCanvasViewQuarterTurns(1);
  openSheet();
  EXPECT_NE(sheet->findChild<QWidget *>("canvas_view_rotate_90_check"), nullptr);
  // A point in the middle of the 390 px width and near the top, outside the panel, so the click
  // reaches the barrier. Closing this way must leave the turn as it was.
  QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(195, 20));
  flush();
  EXPECT_FALSE(sheet);
  EXPECT_EQ(controller.editing().canvasViewQuarterTurns(), 1);
}
}  // namespace
