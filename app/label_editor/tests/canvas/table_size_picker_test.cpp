// The table size picker: the grid's preview and insertion, the form's counts, the
// cancel that keeps the previewed size, the placement above its button within the
// window and the press outside that closes it.
#include "core/manual_clock.h"
#include "label_editor/canvas/element_item.h"
#include "label_editor/canvas/label_canvas_view.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/sheet_widget_controller.h"
#include "label_editor/views/elements/table_size_picker_view.h"
#include "shell/completion.h"
#include "shell/overlay_controllers.h"
#include "support/test_elements.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window of 800 x 600 with the toolbar's table button at its foot, the picker shown
// for it in the overlay slot, and an editor that receives the tables.
class TableSizePickerTest : public ::testing::Test {
 protected:
  // The button's top at 540 and its centre at 400 are the numbers that the placement tests count
  // from. The window is shown and made the overlay root before a picker opens, since the overlay
  // is placed inside that root.
  TableSizePickerTest() {
    window.resize(800, 600);
    button = new QPushButton(QStringLiteral("table"), &window);
    button->setGeometry(380, 540, 40, 40);
    other = new QPushButton(QStringLiteral("other"), &window);
    other->setGeometry(20, 20, 80, 30);
    window.show();
    shell::overlay_host::setRoot(&window);
    QApplication::processEvents();
  }
  ~TableSizePickerTest() override {
    // The overlay is closed and its events are handled while the window, button and editor still
    // exist; members are destroyed after this body. The root is cleared last, so no pointer to the
    // window outlives it.
    overlays.hideOverlay();
    QApplication::processEvents();
    shell::overlay_host::setRoot(nullptr);
  }

  // Gives null when the overlay shows no picker. The picker belongs to the overlay, so the pointer
  // must not be used once an insertion or a press outside has closed it.
  TableSizePicker *open() {
    TableSizePicker::open(overlays, &editor, button);
    QApplication::processEvents();
    return qobject_cast<TableSizePicker *>(overlays.entry());
  }
  void hoverCell(TableSizePicker *picker, int row, int col) {
    QTest::mouseMove(picker, picker->cellCentre(row, col));
  }
  std::vector<SheetWidgetController *> tables() {
    std::vector<SheetWidgetController *> found;
    // Tables come in display order, which lets TheFormInsertsClampedCounts take the last one as
    // the newest.
    for (const auto &element : editor.widgetManager()->labelItemsDisplay)
      if (auto *sheet = qobject_cast<SheetWidgetController *>(element.get()))
        found.push_back(sheet);
    return found;
  }
  static QString pickerScreensDir() {
    const QString dir =
        qEnvironmentVariable("ZANTOR_SCREENS_DIR", QStringLiteral("/tmp/label_canvas_screens"));
    QDir().mkpath(dir);
    return dir;
  }
  QImage grabWindow(const QString &name) {
    QApplication::processEvents();
    const QImage image = window.grab().toImage();
    image.save(pickerScreensDir() + "/" + name + ".png");
    return image;
  }

  // Members are built in this order and destroyed in reverse: the manual clock is in place before
  // the editor is made and outlasts it, and the canvas, which holds a pointer to the editor, goes
  // before the editor.
  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  ScopedInterfaceLanguage english{false};
  LabelEditorController editor;
  QWidget window;
  QPushButton *button = nullptr;
  QPushButton *other = nullptr;
  shell::OverlayControllers overlays;
  LabelCanvasView canvas{&editor};
};

bool pickerBlueAt(const QImage &image, QPoint p) {
  // The point is in the window's logical units and is scaled to image pixels. The picker's cell
  // centres can be used directly, since the picker and the window share their coordinates here.
  const QColor c = image.pixelColor(p * image.devicePixelRatio());
  return c.blue() > 200 && c.red() < 100;
}

