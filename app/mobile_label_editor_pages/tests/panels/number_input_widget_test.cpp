/*
 * Drives a number input widget with simulated keys, clicks and focus changes, inline and through
 * the editor's text sheet, and compares the text it shows with the numbers it reports. params()
 * yields parameters whose onChanged writes into the fixture's vectors; a test adjusts them,
 * field() puts the widget into the gallery column, and type() and commit() work its line edit.
 * Lengths are passed and reported in millimetres, while the typed and shown text may be in inches.
 * The display unit is shared state, so a table that varies it sets it before building the row's
 * field.
 */
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"
#include "mobile_label_editor_pages/panels/number_input_rules.h"
#include "panels/panel_gallery.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// A field whose reports are kept, inline unless a case asks for the sheet.
class NumberField : public PanelGallery {
 protected:
  // Inline mode is forced here; a test that wants the sheet sets useSheet to true, or to nullopt
  // to let the presence of an editor decide.
  NumberInputParams params(double value) {
    NumberInputParams p;
    p.value = value;
    p.useSheet = false;
    p.onChanged = [this](double v) {
      reported.push_back(v);
      events.push_back("changed " + QString::number(v).toStdString());
    };
    return p;
  }
  NumberInputWidget *field(NumberInputParams p, const QString &caption = {}) {
    return addRow(caption, new NumberInputWidget(std::move(p)));
  }
  // Replaces the whole text: select all plus Backspace empties the field even when keys is empty,
  // which the empty text case relies on. The keys go in one at a time, so the filter judges each
  // intermediate text. Needs inline mode, since inlineField() is null while the field uses the
  // sheet.
  static void type(NumberInputWidget *widget, const QString &keys) {
    QLineEdit *edit = widget->inlineField();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, keys);
  }
  static void commit(NumberInputWidget *widget) { QTest::keyClick(widget->inlineField(), Qt::Key_Return); }

  std::vector<double> reported;
  std::vector<std::string> events;
};

struct TypingCase {
  const char *name;
  bool allowNegative;
  bool isInteger;
  const char *keys;
  const char *kept;
};

// For a length, value, min, max and reported are in millimetres, but keys and shown are in the
// row's unit. An empty reported means that the commit must not call onChanged and that the old
// value is shown again.
struct CommitCase {
  const char *name;
  double value;
  double min;
  std::optional<double> max;
  bool allowNegative;
  bool useDisplayUnit;
  EditorUnit unit;
  const char *keys;
  std::optional<double> reported;
  const char *shown;
};

}  // namespace

// A refused key is dropped alone and typing goes on: in "1.2.3" the second point disappears and
// the 3 still lands, giving "1.23". A whole number loses the point of "2.5" the same way and
// becomes "25", not "2".
TEST_F(NumberField, TypingKeepsOnlyWhatMakesANumber) {
  const TypingCase cases[] = {
      {"minus refused without allowNegative", false, false, "-5", "5"},
      {"minus taken with allowNegative", true, false, "-5", "-5"},
      {"minus only in front", true, false, "5-", "5"},
      {"a second point is refused", false, false, "1.2.3", "1.23"},
      {"a whole number takes no point", false, true, "2.5", "25"},
      {"letters are dropped", false, false, "1a2", "12"},
      {"a point may end the text while typing", false, false, "10.", "10."},
      {"a comma typed is the mark, kept as a point", false, false, "1,5", "1.5"},
      {"a comma after a point is a second mark", false, false, "1.2,3", "1.23"},
      {"a whole number takes no comma either", false, true, "2,5", "25"},
  };
  for (const TypingCase &c : cases) {
    NumberInputParams p = params(0);
    p.allowNegative = c.allowNegative;
    p.isInteger = c.isInteger;
    NumberInputWidget *widget = field(p);
    type(widget, QString::fromLatin1(c.keys));
    EXPECT_EQ(widget->text(), QString::fromLatin1(c.kept)) << c.name;
    EXPECT_TRUE(reported.empty()) << c.name << ": typing alone reports nothing";
    delete widget;
  }
}

