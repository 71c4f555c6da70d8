/*
 * Drives a text field, a password field and a slider with simulated keys, clicks and pastes, and
 * checks two ways out: the shared TextModel, which the tests also write to as its owner, and the
 * callbacks, recorded in order. The helpers create the widgets as children of the fixture's
 * window, which then owns them. Keys go to the focused widget, so a test gives the focus before it
 * types. Where exact reports matter, the list is cleared first, so that it holds the calls of the
 * step under test alone.
 */
#include "gui_fixture.h"

#include "core/text_model.h"
#include "shell/widgets/editor_pwd.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/widget_slider.h"

#include <QClipboard>
#include <QLineEdit>

namespace {

using namespace ui_widgets;

class TextFieldTest : public GuiFixture {
 protected:
  // Fills in what the cases share and leaves the other parameters alone, such as a filter flag or
  // onSubmitted. A controller or onChanged set by the caller is overwritten, and a width of 0
  // becomes 200. The field is returned shown and focused, ready for type() and paste().
  EditorTextNew *field(EditorTextNew::Params params) {
    params.controller = &model;
    params.onChanged = [this](const QString &t) { typed.push_back(t); };
    if (params.width == 0) {
      params.width = 200;
    }
    auto *f = new EditorTextNew(std::move(params), window.get());
    f->show();
    f->field()->setFocus();
    return f;
  }

  void type(const QString &keys) { QTest::keyClicks(focused(), keys); }

  // The text arrives as one edit, unlike type(), which sends a key at a time; a filter can
  // therefore judge the two differently. The clipboard's former content is lost.
  void paste(const QString &text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(focused(), Qt::Key_V, Qt::ControlModifier);
  }