TEST_F(TableSizePickerTest, PointingPreviewsAndAClickInsertsThatSize) {
  TableSizePicker *picker = open();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->titleText(), QStringLiteral("Insert Table…"));
  EXPECT_FALSE(pickerBlueAt(grabWindow("table_picker_opened"), picker->cellCentre(0, 0)));

  // Rows and columns count from 0 and the row comes first, so cell (1, 3) means 2 rows and 4
  // columns, while the title names the columns first.
  hoverCell(picker, 1, 3);
  EXPECT_EQ(picker->hoverCols(), 4);
  EXPECT_EQ(picker->hoverRows(), 2);
  EXPECT_EQ(picker->titleText(), QStringLiteral("4 × 2 Table"));
  const QImage image = grabWindow("table_picker_grid_hover");
  struct Cell {
    int row;
    int col;
    bool blue;
  };
  // The blue cells are those with row up to 1 and column up to 3. Cells (2, 0) and (1, 4) lie just
  // past the edge on each axis, which would show a count that is one too large.
  const Cell cells[] = {{0, 0, true},  {1, 3, true},  {0, 3, true},
                        {2, 0, false}, {1, 4, false}, {7, 9, false}};
  for (const Cell &c : cells)
    EXPECT_EQ(pickerBlueAt(image, picker->cellCentre(c.row, c.col)), c.blue) << c.row << "," << c.col;

  const int undoBefore = int(editor.undoRedoController()->undoList().size());
  QTest::mouseClick(picker, Qt::LeftButton, {}, picker->cellCentre(1, 3));
  ASSERT_EQ(tables().size(), 1u);
  EXPECT_EQ(tables()[0]->rows(), 2);
  EXPECT_EQ(tables()[0]->cols(), 4);
  EXPECT_FALSE(overlays.shown());
  // Shortly afterwards the table is recorded for undo and becomes the current element.
  clock.advance(50);
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), undoBefore + 1);
  EXPECT_EQ(editor.currentWidgetController(), tables()[0]);
  EXPECT_TRUE(canvas.itemFor(tables()[0])->isHighlighted());
}

TEST_F(TableSizePickerTest, TheGridsLargestCellIsTenByEight) {
  TableSizePicker *picker = open();
  hoverCell(picker, 7, 9);
  EXPECT_EQ(picker->titleText(), QStringLiteral("10 × 8 Table"));
  // Leaving the grid keeps the size.
  QTest::mouseMove(picker, picker->panelGeometry().topLeft() + QPoint(2, 2));
  EXPECT_EQ(picker->hoverCols(), 10);
  QTest::mouseClick(picker, Qt::LeftButton, {}, picker->cellCentre(7, 9));
  ASSERT_EQ(tables().size(), 1u);
  EXPECT_EQ(tables()[0]->rows(), 8);
  EXPECT_EQ(tables()[0]->cols(), 10);
}

TEST_F(TableSizePickerTest, TheFormInsertsClampedCounts) {
  struct Case {
    const char *rows;
    const char *cols;
    int expectedRows;
    int expectedCols;
  };
  // An empty field counts as 3, and numbers are kept within 1 to 50. The long number is too large
  // for an integer type and must still end at 50, not wrap round or count as empty.
  const Case cases[] = {{"", "7", 3, 7},
                        {"0", "0", 1, 1},
                        {"75", "75", 50, 50},
                        {"4x", "1a2", 4, 12},  // letters are dropped as typed
                        {"99999999999999999999999", "2", 50, 2}};
  for (const Case &c : cases) {
    TableSizePicker *picker = open();
    ASSERT_NE(picker, nullptr);
    QTest::mouseClick(picker, Qt::LeftButton, {}, picker->customEntryRect().center());
    ASSERT_TRUE(picker->isCustom());
    EXPECT_EQ(picker->rowsField()->text(), QStringLiteral("3"));
    EXPECT_EQ(picker->colsField()->text(), QStringLiteral("3"));
    // Both fields start with 3 and typing adds to the text, so without clearing them a typed 7
    // would not stand alone.
    picker->rowsField()->clear();
    picker->colsField()->clear();
    QTest::keyClicks(picker->rowsField(), QString::fromUtf8(c.rows));
    QTest::keyClicks(picker->colsField(), QString::fromUtf8(c.cols));
    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    ASSERT_FALSE(tables().empty()) << c.rows << "/" << c.cols;
    EXPECT_EQ(tables().back()->rows(), c.expectedRows) << c.rows;
    EXPECT_EQ(tables().back()->cols(), c.expectedCols) << c.cols;
    EXPECT_FALSE(overlays.shown());
    QApplication::processEvents();
  }
  // The tables of all cases stay in the editor, one for each case.
  EXPECT_EQ(tables().size(), std::size(cases));
}