TEST_F(NumberField, ACommitReportsTheClampedNumberAndShowsIt) {
  const CommitCase cases[] = {
      {"above max", 20, 0, 300.0, false, false, EditorUnit::mm, "500", 300.0, "300.0"},
      {"empty text", 12.5, 0, std::nullopt, false, false, EditorUnit::mm, "", std::nullopt, "12.5"},
      {"a minus alone", 12.5, -99, std::nullopt, true, false, EditorUnit::mm, "-", std::nullopt, "12.5"},
      {"inch length", 5, 0, std::nullopt, false, true, EditorUnit::inch, "1", 25.4, "1.000"},
      {"mm length", 5, 0, std::nullopt, false, true, EditorUnit::mm, "10.00", 10.0, "10.0"},
      {"negative allowed", 0, -99, std::nullopt, true, false, EditorUnit::mm, "-3", -3.0, "-3.0"},
      {"below min", 5, 1, std::nullopt, false, false, EditorUnit::mm, "0", 1.0, "1.0"},
      {"below the allowed negative min", 0, -99, std::nullopt, true, false, EditorUnit::mm, "-150", -99.0,
       "-99.0"},
  };
  for (const CommitCase &c : cases) {
    reported.clear();
    EditorUnitPreference::instance().setUnit(c.unit);
    NumberInputParams p = params(c.value);
    p.max = c.max;
    p.min = c.min;
    p.allowNegative = c.allowNegative;
    p.useDisplayUnit = c.useDisplayUnit;
    NumberInputWidget *widget = field(p);
    type(widget, QString::fromLatin1(c.keys));
    commit(widget);
    if (c.reported) {
      // ASSERT, because the next line reads reported[0]. The count also shows that rewriting the
      // text after clamping does not report a second time.
      ASSERT_EQ(reported.size(), 1u) << c.name;
      EXPECT_NEAR(reported[0], *c.reported, 1e-9) << c.name;
    } else {
      EXPECT_TRUE(reported.empty()) << c.name;
    }
    EXPECT_EQ(widget->text(), QString::fromLatin1(c.shown)) << c.name;
    delete widget;
  }
}

// Calls the formatting rules directly, without a widget. Whole numbers lose their fraction towards
// zero, so -2.7 gives "-2" and not "-3". A length of 50 mm in inches is 50 / 25.4 = 1.9685, shown
// with three decimals as "1.969"; 0.25 lies exactly between two tenths and goes up to "0.3".
TEST_F(NumberField, ShownTextsOfWholeNumbersLengthsAndPlainValues) {
  const struct {
    bool isInteger;
    bool useDisplayUnit;
    EditorUnit unit;
    double value;
    const char *shown;
  } cases[] = {
      {true, false, EditorUnit::mm, 2.7, "2"},        {true, false, EditorUnit::mm, -2.7, "-2"},
      {false, false, EditorUnit::inch, 25.4, "25.4"},  // no display unit: mm, one decimal
      {false, true, EditorUnit::inch, 50, "1.969"},   {false, false, EditorUnit::mm, 0.25, "0.3"},
  };
  for (const auto &c : cases) {
    const number_input_rules::Kind kind{.isInteger = c.isInteger, .useDisplayUnit = c.useDisplayUnit};
    EXPECT_EQ(number_input_rules::format(kind, number_input_rules::unitOf(kind, c.unit), c.value),
              QString::fromLatin1(c.shown));
  }
}

