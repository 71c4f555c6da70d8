// A regions file end to end: everything that defines an inspection exported from one
// camera printer, imported onto a fresh one, and compared with what it then holds.
#include "vision_sim/vision_sim_fixture.h"

#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "visual_check/product_config_archive.h"

#include <QBuffer>
#include <QImage>
#include "visual_check/tests/support/grey_png.h"

#include <gtest/gtest.h>

namespace vision_sim {
namespace {

class RegionsFileSimTest : public VisionSimTest {
 protected:
  static OcrTemplateConfig ocrTemplate() {
    OcrTemplateConfig t{QStringLiteral("R1"), QSizeF(320, 200), {}};
    t.regions = {{1, QRectF(10, 10, 60, 20), OcrBoxType::text, OcrBoxRole::baseline, {}, 90},
                 {2, QRectF(10, 40, 60, 20), OcrBoxType::text, OcrBoxRole::compare, 1, 0}};
    return t;
  }
  static OffsetTemplate shiftTemplate() {
    return OffsetTemplate{QStringLiteral("S1"), QRectF(10, 10, 40, 20), QRectF(60, 40, 100, 50), 6, 6};
  }
  static PrintCheckTemplate checkTemplate() {
    return PrintCheckTemplate{QStringLiteral("P1"), {QRectF(0, 0, 40, 40), QRectF(50, 50, 40, 30)}, 500};
  }

  // The first printer holds every feature, a golden for each template, and regions
  // the operator drew.
  void configureEverything() {
    ASSERT_TRUE(run(controller.uploadOcrTemplate(ocrTemplate()), 10000));
    ASSERT_TRUE(run(controller.uploadOcrMatchLevel(1, 2), 10000));
    ASSERT_TRUE(run(controller.uploadOffsetTemplate(shiftTemplate()), 10000));
    ASSERT_TRUE(run(controller.uploadPrintCheckTemplate(checkTemplate()), 10000));
    AdvancedConfig config;
    config.set(QStringLiteral("colorreverse"), QStringLiteral("true"));
    config.set(QStringLiteral("stain_ignore_area_threshold"), QStringLiteral("12"));
    ASSERT_TRUE(run(controller.uploadAdvancedConfig(config), 10000));
    const std::pair<GoldenFeature, QString> goldens[] = {
        {GoldenFeature::ocr, "R1"}, {GoldenFeature::contentShift, "S1"}, {GoldenFeature::pixelDiff, "P1"}};
    for (const auto &[feature, id] : goldens)
      ASSERT_EQ(run(controller.pushGoldenSnapshot(
                        GoldenSnapshot::fromPng(feature, 32, 16, greyPng(32, 16, 90)), id),
                    60000),
                GoldenPushOutcome::verified);
    ASSERT_TRUE(run(controller.addSelectionAsAcceptedRectToPrinter(QRectF(100, 100, 30, 20)), 20000));
    ASSERT_TRUE(run(controller.addNoVerifyRectToPrinter(QRectF(200, 40, 50, 50)), 20000));
  }

  // The exported file's text, written and read back as the page does.
  RegionsEnvelope exportAndReadBack() {
    run(controller.fillNullFeaturesForExport(), 120000);
    const QByteArray text = run(controller.exportRegionsEnvelope(), 60000);
    const QString path = QDir(documents.path()).filePath(QStringLiteral("config.zntv"));
    product_config_archive::writeFileReplacing(path, text);
    return run(controller.parseRegionsFileAtPath(path), 60000);
  }

  // A fresh camera printer in place of the first, and a controller that knows nothing.
  void swapInFreshPrinter() {
    pumpUntil([this] { return controller.pendingVisualCommands == 0; }, 20000);
    run(sdk_func::closeSdkPack());
    sim->stop();
    globals::isConnected = false;
    connectPrinter(cameraPersona(GetParam()));
    controller.currentOcrTemplate.reset();
    controller.currentOffsetTemplate.reset();
    controller.currentPrintCheckTemplate.reset();
    controller.userAdhesionRects.clear();
    controller.noVerifyRects.clear();
  }