TEST_F(TableSizePickerTest, CancelShowsTheGridWithTheLastSize) {
  TableSizePicker *picker = open();
  hoverCell(picker, 2, 4);
  const QRect gridPanel = picker->panelGeometry();
  EXPECT_EQ(gridPanel.height(), 250);
  QTest::mouseMove(picker, picker->customEntryRect().center());
  EXPECT_TRUE(picker->isCustomHovered());
  QTest::mouseClick(picker, Qt::LeftButton, {}, picker->customEntryRect().center());
  ASSERT_TRUE(picker->isCustom());
  // The form stands above the button at its own height.
  EXPECT_EQ(picker->panelGeometry().height(), 175);
  // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the true lower edge:
  // 532, which is 8 above the button's top at 540.
  EXPECT_EQ(picker->panelGeometry().bottom() + 1, 540 - 8);
  grabWindow("table_picker_form");
  QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
  EXPECT_FALSE(picker->isCustom());
  EXPECT_EQ(picker->hoverCols(), 5);
  EXPECT_EQ(picker->hoverRows(), 3);
  // The form is 175 high and the grid 250, so going back has to restore the panel's place as well
  // as its height.
  EXPECT_EQ(picker->panelGeometry(), gridPanel);
  EXPECT_TRUE(pickerBlueAt(grabWindow("table_picker_after_cancel"), picker->cellCentre(2, 4)));
  EXPECT_TRUE(tables().empty());
}

TEST_F(TableSizePickerTest, ThePanelStaysEightFromTheWindowsSides) {
  struct Case {
    const char *name;
    int windowWidth;
    int buttonLeft;
    int expectedLeft;
  };
  // The button is 40 wide: its centre is at buttonLeft + 20.
  const Case cases[] = {{"centred", 800, 380, 400 - 112},
                        {"near the left edge", 800, 10, 8},
                        {"near the right edge", 800, 750, 800 - 8 - 224},
                        {"too narrow: the right edge wins", 200, 80, 200 - 8 - 224}};
  for (const Case &c : cases) {
    window.resize(c.windowWidth, 600);
    button->move(c.buttonLeft, 540);
    TableSizePicker *picker = open();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->panelGeometry().left(), c.expectedLeft) << c.name;
    EXPECT_EQ(picker->panelGeometry().top(), 540 - 250 - 8) << c.name;
    EXPECT_EQ(picker->panelGeometry().width(), 224) << c.name;
    // The overlay is closed so that the next case opens a new picker, placed for the new window
    // width and button position.
    overlays.hideOverlay();
    QApplication::processEvents();
  }
}

TEST_F(TableSizePickerTest, APressOutsideClosesWithoutInsertingAndReachesTheWindow) {
  int otherClicks = 0;
  QObject::connect(other, &QPushButton::clicked, [&otherClicks] { ++otherClicks; });
  TableSizePicker *picker = open();
  ASSERT_NE(picker, nullptr);
  // A size is previewed first, so the empty table list at the end shows that closing does not
  // insert the previewed size.
  hoverCell(picker, 1, 1);
  // The overlay covers the window only on its panel.
  EXPECT_EQ(window.childAt(other->geometry().center()), other);
  EXPECT_EQ(window.childAt(picker->cellCentre(0, 0)), picker);
  QTest::mouseClick(other, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(overlays.shown());
  EXPECT_EQ(otherClicks, 1);
  EXPECT_TRUE(tables().empty());
}

}  // namespace
