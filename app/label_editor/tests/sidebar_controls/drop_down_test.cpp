// The editor drop-down: the closed field's text rules, the open list's heights, free
// values, the jump to the initial row and the closing sequence, driven by real clicks
// and keys on the offscreen platform.
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "sidebar_controls_fixture.h"

#include <QLineEdit>

#include <vector>

namespace {

// Counts from 1, so row 2 holds "3". The suffix becomes part of the item: with a space the items
// are "1 ", "2 " and so on. A count of zero gives an empty list.
QStringList dropDownNumbered(int n, const QString &suffix = {}) {
  QStringList items;
  for (int i = 1; i <= n; ++i) {
    items.append(QString::number(i) + suffix);
  }
  return items;
}

class DropDownTest : public SidebarControlsTest {
 protected:
  // Row indices reported by every field this fixture makes, in order. Fields share the list, so a
  // test that picks in several cases clears it in between.
  std::vector<int> picks;

  LabelEditorDropDown *makeDropDown(QStringList items, LabelEditorDropDownOptions options = {},
                                    qreal height = 28, qreal width = 160, QPoint at = {20, 20}) {
    // The window is the parent and deletes whatever fields are left at the end. Loops delete
    // theirs after each case, because the next field is placed at the same spot.
    auto *field = new LabelEditorDropDown(
        std::move(items), [this](int index) { picks.push_back(index); }, height, width, std::move(options),
        window.get());
    field->move(at);
    field->show();
    QApplication::processEvents();
    return field;
  }