// setParams() compares the new value with the number standing in the text and leaves the text
// alone within half of the last shown decimal. Without that margin, a caller's rebuild could
// rewrite the text while the user is still typing.
TEST_F(NumberField, ANewValueFromTheCallerLeavesACloseTypedTextAlone) {
  NumberInputParams p = params(5);
  p.useDisplayUnit = true;
  NumberInputWidget *widget = field(p);
  type(widget, QStringLiteral("10.0"));  // typed, not committed

  p.value = 10.04;  // within 0.05 mm of what stands typed
  widget->setParams(p);
  EXPECT_EQ(widget->text(), QStringLiteral("10.0"));
  p.value = 10.2;
  widget->setParams(p);
  EXPECT_EQ(widget->text(), QStringLiteral("10.2"));

  // In inches the margin is 0.0005 in (0.0127 mm).
  EditorUnitPreference::instance().setUnit(EditorUnit::inch);
  EXPECT_EQ(widget->text(), QStringLiteral("0.402"));
  // The text 0.402 in stands for 10.2108 mm, so 10.21 and the 10.22 that follows lie within the
  // margin, while 10.4 does not and is shown as 10.4 / 25.4 = 0.409.
  p.value = 10.2 + 0.01;
  widget->setParams(p);
  EXPECT_EQ(widget->text(), QStringLiteral("0.402"));
  p.value = 10.2 + 0.02;
  widget->setParams(p);
  EXPECT_EQ(widget->text(), QStringLiteral("0.402"));  // 10.22 mm is 0.4024 in: the same text
  p.value = 10.4;
  widget->setParams(p);
  EXPECT_EQ(widget->text(), QStringLiteral("0.409"));
}

// A live field follows the unit without a call to setParams(). Rewriting the text is not an edit:
// 25.4 mm turning into "1.000" must report nothing, or a unit switch would look like a new value.
TEST_F(NumberField, ADisplayUnitSwitchRewritesTheText) {
  NumberInputParams p = params(25.4);
  p.useDisplayUnit = true;
  NumberInputWidget *widget = field(p);
  EXPECT_EQ(widget->text(), QStringLiteral("25.4"));
  EditorUnitPreference::instance().setUnit(EditorUnit::inch);
  EXPECT_EQ(widget->inlineField()->text(), QStringLiteral("1.000"));
  EXPECT_TRUE(reported.empty());

  NumberInputParams plain = params(25.4);  // not a length: the unit does not reach it
  NumberInputWidget *count = field(plain);
  EditorUnitPreference::instance().setUnit(EditorUnit::mm);
  EXPECT_EQ(widget->text(), QStringLiteral("25.4"));
  EXPECT_EQ(count->text(), QStringLiteral("25.4"));
}

// In inches a step of 1 moves the value by 1.27 mm, which is 0.05 in, and smaller steps shrink in
// proportion: 0.5 gives 0.635 mm and 0.1 gives 0.127 mm. The result is then clamped, so 0.5 minus
// 1 ends at the min of 0.
TEST_F(NumberField, TheButtonsStepClampAndInInchesTakeInchSteps) {
  const struct {
    EditorUnit unit;
    double value;
    double min;
    double step;
    int direction;
    double expected;
  } cases[] = {
      {EditorUnit::mm, 0.1, 0.1, 0.1, -1, 0.1},   {EditorUnit::mm, 10, 0, 1, +1, 11},
      {EditorUnit::mm, 0.5, 0, 1, -1, 0},         {EditorUnit::inch, 10, 0, 1, +1, 11.27},
      {EditorUnit::inch, 10, 0, 0.5, +1, 10.635}, {EditorUnit::inch, 10, 0, 0.1, +1, 10.127},
      {EditorUnit::inch, 10, 0, 1, -1, 8.73},
  };
  for (const auto &c : cases) {
    reported.clear();
    EditorUnitPreference::instance().setUnit(c.unit);
    NumberInputParams p = params(c.value);
    p.useDisplayUnit = true;
    p.min = c.min;
    p.step = c.step;
    NumberInputWidget *widget = field(p);
    QTest::mouseClick(c.direction < 0 ? widget->minusButton() : widget->plusButton(), Qt::LeftButton);
    // One report is expected even when clamping leaves the value where it was, as in the first
    // row: 0.1 minus 0.1 is raised to the min of 0.1.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NEAR(reported[0], c.expected, 1e-9) << c.value << " step " << c.step;
    delete widget;
  }
}

