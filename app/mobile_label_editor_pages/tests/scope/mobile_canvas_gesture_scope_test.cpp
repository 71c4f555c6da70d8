/*
 * Checks that lookups from a widget use the nearest ancestor or own scope, fall back to 0 turns
 * and shown decorations without one, and bring turns into 0..3. A second test covers which
 * differences between two scopes call for a notification.
 */
#include "mobile_label_editor_pages/mobile_canvas_gesture_scope.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {
TEST(MobileCanvasGestureScope, TheNearestScopeCountsWithDefaultsWithoutOne) {
  QWidget outer;
  auto *middle = new QWidget(&outer);
  auto *inner = new QWidget(middle);
  EXPECT_EQ(MobileCanvasGestureScope::viewQuarterTurnsOf(inner), 0);
  EXPECT_TRUE(MobileCanvasGestureScope::showSelectionDecorationsOf(inner));
  MobileCanvasGestureScope::install(&outer, {5, true});
  MobileCanvasGestureScope::install(middle, {-1, false});
  EXPECT_EQ(MobileCanvasGestureScope::viewQuarterTurnsOf(inner), 3);  // -1 & 3
  EXPECT_FALSE(MobileCanvasGestureScope::showSelectionDecorationsOf(inner));
  EXPECT_EQ(MobileCanvasGestureScope::viewQuarterTurnsOf(&outer), 1);  // 5 & 3
  EXPECT_EQ(MobileCanvasGestureScope::viewQuarterTurnsOf(nullptr), 0);
}

TEST(MobileCanvasGestureScope, NotifiesOnlyOnAChangeThatShows) {
  const MobileCanvasGestureScope base{1, true};
  // 5 & 3 is 1, so both scopes show the same view and the differing raw numbers do not count.
  EXPECT_FALSE((MobileCanvasGestureScope{5, true}).updateShouldNotify(base));
  EXPECT_TRUE((MobileCanvasGestureScope{2, true}).updateShouldNotify(base));
  EXPECT_TRUE((MobileCanvasGestureScope{1, false}).updateShouldNotify(base));
}
}  // namespace
