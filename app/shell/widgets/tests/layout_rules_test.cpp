#include "shell/widgets/custom_border_decoration.h"
#include "shell/widgets/dash_segments.h"
#include "shell/widgets/file_row_rules.h"
#include "shell/widgets/menu_placement.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using dash_segments::Segment;

struct DashCase {
  const char *name;
  double length;
  double on;
  double off;
  std::vector<Segment> expected;
};

TEST(DashSegments, CutTheOutline) {
  const double inf = std::numeric_limits<double>::infinity();
  const DashCase cases[] = {
      {"dashed 23 px", 23, 5, 5, {{0, 5}, {10, 15}, {20, 23}}},
      {"dotted", 12, 2, 3, {{0, 2}, {5, 7}, {10, 12}}},
      {"solid has no gaps", 40, inf, 0, {{0, 40}}},
      {"last dash ends at the outline's end", 7, 5, 1, {{0, 5}, {6, 7}}},
      {"ends in a gap", 8, 5, 5, {{0, 5}}},
      {"zero pattern draws solid", 10, 0, 0, {{0, 10}}},
      {"negative lengths count as zero", 10, -5, -5, {{0, 10}}},
      {"empty outline", 0, 5, 5, {}},
  };
  for (const DashCase &c : cases) {
    EXPECT_EQ(dash_segments::segments(c.length, c.on, c.off), c.expected) << c.name;
  }
}

TEST(BorderStyle, DefaultPatternsAndNames) {
  using ui_widgets::BorderStyleC;
  ui_widgets::CustomBorderDecoration d;
  d.style = BorderStyleC::dashed;
  EXPECT_EQ(d._getDefaultDashPattern(), (std::vector<qreal>{5, 5}));
  d.style = BorderStyleC::dotted;
  EXPECT_EQ(d._getDefaultDashPattern(), (std::vector<qreal>{2, 3}));
  d.style = BorderStyleC::solid;
  EXPECT_TRUE(std::isinf(d._getDefaultDashPattern()[0]));
  d.dashPattern = std::vector<qreal>{4, 1};
  EXPECT_EQ(d.createPainter().dashPattern(), (std::vector<qreal>{4, 1}));
  EXPECT_EQ(ui_widgets::toString(BorderStyleC::dotted), QStringLiteral("BorderStyleC.dotted"));
  EXPECT_EQ(int(BorderStyleC::dashed), 1);
}

TEST(FileRowRules, IndentAndNameWidthByDepth) {
  const struct {
    int depth;
    double indent;
    double name;
  } cases[] = {
      {0, 0, 139.5}, {2, 24, 115.5}, {11, 132, 7.5}, {12, 144, 0}, {30, 360, 0}, {-1, 0, 139.5},
  };
  for (const auto &c : cases) {
    const double indent = file_row_rules::indentWidth(c.depth);
    EXPECT_DOUBLE_EQ(indent, c.indent) << c.depth;
    EXPECT_DOUBLE_EQ(file_row_rules::nameWidth(indent), c.name) << c.depth;
  }
}

struct PlacementCase {
  const char *name;
  menu_placement::Request request;
  QRectF expected;
};

TEST(MenuPlacement, RightClickMenuStaysInsideTheWindow) {
  const QSizeF window(800, 600);
  const PlacementCase cases[] = {
      {"room everywhere", {.left = 100, .width = 218, .topPadding = 100, .rowCount = 3}, {100, 100, 218, 89}},
      {"near the right edge moves left",
       {.left = 700, .width = 218, .topPadding = 100, .rowCount = 3},
       {582, 100, 218, 89}},
      {"near the bottom edge moves up",
       {.left = 100, .width = 218, .topPadding = 580, .rowCount = 3},
       {100, 511, 218, 89}},
      {"past the left edge moves right",
       {.left = -15, .width = 218, .topPadding = 100, .rowCount = 1},
       {0, 100, 218, 40}},
      {"bottom corner", {.left = 790, .width = 218, .topPadding = 598, .rowCount = 6}, {582, 483, 218, 117}},
      {"standing on the bottom line",
       {.left = 50, .width = 180, .bottomPadding = 35, .rowCount = 2},
       {50, 501, 180, 64}},
      {"standing too high moves down to the top edge",
       {.left = 50, .width = 180, .bottomPadding = 590, .rowCount = 2},
       {50, 0, 180, 64}},
      {"stretched between both lines",
       {.left = 10, .width = 100, .topPadding = 100, .bottomPadding = 400, .rowCount = 2},
       {10, 100, 100, 100}},
      {"wider than the window", {.left = 300, .width = 900, .topPadding = 0, .rowCount = 1}, {0, 0, 900, 40}},
  };
  for (const PlacementCase &c : cases) {
    EXPECT_EQ(menu_placement::rightClickMenuRect(window, c.request), c.expected) << c.name;
  }
}

TEST(MenuPlacement, HeightGrowsWithRowsUpToFourThenScrolls) {
  const struct {
    int rows;
    double height;
    bool scrolls;
  } cases[] = {{0, 40, false}, {1, 40, false}, {2, 64, false}, {4, 114, false}, {5, 117, true}};
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(menu_placement::menuHeight(c.rows), c.height) << c.rows;
    EXPECT_EQ(menu_placement::scrolls(c.rows), c.scrolls) << c.rows;
  }
}

}  // namespace
