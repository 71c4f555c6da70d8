/*
 * Checks how an answer's text is cut into units for an animated reveal, when each unit moves, how
 * a flying unit looks on its way and which links may be opened. The manager cuts the text once,
 * gives each unit a window within the overall progress from 0 to 1, and turns that progress into
 * the unit's own value. The flying strategy is tested on such values directly, without a manager.
 */
#include "assistant/text_reveal_units.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

struct SplitCase {
  const char *name;
  const char *text;
  AnimationUnit unit;
  std::vector<const char *> units;
  // Indexes of the units that are links.
  std::vector<int> links;
};

class RevealSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(RevealSplit, CutsTheTextIntoUnits) {
  const SplitCase &c = GetParam();
  const EnhancedTextAnimationManager manager(QString::fromUtf8(c.text), c.unit);
  // An ASSERT, because the loop below indexes the expected units by the manager's own count.
  ASSERT_EQ(manager.unitCount(), int(c.units.size()));
  for (int i = 0; i < manager.unitCount(); ++i) {
    EXPECT_EQ(manager.getUnitAtIndex(i), QString::fromUtf8(c.units[size_t(i)])) << i;
    const bool link = std::find(c.links.begin(), c.links.end(), i) != c.links.end();
    EXPECT_EQ(containsRevealLink(manager.getUnitAtIndex(i)), link) << i;
  }
}

// Word mode splits out links only; the text between them stays one unit with its blanks, so "see
// ", the link and " 中文 now" make three units. A link needs a scheme in either case and a short
// last host label: "com" and "io" pass, the seven letters of "example" do not.
INSTANTIATE_TEST_SUITE_P(
    Units, RevealSplit,
    ::testing::Values(
        SplitCase{"EmptyCharacter", "", AnimationUnit::character, {}, {}},
        SplitCase{"EmptyWord", "", AnimationUnit::word, {}, {}},
        SplitCase{"Characters", "abc", AnimationUnit::character, {"a", "b", "c"}, {}},
        SplitCase{"WordWithLinkInTheMiddle",
                  "see https://shop.example.com/x 中文 now",
                  AnimationUnit::word,
                  {"see ", "https://shop.example.com/x", " 中文 now"},
                  {1}},
        SplitCase{"CapitalScheme",
                  "HTTPS://SHOP.EXAMPLE.COM/X",
                  AnimationUnit::word,
                  {"HTTPS://SHOP.EXAMPLE.COM/X"},
                  {0}},
        SplitCase{
            "LastLabelTooLong", "https://a.example/x", AnimationUnit::word, {"https://a.example/x"}, {}},
        SplitCase{"NoScheme", "www.example.com", AnimationUnit::word, {"www.example.com"}, {}},
        SplitCase{"CjkPath",
                  "看 https://帮助.example.cn/说明 吧",
                  AnimationUnit::word,
                  {"看 ", "https://帮助.example.cn/说明", " 吧"},
                  {1}},
        SplitCase{"TwoLinksBackToBack",
                  "http://a.io/1 http://b.io/2",
                  AnimationUnit::word,
                  {"http://a.io/1", " ", "http://b.io/2"},
                  {0, 2}},
        // In character mode no single code unit is a link: nothing is tappable.
        SplitCase{"LinkInCharacterMode",
                  "http://a.io",
                  AnimationUnit::character,
                  {"h", "t", "t", "p", ":", "/", "/", "a", ".", "i", "o"},
                  {}}),
    [](const auto &info) { return std::string(info.param.name); });

// One unit can thus be half of a surrogate pair: the "a" counts one and the emoji two, which makes
// three.
TEST(RevealSplit, CharacterModeCountsUtf16CodeUnits) {
  // A character outside the basic plane is two units.
  EXPECT_EQ(EnhancedTextAnimationManager(QString::fromUtf8("a😀"), AnimationUnit::character).unitCount(), 3);
}

struct WindowCase {
  int units;
  std::vector<std::pair<double, double>> windows;
};

class RevealWindows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(RevealWindows, SpreadsTheUnitsOverTheDuration) {
  const WindowCase &c = GetParam();
  const EnhancedTextAnimationManager manager(QString(c.units, QLatin1Char('x')), AnimationUnit::character);
  ASSERT_EQ(manager.unitCount(), c.units);
  for (int i = 0; i < c.units; ++i) {
    EXPECT_NEAR(manager.windowOf(i).start, c.windows[size_t(i)].first, 1e-3) << i;
    EXPECT_NEAR(manager.windowOf(i).end, c.windows[size_t(i)].second, 1e-3) << i;
  }
}

