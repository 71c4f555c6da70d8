// The drop-down text field in both forms and the centred drop-down of the floating
// toolbar.
#include "label_editor/views/sidebar/controls/center_drop_down.h"
#include "label_editor/views/sidebar/controls/font_family_picker.h"
#include "label_editor/views/sidebar/controls/label_editor_text_field_drop_down.h"
#include "sidebar_controls_fixture.h"

#include <QLineEdit>
#include <QScrollArea>

#include <vector>

namespace {

// Checks the drop-down text field, plain and as a font picker, and the centred list that grows up
// from an anchor. The field reports through two callbacks that the tests record apart: an index
// for a pick from the arrow's list, a string for a taken suggestion or for Enter. The lists open,
// grow and hide on the manual clock, so tests step it before they measure a list or expect it
// gone. In the plain field, suggestions appear on focus alone and need no step.
class TextFieldDropDownTest : public SidebarControlsTest {
 protected:
  ui_widgets::TextModel text;
  std::vector<int> changes;
  std::vector<QString> texts;

  // fontFilter decides the form: false gives the plain field with suggestions, true puts a
  // FontFamilyPicker in its place. The window owns the result, and both callbacks write to this
  // fixture, which outlives the window.
  LabelEditorTextFieldDropDown *make(QStringList items, int selected = -1, bool fontFilter = false) {
    auto *field = new LabelEditorTextFieldDropDown(
        std::nullopt, selected, std::move(items), [this](int i) { changes.push_back(i); },
        [this](const QString &t) { texts.push_back(t); }, &text, fontFilter, window.get());
    field->move(20, 20);
    field->show();
    QApplication::processEvents();
    return field;
  }
};

// The field starts empty, so focus alone lists all the items, and "ar" then leaves one row, 28
// high. Taking a suggestion reports its text and never its index, which is why changes is still
// empty at the end.
TEST_F(TextFieldDropDownTest, TypingSuggestsMatchingItemsAndAClickTakesOne) {
  LabelEditorTextFieldDropDown *field = make({"Arial", "Inter", "Noto Sans"});
  field->field()->setFocus();
  QApplication::processEvents();
  ASSERT_NE(field->suggestionsPanel(), nullptr);
  EXPECT_EQ(field->suggestions(), QStringList({"Arial", "Inter", "Noto Sans"})) << "all items while empty";
  QTest::keyClicks(field->field(), QStringLiteral("ar"));
  EXPECT_EQ(field->suggestions(), QStringList({"Arial"}));
  EXPECT_TRUE(texts.empty()) << "editing calls nothing";
  QWidget *panel = field->suggestionsPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->size(), QSize(167, 28));
  saveScreen(QStringLiteral("text_field_drop_down_suggestions"));
  // One suggestion is left, so the first row found is the one for "Arial".
  auto *row = panel->findChild<LabelEditorDropDownItem *>();
  ASSERT_NE(row, nullptr);
  click(row);
  EXPECT_EQ(field->field()->text(), "Arial");
  EXPECT_EQ(text.text(), "Arial");
  EXPECT_EQ(texts, std::vector<QString>{"Arial"});
  EXPECT_FALSE(field->field()->hasFocus());
  EXPECT_EQ(field->suggestionsPanel(), nullptr);

  // Enter hands over the typed text.
  field->field()->setFocus();
  // The field still holds "Arial" from the click, so these keys extend it to "Arial Black".
  QTest::keyClicks(field->field(), QStringLiteral(" Black"));
  QTest::keyClick(field->field(), Qt::Key_Return);
  EXPECT_EQ(texts.back(), "Arial Black");
  EXPECT_TRUE(changes.empty());
}

// Each row adds 28 until the cap: five rows give 140, while six would need 168 and are held at
// 150, so the sixth is where scrolling starts. The real panel with six items must agree with the
// static calculation.
TEST_F(TextFieldDropDownTest, TheSuggestionsPanelScrollsFromSixRowsAtMostOneHundredFifty) {
  struct PanelCase {
    int n;
    qreal height;
  };
  for (const PanelCase &c : {PanelCase{1, 28}, PanelCase{5, 140}, PanelCase{6, 150}, PanelCase{9, 150}}) {
    EXPECT_DOUBLE_EQ(LabelEditorTextFieldDropDown::suggestionsHeight(c.n), c.height) << c.n;
  }
  QStringList six;
  for (int i = 0; i < 6; ++i) {
    six.append(QStringLiteral("Font %1").arg(i));
  }
  LabelEditorTextFieldDropDown *field = make(six);
  field->field()->setFocus();
  QApplication::processEvents();
  ASSERT_NE(field->suggestionsPanel(), nullptr);
  EXPECT_EQ(field->suggestionsPanel()->height(), 150);
}

