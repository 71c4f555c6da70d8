/*
 * Checks the sheet that edits a table's row heights and column widths: the arithmetic on an editor
 * made directly, the result, undo steps and layout on a sheet opened through its coroutine. open()
 * starts that coroutine and finds the editor inside the shown sheet; _complete() or _dismiss()
 * ends it, and after a flush `answer` tells whether the table was changed. Edits stay in the
 * editor until Done, so a cancelled sheet leaves the shape as it was. The keyboard inset and the
 * shown sheet outlive a single test, so the fixture resets both.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/panels/mobile_table_track_size_editor.h"
#include "mobile_label_editor_pages/panels/table_properties_panel.h"
#include "mobile_pages/mobile_bottom_sheet.h"
#include "mobile_pages/mobile_keyboard_inset.h"
#include "panels/panel_gallery.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

namespace {

// `out` is written once the sheet has closed and keeps its old value until then. The pointers are
// held across that wait, so what they point to must outlive it.
QCoro::Task<> trackEditorAsk(QWidget *context, MobileLabelContentEditorController *controller,
                             MobileShape *table, std::optional<bool> *out) {
  *out = co_await showMobileTableTrackSizeEditor(context, controller, table);
}

// A table of three even columns 30 mm wide and three rows 20 mm high.
class TrackEditor : public PanelGallery {
 protected:
  TrackEditor() : controller(editor()) {
    controller.document().setLabelWidth(60);
    controller.document().setLabelHeight(40);
    controller.editing().addTableShape();
    // The fixture holds its own share of the shape, so it stays alive even after an undo has taken
    // it out of the document.
    shape = writableShapesOf(controller.document())[0];
    shape->width = 30;
    shape->height = 20;
    // A third of 30 mm gives columns of 10 mm; a third of 20 mm gives rows of 6.667 mm. The
    // expected sizes below start from these.
    shape->tableColumnFractions = {1.0 / 3, 1.0 / 3, 1.0 / 3};
    shape->tableRowFractions = {1.0 / 3, 1.0 / 3, 1.0 / 3};
    controller.document().clearUndoStack();
  }
  ~TrackEditor() override {
    // The inset is one shared instance: a keyboard height left set would move the sheets of the
    // next test.
    MobileKeyboardInset::instance().setBottom(0);
    if (MobileBottomSheet::shown()) {
      MobileBottomSheet::shown()->dismiss();
      flush();
    }
  }
  // Null when no sheet came up, as with a locked table; `answer` is then set already.
  MobileTableTrackSizeEditor *open() {
    trackEditorAsk(panel, &controller, shape.get(), &answer);
    flush();
    return MobileBottomSheet::shown() ? MobileBottomSheet::shown()->findChild<MobileTableTrackSizeEditor *>()
                                      : nullptr;
  }
  // Thirds have no exact double, so sizes are compared to three decimals: 20 / 3 becomes 6.667.
  static std::vector<double> rounded(const std::vector<double> &sizes) {
    std::vector<double> out;
    for (double s : sizes) {
      out.push_back(std::round(s * 1000) / 1000);
    }
    return out;
  }

  MobileLabelContentEditorController &controller;
  MobileShapePtr shape;
  std::optional<bool> answer;
};

}  // namespace

TEST_F(TrackEditor, OneTrackTakesItsChangeFromTheOthersAndTheRangeFollowsTheTable) {
  // From 10, 10, 10: raising track 0 to 14 takes the 4 mm off the last track, giving 14, 10, 6,
  // and lowering it to 4 gives the last one 16. When the last track is the one resized, the 4 mm
  // it frees are split evenly, giving 12, 12, 6. The maximum is 30 mm less 1 mm for both other
  // tracks, so 100 becomes 28.
  const struct {
    int index;
    double mm;
    std::vector<double> sizes;
  } cases[] = {
      {0, 14, {14, 10, 6}},
      {0, 4, {4, 10, 16}},
      {2, 6, {12, 12, 6}},
      {0, 100, {28, 1, 1}},  // above the maximum: that track at it, the others at the minimum
  };
  // A new editor for each case: sizes changed in one must not be the start of the next.
  for (const auto &c : cases) {
    MobileTableTrackSizeEditor editor(*shape, panel);
    editor.setEditingRows(false);
    editor._resizeTrack(c.index, c.mm);
    EXPECT_EQ(rounded(editor._sizes()), c.sizes) << c.index << " " << c.mm;
  }
  shape->width = 200;
  shape->tableCols = 10;
  shape->tableColumnFractions.clear();
  MobileTableTrackSizeEditor wide(*shape, panel);
  wide.setEditingRows(false);
  EXPECT_EQ(wide._minimumMm(), 1);
  // Nine other columns at the 1 mm minimum leave 200 - 9 = 191 mm for one.
  EXPECT_EQ(wide._maximumMm(), 191);
  flush();  // the rows' view goes once the event loop turns
  const auto *range = wide.findChild<QLabel *>(QStringLiteral("tableTrackRange"));
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->text(), QStringLiteral("Allowed range: 1–191 mm"));

  // An infinite width counts as 0 mm, so the maximum and the ten sizes come out as 0 and not as
  // infinity or NaN.
  shape->width = qInf();
  MobileTableTrackSizeEditor broken(*shape, panel);
  broken.setEditingRows(false);
  EXPECT_EQ(broken._totalMm(), 0);
  EXPECT_EQ(broken._maximumMm(), 0);
  EXPECT_EQ(broken._sizes(), std::vector<double>(10, 0.0));
}

TEST_F(TrackEditor, FormatsMillimetresWithoutTrailingZeros) {
  const std::pair<double, const char *> cases[] = {
      {12.50, "12.5"}, {12.00, "12"}, {0.25, "0.25"}, {191, "191"}};
  for (const auto &[value, text] : cases) {
    EXPECT_EQ(MobileTableTrackSizeEditor::_formatMm(value), QLatin1String(text));
  }
}

TEST_F(TrackEditor, DistributeEvenlyOnRowsLeavesTheColumns) {
  shape->tableRowFractions = {0.5, 0.25, 0.25};
  shape->tableColumnFractions = {0.5, 0.3, 0.2};
  MobileTableTrackSizeEditor editor(*shape, panel);
  // A new editor starts on the rows, so the even split below divides the 20 mm height.
  ASSERT_TRUE(editor.editingRows());
  editor._distributeEvenly();
  EXPECT_EQ(rounded(editor._sizes()), (std::vector<double>{6.667, 6.667, 6.667}));
  EXPECT_EQ(editor.columnFractions(), (std::vector<double>{0.5, 0.3, 0.2}));
}

TEST_F(TrackEditor, DoneAppliesBothAxesOnceAndCancelOrAnUndoneShapeChangeNothing) {
  // Done with nothing changed: false, nothing recorded.
  MobileTableTrackSizeEditor *sheet = open();
  ASSERT_NE(sheet, nullptr);
  sheet->_complete();
  sheet->_complete();  // a second Done is ignored
  flush();
  EXPECT_EQ(answer, false);
  EXPECT_TRUE(controller.document().undoStack().empty());

  // Stored fractions summing to 1.2 are replaced by their normalised form in one step.
  shape->tableColumnFractions = {0.4, 0.4, 0.4};
  // Without the reset an answer from the sheet before could pass for the new one.
  answer.reset();
  // Done without an edit still counts as a change here: 0.4 / 1.2 = 1/3 differs from the stored
  // 0.4.
  open()->_complete();
  flush();
  EXPECT_EQ(answer, true);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  EXPECT_NEAR(controller.document().shapes()[0]->tableColumnFractions[0], 1.0 / 3, 1e-9);

  // Cancel after changes: unchanged.
  answer.reset();
  sheet = open();
  sheet->setEditingRows(false);
  sheet->_resizeTrack(0, 14);
  saveScreen(QStringLiteral("table_track_editor_columns"));
  sheet->_dismiss();
  flush();
  EXPECT_EQ(answer, false);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);

  // A result for a shape undone meanwhile: false, nothing recorded.
  answer.reset();
  sheet = open();
  saveScreen(QStringLiteral("table_track_editor_rows"));
  // A change that would be recorded if the shape were still in the document: the first row goes
  // from 6.667 to 10 mm.
  sheet->_resizeTrack(0, 10);
  controller.document().undo();
  // Counted after the undo, so the last check sees just what Done might add.
  const std::size_t steps = controller.document().undoStack().size();
  sheet->_complete();
  flush();
  EXPECT_EQ(answer, false);
  EXPECT_EQ(controller.document().undoStack().size(), steps);
}

TEST_F(TrackEditor, ALockedTableNeverOpensTheSheetAndItsPanelButtonIsInert) {
  shape->locked = true;
  EXPECT_EQ(open(), nullptr);
  // False and not empty: the coroutine ran to its end without showing a sheet.
  EXPECT_EQ(answer, false);
  // The panel works on the selected shape, and the fixture has not selected the table by index
  // itself.
  controller.editing().setSelectedShapeIndex(0);
  auto *tablePanel = new TablePropertiesPanel;
  column->addWidget(tablePanel);
  flush();
  auto *size =
      tablePanel->content()->findChild<QToolButton *>(QStringLiteral("mobile-table-track-size-entry"));
  ASSERT_NE(size, nullptr);
  const auto *dim = qobject_cast<QGraphicsOpacityEffect *>(size->graphicsEffect());
  ASSERT_NE(dim, nullptr) << "the size button is dimmed";
  EXPECT_DOUBLE_EQ(dim->opacity(), 0.45);
  size->click();
  flush();
  EXPECT_EQ(MobileBottomSheet::shown(), nullptr);
  EXPECT_NE(tablePanel->row(QStringLiteral("merge")), nullptr) << "rows and merging still act";
}

TEST_F(TrackEditor, TheSheetRisesWithTheKeyboardAndStaysAboveIt) {
  ASSERT_NE(open(), nullptr);
  MobileBottomSheet *sheet = MobileBottomSheet::shown();
  const int screen = sheet->height();
  // QRect::bottom() is top + height - 1, so one is added to get the edge that can be compared with
  // the height.
  const auto panelBottom = [&] { return sheet->panel()->geometry().bottom() + 1; };
  ASSERT_EQ(panelBottom(), screen);
  EXPECT_LE(sheet->panel()->height(), int(screen * 0.92));

  // The keyboard comes up: the sheet moves up with it over 180 ms.
  MobileKeyboardInset::instance().setBottom(300);
  // Halfway through the 180 ms the edge must lie strictly between start and end; a jump would hit
  // one of them.
  advance(90);
  EXPECT_LT(panelBottom(), screen);
  EXPECT_GT(panelBottom(), screen - 300);
  advance(90);
  EXPECT_EQ(panelBottom(), screen - 300);
  EXPECT_LE(sheet->panel()->height(), screen - 300);
  saveScreen(QStringLiteral("table_track_editor_keyboard"));

  // A keyboard taking most of the screen: the sheet is no taller than what is left above it.
  MobileKeyboardInset::instance().setBottom(screen - 200);
  advance(MobileBottomSheet::KeyboardFollowMs);
  // An inset of screen - 200 leaves 200 px above the keyboard, so the panel's lower edge sits at
  // 200.
  EXPECT_EQ(panelBottom(), 200);
  EXPECT_LE(sheet->panel()->height(), 200);
  EXPECT_GE(sheet->panel()->y(), 0);

  // It goes down again with the keyboard.
  MobileKeyboardInset::instance().setBottom(0);
  advance(MobileBottomSheet::KeyboardFollowMs);
  EXPECT_EQ(panelBottom(), screen);

  // Opened while the keyboard is up, it opens above it at once.
  sheet->dismiss();
  // The old sheet has to be gone before open() looks for the shown one again.
  flush();
  MobileKeyboardInset::instance().setBottom(250);
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(MobileBottomSheet::shown()->panel()->geometry().bottom() + 1,
            MobileBottomSheet::shown()->height() - 250);
}

TEST_F(TrackEditor, OnA360WidePhoneEachTrackRowFitsTheSheet) {
  // Resized before the sheet opens, so it is laid out for the narrow window from the start.
  window->resize(360, 740);
  flush();
  MobileTableTrackSizeEditor *sheet = open();
  ASSERT_NE(sheet, nullptr);
  sheet->setEditingRows(false);
  flush();
  auto *scroll = MobileBottomSheet::shown()->findChild<QScrollArea *>(QStringLiteral("tableTrackScroll"));
  ASSERT_NE(scroll, nullptr);
  const QRect viewport(QPoint(), scroll->viewport()->size());
  for (int i = 0; i < 3; ++i) {
    auto *field = sheet->findChild<QWidget *>(QStringLiteral("table-track-input-column-%1").arg(i));
    ASSERT_NE(field, nullptr);
    // The field's position is mapped into the viewport's coordinates, where the visible area
    // starts at (0, 0). contains() then fails if the field sticks out on any side.
    const QRect box(field->mapTo(scroll->viewport(), QPoint()), field->size());
    EXPECT_TRUE(viewport.contains(box)) << "column " << i << " shows without a scroll";
  }
  EXPECT_LE(MobileBottomSheet::shown()->panel()->height(), int(MobileBottomSheet::shown()->height() * 0.92));
  saveScreen(QStringLiteral("table_track_editor_360"));

  // Many tracks: the sheet stops at 92 % of the screen and its rows scroll.
  sheet->_dismiss();
  flush();
  shape->tableCols = 12;
  shape->tableColumnFractions.clear();
  // The pointer must be fetched again: the earlier editor went with its dismissed sheet.
  sheet = open();
  sheet->setEditingRows(false);
  flush();
  EXPECT_EQ(MobileBottomSheet::shown()->panel()->height(), int(MobileBottomSheet::shown()->height() * 0.92));
}
