// A saved product configuration put onto a camera printer: the configuration file taken
// with "#VISUALU", the regions and the three templates with their goldens; the stops of
// a refused golden, an unreadable golden section and a clear the vision PC does not confirm.
#include "printer_sim/sim_visual_commands.h"
#include "vision_sim/vision_sim_fixture.h"

#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "printer_sim/printer_state.h"
#include "visual_check/product_config_store.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include "visual_check/tests/support/grey_png.h"

#include <gtest/gtest.h>

namespace vision_sim {
namespace {

using nlohmann::ordered_json;

// Holds one complete product configuration and its parts, so each test changes a single thing and
// then checks how far the apply got. The debug lines are collected apart from the vision log
// because the queue and the final success are reported there.
class ProductApplySimTest : public VisionSimTest {
 protected:
  void SetUp() override {
    // The base has to set up first; the listener is attached after it.
    VisionSimTest::SetUp();
    controller.debugListener = [this](const QString &line) { debugLines << line; };
  }
  static OcrTemplateConfig ocrTemplate() {
    OcrTemplateConfig t{QStringLiteral("O1"), QSizeF(320, 200), {}};
    t.regions = {{1, QRectF(10, 10, 60, 20), OcrBoxType::text, OcrBoxRole::standalone, {}, 0}};
    return t;
  }
  static OffsetTemplate offsetTemplate() {
    return OffsetTemplate{QStringLiteral("S1"), QRectF(10, 10, 40, 20), QRectF(60, 40, 100, 50), 6, 6};
  }
  static PrintCheckTemplate printCheckTemplate(const char *id = "P1") {
    return PrintCheckTemplate{QString::fromUtf8(id), {QRectF(0, 0, 40, 40)}, 500};
  }
  static ordered_json document(bool withOcr = true) {
    // The printer configuration is embedded as base64 of its JSON text. The second region starts
    // at x 200.5 on purpose, to show where fractions are dropped. Without OCR the key is missing
    // altogether instead of being null.
    ordered_json d{{"product_name", "Line B"},
                   {"saved_at", "2024-03-07T09:05:00.000"},
                   {"config_base64", QByteArray(R"({"visual":{"exposure":30}})").toBase64().toStdString()},
                   {"regions",
                    {{"accepted", {{{"x", 100.0}, {"y", 100.0}, {"width", 30.0}, {"height", 20.0}}}},
                     {"no_verify", {{{"x", 200.5}, {"y", 40.0}, {"width", 50.0}, {"height", 50.0}}}}}}};
    if (withOcr)
      d["ocr_template"] = ocrTemplate().toJson();
    d["offset_template"] = offsetTemplate().toJson();
    d["print_check_template"] = printCheckTemplate().toJson();
    return d;
  }
  static ResolvedGoldens goldensOf(std::initializer_list<GoldenSnapshot> snapshots) {
    ResolvedGoldens g;
    GoldenBundle bundle;
    for (const GoldenSnapshot &s : snapshots)
      bundle.insert(s);
    // An empty list leaves the bundle unset, which is the form a configuration without goldens
    // takes.
    if (bundle.isNotEmpty())
      g.bundle = bundle;
    return g;
  }
  // The limit is high because a full apply runs through the configuration file, the regions, and a
  // golden push, check and template set for each feature.
  bool apply(ordered_json d, ResolvedGoldens g, std::optional<QString> order = std::nullopt) {
    return run(
        controller.applyProductConfigAndReset(std::move(d), std::move(g), QStringLiteral("Line B"), order),
        300000);
  }

