// One drag update with object snapping against 1000 visible shapes costs little more
// than computing the 1000 axis-aligned bounds it needs.

#include "../canvas/mobile_canvas_view_fixture.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <vector>
#include "testing/bench_timing.h"

namespace {
// Borrows the canvas fixture for its controller, manual frame queue and shape helper, and adds
// nothing of its own.
class MobileDragBench : public MobileCanvasViewFixture {};

// Takes the samples by value, so sorting leaves the caller's rounds in the order they were
// measured. The list must not be empty. With five rounds, index 5 / 2 = 2 is the third smallest.
double medianOf(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}
}  // namespace

TEST_F(MobileDragBench, OneUpdateAgainstAThousandShapesStaysNearItsFloor) {
  layOut(200, 150, 4);
  frames->pump();
  MobileShapeList shapes;
  for (int i = 0; i < 1001; ++i) {
    // The remainders spread the shapes over the 200 x 150 label with mixed sizes and angles. For i
    // = 1 this gives x 42, y 58, width 4, height 3 and a rotation of 13 degrees; every seventh
    // shape stays unrotated.
    auto s = shape(MobileShapeType::rect, 5 + (i * 37) % 190, 5 + (i * 53) % 140, 3 + i % 5, 2 + i % 4);
    s->rotation = (i % 7) * 13;
    shapes.push_back(s);
  }
  controller.document().setShapes(shapes);
  // Writing the sum to a volatile keeps the compiler from dropping the floor loop as dead code.
  volatile double sink = 0;
  const auto floorRun = [&] {
    // The floor: the bounds of the 1000 others in one loop.
    double acc = 0;
    // Starts at 1 because shape 0 is the one being dragged, which leaves 1000 of the 1001.
    for (std::size_t i = 1; i < shapes.size(); ++i) {
      const MobileShape &s = *shapes[i];
      const double r = s.rotation * M_PI / 180;
      const double c = std::abs(std::cos(r));
      const double n = std::abs(std::sin(r));
      acc += (s.width * c + s.height * n) + (s.width * n + s.height * c) + s.x + s.y;
    }
    sink = sink + acc;
  };
  const auto subjectRun = [&] { controller.editing().applyDragWithSnapping(0, 0.01, 0.01, 4); };
  std::vector<double> floors, subjects;
  // These rounds are not timed; they let caches and first allocations settle before measuring.
  for (int warm = 0; warm < 20; ++warm) {
    floorRun();
    subjectRun();
  }
  // Floor and update alternate within a round, so both meet much the same machine load and the
  // round's own ratio stays meaningful. Each sample is the mean of 200 runs.
  for (int round = 0; round < 5; ++round) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 200; ++i) {
      floorRun();
    }
    floors.push_back(double(t.nsecsElapsed()) / 200);
    t.restart();
    for (int i = 0; i < 200; ++i) {
      subjectRun();
    }
    subjects.push_back(double(t.nsecsElapsed()) / 200);
  }
  frames->pump();
  // The fastest round is the one least disturbed by other work. These minima feed the printed
  // figures, while the ratio handed over below comes from the rounds themselves.
  const double floor = *std::min_element(floors.begin(), floors.end());
  const double subject = *std::min_element(subjects.begin(), subjects.end());
  RecordProperty("floor_ns", std::to_string(floor));
  RecordProperty("subject_ns", std::to_string(subject));
  std::printf("drag update: floor %.0f ns, update %.0f ns (median %.0f / %.0f), ratio %.2f\n", floor, subject,
              medianOf(floors), medianOf(subjects), subject / floor);
  testing_support::reportSpeedBound({.name = "MobileDragUpdateBench: drag update against its floor",
                                     .figure = double(subject),
                                     .floor = double(floor),
                                     .unit = "ns",
                                     .bound = 3,
                                     // the median of the rounds' own ratios, judged at any load
                                     .ratio = testing_support::medianRatioOf(subjects, floors)});
}
