// Recording one undo state of a 1000-shape label (texts, boxes, codes, tables and
// pictures, a shared variable and a constant source on every text) against its floor:
// the copies every undo state must make of them (docs/benchmarks.md).
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_undo_fixture.h"

#include "testing/bench_timing.h"

#include <cstdio>

namespace {
MobileShapeList undoBenchShapes(const MobileSharedVariableLinkerPtr &shared) {
  const MobileShapeType kinds[] = {MobileShapeType::text, MobileShapeType::rect, MobileShapeType::barcode,
                                   MobileShapeType::sheet, MobileShapeType::image};
  MobileShapeList shapes;
  for (int i = 0; i < 200; ++i) {
    for (const MobileShapeType kind : kinds) {
      MobileShapeFields f;
      f.textContent = QStringLiteral("text %1").arg(i);
      f.groupWith = {QStringLiteral("group")};
      if (kind == MobileShapeType::sheet) {
        f.tableColumnFractions = {0.5, 0.5};
        f.tableRowFractions = {0.5, 0.5};
        f.tableMerges = {{0, 0, 1, 1}};
      }
      auto shape = std::make_shared<MobileShape>(kind, i * 0.1, i * 0.2, 20, 10, f);
      if (kind == MobileShapeType::text) {
        shape->dataLinkers = {shared, std::make_shared<MobileConstLinker>(QStringLiteral("c"))};
      }
      if (kind == MobileShapeType::image) {
        shape->imageBytes = QByteArray(40 * 1024, char(i));
      }
      shapes.push_back(shape);
    }
  }
  return shapes;
}
}  // namespace

class MobileUndoBench : public MobileUndoFixture {};

TEST_F(MobileUndoBench, RecordingAStateCostsLittleMoreThanCopyingTheRecords) {
  auto shared = variable(QStringLiteral("code"), QStringLiteral("A1"));
  controller.codes().setSharedLinkers({shared});
  controller.document().setShapes(undoBenchShapes(shared));
  MobileShapeList floorCopy;
  // The two in turns, the median of the rounds' own ratios judged.
  const testing_support::PairedTiming timed = testing_support::timePaired(
      [&] {
        controller.document().clearUndoStack();
        controller.document().pushUndoState();
        testing_support::keepResult(controller.document().undoStack().back().get());
      },
      [&] {
        // What any undo state of this label must do: the last one freed (the subject
        // frees the state it clears), then a shape of its own for each shape, held as
        // the live list holds them (a state becomes the live document on undo, edited in
        // place), with a copy of each of its sources and one of the shared variable.
        floorCopy = MobileShapeList();
        const MobileDataLinkerPtr variableCopy = shared->copyWith();
        floorCopy.reserve(controller.document().shapes().size());
        for (const auto &shape : controller.document().shapes()) {
          auto copy = std::make_shared<MobileShape>(*shape);
          for (auto &linker : copy->dataLinkers) {
            linker = linker == shared ? variableCopy : linker->copyWith();
          }
          floorCopy.push_back(std::move(copy));
        }
        testing_support::keepResult(floorCopy.data());
      });
  ASSERT_EQ(controller.document().undoStack().back()->shapes.size(), 1000u);
  std::printf("pushUndoState %.3f ms, floor %.3f ms (medians), ratio %.3f (median of the rounds)\n",
              timed.subjectMs(), timed.floorMs(), timed.ratioMedian);
  testing_support::reportSpeedBound(testing_support::pairedBound(
      "MobileUndoBench: undo state of 1000 shapes against copying them", timed, 2.0));
}
