#include "support/pages_support.h"

#include "settings_pages/advanced_page/advanced_page.h"
#include "settings_pages/general_page/general_page.h"

#include "printer_sim/persona.h"
#include "testing/bench_timing.h"
#include "testing/task_wait.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using nlohmann::ordered_json;
using pages_test::settle;

// A refill notifies the pages dozens of times; the page must not pay more for it
// than for drawing itself a few times. Best of several runs against best of several
// draws, in one run of the test.
class RefillCost : public pages_test::PagesTest {
 protected:
  // Refills the persona's settings five times, each run changing one value of the
  // page, each refill followed by one draw of the page; judges the median of the runs'
  // ratios.
  // The bound is named for its page: one name, one figure.
  void expectRefillWithinThreeDraws(const char *boundName, QWidget *page,
                                    const std::function<void(ordered_json &, int)> &vary) {
    const printer_sim::Persona printer = printer_sim::Persona::current();
    globals::printerSeries = printer.series;
    globals::allInfo = printer.allInfo;
    int notifications = 0;
    QObject::connect(controller, &::UtilityFunctionController::changed, [&] { ++notifications; });

    std::vector<qint64> refills, draws;
    for (int run = 0; run < 5; ++run) {
      globals::allProperty = printer.allProperty;
      vary(globals::allProperty, run);
      settle();
      // As a read-back does it: the change state cleared, then the refill.
      QElapsedTimer refill;
      refill.start();
      controller->initStatus();
      RunningTask<void> filling(controller->setValues());
      settle();
      refills.push_back(refill.nsecsElapsed());
      ASSERT_TRUE(filling.done());

      QElapsedTimer draw;
      draw.start();
      const QPixmap picture = page->grab();
      draws.push_back(draw.nsecsElapsed());
      ASSERT_FALSE(picture.isNull());
    }
    EXPECT_GT(notifications, 20);
    // Each run's refill against the draw right after it: the median of those ratios.
    const testing_support::PairedTiming paired = testing_support::pairedTimingOf(refills, draws);
    std::printf("refill until idle %.2f ms, one draw %.2f ms, ratio %.2f (medians)\n", paired.subjectMs(),
                paired.floorMs(), paired.ratioMedian);
    testing_support::reportSpeedBound({.name = boundName,
                                       .figure = paired.subjectMs(),
                                       .floor = paired.floorMs(),
                                       .bound = 3,
                                       .ratio = paired.ratioMedian});
  }
};

TEST_F(RefillCost, ARefillCostsAtMostThreeDrawsOfTheGeneralPage) {
  auto *page = show(new settings_pages::GeneralPage);
  expectRefillWithinThreeDraws("RefillCost: general page refill until idle against one draw", page,
                               [](ordered_json &all, int run) {
                                 all["printDarkness"] = 10.0 + run;  // a new value on every run
                               });
  EXPECT_DOUBLE_EQ(controller->darkness, 14);
}

TEST_F(RefillCost, ARefillCostsAtMostThreeDrawsOfTheAdvancedPage) {
  auto *page = show(new settings_pages::AdvancedPage);
  expectRefillWithinThreeDraws(
      "RefillCost: advanced page refill until idle against one draw", page, [](ordered_json &all, int run) {
        all["maximumFeedLength"] = 1000.0 + run;
        all["insideOfPaperRoll"] = run % 2;  // the roll card's range text changes too
      });
  EXPECT_DOUBLE_EQ(controller->maximumFeedLength, 1004);
}

}  // namespace