TEST_F(NumberField, WithOnStepTheButtonsOnlyReportTheirDirection) {
  std::vector<int> steps;
  NumberInputParams p = params(10);
  p.onStep = [&](int direction) { steps.push_back(direction); };
  NumberInputWidget *widget = field(p);
  QTest::mouseClick(widget->plusButton(), Qt::LeftButton);
  QTest::mouseClick(widget->minusButton(), Qt::LeftButton);
  EXPECT_EQ(steps, (std::vector<int>{+1, -1}));
  EXPECT_TRUE(reported.empty());
}

// Losing the focus calls onFocusChanged first and commits second, so a caller that listens to both
// sees the blur before the number.
TEST_F(NumberField, FocusIsToldFirstThenALossCommits) {
  NumberInputParams p = params(3);
  p.onFocusChanged = [this](bool focused) { events.push_back(focused ? "focus" : "blur"); };
  NumberInputWidget *widget = field(p);
  auto *other = addRow(QString(), new QLineEdit);
  widget->inlineField()->setFocus();
  flush();
  type(widget, QStringLiteral("7"));
  other->setFocus();
  flush();
  EXPECT_EQ(events, (std::vector<std::string>{"focus", "blur", "changed 7"}));
  EXPECT_EQ(widget->text(), QStringLiteral("7.0"));
}

TEST_F(NumberField, ATapOutsideTakesTheFocusAwayAndCommitsWhenAsked) {
  NumberInputParams p = params(3);
  p.dismissKeyboardOnTapOutside = true;
  NumberInputWidget *widget = field(p);
  endColumn();
  widget->inlineField()->setFocus();
  flush();
  type(widget, QStringLiteral("42"));
  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(200, 700));
  flush();
  EXPECT_FALSE(widget->inlineField()->hasFocus());
  EXPECT_EQ(reported, (std::vector<double>{42}));

  // Without the setting a tap outside leaves the focus where it is.
  NumberInputWidget *plain = field(params(3));
  plain->inlineField()->setFocus();
  flush();
  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(200, 700));
  EXPECT_TRUE(plain->inlineField()->hasFocus());
}

// A focused field normally commits when it loses the focus, and deleting it takes the focus away
// with 9 typed. By then the owner of the callbacks may be going away too, so neither onChanged nor
// onFocusChanged may be called.
TEST_F(NumberField, AFieldDestroyedWithTheFocusCommitsNothing) {
  bool panelAlive = true;
  NumberInputParams p = params(3);
  p.onChanged = [&](double) {
    ADD_FAILURE() << "a callback into a panel being torn down (alive " << panelAlive << ")";
  };
  p.onFocusChanged = [&](bool) {
    if (!panelAlive) {
      ADD_FAILURE() << "focus told to a panel being torn down";
    }
  };
  NumberInputWidget *widget = field(p);
  widget->inlineField()->setFocus();
  flush();
  type(widget, QStringLiteral("9"));
  panelAlive = false;
  delete widget;
  flush();
}

// Switching to the sheet gives up the line edit, and with it the focus and the uncommitted text.
// So setParams() takes the new parameters while the field is focused but holds the switch back
// until the focus has gone.
TEST_F(NumberField, ARebuildKeepsTheFocusedFieldAndItsTypedText) {
  NumberInputParams p = params(3);
  p.useSheet = std::nullopt;  // the sheet as soon as an editor is there
  NumberInputWidget *widget = field(p);
  ASSERT_FALSE(widget->isSheetMode());
  QLineEdit *inlineField = widget->inlineField();
  inlineField->setFocus();
  flush();
  type(widget, QStringLiteral("8"));

  editor();  // the editor appears while the field is focused
  p.max = 100;
  widget->setParams(p);
  EXPECT_EQ(widget->inlineField(), inlineField);
  EXPECT_TRUE(inlineField->hasFocus());
  EXPECT_EQ(widget->text(), QStringLiteral("8"));

  inlineField->clearFocus();  // commits, then the held-back switch happens
  advance(0);
  EXPECT_EQ(reported, (std::vector<double>{8}));
  EXPECT_TRUE(widget->isSheetMode());
}

