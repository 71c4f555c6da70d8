/*
 * Checks the slider's arithmetic and text rules as plain functions, without a widget. Tables of
 * cases run a press or drag position, a typed text or an edit through slider_rules and compare the
 * value or the exact string. The expected numbers measure the track from 0, not from min, with max
 * at x = 194: on the range 1 to 10, x = 97 gives 97 / 194 * 10 = 5.
 */
#include "shell/widgets/slider_rules.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

using slider_rules::Range;

enum class Gesture { Press, Drag };

struct GestureCase {
  const char *name;
  Range range;
  Gesture gesture;
  double x;
  double value;
  const char *text;
};

// GoogleTest finds this by argument type, so it must stay in GestureCase's namespace; a failure
// then prints the name instead of the raw bytes.
void PrintTo(const GestureCase &c, std::ostream *os) {
  *os << c.name;
}

class SliderGestureTest : public ::testing::TestWithParam<GestureCase> {};

TEST_P(SliderGestureTest, GivesValueAndText) {
  const GestureCase &c = GetParam();
  const slider_rules::Outcome out =
      c.gesture == Gesture::Press ? slider_rules::press(c.x, c.range) : slider_rules::drag(c.x, c.range);
  EXPECT_DOUBLE_EQ(out.value, c.value) << c.name;
  EXPECT_EQ(out.text.toStdString(), c.text) << c.name;
  EXPECT_DOUBLE_EQ(out.reported, slider_rules::roundOneDecimal(c.value)) << c.name;
}

const Range kOneToTen{1, 10, 1};
const Range kHalfSteps{0, 30, 0.5};

// Past max the two gestures differ: on 0 to 30, x = 199 is about 30.8, which a press turns into
// min and a drag into max. Snapping goes down: x = 50 is about 7.73 and gives 7.5.
const GestureCase kGestures[] = {
    {"press in the middle", kOneToTen, Gesture::Press, 97, 5, "5"},
    {"press left of min gives min in plain form", kOneToTen, Gesture::Press, 5, 1, "1.0"},
    {"drag to the right end", kOneToTen, Gesture::Drag, 199, 10, "10"},
    {"press past max gives min", kHalfSteps, Gesture::Press, 199, 0, "0.0"},
    {"drag past max gives max", kHalfSteps, Gesture::Drag, 199, 30, "30.0"},
    {"drag onto min shows plain form", kOneToTen, Gesture::Drag, 19.4, 1, "1.0"},
    {"drag below the track gives min", kOneToTen, Gesture::Drag, -50, 1, "1.0"},
    {"press snaps down to the step", kHalfSteps, Gesture::Press, 50, 7.5, "7.5"},
    {"press exactly at max", kOneToTen, Gesture::Press, 194, 10, "10"},
};

// Test names must be unique and free of spaces, so other characters become underscores: "press
// exactly at max" gives press_exactly_at_max. The cast is needed because isalnum() is undefined
// for a negative char.
INSTANTIATE_TEST_SUITE_P(Gestures, SliderGestureTest, ::testing::ValuesIn(kGestures), [](const auto &info) {
  std::string id;
  for (const char *c = info.param.name; *c; ++c) {
    id += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  }
  return id;
});

struct CommitCase {
  const char *name;
  Range range;
  const char *typed;
  double typedValue;
  const char *typedText;
  double lossValue;
  const char *lossText;
};

TEST(SliderCommit, TypedValueAndFocusLoss) {
  const CommitCase cases[] = {
      // Enter, then the focus loss reads what Enter left in the box.
      {"in range keeps the value", kOneToTen, "7", 7, "7", 7, "7"},
      {"above max gives min", kHalfSteps, "45", 0, "0.0", 0, "0.0"},
      {"not snapped to the step", kHalfSteps, "7.3", 7.3, "7.3", 7.3, "7.3"},
      {"min itself is outside the open range", kOneToTen, "1", 1, "1.0", 1, "1"},
      {"empty box gives min", kOneToTen, "", 1, "1.0", 1, "1"},
      {"two points give min", kHalfSteps, "1..", 0, "0.0", 0, "0.0"},
  };
  for (const CommitCase &c : cases) {
    const auto typed = slider_rules::typedCommit(QString::fromLatin1(c.typed), c.range);
    EXPECT_DOUBLE_EQ(typed.value, c.typedValue) << c.name;
    EXPECT_EQ(typed.text.toStdString(), c.typedText) << c.name;
    // Fed with the text the first commit left, not the typed one: "1" becomes "1.0" there, and the
    // focus loss, which accepts min itself, makes it "1".
    const auto loss = slider_rules::focusLossCommit(typed.text, c.range);
    EXPECT_DOUBLE_EQ(loss.value, c.lossValue) << c.name;
    EXPECT_EQ(loss.text.toStdString(), c.lossText) << c.name;
  }
}