  TextModel model;
  QStringList typed;
};

TEST_F(TextFieldTest, SignedNumberRepairsMisplacedMinusAndSecondPoint) {
  const struct {
    const char *keys;
    const char *result;
    // One entry for each onChanged call, in order. A refused key adds none, so "1.2." gives three
    // reports for four keys. After "12-" the last report still reads "12-" although the model ends
    // as "-".
    QStringList reports;
  } cases[] = {
      {"12-", "-", {"1", "12", "12-"}},
      {"-3", "-3", {"-", "-3"}},
      {"-1-", "-1-", {"-", "-1", "-1-"}},
      {"1.2.", "1.2", {"1", "1.", "1.2"}},  // a value holds one mark: the second is refused
      {"1,5", "1.5", {"1", "1.", "1.5"}},   // a comma typed is the mark, kept as a point
      {"-0,5", "-0.5", {"-", "-0", "-0.", "-0.5"}},
      {"1,2.", "1.2", {"1", "1.", "1.2"}},
      {"1a2", "12", {"1", "12"}},  // the letter never reaches the field
  };
  EditorTextNew *f = field({.isNumber = true});
  for (const auto &c : cases) {
    // One field serves all the cases, so the model is emptied first and the reports after it; in
    // the other order, a report caused by the emptying would count for the next case.
    model.setText({});
    typed.clear();
    type(QString::fromLatin1(c.keys));
    EXPECT_EQ(model.text().toStdString(), c.result) << c.keys;
    EXPECT_EQ(f->field()->text(), model.text()) << c.keys;
    EXPECT_EQ(typed, c.reports) << c.keys;
  }
  model.setText({});
  typed.clear();
  paste("1.2.3");  // two marks: no number, the paste is refused whole
  EXPECT_EQ(model.text(), QString());
  EXPECT_TRUE(typed.isEmpty());
  paste("2,75");
  EXPECT_EQ(model.text(), QStringLiteral("2.75"));
  EXPECT_EQ(typed, QStringList{"2.75"});
}

// Here a paste is thinned out, not refused whole as for the signed number: "a1b22c3" loses its
// letters and leaves 1, 22 and 3.
TEST_F(TextFieldTest, UnsignedIntKeepsTheDigitsOfAPaste) {
  field({.isUnsignedInt = true});
  paste("a1b22c3");
  EXPECT_EQ(model.text(), QStringLiteral("1223"));
}

TEST_F(TextFieldTest, SignedNumberWinsOverUnsignedInt) {
  EditorTextNew *f = field({.isNumber = true, .isUnsignedInt = true});
  EXPECT_EQ(f->filterKind(), input_filters::InputFilterKind::SignedNumber);
  // The minus shows which filter runs: one that keeps digits alone would leave "5".
  type("-5");
  EXPECT_EQ(model.text(), QStringLiteral("-5"));
}

TEST_F(TextFieldTest, Ipv4RefusesWhatNoAddressStartsWith) {
  model.setText("192.168.1.30");
  EditorTextNew *f = field({.isIPV4 = true});
  f->field()->end(false);
  type("0");
  EXPECT_EQ(model.text(), QStringLiteral("192.168.1.30"));
  EXPECT_TRUE(typed.isEmpty());
  QTest::keyClick(focused(), Qt::Key_Backspace);
  EXPECT_EQ(model.text(), QStringLiteral("192.168.1.3"));
  model.setText({});
  paste("abc");  // an empty field takes anything once
  EXPECT_EQ(model.text(), QStringLiteral("abc"));
  type("d");
  EXPECT_EQ(model.text(), QStringLiteral("abc"));
}

TEST_F(TextFieldTest, Ipv6TakesAnAddressKeyByKeyAndRefusesG) {
  field({.isIPV6 = true});
  type("g");
  EXPECT_EQ(model.text(), QString());
  // Typed key by key, so the filter has to let through unfinished beginnings such as "fe80:" as
  // well as the whole address with its prefix length.
  type("fe80::1/64");
  EXPECT_EQ(model.text(), QStringLiteral("fe80::1/64"));
}

TEST_F(TextFieldTest, DomainInsertsNoSpace) {
  field({.isDomain = true});
  type("a b");
  EXPECT_EQ(model.text(), QStringLiteral("ab"));
}

TEST_F(TextFieldTest, MaxLengthCutsInput) {
  field({.maxLength = 3});
  type("abcdef");
  EXPECT_EQ(model.text(), QStringLiteral("abc"));
}

TEST_F(TextFieldTest, OwnerWritesReachTheFieldAndEnterSubmits) {
  int submits = 0;
  EditorTextNew *f = field({.onSubmitted = [&] { ++submits; }});
  // The owner's text is in the field as soon as setText returns; no events are processed in
  // between.
  model.setText("from owner");
  EXPECT_EQ(f->field()->text(), QStringLiteral("from owner"));
  QTest::keyClick(focused(), Qt::Key_Return);
  EXPECT_EQ(submits, 1);
}

// The expected widths come from 200: the left space takes 12 and another 8 stay free, which leaves
// 180, or 192 without the left space. A unit takes 40 more (140), or its own length when one is
// given: 180 - 30 = 150.
TEST_F(TextFieldTest, UnitColumnAndInsetsShareTheWidth) {
  const struct {
    const char *name;
    EditorTextNew::Params params;
    qreal fieldWidth;
  } cases[] = {
      {"unit mm", {.width = 200, .unit = "mm"}, 140},
      {"no unit", {.width = 200}, 180},
      {"no left space", {.width = 200, .leftSpace = false}, 192},
      {"unit with its length", {.width = 200, .unit = "dots", .unitLength = 30}, 150},
  };
  for (const auto &c : cases) {
    // Built on the stack and never shown, so the sizes must be right from the constructor on. It
    // leaves its parent window when the iteration ends.
    EditorTextNew f(c.params, window.get());
    EXPECT_DOUBLE_EQ(f.fieldWidth(), c.fieldWidth) << c.name;
    EXPECT_EQ(f.field()->width(), qRound(c.fieldWidth)) << c.name;
    EXPECT_EQ(f.height(), 25) << c.name;
  }
}

TEST_F(TextFieldTest, ReadOnlyFieldShowsTextAndTakesNoEdits) {
  model.setText("fixed");
  EditorTextNew *f = field({.readonly = true});
  EXPECT_EQ(f->cursor().shape(), Qt::ForbiddenCursor);
  type("x");
  EXPECT_EQ(model.text(), QStringLiteral("fixed"));
}

TEST_F(TextFieldTest, RequestFocusTakesTheFocusAfterTheFirstFrame) {
  auto *other = new QLineEdit(window.get());
  other->show();
  other->setFocus();
  // Built without the field() helper, which would set the focus itself and hide what requestFocus
  // does. Right after show() the other edit still has the focus; it moves once settle() has run.
  auto *f = new EditorTextNew({.controller = &model, .width = 100, .requestFocus = true}, window.get());
  f->show();
  EXPECT_TRUE(other->hasFocus());
  settle();
  EXPECT_TRUE(f->field()->hasFocus());
}

TEST_F(TextFieldTest, PasswordStaysHiddenUntilTheEyeIsPressedAndHidesAgain) {
  model.setText("secret");
  QStringList changes;
  auto *pwd = new EditorTextPWD({.controller = &model,
                                 .onChanged = [&](const QString &t) { changes << t; },
                                 .active = true,
                                 .width = 200},
                                window.get());
  pwd->show();
  pwd->field()->setFocus();
  EXPECT_TRUE(pwd->isHidden());
  EXPECT_EQ(pwd->field()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(pwd->height(), 25);
  QTest::mouseClick(pwd->eyeButton(), Qt::LeftButton);
  EXPECT_FALSE(pwd->isHidden());
  EXPECT_EQ(pwd->field()->echoMode(), QLineEdit::Normal);
  // A click on the eye must not cost the field its focus, or the user could not go on typing.
  EXPECT_TRUE(pwd->field()->hasFocus());
  QTest::mouseClick(pwd->eyeButton(), Qt::LeftButton);
  EXPECT_TRUE(pwd->isHidden());
  EXPECT_EQ(model.text(), QStringLiteral("secret"));
  // The key lands behind "secret" and gives the one report of the test: neither the owner's text
  // nor the two clicks on the eye counted as a change.
  QTest::keyClicks(focused(), "!");
  EXPECT_EQ(changes, QStringList{"secret!"});
  EXPECT_EQ(pwd->eyeButton()->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(TextFieldTest, PasswordWithBorderIsTallerAndRunsItsFilters) {
  auto *pwd = new EditorTextPWD({.controller = &model,
                                 .width = 200,
                                 .inputFormatters = {[](const QString &, const QString &next) {
                                   // Runs on the text each key would give: the "a" makes "1a",
                                   // which is cut back to "1", and the 2 then makes "12".
                                   return input_filters::keepCharacters(next, "0-9");
                                 }},
                                 .showBorder = true},
                                window.get());
  pwd->show();
  pwd->field()->setFocus();
  EXPECT_EQ(pwd->height(), 28);
  QTest::keyClicks(focused(), "1a2");
  EXPECT_EQ(model.text(), QStringLiteral("12"));
}

// --- slider

class SliderTest : public GuiFixture {
 protected:
  // Each call also makes a new line edit for the focus to move on to, and next then points to that
  // one. All sliders of a test share the one model and the one list of reports.
  WidgetSlider *slider(double min, double max, double step, bool disabled = false) {
    next = new QLineEdit(window.get());
    next->move(0, 300);
    next->show();
    auto *s = new WidgetSlider({.controller = &model,
                                .onChanged = [this](double v) { reports.push_back(v); },
                                .active = true,
                                .max = max,
                                .min = min,
                                .step = step,
                                .nextFocus = next,
                                .disabled = disabled},
                               window.get());
    s->show();
    return s;
  }

  // Turns a distance along the track into a point of the widget. The track is 194 px long, as the
  // full fill in the tests below shows, so 97 is its middle and 199 lies 5 px past its end.
  static QPoint onTrack(double x) {
    return QPoint(qRound(WidgetSlider::TrackLeft + x), WidgetSlider::TrackTop + 9);
  }

  TextModel model{"1"};
  QLineEdit *next = nullptr;
  std::vector<double> reports;
};

TEST_F(SliderTest, PressAndDragSetTheBoxAndReport) {
  WidgetSlider *s = slider(1, 10, 1);
  // The middle of the track stands for 1 + 9 * 97 / 194 = 5.5, which the step of 1 brings to 5.
  QTest::mousePress(s, Qt::LeftButton, {}, onTrack(97));
  EXPECT_EQ(model.text(), QStringLiteral("5"));
  EXPECT_EQ(s->numberBox()->text(), QStringLiteral("5"));
  // The fill stays under the pointer and does not jump to the snapped value; 5 would be at 194 * 4
  // / 9, about 86 px.
  EXPECT_DOUBLE_EQ(s->filledWidth(), 97);
  QTest::mouseMove(s, onTrack(199));
  // This event names the left button as held, which makes the move a drag. Its point past the
  // track's end gives the maximum, 10.
  QMouseEvent move(QEvent::MouseMove, onTrack(199), s->mapToGlobal(onTrack(199)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(s, &move);
  QTest::mouseRelease(s, Qt::LeftButton, {}, onTrack(199));
  EXPECT_EQ(model.text(), QStringLiteral("10"));
  // How many reports a drag gives is left open; the first and the last are what count.
  ASSERT_GE(reports.size(), 2u);
  EXPECT_DOUBLE_EQ(reports.front(), 5.0);
  EXPECT_DOUBLE_EQ(reports.back(), 10.0);
  QTest::mousePress(s, Qt::LeftButton, {}, onTrack(5));
  // 5 px in stands for about 1.23, which snaps to the minimum. Its text has a decimal here, unlike
  // the "5" and "10" above.
  EXPECT_EQ(model.text(), QStringLiteral("1.0"));
}

TEST_F(SliderTest, EnterGivesTwoReportsAndMovesTheFocusOn) {
  WidgetSlider *s = slider(0, 30, 0.5);
  s->numberBox()->setFocus();
  s->numberBox()->selectAll();
  // Cleared before the typing, so the two reports expected below also show that typing alone
  // reports nothing, not even the "4" that lies within the range.
  reports.clear();
  QTest::keyClicks(focused(), "45");
  QTest::keyClick(focused(), Qt::Key_Return);
  // 45 is above the maximum of 30, and Enter takes the minimum for it, not the nearest end. The
  // first report comes from Enter, the second from the box losing the focus to the next field.
  EXPECT_EQ(reports, (std::vector<double>{0, 0}));
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(model.text(), QStringLiteral("0.0"));
  EXPECT_TRUE(s->isJustTyped());
  advance(WidgetSlider::JustTypedMs);
  EXPECT_FALSE(s->isJustTyped());
}

// 7.3 lies between the steps 7.0 and 7.5 and is kept as typed, in the text, in both reports and in
// the fill, about 47 px. Snapping is for the pointer.
TEST_F(SliderTest, TypedValueIsNotSnapped) {
  WidgetSlider *s = slider(0, 30, 0.5);
  s->numberBox()->setFocus();
  s->numberBox()->selectAll();
  QTest::keyClicks(focused(), "7.3");
  reports.clear();
  QTest::keyClick(focused(), Qt::Key_Return);
  EXPECT_EQ(model.text(), QStringLiteral("7.3"));
  EXPECT_EQ(reports, (std::vector<double>{7.3, 7.3}));
  EXPECT_NEAR(s->filledWidth(), 194.0 / 30 * 7.3, 1e-9);
}

// The darkness typed in Spanish: "12,5" is 12.5, not 125 (past the end) nor 0.
TEST_F(SliderTest, ACommaTypedIsTheDecimalMark) {
  WidgetSlider *s = slider(0, 30, 0.5);
  s->numberBox()->setFocus();
  s->numberBox()->selectAll();
  QTest::keyClicks(focused(), "12,5");
  EXPECT_EQ(s->numberBox()->text(), QStringLiteral("12.5"));
  EXPECT_NEAR(s->filledWidth(), 194.0 / 30 * 12.5, 1e-9);
  QTest::keyClicks(s->numberBox(), ",");  // a second mark is refused
  EXPECT_EQ(s->numberBox()->text(), QStringLiteral("12.5"));
  reports.clear();
  QTest::keyClick(s->numberBox(), Qt::Key_Return);
  EXPECT_EQ(model.text(), QStringLiteral("12.5"));
  EXPECT_EQ(reports, (std::vector<double>{12.5, 12.5}));
}

TEST_F(SliderTest, FillFollowsTypingAtOnceAndAnimatesAfterACommit) {
  WidgetSlider *s = slider(0, 30, 0.5);
  s->numberBox()->setFocus();
  s->numberBox()->selectAll();
  QTest::keyClicks(focused(), "45");
  EXPECT_DOUBLE_EQ(s->filledWidth(), 194);  // past max the fill stops at the track's end
  QTest::keyClick(focused(), Qt::Key_Return);
  // No time has been advanced since Enter, so the fill has not reached its new end although the
  // value is already the minimum.
  EXPECT_GT(s->filledWidth(), 0);  // on its way down to min
  advance(WidgetSlider::FillAnimationMs / 2);
  EXPECT_GT(s->filledWidth(), 0);
  EXPECT_LT(s->filledWidth(), 194);
  // Half the duration has passed already; a whole one more takes the clock beyond the end, where
  // the fill must be exactly 0.
  advance(WidgetSlider::FillAnimationMs);
  EXPECT_DOUBLE_EQ(s->filledWidth(), 0);
}

// The speed typed in Spanish, "4,5", on a control of whole steps: 4.5 is reported, the
// box shows it rounded, and leaving the box reports what it shows.
TEST_F(SliderTest, BoxTakesFourCharactersOfDigitsAndTheMarkOnAnIntegerControl) {
  WidgetSlider *s = slider(1, 10, 1);
  s->numberBox()->setFocus();
  s->numberBox()->selectAll();
  QTest::keyClicks(focused(), "1.234");
  // The mark counts as one of the four characters, so the 4 no longer fits.
  EXPECT_EQ(s->numberBox()->text(), QStringLiteral("1.23"));
  s->numberBox()->selectAll();
  QTest::keyClicks(focused(), "4,5");
  EXPECT_EQ(s->numberBox()->text(), QStringLiteral("4.5"));
  reports.clear();
  QTest::keyClick(focused(), Qt::Key_Return);
  EXPECT_EQ(reports, (std::vector<double>{4.5, 5}));
  EXPECT_EQ(model.text(), QStringLiteral("5"));
  // This second slider works on the same model as the first and brings its own next field. With
  // its step of 0.5, the limit of four characters is the same.
  WidgetSlider *half = slider(0, 30, 0.5);
  half->numberBox()->setFocus();
  half->numberBox()->selectAll();
  QTest::keyClicks(focused(), "12.345");
  EXPECT_EQ(half->numberBox()->text(), QStringLiteral("12.3"));
}

TEST_F(SliderTest, ClickIntoTheBoxReportsItsNumber) {
  // Set before the slider is built, so the box starts with 6. The click reports that number once,
  // without any edit.
  model.setText("6");
  WidgetSlider *s = slider(1, 10, 1);
  QTest::mouseClick(s->numberBox(), Qt::LeftButton);
  EXPECT_EQ(reports, std::vector<double>{6});
}

TEST_F(SliderTest, DisabledSliderIgnoresPressesDragsAndClicks) {
  WidgetSlider *s = slider(1, 10, 1, true);
  EXPECT_EQ(s->cursor().shape(), Qt::ForbiddenCursor);
  // On an enabled slider this same press sets 5; here the model keeps the "1" it started with.
  QTest::mousePress(s, Qt::LeftButton, {}, onTrack(97));
  QTest::mouseRelease(s, Qt::LeftButton, {}, onTrack(97));
  QTest::mouseClick(s->numberBox(), Qt::LeftButton);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(model.text(), QStringLiteral("1"));
}

}  // namespace
