/*
 * Checks the arithmetic behind the window's placement and minimum size on plain numbers, without a
 * window or a screen. Scaling multiplies by dpi / 96 and drops the fraction. The minimum starts
 * from a base chosen by the layout and the primary display, and is then capped by the visible
 * displays.
 */
#include "runner/window_placement.h"

#include <gtest/gtest.h>

namespace {

struct DpiCase {
  double dpi;
  QRect expected;
};

class ScaledWindowRect : public ::testing::TestWithParam<DpiCase> {};

TEST_P(ScaledWindowRect, ScalesOriginAndSizeAndTruncates) {
  EXPECT_EQ(runner::scaledWindowRect(QPoint(10, 10), QSize(1280, 720), GetParam().dpi), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Monitors, ScaledWindowRect,
                         ::testing::Values(DpiCase{96, QRect(10, 10, 1280, 720)},
                                           DpiCase{144, QRect(15, 15, 1920, 1080)},
                                           DpiCase{120, QRect(12, 12, 1600, 900)},
                                           // 10 x 1.75 = 17.5 and 720 x 1.75 = 1260: truncated, not rounded
                                           DpiCase{168, QRect(17, 17, 2240, 1260)},
                                           DpiCase{110, QRect(11, 11, 1466, 825)}));

TEST(ScaledWindowRect, NegativeOriginTruncatesTowardsZero) {
  // A monitor left of the primary one: -10 x 1.25 = -12.5 becomes -12.
  EXPECT_EQ(runner::scaledWindowRect(QPoint(-10, 10), QSize(100, 100), 120).topLeft(), QPoint(-12, 12));
}

struct MinimumCase {
  const char *name;
  QSize primary;
  // An empty list stands for the primary display alone; sizes that are not positive cap nothing.
  QList<QSize> visible;
  QSize expected;
  core::AppLayout layout = core::AppLayout::desktop;
};

// GoogleTest finds this overload by the argument's type and prints the case's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const MinimumCase &c, std::ostream *os) {
  *os << c.name;
}

class MinimumWindowSize : public ::testing::TestWithParam<MinimumCase> {};

TEST_P(MinimumWindowSize, FollowsThePrimaryDisplayCappedByTheSmallest) {
  EXPECT_EQ(runner::minimumWindowSize(GetParam().primary, GetParam().visible, GetParam().layout),
            GetParam().expected);
}

// The desktop base is 900 x 660 from a primary of 1920 x 1080 upwards, and 600 x 500 when either
// axis is shorter. Each axis is capped by the smallest display on that axis less 8: widths 700 and
// 2560 with heights 1400 and 600 give 692 x 592, though no single display has that shape. The
// names become test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Displays, MinimumWindowSize,
    ::testing::Values(
        MinimumCase{"LargePrimary", QSize(1920, 1080), {QSize(1920, 1040)}, QSize(900, 660)},
        MinimumCase{"OneColumnShort", QSize(1919, 1080), {QSize(1919, 1040)}, QSize(600, 500)},
        MinimumCase{"OneRowShort", QSize(1920, 1079), {QSize(1920, 1040)}, QSize(600, 500)},
        MinimumCase{"SmallSecondDisplayCaps",
                    QSize(2560, 1440),
                    {QSize(2560, 1400), QSize(800, 600)},
                    QSize(792, 592)},
        MinimumCase{
            "CapsAreTakenPerAxis", QSize(2560, 1440), {QSize(700, 1400), QSize(2560, 600)}, QSize(692, 592)},
        MinimumCase{"EmptyListStandsForThePrimary", QSize(1024, 500), {}, QSize(600, 492)},
        MinimumCase{
            "NoPositiveSizeKeepsTheBase", QSize(1920, 1080), {QSize(0, 0), QSize(-1, -1)}, QSize(900, 660)},
        MinimumCase{"NoPositiveSizeSmallPrimary", QSize(0, 0), {QSize(0, 0)}, QSize(600, 500)},
        // The phone layout's minimum is a phone's, whatever the primary display.
        MinimumCase{"PhoneOnLargePrimary",
                    QSize(1920, 1080),
                    {QSize(1920, 1040)},
                    QSize(360, 640),
                    core::AppLayout::phone},
        MinimumCase{"PhoneOnSmallPrimary",
                    QSize(1024, 768),
                    {QSize(1024, 740)},
                    QSize(360, 640),
                    core::AppLayout::phone},
        MinimumCase{"PhoneCappedByAShortDisplay",
                    QSize(800, 600),
                    {QSize(800, 600)},
                    QSize(360, 592),
                    core::AppLayout::phone}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
