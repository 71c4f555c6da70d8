// The font family picker: filtering as the user types, the printer-font tab, keys,
// revealing the current family, the list's placement and every way it closes.
#include "label_editor/views/sidebar/controls/font_family_picker.h"
#include "sidebar_controls_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <vector>

namespace {

// Drives a font picker on a shown window with key presses and clicks, and checks the rows it
// lists, the text it writes and the callbacks it makes. The order of the sixteen families below
// matters, since a pick is reported as a position in this full list, not in the filtered one. The
// test class collects the text, picked indices and submitted strings, and its helpers build the
// picker and send it keys. Rows and the tab row are 28 high, so the expected list heights and
// scroll offsets are multiples of 28.
const QStringList fontPickerFamilies = {"Arial",     "Bahnschrift",    "Calibri",    "Cambria",
                                        "Consolas",  "Georgia",        "Impact",     "Inter",
                                        "noto sans", "noto sans-Bold", "Noto Serif", "Segoe UI",
                                        "Tahoma",    "Verdana",        "ZANTOR-chn", "zantor-en"};

// A row pick arrives in selected as an index, while Enter on a closed list arrives in submitted as
// text, so a test can tell the two routes apart.
class FontPickerTest : public SidebarControlsTest {
 protected:
  ui_widgets::TextModel text;
  std::vector<int> selected;
  std::vector<QString> submitted;

  // The parent owns the picker. By default that is the window, which TearDown destroys while these
  // members still exist, so the callbacks and the text pointer stay valid for the picker's whole
  // life.
  FontFamilyPicker *makePicker(QStringList families = fontPickerFamilies, QPoint at = {20, 20},
                               QWidget *parent = nullptr) {
    auto *picker = new FontFamilyPicker(
        std::move(families), &text, [this](int index) { selected.push_back(index); },
        [this](const QString &t) { submitted.push_back(t); }, std::nullopt, parent ? parent : window.get());
    picker->move(at);
    picker->show();
    QApplication::processEvents();
    return picker;
  }

  // _indices() holds positions in families(), in display order, so each one is looked up there to
  // get its name.
  static QStringList shownNames(const FontFamilyPicker &picker) {
    QStringList names;
    for (int i : picker._indices()) {
      names.append(picker.families().at(i));
    }
    return names;
  }