  // Opens the list with a click and lets it grow to its full height.
  LabelEditorDropDownHelper *open(LabelEditorDropDown *field, qint64 settleMs = 400) {
    click(field);
    // The helper is the open list; a field whose list is not open has none.
    LabelEditorDropDownHelper *list = field->state().helper();
    // ASSERT_NE can't be used in a function that returns a value, so a null list is only reported
    // here and callers that must stop check it again.
    EXPECT_NE(list, nullptr);
    step(settleMs);
    return list;
  }
};

struct DropDownPickCase {
  const char *name;
  QStringList items;
  QString leading;
  QString trailing;
  int row;
  QString shown;
};

// The unit is added only when the item does not contain it already. "90°" stays as it is and gives
// "Rotation 90°", while "3 " with " mm" keeps both spaces and gives "Width 3  mm".
TEST_F(DropDownTest, ChoosingARowShowsItWithTheUnitUnlessItAlreadyHoldsIt) {
  const std::vector<DropDownPickCase> cases = {
      {"unit already in the item", {"0°", "90°", "180°", "270°"}, "Rotation ", "°", 1, "Rotation 90°"},
      // The trimmed item does not contain the unit, so it is appended to the item as it stands.
      {"unit appended to the item as it stands", dropDownNumbered(9, " "), "Width ", " mm", 2, "Width 3  mm"},
      {"no leading text", {"2", "4"}, "", " ips", 1, "4 ips"},
  };
  for (const DropDownPickCase &c : cases) {
    SCOPED_TRACE(c.name);
    picks.clear();
    LabelEditorDropDownOptions options;
    options.leadingText = c.leading;
    options.trailingText = c.trailing;
    // Keeps the jump to the initial row, with its scroll and flash, out of a test about picking.
    options.jumpToIndex = false;
    LabelEditorDropDown *field = makeDropDown(c.items, options);
    LabelEditorDropDownHelper *list = open(field);
    ASSERT_NE(list, nullptr);
    click(list->row(c.row));
    EXPECT_EQ(picks, std::vector<int>{c.row});
    EXPECT_EQ(field->displayedText, c.shown);
    // The plain value is the item exactly as listed, without leading text or unit and with its own
    // trailing space.
    EXPECT_EQ(field->plainValue, c.items.at(c.row));
    // Shrinks at once, fades from 80 ms on and is gone 200 ms after the fade began.
    EXPECT_TRUE(list->closing());
    // 80 + 200 - 1 = 279 ms after the click: the list can no longer be seen but its overlay is
    // still up. The single millisecond that follows takes the overlay away, which pins the moment
    // from both sides.
    step(LabelEditorDropDownHelper::CloseFadeAfterMs + LabelEditorDropDownHelper::CloseHideAfterMs - 1);
    EXPECT_TRUE(field->state().overlay().shown());
    EXPECT_FALSE(list->listVisible());
    step(1);
    EXPECT_FALSE(field->state().overlay().shown());
    delete field;
  }
}

TEST_F(DropDownTest, TheInitialTextTakesTheItemOrTheFreeValueWithLeadingAndTrailingText) {
  ui_widgets::TextModel free(QStringLiteral("7.5"));
  LabelEditorDropDownOptions withFree;
  withFree.textController = &free;
  withFree.leadingText = QStringLiteral("Gap ");
  withFree.trailingText = QStringLiteral(" mm");
  // Index 1 would give "2", but the free value is not empty and wins, so the text is "Gap 7.5 mm".
  withFree.initialSelectedIndex = 1;
  EXPECT_EQ(makeDropDown({"1", "2"}, withFree)->displayedText, "Gap 7.5 mm");

  LabelEditorDropDownOptions none;
  // An index of -1 selects nothing. The displayed text then stays empty and only the shown text
  // falls back to the hint, so code reading displayedText never mistakes a hint for a value.
  none.initialSelectedIndex = -1;
  none.hintText = QStringLiteral("Choose");
  LabelEditorDropDown *hinted = makeDropDown({"a", "b"}, none);
  EXPECT_EQ(hinted->displayedText, "");
  EXPECT_EQ(hinted->shownText(), "Choose");
  // The open list's header shows the hint (the plain value) while nothing is displayed.
  EXPECT_EQ(makeDropDown({"a", "b"})->displayedText, "a");
}

// The list's top row counts too: one item needs 2 rows and six need 7. Seven items would need 8,
// which is over the limit, so the list stops at 6.5 rows and scrolls. That makes a list of seven
// lower than a list of six.
struct DropDownHeightCase {
  int items;
  bool freeField;
  qreal rows;  // in row heights, the free field's row height + 3 aside
  bool bars;
};

TEST_F(DropDownTest, TheListGrowsToItsRowsOrSixAndAHalfWithScrollBars) {
  ui_widgets::TextModel free;
  for (const DropDownHeightCase &c :
       {DropDownHeightCase{1, false, 2, false}, DropDownHeightCase{6, false, 7, false},
        DropDownHeightCase{7, false, 6.5, true}, DropDownHeightCase{12, false, 6.5, true},
        DropDownHeightCase{6, true, 7, false}}) {
    SCOPED_TRACE(testing::Message() << c.items << " items, free field " << c.freeField);
    LabelEditorDropDownOptions options;
    options.jumpToIndex = false;
    if (c.freeField) {
      options.textController = &free;
    }
    LabelEditorDropDown *field = makeDropDown(dropDownNumbered(c.items), options, 26);
    click(field);
    LabelEditorDropDownHelper *list = field->state().helper();
    ASSERT_NE(list, nullptr);
    // Invisible and as high as the field until 100 ms have passed.
    EXPECT_EQ(list->listHeight(), 26);
    EXPECT_FALSE(list->listVisible());
    // The list opens exactly over its field, so its corner is compared with the field's corner in
    // window coordinates.
    EXPECT_EQ(list->listGeometry().topLeft(), field->mapTo(window.get(), QPoint(0, 0)));
    step(LabelEditorDropDownHelper::OpenAfterMs);
    EXPECT_TRUE(list->listVisible());
    // With rows of 26, six items give 7 * 26 = 182, seven give 6.5 * 26 = 169, and six with a free
    // field give 182 + 29 = 211. The free field comes on top of the row limit and does not use it
    // up.
    const qreal expected = c.rows * 26 + (c.freeField ? 26 + 3 : 0);
    // The target is set as soon as the list becomes visible; the height itself reaches it only
    // after the growth below.
    EXPECT_EQ(list->targetHeight(), expected);
    step(LabelEditorDropDownHelper::GrowMs);
    EXPECT_DOUBLE_EQ(list->listHeight(), expected);
    EXPECT_DOUBLE_EQ(list->opacity(), 1);
    EXPECT_EQ(list->scrollBarsShown(), c.bars);
    // Bars and scroll range go together: a list that fits has nothing to scroll.
    EXPECT_EQ(list->scrollRange() > 0, c.bars);
    if (c.items == 12) {
      saveScreen(QStringLiteral("drop_down_open_12_items"));
    } else if (c.items == 6 && !c.freeField) {
      saveScreen(QStringLiteral("drop_down_open_6_items"));
    }
    // A click on the cover beside the list closes it without a choice.
    click(list, QPoint(470, 410));
    EXPECT_TRUE(list->closing());
    // Longer than the 280 ms that closing takes.
    step(300);
    EXPECT_FALSE(field->state().overlay().shown());
    EXPECT_TRUE(picks.empty());
    delete field;
  }
}

TEST_F(DropDownTest, AFreeValueConfirmedWithEnterClosesTheListAndSkipsTheChangeCallback) {
  ui_widgets::TextModel free;
  std::vector<QString> committed;
  LabelEditorDropDownOptions options;
  options.textController = &free;
  options.textControllerHintText = QStringLiteral("Custom");
  options.onTextControllerChange = [&](const QString &text) { committed.push_back(text); };
  options.leadingText = QStringLiteral("Thickness ");
  options.trailingText = QStringLiteral(" mm");
  options.jumpToIndex = false;
  LabelEditorDropDown *field = makeDropDown({"0.5", "1", "2"}, options, 28, 200);
  LabelEditorDropDownHelper *list = open(field);
  QLineEdit *input = list->freeValueField();
  ASSERT_NE(input, nullptr);
  input->setFocus();
  // The unit beside the input depends on there being text, so an empty free value shows none.
  EXPECT_FALSE(list->trailingUnitShown());
  QTest::keyClicks(input, QStringLiteral("2.5"));
  // Each typed character reaches the model at once. The callback, by contrast, runs only when the
  // value is committed.
  EXPECT_EQ(free.text(), "2.5");
  EXPECT_TRUE(list->trailingUnitShown());
  saveScreen(QStringLiteral("drop_down_free_value_with_unit"));
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_TRUE(list->closing());
  EXPECT_EQ(committed, std::vector<QString>{"2.5"});
  // A free value is no row, so the index callback stays silent and only the text callback runs.
  EXPECT_TRUE(picks.empty());
  EXPECT_EQ(field->displayedText, "Thickness 2.5 mm");
  EXPECT_EQ(field->plainValue, "2.5");
  step(300);
  EXPECT_FALSE(field->state().overlay().shown());
  EXPECT_EQ(committed.size(), 1u) << "the field's focus loss while closing commits nothing more";

  // An empty free value: the list closes, only the text callback hears of it.
  free.setText(QString());
  list = open(field);
  list->freeValueField()->setFocus();
  QTest::keyClick(list->freeValueField(), Qt::Key_Return);
  // The empty text is reported to the owner, but the field keeps showing the last value it
  // accepted.
  EXPECT_EQ(committed.back(), "");
  EXPECT_EQ(field->displayedText, "Thickness 2.5 mm");
  EXPECT_TRUE(picks.empty());
  step(300);
  EXPECT_FALSE(field->state().overlay().shown());
}

TEST_F(DropDownTest, LosingTheFocusCommitsTheFreeValueAndKeepsTheListOpen) {
  ui_widgets::TextModel free;
  std::vector<QString> committed;
  LabelEditorDropDownOptions options;
  options.textController = &free;
  options.onTextControllerChange = [&](const QString &text) { committed.push_back(text); };
  options.jumpToIndex = false;
  LabelEditorDropDown *field = makeDropDown({"1", "2"}, options);
  // A second input that can take the focus away without a click, since a click would land on the
  // list's cover and close the list.
  auto *elsewhere = new QLineEdit(window.get());
  elsewhere->move(300, 300);
  elsewhere->show();
  LabelEditorDropDownHelper *list = open(field);
  list->freeValueField()->setFocus();
  QTest::keyClicks(list->freeValueField(), QStringLiteral("12"));
  elsewhere->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(committed, std::vector<QString>{"12"});
  // No unit or leading text was set in the options, so the typed text appears alone.
  EXPECT_EQ(field->displayedText, "12");
  EXPECT_FALSE(list->closing());
  EXPECT_TRUE(field->state().overlay().shown());
}

TEST_F(DropDownTest, TheDefaultFiltersRefuseALetterAndANinthCharacter) {
  ui_widgets::TextModel free;
  LabelEditorDropDownOptions options;
  options.textController = &free;
  options.jumpToIndex = false;
  LabelEditorDropDown *field = makeDropDown({"1"}, options);
  LabelEditorDropDownHelper *list = open(field);
  QLineEdit *input = list->freeValueField();
  input->setFocus();
  // Typed one character at a time: 1, 2, the point and 3 are kept, while a, the second point and x
  // are dropped, which leaves "12.3".
  QTest::keyClicks(input, QStringLiteral("1a2.3.x"));
  EXPECT_EQ(input->text(), "12.3") << "letters and a second point are refused";
  // "12.3" has four characters and the limit is eight, so 4, 5, 6 and 7 still fit and 8 and 9 are
  // refused.
  QTest::keyClicks(input, QStringLiteral("456789"));
  EXPECT_EQ(input->text(), "12.34567");
  EXPECT_EQ(free.text(), "12.34567");

  // The filters one by one, as functions.
  ASSERT_EQ(kNumericInputFormatters.size(), 2u);
  // A filter gets the old text and the proposed one and returns the text to keep. Refusing a
  // change means returning the old text, as with "1" and "1b".
  EXPECT_EQ(kNumericInputFormatters[0]("1", "1.5"), "1.5");
  EXPECT_EQ(kNumericInputFormatters[0]("1", "1b"), "1");
  EXPECT_EQ(kNumericInputFormatters[0]("", ".5"), ".5");
  EXPECT_EQ(kNumericInputFormatters[0]("1.5", "1.5."), "1.5");
  EXPECT_EQ(kNumericInputFormatters[0]("1", "1,"), "1.") << "a comma is the mark, kept as a point";
  // The comma counts as a decimal mark here too, so it is refused after a point just as a second
  // point is.
  EXPECT_EQ(kNumericInputFormatters[0]("1.5", "1.5,"), "1.5");
  EXPECT_EQ(kNumericInputFormatters[1]("12345678", "123456789"), "12345678");
}

TEST_F(DropDownTest, ReloadingAValueChoosesAnItemOrFillsTheFreeValue) {
  ui_widgets::TextModel free;
  LabelEditorDropDownOptions options;
  options.textController = &free;
  options.trailingText = QStringLiteral(" mm");
  LabelEditorDropDown *field = makeDropDown({"1", "2", "3"}, options);
  // "3" is the item at index 2, so reloading it acts like a pick and calls the change callback.
  field->state().reloadData(QStringLiteral("3"));
  EXPECT_EQ(picks, std::vector<int>{2});
  EXPECT_EQ(field->displayedText, "3 mm");
  // "4.25" matches no item and goes into the free-value model, with the unit added for display as
  // usual.
  field->state().reloadData(QStringLiteral("4.25"));
  EXPECT_EQ(picks, std::vector<int>{2}) << "a free value calls no change callback";
  EXPECT_EQ(free.text(), "4.25");
  EXPECT_EQ(field->displayedText, "4.25 mm");

  // Without a free-value field another value changes nothing.
  picks.clear();
  LabelEditorDropDown *fixed = makeDropDown({"1", "2"});
  fixed->state().reloadData(QStringLiteral("9"));
  EXPECT_TRUE(picks.empty());
  EXPECT_EQ(fixed->displayedText, "1");

  // Display only: no callback, the plain value follows.
  fixed->state().reloadDisplayOnly(QStringLiteral("Mixed"));
  EXPECT_TRUE(picks.empty());
  EXPECT_EQ(fixed->displayedText, "Mixed");
  EXPECT_EQ(fixed->plainValue, "Mixed");
  saveScreen(QStringLiteral("drop_down_closed"));
}

struct DropDownJumpCase {
  int initial;
  bool flashed;
  int offset;  // in pixels, once the scroll has run
};

// The list scrolls so that three rows stay above the initial one: row 10 gives (10 - 3) * 28 = 196
// and row 4 gives 28. Row 3 needs no scrolling, and row 19 would need 448 but stops at the end of
// the range. That end is 20 * 28 + 26 - 182 = 404. Row 0 is neither scrolled to nor flashed.
TEST_F(DropDownTest, TheOpenListJumpsToTheInitialRowAndFlashesIt) {
  // 20 rows of 28 under a 26 gap in a 182-high list: the scroll range is 404.
  for (const DropDownJumpCase &c :
       {DropDownJumpCase{10, true, 7 * 28}, DropDownJumpCase{0, false, 0}, DropDownJumpCase{3, true, 0},
        DropDownJumpCase{4, true, 28}, DropDownJumpCase{19, true, 404}}) {
    SCOPED_TRACE(testing::Message() << "initial " << c.initial);
    LabelEditorDropDownOptions options;
    options.initialSelectedIndex = c.initial;
    LabelEditorDropDown *field = makeDropDown(dropDownNumbered(20), options);
    click(field);
    LabelEditorDropDownHelper *list = field->state().helper();
    ASSERT_NE(list, nullptr);
    // One millisecond short of the jump; the next step of 1 crosses it, so the delay is pinned
    // exactly.
    step(LabelEditorDropDownHelper::JumpAfterMs - 1);
    EXPECT_FALSE(list->flashedRow());
    step(1);
    EXPECT_EQ(list->flashedRow().has_value(), c.flashed);
    step(LabelEditorDropDownHelper::JumpScrollMs);
    EXPECT_EQ(list->scrollOffset(), c.offset);
    // The shadow depends on the scroll offset and not on the flash: row 3 flashes with no shadow
    // above it.
    EXPECT_EQ(list->headerShadowShown(), c.offset > 0);
    if (c.initial == 10) {
      EXPECT_EQ(list->scrollRange(), 404);
      EXPECT_TRUE(list->row(10)->highlighted());
      step(300);  // the highlight has faded in
      saveScreen(QStringLiteral("drop_down_flashed_row"));
      // Brings the time since the flash began to FlashMs - 1. The 200 is the scroll already
      // stepped through and the 300 the step just above, so a change to JumpScrollMs must be
      // repeated here.
      step(LabelEditorDropDownHelper::FlashMs - 200 - 300 - 1);
      EXPECT_EQ(list->flashedRow(), 10);
      step(1);
      // The flash ends by emptying the optional, and the row's highlight goes with it.
      EXPECT_FALSE(list->flashedRow());
      EXPECT_FALSE(list->row(10)->highlighted());
    }
    delete field;
  }
}

TEST_F(DropDownTest, AClickOnAnotherFieldFirstLandsOnTheOpenListsCover) {
  LabelEditorDropDownOptions options;
  options.jumpToIndex = false;
  LabelEditorDropDown *first = makeDropDown({"a", "b"}, options, 28, 160, {20, 20});
  LabelEditorDropDown *second = makeDropDown({"c", "d"}, options, 28, 160, {20, 300});
  LabelEditorDropDownHelper *list = open(first);
  // The pointer over the second field hits the first list's cover, which closes it.
  const QPoint overSecond = second->mapTo(window.get(), second->rect().center());
  // Sent to the native window so that Qt picks the widget under the pointer, which is the cover. A
  // click handed to the second field directly would reach it whatever lay on top.
  QTest::mouseClick(window->window()->windowHandle(), Qt::LeftButton, {}, overSecond);
  QApplication::processEvents();
  EXPECT_TRUE(list->closing());
  // The click that closes the first list is used up by the cover and does not open the second; the
  // user has to click again.
  EXPECT_EQ(second->state().helper(), nullptr) << "one list at a time";
  step(300);
  EXPECT_FALSE(first->state().overlay().shown());
  EXPECT_TRUE(picks.empty());
}

TEST_F(DropDownTest, ARowHighlightsWhileHoveredOverThreeHundredMilliseconds) {
  LabelEditorDropDownItem row(160, 28, QStringLiteral("Row"), 0, {}, false, window.get());
  row.show();
  // The enter event is sent by hand because no real pointer moves over the row; it starts the
  // highlight on its own.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&row, &enter);
  // Halfway through the 300 ms the level only has to lie strictly between 0 and 1, so the test
  // does not depend on the shape of the curve. The second step of 150 completes it.
  step(150);
  EXPECT_GT(row.highlightLevel(), 0);
  EXPECT_LT(row.highlightLevel(), 1);
  step(150);
  EXPECT_DOUBLE_EQ(row.highlightLevel(), 1);
}

}  // namespace
