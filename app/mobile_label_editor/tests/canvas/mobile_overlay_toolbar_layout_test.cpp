/*
 * Checks how the overlay toolbar splits eight actions between the bar and an overflow menu as the
 * width shrinks, and when the bar has to scroll. The tests probe widths exactly at a limit and one
 * pixel below it, then feed sizes that cannot be used.
 */
#include "mobile_label_editor/canvas/mobile_canvas_overlay_toolbar_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
using A = MobileCanvasOverlayAction;

double eightFit() {
  return 8 * 44 + 7 * 4 + 2 * 8;
}

TEST(MobileCanvasOverlayToolbarLayout, WidthDecidesWhatGoesIntoTheMenu) {
  const QList<A> all = {A::undo,   A::redo,   A::multiSelect, A::position,
                        A::layers, A::rotate, A::view,        A::lock};
  const QList<A> six = {A::undo, A::redo, A::multiSelect, A::position, A::layers, A::rotate};
  const QList<A> four = {A::undo, A::redo, A::multiSelect, A::rotate};
  struct Case {
    double width;
    QList<A> inline_;
    QList<A> menu;
    bool scrolls;
  };
  // n buttons need n * 44 + (n - 1) * 4 + 2 * 8 px. The menu button takes a place too, so six
  // actions need seven places (348 px) and four need five (252 px).
  const double eight = 8 * 44 + 7 * 4 + 2 * 8;  // 396
  const double seven = 7 * 44 + 6 * 4 + 16;
  const double five = 5 * 44 + 4 * 4 + 16;
  // The bar goes from eight to six to four actions and no lower; at 251 px it scrolls instead. An
  // infinite width gets the narrow layout, not the wide one.
  for (const Case &c : {Case{eight, all, {}, false}, Case{eight - 1, six, {A::view, A::lock}, false},
                        Case{seven, six, {A::view, A::lock}, false},
                        Case{seven - 1, four, {A::position, A::layers, A::view, A::lock}, false},
                        Case{five, four, {A::position, A::layers, A::view, A::lock}, false},
                        Case{five - 1, four, {A::position, A::layers, A::view, A::lock}, true},
                        Case{std::numeric_limits<double>::infinity(),
                             four,
                             {A::position, A::layers, A::view, A::lock},
                             true}}) {
    const auto layout = MobileCanvasOverlayToolbarLayout::resolve(c.width, 44, 8, 4);
    EXPECT_EQ(layout.visibleActions, c.inline_) << c.width;
    EXPECT_EQ(layout.overflowActions, c.menu) << c.width;
    EXPECT_EQ(layout.scrolls(), c.scrolls) << c.width;
  }
  // NaN counts as width 0. The content width is 236 px, the five places without the side padding.
  const auto infinite = MobileCanvasOverlayToolbarLayout::resolve(std::nan(""), 44, 8, 4);
  EXPECT_EQ(infinite.availableWidth, 0);
  EXPECT_EQ(infinite.contentWidth, 5 * 44 + 4 * 4);
}

TEST(MobileCanvasOverlayToolbarLayout, BadSizesTakeTheFallbacks) {
  // A button size of 10, a negative padding and a NaN gap are replaced by 44, 8 and 4, giving 380
  // px of content.
  const auto layout = MobileCanvasOverlayToolbarLayout::resolve(eightFit(), 10, -1, std::nan(""));
  EXPECT_EQ(layout.horizontalPadding, 8);
  EXPECT_EQ(layout.contentWidth, 8 * 44 + 7 * 4);
  EXPECT_EQ(mobileCanvasOverlayActionText(A::multiSelect), "MobileCanvasOverlayAction.multiSelect");
}
}  // namespace
