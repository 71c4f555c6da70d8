// The controller's local side of a regions file: the envelope of its regions and
// their rebuilding from a file's regions, without a printer.
#include "visual_check/visual_check_controller.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

namespace {

SelectableRect regionsEntry(int index, QRectF rect, RectType type = RectType::normal) {
  SelectableRect r;
  r.index = index;
  r.rect = rect;
  r.type = type;
  return r;
}

TEST(RegionsEnvelopeOfController, MarkedRegionsFirstInAcceptOrderThenDrawn) {
  VisualCheckController controller;
  controller.selectableRects = {regionsEntry(0, QRectF(10.5, 20.7, 30.2, 40.9)),
                                regionsEntry(1, QRectF(1, 2, 3, 4)), regionsEntry(2, QRectF(50, 60, 70, 80))};
  controller.acceptedRectIndexes = {2, 0, 7};  // 7 lies outside the list
  controller.userAdhesionRects = {regionsEntry(0, QRectF(5, 5, 10, 10), RectType::userAdhesion)};
  controller.noVerifyRects = {regionsEntry(0, QRectF(-3.5, 8, 9, 9), RectType::noVerify)};
  const RegionsEnvelope e = controller.buildRegionsEnvelope();
  EXPECT_EQ(e.acceptedRegions, (RectBucket{{{50, 60, 70, 80, QStringLiteral("marked")},
                                            {10, 20, 30, 40, QStringLiteral("marked")},
                                            {5, 5, 10, 10, QStringLiteral("drawn")}}}));
  EXPECT_EQ(e.skipCheckRegions, (RectBucket{{{-3, 8, 9, 9, std::nullopt}}}));
  EXPECT_FALSE(e.ocrTemplate || e.config || e.goldens);
  const QList<QVariantMap> maps = controller.exportAcceptedRectsList();
  ASSERT_EQ(maps.size(), 3);
  EXPECT_EQ(maps[1].value(QStringLiteral("x")).toDouble(), 10.5);
  EXPECT_EQ(maps[1].value(QStringLiteral("height")).toDouble(), 40.9);
}

TEST(RegionsReplayLocal, MarkedRectAttachesWithinOneAndAHalfPixels) {
  struct Case {
    double offset;
    bool attaches;
  };
  for (const Case c : {Case{1.5, true}, Case{1.6, false}}) {
    VisualCheckController controller;
    controller.selectableRects = {regionsEntry(0, QRectF(0, 0, 5, 5)),
                                  regionsEntry(1, QRectF(100, 100, 20, 20))};
    const int o = int(c.offset * 10);  // the file holds integers: shift the region instead
    controller.selectableRects[1].rect = QRectF(100 + o / 10.0, 100 + o / 10.0, 20 + o / 10.0, 20 - o / 10.0);
    controller._applyAcceptedBucketToLocalForReplay(
        RectBucket{{{100, 100, 20, 20, QStringLiteral("marked")}, {7, 7, 3, 3, std::nullopt}}});
    if (c.attaches) {
      EXPECT_EQ(controller.acceptedRectIndexes, QList<int>{1});
      EXPECT_TRUE(controller.selectableRects[1].isAccepted);
      EXPECT_EQ(controller.userAdhesionRects.size(), 1);
    } else {
      EXPECT_TRUE(controller.acceptedRectIndexes.isEmpty());
      ASSERT_EQ(controller.userAdhesionRects.size(), 2);
      EXPECT_EQ(controller.userAdhesionRects[0].rect, QRectF(100, 100, 20, 20));
      EXPECT_EQ(controller.userAdhesionRects[0].type, RectType::userAdhesion);
      EXPECT_EQ(controller.userAdhesionRects[1].index, 1);
    }
  }
}

}  // namespace

// The export's text reaches its caller as the only owner of its bytes: nothing of it stays
// behind in the worker's future, whose watcher goes on a later turn of the interface
// thread and would free hundreds of megabytes there, in the middle of whatever the user
// does next.
TEST(RegionsWorkers, TheirResultsHaveOneOwnerWhenTheyArrive) {
  VisualCheckController controller;
  controller.currentOcrTemplate = OcrTemplateConfig{QStringLiteral("B1"), QSizeF(640, 480), {}};
  GoldenBundle goldens;
  goldens.insert(GoldenSnapshot::fromPng(GoldenFeature::ocr, 640, 480, QByteArray(4096, 'g')));
  controller.exportGoldenBundle = goldens;
  const QByteArray text = QCoro::waitFor(controller.exportRegionsEnvelope());
  ASSERT_TRUE(text.contains("\"goldens\""));
  EXPECT_TRUE(text.isDetached());
}