  void type(FontFamilyPicker *picker, const QString &keys) {
    picker->field()->setFocus();
    QTest::keyClicks(picker->field(), keys);
    QApplication::processEvents();
  }
  // Unlike type, this leaves the focus alone, so a test that starts from a closed picker sets the
  // focus first.
  void key(FontFamilyPicker *picker, Qt::Key k) {
    QTest::keyClick(picker->field(), k);
    QApplication::processEvents();
  }
};

// Three names contain "noto" in some case, the first at index 8 of the family list. Enter
// therefore reports 8, although nothing is highlighted (active index -1) and the row is the top
// one on screen. The pick replaces the typed text with the family's own spelling in both field and
// model.
TEST_F(FontPickerTest, TypingFiltersWithoutRegardToCaseAndEnterPicksTheFirstRow) {
  FontFamilyPicker *picker = makePicker();
  type(picker, QStringLiteral("NOTO"));
  ASSERT_TRUE(picker->isOpen());
  EXPECT_EQ(shownNames(*picker), QStringList({"noto sans", "noto sans-Bold", "Noto Serif"}));
  EXPECT_EQ(picker->_activeIndex(), -1);
  EXPECT_EQ(text.text(), "NOTO");
  key(picker, Qt::Key_Return);
  EXPECT_FALSE(picker->isOpen());
  EXPECT_EQ(selected, std::vector<int>{8});
  EXPECT_EQ(picker->field()->text(), "noto sans");
  EXPECT_EQ(text.text(), "noto sans");
  EXPECT_FALSE(picker->field()->hasFocus());
  EXPECT_TRUE(submitted.empty());

  // With the list closed, Enter submits the text unchanged.
  picker->field()->setFocus();
  key(picker, Qt::Key_Return);
  EXPECT_EQ(submitted, std::vector<QString>{"noto sans"});
}

// The note takes the room of one row, so 28 for the tabs plus 28 gives 56. Enter has no row to
// pick here, and must neither submit the text nor close the list.
TEST_F(FontPickerTest, NoMatchShowsTheNoteAndEnterLeavesTheListOpen) {
  FontFamilyPicker *picker = makePicker();
  type(picker, QStringLiteral("qqq"));
  ASSERT_TRUE(picker->isOpen());
  EXPECT_TRUE(picker->emptyNote()->isVisible());
  EXPECT_EQ(picker->emptyNote()->text(), "No matching fonts");
  EXPECT_FALSE(picker->listView()->isVisible());
  EXPECT_EQ(picker->menu()->height(), 56);
  saveScreen(QStringLiteral("font_picker_no_match"));
  key(picker, Qt::Key_Return);
  EXPECT_TRUE(picker->isOpen());
  EXPECT_TRUE(selected.empty());
  EXPECT_TRUE(submitted.empty());
}

// The height is 28 * (1 + rows), with rows held between 1 and 6: three matches give 4 * 28 = 112,
// thirteen give 7 * 28 = 196, and none still gives 56.
TEST_F(FontPickerTest, TheListIsOneRowAndTheTabsHighUpToSixRows) {
  FontFamilyPicker *picker = makePicker();
  struct HeightCase {
    QString query;
    int rows;
    int height;
  };
  for (const HeightCase &c :
       {HeightCase{"zantor-en", 1, 56}, HeightCase{"xx", 0, 56}, HeightCase{"noto", 3, 112},
        HeightCase{"a", 13, 196}, HeightCase{"", 16, 196}}) {
    SCOPED_TRACE(c.query.toStdString());
    picker->_open(c.query);
    EXPECT_EQ(int(picker->_indices().size()), c.rows);
    EXPECT_EQ(picker->menu()->height(), c.height);
    EXPECT_EQ(picker->menu()->width(), 201);
  }
}

// The offset leaves three rows above the current one where it can: row 8 gives (8 - 3) * 28 = 140,
// while rows 3 and 0 stay at 0. An unlisted family has no active row and leaves the list at its
// top.
TEST_F(FontPickerTest, OpeningRevealsTheCurrentFamilyAsTheFourthVisibleRow) {
  struct RevealCase {
    QString family;
    int row;
    int offset;
  };
  for (const RevealCase &c : {RevealCase{"noto sans", 8, 5 * 28}, RevealCase{"Cambria", 3, 0},
                              RevealCase{"Arial", 0, 0}, RevealCase{"Not listed", -1, 0}}) {
    SCOPED_TRACE(c.family.toStdString());
    text.setText(c.family);
    FontFamilyPicker *picker = makePicker();
    click(picker->arrowButton());
    ASSERT_TRUE(picker->isOpen());
    EXPECT_TRUE(picker->field()->hasFocus());
    EXPECT_EQ(picker->_activeIndex(), c.row);
    EXPECT_EQ(picker->listView()->offset(), 0) << "the reveal waits for the layout";
    // Moves no time, but lets the work waiting on the manual clock run, and the scroll happens
    // then.
    step(0);
    EXPECT_EQ(picker->listView()->offset(), c.offset);
    if (c.row == 8) {
      saveScreen(QStringLiteral("font_picker_all_fonts"));
    }
    // The arrow button closes an open list.
    click(picker->arrowButton());
    EXPECT_FALSE(picker->isOpen());
    delete picker;
  }
}

// With no current family, Up starts at the last row and Down at the first. The list then scrolls
// just far enough to show the whole active row: at row 7 the offset is 56 and rows 2 to 7 show, so
// going back up scrolls again only at row 1.
TEST_F(FontPickerTest, ArrowKeysOpenTheListAndMoveTheHighlightKeepingItInView) {
  text.setText(QStringLiteral("Not a family"));
  FontFamilyPicker *picker = makePicker();
  picker->field()->setFocus();
  key(picker, Qt::Key_Up);
  ASSERT_TRUE(picker->isOpen());
  EXPECT_EQ(picker->query(), "") << "an arrow key lists every family whatever the field holds";
  EXPECT_EQ(picker->_activeIndex(), 15);
  // The last row's bottom meets the visible bottom.
  EXPECT_EQ(picker->listView()->offset(), 16 * 28 - 6 * 28);
  key(picker, Qt::Key_Down);
  EXPECT_EQ(picker->_activeIndex(), 15) << "clamped to the rows";
  key(picker, Qt::Key_Escape);
  EXPECT_FALSE(picker->isOpen());
  EXPECT_FALSE(picker->field()->hasFocus());

  // The model still holds "Not a family", so Down again starts from no row and lands on row 0, not
  // row 1.
  picker->field()->setFocus();
  key(picker, Qt::Key_Down);
  EXPECT_EQ(picker->_activeIndex(), 0);
  EXPECT_EQ(picker->listView()->offset(), 0);
  for (int i = 0; i < 7; ++i) {
    key(picker, Qt::Key_Down);
  }
  EXPECT_EQ(picker->_activeIndex(), 7);
  EXPECT_EQ(picker->listView()->offset(), 8 * 28 - 6 * 28);
  for (int i = 0; i < 6; ++i) {
    key(picker, Qt::Key_Up);
  }
  EXPECT_EQ(picker->_activeIndex(), 1);
  EXPECT_EQ(picker->listView()->offset(), 28) << "a row above the view scrolls to its top";
  key(picker, Qt::Key_Return);
  EXPECT_EQ(selected, std::vector<int>{1});
  EXPECT_EQ(text.text(), "Bahnschrift");
}

TEST_F(FontPickerTest, ThePrinterTabListsOnlyPrinterFontsAndTypingFiltersWithinIt) {
  FontFamilyPicker *picker = makePicker();
  click(picker->arrowButton());
  QWidget *tabs = picker->tabRow();
  // Three quarters of the width falls on the right-hand tab, and 14 is the middle of the 28 high
  // row.
  click(tabs, QPoint(tabs->width() * 3 / 4, 14));
  EXPECT_TRUE(picker->printerFontsOnly());
  EXPECT_EQ(shownNames(*picker), QStringList({"ZANTOR-chn", "zantor-en"}));
  EXPECT_EQ(picker->menu()->height(), 3 * 28);
  saveScreen(QStringLiteral("font_picker_printer_fonts"));
  type(picker, QStringLiteral("en"));
  EXPECT_TRUE(picker->printerFontsOnly()) << "the category survives refreshes";
  EXPECT_EQ(shownNames(*picker), QStringList({"zantor-en"}));
  // A click on a row picks it.
  click(picker->listView()->viewport(), QPoint(20, 14));
  // The clicked row is the only one left, yet the pick reports its place in the whole list.
  EXPECT_EQ(selected, std::vector<int>{15});
  EXPECT_FALSE(picker->isOpen());
  // Each opening starts with all families.
  click(picker->arrowButton());
  EXPECT_FALSE(picker->printerFontsOnly());
}

// Below the field the list starts 31 under the picker's top. From y = 300 it would end at 300 + 31
// + 196 = 527, past the window's 420, so it goes above, at 300 - 196 - 3 = 101. From x = 400 its
// right edge would be 611, so it moves left until it ends at 480.
TEST_F(FontPickerTest, TheListOpensAboveNearTheBottomAndShiftsLeftNearTheRightEdge) {
  struct PlaceCase {
    QPoint at;
    QRect menu;
  };
  // Window 480 x 420; the field's box starts 10 to the right of the picker.
  for (const PlaceCase &c :
       {PlaceCase{{20, 20}, {30, 51, 201, 196}}, PlaceCase{{20, 380}, {30, 380 - 196 - 3, 201, 196}},
        PlaceCase{{400, 20}, {480 - 201, 51, 201, 196}}, PlaceCase{{20, 300}, {30, 101, 201, 196}}}) {
    SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
    FontFamilyPicker *picker = makePicker(fontPickerFamilies, c.at);
    click(picker->arrowButton());
    EXPECT_EQ(picker->menu()->geometry(), c.menu);
    if (c.at.y() == 380) {
      saveScreen(QStringLiteral("font_picker_opened_above"));
    }
    delete picker;
  }
}

TEST_F(FontPickerTest, TheListClosesOnFocusLossATapOutsideAndScrollingThePanel) {
  auto *panel = new QScrollArea(window.get());
  panel->setGeometry(0, 0, 300, 200);
  auto *content = new QWidget;
  content->setFixedSize(280, 800);
  panel->setWidget(content);
  panel->show();
  FontFamilyPicker *picker = makePicker(fontPickerFamilies, {10, 10}, content);
  auto *other = new QLineEdit(window.get());
  other->setGeometry(320, 380, 100, 24);
  other->show();
  QApplication::processEvents();

  click(picker->arrowButton());
  ASSERT_TRUE(picker->isOpen());
  panel->verticalScrollBar()->setValue(40);
  EXPECT_FALSE(picker->isOpen()) << "scrolling the enclosing panel";

  click(picker->arrowButton());
  ASSERT_TRUE(picker->isOpen());
  other->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(picker->isOpen()) << "the field lost the focus";

  click(picker->arrowButton());
  ASSERT_TRUE(picker->isOpen());
  click(picker->menu(), QPoint(100, 10));  // the tab row is inside
  EXPECT_TRUE(picker->isOpen());
  // The press goes to the bare window, clear of the panel, the list and the other field. No events
  // are processed before the checks, so the list has to close during the press and release
  // themselves.
  QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(460, 300));
  QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(460, 300));
  EXPECT_FALSE(picker->isOpen()) << "a tap outside";
  EXPECT_FALSE(picker->field()->hasFocus());

  // Disposal closes an open list.
  click(picker->arrowButton());
  QPointer<QWidget> menu = picker->menu();
  delete picker;
  QApplication::processEvents();
  // processEvents leaves deferred deletions pending outside a running event loop, so they are sent
  // explicitly before the pointer is checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(menu.isNull());
}

// The query "ar" outlives the change of families and is applied to the new ones, so the open list
// grows to two rows plus the tabs, 84 high.
TEST_F(FontPickerTest, ANewFamilyListRebuildsTheOpenList) {
  FontFamilyPicker *picker = makePicker();
  type(picker, QStringLiteral("ar"));
  EXPECT_EQ(shownNames(*picker), QStringList({"Arial"}));
  picker->setFamilies({"Arial", "Arial Black", "Inter"});
  EXPECT_EQ(shownNames(*picker), QStringList({"Arial", "Arial Black"}));
  EXPECT_EQ(picker->menu()->height(), 3 * 28);
}

}  // namespace
