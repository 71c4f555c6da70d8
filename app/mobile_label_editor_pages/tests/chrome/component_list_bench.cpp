// The component list's refresh after one of 1000 shapes moved, against its floor: making
// the 1000 row records and filtering them, the part of a refresh no list can skip.
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/chrome/mobile_component_list_panel.h"
#include "panels/panel_gallery.h"

#include "testing/bench_timing.h"

#include <cstdio>

namespace {
// Gives the bench the gallery's window, its column layout and an editor under a test name of its
// own.
class ComponentListBench : public PanelGallery {};
}  // namespace

TEST_F(ComponentListBench, ARefreshAfterOneMoveCostsLittleMoreThanMakingTheRows) {
  MobileLabelContentEditorController &controller = editor();
  controller.document().setLabelWidth(100);
  controller.document().setLabelHeight(60);
  const MobileShapeType kinds[] = {MobileShapeType::text, MobileShapeType::rect, MobileShapeType::barcode,
                                   MobileShapeType::qrCode, MobileShapeType::image};
  MobileShapeList shapes;
  for (int i = 0; i < 1000; ++i) {
    // Cycling through the five kinds gives 200 shapes of each. x runs from 10 to 89 and y from 10
    // to 49, which keeps an 8 by 4 shape inside the 100 by 60 label.
    shapes.push_back(std::make_shared<MobileShape>(kinds[i % 5], 10 + (i % 80), 10 + (i % 40), 8, 4));
  }
  controller.document().setShapes(shapes);
  auto *list = new MobileComponentListPanel;
  column->addWidget(list, 1);
  flush();
  ASSERT_EQ(list->shownRows().size(), 1000u);
  // Taken before the timing, so the check after it can tell rows updated in place from rows
  // created anew.
  const int made = list->rowWidgetsMade();

  const MobileShapePtr moved = writableShapesOf(controller.document())[500];
  double step = 0.1;
  const auto [refreshNs, floorNs, pairedRatio] = testing_support::timedInTurns(
      9,
      [&] {
        moved->x += step;
        // Flipping the sign makes each run a real move without drift: shape 500 starts at x = 10 +
        // 500 % 80 = 30 and then swings between 30.1 and 30.
        step = -step;
        controller.document().refreshShapes();  // the list refreshes from the signal
      },
      [&] {
        const auto rows =
            component_list_rows::filtered(component_list_rows::build(controller), ComponentFilters{});
        // Handing the data out keeps the optimiser from dropping work whose result nothing else
        // reads.
        testing_support::keepResult(rows.data());
      });
  EXPECT_EQ(list->rowWidgetsMade(), made);  // rows are updated in place
  const double ratio = pairedRatio;
  std::printf(
      "component list refresh %.3f ms, floor (rows made and filtered) %.3f ms, ratio %.2f (median of 9)\n",
      refreshNs / 1e6, floorNs / 1e6, ratio);
  // The bound applies to the ratio, not to milliseconds, so a slower machine slows both sides
  // alike.
  testing_support::reportSpeedBound({.name = "ComponentListBench: refresh against rows made and filtered",
                                     .figure = double(refreshNs),
                                     .floor = double(floorNs),
                                     .unit = "ns",
                                     .bound = 3.0,
                                     .ratio = pairedRatio});
}