// Beyond a bound the value goes to min, not to the nearer end: 11 gives 1, not 10.
TEST(SliderCommit, FocusLossKeepsBoundsAndResetsBeyondThem) {
  const struct {
    const char *typed;
    double value;
  } cases[] = {{"10", 10}, {"1", 1}, {"11", 1}, {"0", 1}, {"5", 5}};
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(slider_rules::focusLossCommit(QString::fromLatin1(c.typed), kOneToTen).value, c.value)
        << c.typed;
  }
}

// 2.5 and 0.25 are exact in binary, so they are true ties and pin rounding away from zero in the
// fixed form: "3" and "0.3". The plain form keeps the digits and adds ".0" to a whole number.
TEST(SliderForms, FixedAndPlain) {
  const struct {
    double value;
    bool isInt;
    const char *fixed;
    const char *plain;
  } cases[] = {
      {7, true, "7", "7.0"},   {7, false, "7.0", "7.0"},     {0.5, false, "0.5", "0.5"},
      {2.5, true, "3", "2.5"}, {0.25, false, "0.3", "0.25"}, {30, false, "30.0", "30.0"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(slider_rules::fixedForm(c.value, c.isInt).toStdString(), c.fixed) << c.value;
    EXPECT_EQ(slider_rules::plainForm(c.value).toStdString(), c.plain) << c.value;
  }
}

// A whole step is no whole value (the lowest print speed is 0.5, a typed 4.5 is 4.5):
// every box takes digits and the mark, four characters.
TEST(SliderRules, BoxAcceptsFourCharactersOfDigitsAndTheMarkOnEveryControl) {
  EXPECT_TRUE(slider_rules::isIntStep(1));
  EXPECT_FALSE(slider_rules::isIntStep(0.5));
  EXPECT_EQ(slider_rules::boxMaxLength(true), 4);
  EXPECT_EQ(slider_rules::boxMaxLength(false), 4);
  EXPECT_EQ(slider_rules::boxCharacters(true), QStringLiteral("0-9."));
  EXPECT_EQ(slider_rules::boxCharacters(false), QStringLiteral("0-9."));
}

TEST(SliderRules, TheBoxTakesACommaAsTheMark) {
  struct Case {
    bool isInt;
    const char *oldText;
    const char *nextText;
    const char *left;
  };
  // A letter is dropped and a second mark does not get in: "a,5" leaves ".5", and "1.5," leaves
  // "1.5".
  const Case cases[] = {{false, "12", "12,", "12."}, {false, "12.", "12.5", "12.5"},
                        {false, "4", "4,5", "4.5"},  {false, "1.5", "1.5,", "1.5"},
                        {false, "", "a,5", ".5"},    {true, "4", "4,", "4."},
                        {true, "4.", "4.5", "4.5"},  {true, "4.5", "4.5,", "4.5"}};
  for (const Case &c : cases) {
    EXPECT_EQ(slider_rules::boxEdit(c.isInt, QString::fromLatin1(c.oldText), QString::fromLatin1(c.nextText))
                  .toStdString(),
              c.left)
        << c.oldText << " -> " << c.nextText;
  }
}

TEST(SliderRules, FilledWidthStaysOnTheTrack) {
  EXPECT_DOUBLE_EQ(slider_rules::filledWidth("5", kOneToTen), 97);
  EXPECT_DOUBLE_EQ(slider_rules::filledWidth("45", kOneToTen), 194);  // a typed value past max
  EXPECT_DOUBLE_EQ(slider_rules::filledWidth("", kOneToTen), 19.4);   // not a number: min
  // With max 0 the share value / max has no meaning, so the width must be 0.
  EXPECT_DOUBLE_EQ(slider_rules::filledWidth("5", Range{0, 0, 1}), 0);
}

TEST(SliderRules, ZeroStepDoesNotDivideByZero) {
  const auto out = slider_rules::press(97, Range{0, 10, 0});
  // 97 / 194 * 10 = 5 is kept as it is, with no step to snap to.
  EXPECT_DOUBLE_EQ(out.value, 5);
}

}  // namespace