  core::MemoryPreferences prefs;
  core::ScopedPreferences scoped{prefs};
};

TEST_P(RegionsFileSimTest, ExportedFileReplaysOntoAFreshPrinterAndMatches) {
  configureEverything();
  const RegionsEnvelope file = exportAndReadBack();
  ASSERT_TRUE(file.goldens);
  EXPECT_EQ(file.goldens->items().size(), 3);
  EXPECT_EQ(file.acceptedRegions, (RectBucket{{{100, 100, 30, 20, QStringLiteral("drawn")}}}));
  EXPECT_EQ(file.skipCheckRegions, (RectBucket{{{200, 40, 50, 50, std::nullopt}}}));
  EXPECT_TRUE(file.ocrMatchLevel && file.config && file.contentShift && file.pixelDiff && file.ocrTemplate);

  swapInFreshPrinter();
  EXPECT_FALSE(vision().ocrTemplate());
  QStringList progress;
  const ImportReplayResult result =
      run(controller.importRegionsEnvelopeAndReplay(
              file,
              [&](const ReplayStep &step, int index, int total) {
                progress << QStringLiteral("%1/%2 %3").arg(index + 1).arg(total).arg(step.labelKey);
              }),
          600000);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.completed.size(), 17);
  ASSERT_EQ(progress.size(), 17);
  EXPECT_EQ(progress.first(), QStringLiteral("1/17 visualCheckFeatureAccepted"));
  EXPECT_EQ(progress[6], QStringLiteral("7/17 visualCheckFeatureOcr"));
  EXPECT_EQ(progress.last(), QStringLiteral("17/17 visualCheckFeatureConfig"));
  EXPECT_FALSE(controller.replayEnvelope);
  ASSERT_TRUE(controller.lastRegionsEnvelope);
  EXPECT_EQ(*controller.lastRegionsEnvelope, file);

  // The fresh printer now holds the file's features and goldens.
  EXPECT_EQ(vision().userAdhesionBoxes(), (QList<QRect>{QRect(100, 100, 30, 20)}));
  EXPECT_EQ(vision().noVerifyBoxes(), (QList<QRect>{QRect(200, 40, 50, 50)}));
  ASSERT_TRUE(vision().ocrTemplate());
  EXPECT_EQ(vision().ocrMatchLevel(), 1);
  for (int feature : {1, 2, 3})
    EXPECT_TRUE(vision().golden(feature)) << feature;

  const ConsistencyReport report = run(controller.runConsistencyCheck(file), 120000);
  ASSERT_EQ(report.rows.size(), 7);
  for (const FeatureCompare &row : report.rows)
    EXPECT_EQ(row.status, CompareStatus::pass)
        << row.labelKey.toStdString() << ": " << row.detail.toStdString();
  EXPECT_TRUE(report.allOk());