  QStringList debugLines;
  core::MemoryPreferences prefs;
  core::ScopedPreferences scoped{prefs};
};

TEST_P(ProductApplySimTest, TheWholeConfigurationReachesThePrinterAndTheStatisticsRestart) {
  // Any value but 0 would do; it makes the reset visible.
  controller.passCount = 4;
  const ResolvedGoldens goldens =
      goldensOf({GoldenSnapshot::fromPng(GoldenFeature::ocr, 32, 16, greyPng(32, 16, 80)),
                 GoldenSnapshot::fromPng(GoldenFeature::contentShift, 32, 16, greyPng(32, 16, 90)),
                 GoldenSnapshot::fromPng(GoldenFeature::pixelDiff, 32, 16, greyPng(32, 16, 110))});
  EXPECT_TRUE(apply(document(), goldens, QStringLiteral("O-7")));
  EXPECT_EQ(sim->state().visualCommands().configurationsTaken(),
            QList<printer_sim::Json>{printer_sim::Json::parse(R"({"visual":{"exposure":30}})")});
  EXPECT_EQ(vision().userAdhesionBoxes(), QList<QRect>{QRect(100, 100, 30, 20)});
  // The vision PC gets whole pixels, so 200.5 arrives as 200, while the controller's own rectangle
  // further down keeps the fraction.
  EXPECT_EQ(vision().noVerifyBoxes(), QList<QRect>{QRect(200, 40, 50, 50)});
  EXPECT_TRUE(vision().ocrTemplate() && vision().offsetTemplate() && vision().printCheckTemplate());
  for (int feature : {1, 2, 3}) {
    ASSERT_TRUE(vision().golden(feature)) << feature;
    // Features are numbered from 1 and the bundle lists them in that order, so feature 3 is item
    // 2.
    EXPECT_EQ(vision().golden(feature)->png, goldens.bundle->items()[feature - 1].pngBytes) << feature;
  }
  EXPECT_EQ(controller.currentProductName, QStringLiteral("Line B"));
  EXPECT_EQ(controller.currentProductOrder, QStringLiteral("O-7"));
  EXPECT_EQ(controller.passCount, 0);
  EXPECT_EQ(controller.noVerifyRects.size(), 1);
  EXPECT_EQ(controller.noVerifyRects[0].rect, QRectF(200.5, 40, 50, 50));
  // Every suspension of the automatic detection has to be matched by a resume, or it would stay
  // off after the switch. The log shows exactly one of each.
  EXPECT_EQ(controller.autoDetectionSuspendDepth, 0);
  const QStringList log = visionLog();
  EXPECT_TRUE(log.filter(QStringLiteral("[切产品] 挂起自动检测")).size() == 1);
  EXPECT_TRUE(log.filter(QStringLiteral("[切产品] 恢复自动检测")).size() == 1);
  EXPECT_TRUE(debugLines.contains(QStringLiteral("[ProductConfig] applyProductConfig success")));
}

// A golden section that cannot be read is not treated like one that is missing: the apply ends
// before the first request or file.
TEST_P(ProductApplySimTest, AnUnreadableGoldenSectionBlocksBeforeAnythingIsSent) {
  ResolvedGoldens broken;
  broken.error = QStringLiteral("golden section: not a JSON object");
  const auto requestsBefore = vision().requests().size();
  const auto filesBefore = sim->state().fileCommands().size();
  EXPECT_FALSE(apply(document(), broken));
  EXPECT_EQ(vision().requests().size(), requestsBefore);
  EXPECT_EQ(sim->state().fileCommands().size(), filesBefore);
  ASSERT_EQ(controller.goldenBlocks.size(), 1);
  // No single feature is to blame, so the entry carries the general title in the place of the
  // feature name.
  EXPECT_EQ(controller.goldenBlocks[0], std::make_pair(QStringLiteral("visualCheckGoldenBlockedTitle"),
                                                       QStringLiteral("visualCheckGoldenVerifyFailed")));
  EXPECT_TRUE(controller.goldenBaselineBlocked());
}

// The steps run in the order OCR, content shift, print check, and the first golden that is refused
// ends the apply.
TEST_P(ProductApplySimTest, ARefusedContentShiftGoldenStopsAfterTheOcrStep) {
  // The previous product's print-check template stays on the vision PC.
  ASSERT_TRUE(run(controller.uploadPrintCheckTemplate(printCheckTemplate("OLD")), 10000));
  // Must still be 3 afterwards, because only a complete apply restarts the statistics.
  controller.passCount = 3;
  // The content-shift golden claims a size its PNG does not have: the vision PC refuses it.
  GoldenSnapshot badShift =
      GoldenSnapshot::fromPng(GoldenFeature::contentShift, 64, 64, greyPng(32, 16, 100));
  EXPECT_FALSE(
      apply(document(),
            goldensOf({GoldenSnapshot::fromPng(GoldenFeature::ocr, 32, 16, greyPng(32, 16, 80)), badShift})));
  // The finished OCR step is not rolled back. The content-shift template was never sent, and the
  // print-check template was neither replaced nor cleared.
  EXPECT_TRUE(vision().ocrTemplate());
  EXPECT_FALSE(vision().offsetTemplate());
  ASSERT_TRUE(vision().printCheckTemplate());
  EXPECT_EQ(vision().printCheckTemplate()->id, QStringLiteral("OLD"));
  EXPECT_EQ(controller.passCount, 3);
  EXPECT_TRUE(controller.goldenBaselineBlocked());
  EXPECT_NE(controller.currentProductName, QStringLiteral("Line B"));
}

// A product without an OCR template must not be judged by the previous one's, so the printer's
// template is cleared, and the apply only succeeds if that is confirmed.
TEST_P(ProductApplySimTest, AConfigurationWithoutAnOcrTemplateClearsThePrintersOne) {
  struct Case {
    const char *name;
    bool confirmed;
  };
  for (const Case c : {Case{"clear not confirmed", false}, Case{"cleared", true}}) {
    ASSERT_TRUE(run(controller.uploadOcrTemplate(ocrTemplate()), 10000)) << c.name;
    // Refuses the clear request; the template then stays on the controller as well.
    if (!c.confirmed)
      vision().overrideStatus(0x102, -1);
    EXPECT_EQ(apply(document(false), {}), c.confirmed) << c.name;
    EXPECT_EQ(controller.currentOcrTemplate.has_value(), !c.confirmed) << c.name;
    if (c.confirmed)
      EXPECT_FALSE(vision().ocrTemplate()) << c.name;
  }
}

// Two applies at once would mix their templates, so the second waits until the first is through.
TEST_P(ProductApplySimTest, BackToBackAppliesRunInTurn) {
  const ResolvedGoldens none;
  RunningTask<bool> first(controller.applyProductConfigAndReset(document(), none, QStringLiteral("Line B")));
  // Started before anything is pumped, so both are pending together.
  RunningTask<bool> second(controller.applyProductConfigAndReset(document(), none, QStringLiteral("Line C")));
  pumpUntil([&] { return first.done() && second.done(); }, 300000);
  EXPECT_TRUE(first.take());
  EXPECT_TRUE(second.take());
  EXPECT_EQ(controller.currentProductName, QStringLiteral("Line C"));
  // Only the apply that had to wait writes this line, so one match means the first ran at once and
  // the second queued.
  EXPECT_EQ(debugLines
                .filter(QRegularExpression(
                    QStringLiteral(R"(^\[ProductConfigQueue\] applyProductConfigAndReset waited \d+ms$)")))
                .size(),
            1);
  // Both configuration files are taken, although their contents are equal.
  EXPECT_EQ(sim->state().visualCommands().configurationsTaken().size(), 2);
}

// The accepted regions of a configuration attach to the detected regions of the current
// result when they lie within 0.1 px; the others become drawn ones, each once.
TEST_P(ProductApplySimTest, AcceptedRegionsAttachToDetectedOnesAndDuplicatesCollapse) {
  SelectableRect detected;
  detected.rect = QRectF(10, 10, 20, 20);
  controller.selectableRects = {detected};
  // The first region is off by 0.05 in x and 0.04 in height, so it counts as the detected one. The
  // other two are equal and far from it, so they become one drawn region.
  const ordered_json accepted = ordered_json::array({
      {{"x", 10.05}, {"y", 10.0}, {"width", 20.0}, {"height", 19.96}},
      {{"x", 50.0}, {"y", 50.0}, {"width", 5.0}, {"height", 5.0}},
      {{"x", 50.0}, {"y", 50.0}, {"width", 5.0}, {"height", 5.0}},
  });
  controller._applyRegionsFromConfig(accepted, ordered_json::array());
  // Accepting is recorded twice, as an index in the list and as a flag on the rectangle; both have
  // to agree.
  EXPECT_EQ(controller.acceptedRectIndexes, QList<int>{0});
  EXPECT_TRUE(controller.selectableRects[0].isAccepted);
  ASSERT_EQ(controller.userAdhesionRects.size(), 1);
  EXPECT_EQ(controller.userAdhesionRects[0].rect, QRectF(50, 50, 5, 5));

  // Stays empty if nothing is thrown, so the comparison at the end also fails when the import goes
  // through.
  std::string error;
  try {
    // Valid JSON with the wrong key, so the error comes from the missing field and not from
    // parsing.
    controller.importGrayRectsData(QStringLiteral(R"({"rects":[]})"));
  } catch (const std::exception &e) {
    error = e.what();
  }
  EXPECT_EQ(error, "Import failed: Invalid import file format: missing grayRects field");
}

// One run per test, with the parameter false.
INSTANTIATE_TEST_SUITE_P(Channel, ProductApplySimTest, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool> &) { return "Plain"; });

}  // namespace
}  // namespace vision_sim
