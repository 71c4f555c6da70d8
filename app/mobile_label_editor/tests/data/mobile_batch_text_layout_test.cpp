// Pasted lines laid out as texts in columns down the label.
#include "mobile_label_editor/data/mobile_data_import_service.h"

#include <gtest/gtest.h>

namespace {
QStringList lines(int count) {
  QStringList values;
  for (int i = 1; i <= count; ++i) {
    values.append(QStringLiteral("L%1").arg(i));
  }
  return values;
}
}  // namespace

TEST(MobileBatchTextLayout, ColumnsDownTheLabelUntilItIsFull) {
  // An item is 35 wide and 6 high, with 2 between neighbours both ways. On 104 x 75 from 1, 1 the
  // ninth row ends at 1 + 64 + 6 = 71 and a tenth would end at 79; a third column would end at 75
  // + 35 = 110. That leaves 2 x 9 = 18 places.
  const struct {
    const char *name;
    QStringList values;
    double labelWidth;
    double labelHeight;
    double startLeft;
    double startTop;
    int placed;
    int omitted;
  } cases[] = {
      {"104 x 75, 18 lines: all placed", lines(18), 104, 75, 1, 1, 18, 0},
      {"104 x 75, 20 lines: 18 of 20", lines(20), 104, 75, 1, 1, 18, 2},
      {"a 35 mm label has no room for a 35 mm item", lines(3), 35, 75, 1, 1, 0, 3},
      {"150 lines on a large label: at most 100", lines(150), 1000, 1000, 1, 1, 100, 50},
      {"blank lines are no values", {" ", "a", "", " b "}, 104, 75, 1, 1, 2, 0},
      {"a start beyond the label is clamped to its edge", lines(2), 104, 75, 500, -5, 0, 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const auto result =
        MobileBatchTextLayout::layout(c.values, MobileBatchTextLayout::itemWidthFor(c.labelWidth),
                                      c.labelWidth, c.labelHeight, c.startLeft, c.startTop);
    EXPECT_EQ(int(result.items.size()), c.placed);
    // Blank lines count neither as placed nor as omitted: the case with four values, two of them
    // blank, gives 2 and 0.
    EXPECT_EQ(result.omittedCount, c.omitted);
    for (const MobileBatchTextItem &item : result.items) {
      EXPECT_LE(item.left + item.width, c.labelWidth);
      EXPECT_LE(item.top + item.height, c.labelHeight);
      EXPECT_GE(item.left, 0);
      EXPECT_GE(item.top, 0);
    }
  }
}

TEST(MobileBatchTextLayout, PlacesOf104By75) {
  const auto result =
      MobileBatchTextLayout::layout(lines(18), MobileBatchTextLayout::itemWidthFor(104), 104, 75, 1, 1);
  // Stops the test when items are missing, because the loop reads up to index 17.
  ASSERT_EQ(result.items.size(), 18u);
  for (int i = 0; i < 18; ++i) {
    const MobileBatchTextItem &item = result.items[size_t(i)];
    EXPECT_EQ(item.value, QStringLiteral("L%1").arg(i + 1));
    // The tenth item, i = 9, opens the second column at 1 + 35 + 2 = 38 and is back at top 1.
    EXPECT_DOUBLE_EQ(item.left, i < 9 ? 1 : 38);
    EXPECT_DOUBLE_EQ(item.top, 1 + 8 * (i % 9));
    EXPECT_DOUBLE_EQ(item.width, 35);
    EXPECT_DOUBLE_EQ(item.height, 6);
  }
  // A label 5 wide still gets an item 10 wide, and 20 stays 20, while 104 gave 35.
  EXPECT_DOUBLE_EQ(MobileBatchTextLayout::itemWidthFor(5), 10);
  EXPECT_DOUBLE_EQ(MobileBatchTextLayout::itemWidthFor(20), 20);
}