// Each window is 0.444 long, and the starts are spread evenly from 0 to 0.556 so that the last
// window ends at 1. Five units are 0.556 / 4 = 0.139 apart. A single unit has no neighbour to be
// spread against and starts at 0.
INSTANTIATE_TEST_SUITE_P(
    Timing, RevealWindows,
    ::testing::Values(WindowCase{1, {{0, 0.444}}}, WindowCase{2, {{0, 0.444}, {0.556, 1.0}}},
                      WindowCase{
                          5, {{0, 0.444}, {0.139, 0.583}, {0.278, 0.722}, {0.417, 0.861}, {0.556, 1.0}}}));

TEST(RevealValues, AUnitIsStillOutsideItsWindow) {
  const EnhancedTextAnimationManager manager(QStringLiteral("ab"), AnimationUnit::character);
  EXPECT_DOUBLE_EQ(manager.valueAt(0, 0), 0);
  // The two windows are 0 to 0.444 and 0.556 to 1, so at 0.45 the first unit has already arrived.
  EXPECT_DOUBLE_EQ(manager.valueAt(0, 0.45), 1);
  EXPECT_DOUBLE_EQ(manager.valueAt(0, 0.5), 1);
  // Between the two windows nothing moves.
  EXPECT_DOUBLE_EQ(manager.valueAt(1, 0.5), 0);
  // Only the bounds are checked inside the window, which leaves the easing curve free to change.
  EXPECT_GT(manager.valueAt(1, 0.8), 0);
  EXPECT_LT(manager.valueAt(1, 0.8), 1);
  EXPECT_DOUBLE_EQ(manager.valueAt(1, 1.0), 1);
}

// Completing an address and allowing it are separate steps: revealLinkTarget only adds a scheme,
// while isOpenableRevealUrl refuses schemes such as file and javascript. The scheme's case does
// not matter, and an address that has one is returned unchanged.
TEST(RevealLinks, OnlyAMissingSchemeIsAdded) {
  EXPECT_EQ(revealLinkTarget(QStringLiteral("HTTPS://SHOP.EXAMPLE.COM/X")),
            QStringLiteral("HTTPS://SHOP.EXAMPLE.COM/X"));
  EXPECT_EQ(revealLinkTarget(QStringLiteral("http://a.io")), QStringLiteral("http://a.io"));
  EXPECT_EQ(revealLinkTarget(QStringLiteral("shop.example.com")), QStringLiteral("https://shop.example.com"));
  EXPECT_TRUE(isOpenableRevealUrl(QStringLiteral("Https://a.io")));
  EXPECT_FALSE(isOpenableRevealUrl(QStringLiteral("file:///etc/passwd")));
  EXPECT_FALSE(isOpenableRevealUrl(QStringLiteral("javascript:alert(1)")));
}

TEST(FlyingUnit, FliesInFromItsDistanceAndComesIntoFocus) {
  // Distance, direction in radians, whether to blur, and the strongest blur. Offset and blur
  // shrink with 1 - value: halfway, dy is 12 * 0.5 = 6 and blur is 8 * 0.5 = 4.
  const FlyingCharactersStrategy rising{12, std::numbers::pi / 2, true, 8};
  const auto start = rising.lookAt(0);
  EXPECT_DOUBLE_EQ(start.blur, 8);
  EXPECT_DOUBLE_EQ(start.opacity, 0);
  // The cosine of pi / 2 is not exactly 0 in a double, hence the tolerance.
  EXPECT_NEAR(start.dx, 0, 1e-9);
  EXPECT_DOUBLE_EQ(start.dy, 12);  // below its place
  const auto half = rising.lookAt(0.5);
  EXPECT_DOUBLE_EQ(half.blur, 4);
  EXPECT_DOUBLE_EQ(half.dy, 6);
  const auto end = rising.lookAt(1);
  EXPECT_DOUBLE_EQ(end.blur, 0);
  EXPECT_DOUBLE_EQ(end.opacity, 1);
  EXPECT_DOUBLE_EQ(end.dy, 0);
  // With blurring off, the 8 has no effect; direction 0 puts the whole distance into dx.
  const FlyingCharactersStrategy sharp{5, 0, false, 8};
  EXPECT_DOUBLE_EQ(sharp.lookAt(0).blur, 0);
  EXPECT_DOUBLE_EQ(sharp.lookAt(0).dx, 5);
}

}  // namespace