// The sheet reports without waiting for a commit: the texts 5, 50 and 500 give 5, 50 and, held at
// the max, 300. With useSheet at nullopt, the registered editor is what puts the field into sheet
// mode.
TEST_F(NumberField, InTheEditorTheSheetReportsEveryNumberAtOnce) {
  MobileLabelContentEditorController &controller = editor();
  NumberInputParams p = params(12);
  p.useSheet = std::nullopt;
  p.max = 300;
  p.recordTransaction = false;
  NumberInputWidget *widget = field(p);
  ASSERT_TRUE(widget->isSheetMode());
  EXPECT_EQ(widget->inlineField(), nullptr);

  QTest::mouseClick(widget->sheetValue(), Qt::LeftButton);
  ASSERT_TRUE(controller.editing().isTextSheetOpen());
  EXPECT_EQ(controller.editing().keyboardType(), MobileKeyboardType::number);
  EXPECT_TRUE(controller.editing().keyboardNumberDecimalKey());
  EXPECT_FALSE(controller.editing().keyboardNumberSignKey());
  EXPECT_FALSE(controller.editing().recordTransaction());
  EXPECT_EQ(controller.editing().textSheetController().text, QStringLiteral("12.0"));
  // A formatter gets the old and the new text and returns the one to keep, so returning the old
  // text refuses the key. The rules match inline typing: no second point, and no minus without
  // allowNegative.
  ASSERT_EQ(controller.editing().inputFormatters().size(), 1u);
  EXPECT_EQ(controller.editing().inputFormatters()[0](QStringLiteral("1.2"), QStringLiteral("1.2.")),
            QStringLiteral("1.2"));
  EXPECT_EQ(controller.editing().inputFormatters()[0](QStringLiteral("1"), QStringLiteral("-1")),
            QStringLiteral("1"));

  controller.editing().onTextSheetChanged(QStringLiteral("5"));
  controller.editing().onTextSheetChanged(QStringLiteral("50"));
  controller.editing().onTextSheetChanged(QStringLiteral("500"));
  EXPECT_EQ(reported, (std::vector<double>{5, 50, 300}));
  EXPECT_EQ(controller.editing().textSheetController().text,
            QStringLiteral("500"));                    // the sheet keeps what was typed
  controller.editing().onTextSheetChanged(QString());  // no number: nothing
  EXPECT_EQ(reported.size(), 3u);

  p.useSheet = false;  // the caller's choice wins over the editor
  widget->setParams(p);
  EXPECT_FALSE(widget->isSheetMode());
}

// A panel rebuilt by a typed number replaces the field; the field built in its place
// under the same name takes the typing over, a field of another name or without one
// does not.
TEST_F(NumberField, AFieldRebuiltUnderTheOpenSheetTakesTheTypingOver) {
  MobileLabelContentEditorController &controller = editor();
  NumberInputParams p = params(3);
  p.useSheet = std::nullopt;
  p.max = 300;
  // Does not use field(), because addRow() would put the widget into the column before it had a
  // name, and the name decides which field takes the sheet over. The fields share p, so their
  // reports land in the same list.
  const auto build = [&](const QString &name) {
    auto *widget = new NumberInputWidget(p);
    if (!name.isEmpty()) {
      widget->setObjectName(name);
    }
    column->addWidget(widget);
    flush();
    return widget;
  };
  NumberInputWidget *first = build(QStringLiteral("fontSize"));
  QTest::mouseClick(first->sheetValue(), Qt::LeftButton);
  ASSERT_TRUE(controller.editing().isTextSheetOpen());
  controller.editing().onTextSheetChanged(QStringLiteral("1"));
  delete first;  // the rebuild
  NumberInputWidget *other = build(QStringLiteral("lineSpacing"));
  NumberInputWidget *unnamed = build(QString());
  // The sheet is still open but its field is gone, and neither of the two new fields may claim it,
  // so 12 is reported nowhere.
  controller.editing().onTextSheetChanged(QStringLiteral("12"));
  EXPECT_EQ(reported, (std::vector<double>{1})) << "no field took the sheet over";
  NumberInputWidget *second = build(QStringLiteral("fontSize"));
  controller.editing().onTextSheetChanged(QStringLiteral("12.5"));
  EXPECT_EQ(reported, (std::vector<double>{1, 12.5}));
  controller.editing().commitTextSheet();
  delete other;
  delete unnamed;
  delete second;
}