  // A setting changed on the printer afterwards is the one mismatch.
  AdvancedConfig changed = *file.config;
  changed.set(QStringLiteral("stain_ignore_area_threshold"), QStringLiteral("40"));
  ASSERT_TRUE(run(controller.uploadAdvancedConfig(changed), 10000));
  const ConsistencyReport after =
      run(controller.runConsistencyCheck(*controller.lastRegionsEnvelope), 120000);
  EXPECT_EQ(after.mismatchCount(), 1);
  EXPECT_EQ(after.rows[6].detail, QStringLiteral("stain_ignore_area_threshold: \"12\"!=\"40\""));
}

TEST_P(RegionsFileSimTest, FailingOcrUploadStopsTheReplayThere) {
  configureEverything();
  const RegionsEnvelope withGoldens = exportAndReadBack();
  RegionsEnvelope withoutGoldens = withGoldens;
  withoutGoldens.goldens.reset();
  swapInFreshPrinter();
  const std::optional<RegionsEnvelope> before = controller.lastRegionsEnvelope;
  // With the OCR golden it is pushed before the template, so seven steps are done; a
  // file without goldens stops after the six that clear and set the regions.
  struct Case {
    const char *name;
    const RegionsEnvelope *file;
    int completed;
    ReplayStepKind lastDone;
  };
  for (const Case c : {Case{"with goldens", &withGoldens, 7, ReplayStepKind::pushGolden},
                       Case{"without goldens", &withoutGoldens, 6, ReplayStepKind::setClassicSkip}}) {
    vision().overrideStatus(0x101, -2);
    const ImportReplayResult result =
        run(controller.importRegionsEnvelopeAndReplay(*c.file, nullptr), 600000);
    EXPECT_FALSE(result.ok) << c.name;
    ASSERT_TRUE(result.failedStep) << c.name;
    EXPECT_EQ(result.failedStep->kind, ReplayStepKind::setOcr) << c.name;
    ASSERT_EQ(result.completed.size(), c.completed) << c.name;
    EXPECT_EQ(result.completed.last().kind, c.lastDone) << c.name;
    // What was done stays done; the later features were never sent.
    EXPECT_EQ(vision().userAdhesionBoxes(), (QList<QRect>{QRect(100, 100, 30, 20)})) << c.name;
    EXPECT_EQ(vision().noVerifyBoxes(), (QList<QRect>{QRect(200, 40, 50, 50)})) << c.name;
    EXPECT_FALSE(vision().ocrTemplate()) << c.name;
    EXPECT_FALSE(vision().offsetTemplate()) << c.name;
    EXPECT_TRUE(vision().advancedConfigWrites().isEmpty()) << c.name;
    EXPECT_EQ(controller.lastRegionsEnvelope, before) << c.name;
    EXPECT_FALSE(controller.replayEnvelope) << c.name;
  }
}

// A template the printer fails to hand back is no match: the read-back fails instead of
// comparing the local copy that stays behind.
TEST_P(RegionsFileSimTest, AFailedTemplateReadFailsTheReadBack) {
  struct Case {
    quint32 code;
    const char *error;
  };
  for (const Case c :
       {Case{0x103, "OCR template read back failed"}, Case{0x303, "content-shift template read back failed"},
        Case{0x403, "print-check template read back failed"}}) {
    controller.currentOcrTemplate = ocrTemplate();
    controller.currentOffsetTemplate = shiftTemplate();
    controller.currentPrintCheckTemplate = checkTemplate();
    vision().overrideStatus(c.code, -1);
    std::string error = "no error";
    try {
      run(controller.runConsistencyCheck(RegionsEnvelope{}), 60000);
    } catch (const std::exception &e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error) << std::hex << c.code;
  }
  // The printer holding none of them is an answer, not a failure.
  const ConsistencyReport report = run(controller.runConsistencyCheck(RegionsEnvelope{}), 60000);
  EXPECT_EQ(report.rows[2].status, CompareStatus::notConfigured);
  EXPECT_FALSE(controller.currentOffsetTemplate);
}

// The replay sends the OCR template even when the printer holds the same one.
TEST_P(RegionsFileSimTest, SameTemplateIsStillSentAndEmptyRegionsClear) {
  ASSERT_TRUE(run(controller.uploadOcrTemplate(ocrTemplate()), 10000));
  RegionsEnvelope file;
  file.ocrTemplate = ocrTemplate();
  const int setsBefore = vision().requestCount(0x101);
  const ImportReplayResult result = run(controller.importRegionsEnvelopeAndReplay(file, nullptr), 120000);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(vision().requestCount(0x101), setsBefore + 1);
  // Two clearing messages, no accepted regions after them, then the empty skip list.
  const QList<printer_sim::Json> infos = vision().targetInfos();
  ASSERT_GE(infos.size(), 3);
  EXPECT_EQ(infos[infos.size() - 3].dump(), R"({"userAdhesionRects":[]})");
  EXPECT_EQ(infos[infos.size() - 2].dump(), R"({"noVerifyRects":[]})");
  EXPECT_EQ(infos.last().dump(), R"({"noVerifyRects":[]})");
  EXPECT_TRUE(vision().userAdhesionBoxes().isEmpty());
}

// A file the worker cannot read reaches the caller with its own message.
TEST_P(RegionsFileSimTest, UnreadableFileKeepsItsMessage) {
  const QString path = QDir(documents.path()).filePath(QStringLiteral("list.zntv"));
  product_config_archive::writeFileReplacing(path, "[1]");
  std::string error = "no error";
  try {
    run(controller.parseRegionsFileAtPath(path), 60000);
  } catch (const std::exception &e) {
    error = e.what();
  }
  EXPECT_EQ(error, "regions file root is not a JSON object");
}

// A refused read of the printer's boxes leaves the local lists alone and says why.
TEST_P(RegionsFileSimTest, RefusedBoxesReadLeavesTheLocalListsAlone) {
  SelectableRect local;
  local.rect = QRectF(1, 2, 3, 4);
  local.type = RectType::userAdhesion;
  controller.userAdhesionRects = {local};
  vision().overrideStatus(0x601, -1);
  EXPECT_FALSE(run(controller._fetchManualBoxesSnapshotOnly(), 20000));
  EXPECT_EQ(controller.userAdhesionRects, QList<SelectableRect>{local});
  EXPECT_EQ(visionLog().last(),
            QStringLiteral("RX 手动框只读快照(0x0601)：无回复/不支持(retCode=200 status=-1)"));
  // The report then leaves the regions unverified and compares the rest.
  RegionsEnvelope file;
  vision().overrideStatus(0x601, -1);
  const ConsistencyReport report = run(controller.runConsistencyCheck(file), 60000);
  EXPECT_EQ(report.unverifiedCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Channel, RegionsFileSimTest, ::testing::Values(false),
                         [](const auto &info) { return info.param ? "aes" : "plain"; });

}  // namespace
}  // namespace vision_sim