// A pick reports the index and updates plainValue(), but leaves the field's text alone. That
// remembered value, not the text, supplies the hint the next time the list opens.
TEST_F(TextFieldDropDownTest, APickFromTheArrowsListReportsItsIndexAndBecomesTheNextHint) {
  LabelEditorTextFieldDropDown *field = make({"Arial", "Inter", "Noto Sans", "Tahoma"}, 0);
  click(field->arrowButton());
  auto *list = qobject_cast<LabelEditorDropDownHelper *>(field->overlay().entry());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->listGeometry().topLeft(), field->mapTo(window.get(), QPoint(10, 0)));
  EXPECT_EQ(list->listGeometry().width(), 201);
  EXPECT_EQ(list->hint(), "Arial") << "the first item before any pick";
  // The list grows over time, so its full height is read only after this step. It is one row
  // taller than the four items: 5 * 28 = 140.
  step(400);
  EXPECT_EQ(list->listHeight(), 5 * 28);
  EXPECT_EQ(list->freeValueField(), nullptr);
  click(list->row(2));
  EXPECT_EQ(changes, std::vector<int>{2});
  EXPECT_EQ(field->plainValue(), "Noto Sans");
  EXPECT_EQ(field->field()->text(), "") << "the owner decides what the field shows";
  step(300);
  EXPECT_FALSE(field->overlay().shown());

  // The next opening shows the picked item as its hint while the field is empty.
  click(field->arrowButton());
  auto *again = qobject_cast<LabelEditorDropDownHelper *>(field->overlay().entry());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->hint(), "Noto Sans");

  // A negative index without text changes nothing.
  field->onChange(-1);
  EXPECT_EQ(changes, std::vector<int>{2});
}

// In this form field() is null and the inner picker has to be used, but the same two callbacks
// serve it. Enter on the open list reports index 1 for "Inter". Focusing the picker again doesn't
// open its list, so the second Enter submits the text instead.
TEST_F(TextFieldDropDownTest, WithFontFilteringItIsTheFontPicker) {
  LabelEditorTextFieldDropDown *field = make({"Arial", "Inter", "noto sans"}, -1, true);
  ASSERT_NE(field->picker(), nullptr);
  EXPECT_EQ(field->field(), nullptr);
  FontFamilyPicker *picker = field->picker();
  picker->field()->setFocus();
  QTest::keyClicks(picker->field(), QStringLiteral("int"));
  QTest::keyClick(picker->field(), Qt::Key_Return);
  EXPECT_EQ(changes, std::vector<int>{1});
  picker->field()->setFocus();
  QTest::keyClick(picker->field(), Qt::Key_Return);
  EXPECT_EQ(texts, std::vector<QString>{"Inter"});
}

class CenterDropDownTest : public SidebarControlsTest {
 protected:
  shell::OverlayControllers overlay;
  std::vector<int> picks;

  // The raw pointer is taken before the move, because the overlay owns the list from then on.
  // Callers should use it only while the overlay still shows that list.
  CenterDropDown *show(int n, qreal rowHeight, QWidget *anchor) {
    QStringList items;
    for (int i = 0; i < n; ++i) {
      items.append(QStringLiteral("Code %1").arg(i + 1));
    }
    auto dropDown = std::make_unique<CenterDropDown>(
        items, [this](int i) { picks.push_back(i); }, &overlay, anchor, rowHeight, 120);
    CenterDropDown *shown = dropDown.get();
    (void)overlay.showOverlay(std::move(dropDown));
    QApplication::processEvents();
    return shown;
  }
};

// The height is rows * row height + 2: 4 * 26 + 2 = 106 and 11 * 28 + 2 = 310. The anchor spans x
// from 100 to 140 with its top at 380, so the list starts at x = 120 and the first case reaches up
// to y = 274. Before it grows, the list is one row high and hidden.
TEST_F(CenterDropDownTest, ItGrowsUpwardFromTheAnchorsCentreToItsRowsPlusTwo) {
  auto *anchor = new QWidget(window.get());
  anchor->setGeometry(100, 380, 40, 30);
  anchor->show();
  struct GrowCase {
    int n;
    qreal row;
    int height;
  };
  for (const GrowCase &c : {GrowCase{4, 26, 106}, GrowCase{11, 28, 310}}) {
    SCOPED_TRACE(c.n);
    CenterDropDown *list = show(c.n, c.row, anchor);
    EXPECT_EQ(list->listHeight(), c.row);
    EXPECT_FALSE(list->listVisible());
    step(CenterDropDown::OpenAfterMs);
    EXPECT_TRUE(list->listVisible());
    step(CenterDropDown::GrowMs);
    EXPECT_EQ(list->listGeometry(), QRect(120, 380 - c.height, 120, c.height))
        << "left edge at the anchor's centre, bottom at its top";
    saveScreen(QStringLiteral("center_drop_down_%1_rows").arg(c.n));
    // A click beside the list hides it at once, without a pick.
    click(list, QPoint(10, 10));
    EXPECT_FALSE(overlay.shown());
    EXPECT_TRUE(picks.empty());
  }
}

// The pick is reported at once, while the list stays up for HideAfterPickMs. Stepping to one
// millisecond short of it and then one more pins the exact moment.
TEST_F(CenterDropDownTest, APickReportsTheRowAndHidesTheListAQuarterSecondLater) {
  auto *anchor = new QWidget(window.get());
  anchor->setGeometry(200, 300, 30, 30);
  anchor->show();
  CenterDropDown *list = show(3, 28, anchor);
  step(400);
  click(list->row(1));
  EXPECT_EQ(picks, std::vector<int>{1});
  step(CenterDropDown::HideAfterPickMs - 1);
  EXPECT_TRUE(overlay.shown());
  step(1);
  EXPECT_FALSE(overlay.shown());
}

}  // namespace