// A tap in sheet mode needs the editor to be registered at that moment, not just when the field
// was built. If it is gone, the tap turns the field inline and focuses it, so typing is still
// possible.
TEST_F(NumberField, AnEditorGoneSinceTheBuildTurnsTheFieldInlineWithTheFocus) {
  editor();
  NumberInputParams p = params(4);
  p.useSheet = true;
  NumberInputWidget *widget = field(p);
  ASSERT_TRUE(widget->isSheetMode());
  core::ServiceLocator::instance().remove<MobileLabelContentEditorController>({}, true);

  QTest::mouseClick(widget->sheetValue(), Qt::LeftButton);
  ASSERT_FALSE(widget->isSheetMode());
  ASSERT_NE(widget->inlineField(), nullptr);
  EXPECT_EQ(widget->text(), QStringLiteral("4.0"));
  advance(ui_widgets::ClockAnimation::FrameMs);  // after the next frame
  EXPECT_TRUE(widget->inlineField()->hasFocus());

  editor();  // for good: an editor that comes back does not bring the sheet back
  widget->setParams(p);
  EXPECT_FALSE(widget->isSheetMode());
}

// ImhDigitsOnly offers neither point nor minus and so suits the whole number, while
// ImhFormattedNumbersOnly allows both. The hints are flags, so the test masks the one it looks
// for.
TEST_F(NumberField, TheInlineKeyboardIsANumberPadWithDone) {
  NumberInputParams whole = params(1);
  whole.isInteger = true;
  NumberInputWidget *count = field(whole);
  NumberInputParams signedLength = params(1);
  signedLength.allowNegative = true;
  NumberInputWidget *offset = field(signedLength);
  EXPECT_TRUE(count->inlineField()->inputMethodHints() & Qt::ImhDigitsOnly);
  EXPECT_TRUE(offset->inlineField()->inputMethodHints() & Qt::ImhFormattedNumbersOnly);
  EXPECT_EQ(offset->inlineField()->inputMethodQuery(Qt::ImEnterKeyType).toInt(), int(Qt::EnterKeyDone));
  EXPECT_TRUE(offset->inlineField()->alignment() & Qt::AlignHCenter);
}

TEST_F(NumberField, Screens) {
  NumberInputParams length = params(25.4);
  length.useDisplayUnit = true;
  field(length, QStringLiteral("Width, a length in the display unit"));
  NumberInputParams whole = params(2.7);
  whole.isInteger = true;
  field(whole, QStringLiteral("Copies, a whole number (2.7 given)"));
  // Registered after two fields that stay inline because params() set useSheet to false; the sheet
  // field below needs it.
  editor();
  NumberInputParams sheet = params(12);
  sheet.useSheet = true;
  NumberInputWidget *sheetField = field(sheet, QStringLiteral("Font size, opens the keyboard sheet"));
  NumberInputWidget *refusedField = field(params(1.2), QStringLiteral("After typing 1.2.3 and a minus"));
  endColumn();
  type(refusedField, QStringLiteral("1.2.3-"));
  EXPECT_EQ(refusedField->text(), QStringLiteral("1.23"));
  EXPECT_TRUE(sheetField->isSheetMode());
  saveScreen(QStringLiteral("number_field_mm"));
  EditorUnitPreference::instance().setUnit(EditorUnit::inch);
  saveScreen(QStringLiteral("number_field_inch"));
}
