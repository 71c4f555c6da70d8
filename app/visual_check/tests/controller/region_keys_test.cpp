// The region bookkeeping without a printer: rect keys, the same-rect rule, the
// printer's integer rects, the payloads and the renumbering after a withdrawal.
#include "visual_check/visual_check_controller.h"

#include <gtest/gtest.h>

namespace {

using C = VisualCheckController;

TEST(RegionKeys, KeysSitOnATenthGridInTheirShortestExactForm) {
  struct Case {
    QRectF rect;
    const char *key;
  };
  const Case cases[] = {
      {QRectF(10.04, 20.06, 10.04, 10.06), "10.0,20.1,10.0,10.100000000000001"},
      {QRectF(0.7, 0, 3, 0.05), "0.7000000000000001,0.0,3.0,0.1"},
      {QRectF(-0.05, -2.25, 1, 1), "-0.1,-2.3000000000000003,1.0,1.0"},
      {QRectF(1280, 960, 0, 0), "1280.0,960.0,0.0,0.0"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(C::_getRectKey(c.rect), QString::fromLatin1(c.key)) << c.key;

  // 10.04 and 10.06 wide: different keys, yet the same rect.
  const QRectF a(5, 5, 10.04, 4), b(5, 5, 10.06, 4);
  // The widths differ by 0.02 but round to 10.0 and 10.1. Equal keys are therefore a stricter test
  // here than the same-rect rule, and the two cannot be swapped.
  EXPECT_NE(C::_getRectKey(a), C::_getRectKey(b));
  EXPECT_TRUE(C::_isSameRect(a, b));
  EXPECT_FALSE(C::_isSameRect(QRectF(0.1, 5, 10, 4), QRectF(0.2, 5, 10, 4)));  // exactly 0.1 is not less
  EXPECT_FALSE(C::_isSameRect(QRectF(5, 5, 10, 4), QRectF(5, 5, 10, 4.2)));
}

// Truncation is not rounding down: -0.5 becomes 0, not -1. Width and height are truncated by
// themselves, so 21.8 - 10.9 = 10.9 gives 10, where the difference of the truncated edges would
// give 11.
TEST(RegionKeys, PrinterRectsAreTruncatedTowardZero) {
  EXPECT_EQ(C::_rectToPrinterPayload(QRectF(QPointF(10.9, -0.5), QPointF(21.8, 9.99))),
            (std::array<int, 4>{10, 0, 10, 10}));
  // A value too large for an int is held at the maximum and NaN becomes 0, since a plain cast of
  // either would be undefined.
  EXPECT_EQ(C::_rectToPrinterPayload(QRectF(-3.7, 2, 1e12, std::nan(""))),
            (std::array<int, 4>{-3, 2, std::numeric_limits<int>::max(), 0}));
}

TEST(RegionKeys, PayloadsFollowAcceptanceOrderThenTheDrawnRegions) {
  C controller;
  for (int i = 0; i < 3; ++i)
    controller.selectableRects.append(
        {i, QRectF(10 * i, 0, 5, 5), false, false, RectType::normal, std::nullopt});
  // Rect 2 is accepted before rect 0, and the payload must keep that order. The third argument
  // also marks the rect as sent, which is why its key alone is found in the sent keys further
  // down.
  controller._setSelectableAcceptedState(2, true, true);
  controller._setSelectableAcceptedState(0, true);
  controller._setSelectableAcceptedState(7, true);  // outside: nothing
  controller.userAdhesionRects.append(
      {0, QRectF(100, 100, 4, 4), false, false, RectType::normal, std::nullopt});
  EXPECT_EQ(controller._buildAcceptedRegionPayload(),
            (QList<std::array<int, 4>>{{20, 0, 5, 5}, {0, 0, 5, 5}, {100, 100, 4, 4}}));
  // The argument names accepted indexes to leave out. The drawn region is not affected by it.
  EXPECT_EQ(controller._buildAcceptedRegionPayload({2}),
            (QList<std::array<int, 4>>{{0, 0, 5, 5}, {100, 100, 4, 4}}));
  EXPECT_EQ(controller.sentRectKeys, QSet<QString>{QStringLiteral("20.0,0.0,5.0,5.0")});
  // Takes the whole present state as sent: two accepted rects and one drawn region make three
  // keys, but only the accepted ones have an index to record.
  controller._syncSentAcceptedTrackingFromCurrentState();
  EXPECT_EQ(controller.sentAcceptedRectIndexes, (QSet<int>{0, 2}));
  EXPECT_EQ(controller.sentRectKeys.size(), 3);
  EXPECT_EQ(controller.acceptedSelectableRectCount(), 2);
  EXPECT_EQ(controller.normalAdhesionRectCount(), 1);
  EXPECT_EQ(controller.acceptedRegionCount(), 3);

  controller.noVerifyRects.append({0, QRectF(1, 1, 2, 2), false, false, RectType::noVerify, std::nullopt});
  controller.noVerifyRects.append({1, QRectF(3, 3, 2, 2), false, false, RectType::noVerify, std::nullopt});
  // The entry at position 0 is left out and the new rect goes to the end, so this is the list as
  // it will be after the replacement. 9.5 and 1.5 are truncated to 9 and 1.
  EXPECT_EQ(controller._buildNoVerifyPayload(0, QRectF(9.5, 9.5, 1.5, 1.5)),
            (QList<std::array<int, 4>>{{3, 3, 2, 2}, {9, 9, 1, 1}}));
}

TEST(RegionKeys, RemovalKeepsIndexFieldsAndRenumbersPositions) {
  C controller;
  for (int i = 0; i < 4; ++i)
    controller.userAdhesionRects.append(
        {i, QRectF(i, i, 1, 1), false, false, RectType::userAdhesion, std::nullopt});
  int notified = 0;
  QObject::connect(&controller, &C::changed, [&] { ++notified; });
  // The positions refer to the list as it was before the call. The repeated 0 must count once, or
  // the second removal would take the rect that had moved up; 9 and -1 are outside and ignored.
  controller._removeUserAdhesionRectsAtPrinterIndexes({3, 0, 9, 0, -1});
  ASSERT_EQ(controller.userAdhesionRects.size(), 2);
  EXPECT_EQ(controller.userAdhesionRects[0].index, 1);
  EXPECT_EQ(controller.userAdhesionRects[1].index, 2);
  // The entry's number is the new position 1, while the rect's own index field still says 2. Code
  // that addresses the list has to use the position.
  EXPECT_EQ(controller.activeUserAdhesionRectEntries()[1].first, 1);
  EXPECT_EQ(notified, 1);
  controller._removeUserAdhesionRectsAtPrinterIndexes({5});
  EXPECT_EQ(notified, 1);  // nothing to do: no notice
}

}  // namespace
