// Content shift and print check against the simulated vision PC: templates sent and
// read back, the labels' results judged against them, the advanced settings, the
// region debug images and one shared refresh of the feature views.
#include "vision_sim/vision_sim_fixture.h"

#include "core/memory_preferences.h"
#include "core/preferences.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vision_sim {
namespace {

// Checks the content-shift and print-check features end to end. A test usually uploads a template,
// has a simulated label inspected against it, fetches the result, and then compares the
// controller's state, its last log line and the number of requests per command. Preferences are
// replaced by an in-memory store for the length of each test.
class FeatureSimTest : public VisionSimTest {
 protected:
  // The tolerance is 6 px on both axes, so a shift of (5,-3) passes and one of (8,0) fails. The id
  // is a parameter because it alone can make a template count as changed.
  static OffsetTemplate shiftTemplate(const QString &id = QStringLiteral("S1")) {
    return OffsetTemplate{id, QRectF(10, 10, 40, 20), QRectF(60, 40, 100, 50), 6, 6};
  }
  // The threshold is in ten-thousandths: 500 means a difference ratio of 0.05, so 0.01 passes and
  // 0.12 fails. The three regions have different sizes, which lets a test tell from a size which
  // region was answered.
  static PrintCheckTemplate checkTemplate() {
    return PrintCheckTemplate{
        QStringLiteral("P1"), {QRectF(0, 0, 40, 40), QRectF(50, 50, 40, 30), QRectF(100, 0, 20, 20)}, 500};
  }
  // Inspects the label at once, so a template it should be judged against has to be uploaded
  // before this call.
  void inspect(const char *json) {
    sim->queueLabel(printer_sim::SimLabel::fromJson(nlohmann::ordered_json::parse(json)));
    sim->inspectLabel();
  }
  core::MemoryPreferences prefs;
  // Must stay declared after prefs: members are destroyed in reverse order, so the scope ends
  // while the store it refers to still exists.
  core::ScopedPreferences scoped{prefs};
};

TEST_P(FeatureSimTest, ShiftWithinToleranceFromTheTemplatePasses) {
  ASSERT_TRUE(run(controller.uploadOffsetTemplate(shiftTemplate())));
  const auto held = vision().offsetTemplate();
  ASSERT_TRUE(held.has_value());
  EXPECT_EQ(held->content, QRect(60, 40, 100, 50));
  EXPECT_EQ(held->tolY, 6);

  // Both amounts lie within the tolerance of 6, and the sign of dy has to survive the transfer.
  // The log pads the scores to three decimals, so 0.9 appears as 0.900.
  inspect(R"({"contentShift": {"dx": 5, "dy": -3, "anchorNcc": 0.981, "contentNcc": 0.9}})");
  auto result = run(controller.fetchOffsetResult());
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->pass);
  EXPECT_EQ(result->netDx, 5);
  EXPECT_EQ(result->netDy, -3);
  EXPECT_EQ(visionLog().last(),
            QStringLiteral("RX 偏移结果 valid=true net=(5,-3)px pass=true 锚NCC=0.981 内容NCC=0.900"));

  // 8 px exceeds the tolerance of 6 on the x axis alone, which is enough to fail although dy is 0.
  inspect(R"({"pass": false, "contentShift": {"dx": 8, "dy": 0}})");
  result = run(controller.fetchOffsetResult());
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->pass);
  // A failing result is still a valid result and replaces the passing one held before.
  EXPECT_EQ(controller.latestOffsetResult, result);
  // The full result of that label reports the shift.
  run(controller.fetchFullResultViaPassthrough());
  EXPECT_TRUE(controller.hasOffsetError);
}

TEST_P(FeatureSimTest, PrintCheckRegionBeyondItsThresholdFailsWithItsBoxes) {
  ASSERT_TRUE(run(controller.uploadPrintCheckTemplate(checkTemplate())));
  // The keys count regions from 1, while the result list is indexed from 0: key "2" arrives as
  // regions[1]. The third region is not mentioned; it passes and has no ssim.
  inspect(R"({"pass": false, "printCheck": {
      "1": {"ratio": 0.01, "ssim": 0.97},
      "2": {"ratio": 0.12, "ssim": 0.61, "shiftX": 1, "shiftY": -2, "diffBoxes": [[55, 60, 8, 6], [70, 62, 4, 4]]}}})");
  const auto result = run(controller.fetchPrintCheckResult());
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->pass);
  ASSERT_EQ(result->regions.size(), 3);
  EXPECT_TRUE(result->regions[0].pass);
  EXPECT_TRUE(result->regions[2].pass);
  EXPECT_EQ(result->regions[2].ssim, std::nullopt);
  const RegionDiffResult &second = result->regions[1];
  EXPECT_FALSE(second.pass);
  EXPECT_DOUBLE_EQ(second.diffRatio, 0.12);
  EXPECT_EQ(second.ssim, 0.61);
  // The rectangle equals the one uploaded in the template; the label's JSON carries only scores,
  // shifts and difference boxes.
  EXPECT_EQ(second.rect, QRectF(50, 50, 40, 30));
  EXPECT_EQ(second.diffBoxes, (QList<QRectF>{QRectF(55, 60, 8, 6), QRectF(70, 62, 4, 4)}));
  EXPECT_EQ(visionLog().last(), QStringLiteral("RX 印刷校验结果 valid=true 整体pass=false 区域=3 未通过=1"));
  run(controller.fetchFullResultViaPassthrough());
  EXPECT_TRUE(controller.hasContentError);
}

TEST_P(FeatureSimTest, ResultStatusesKeepOrClearTheLatestResult) {
  // Nothing held: the template is asked for, nothing else is sent.
  EXPECT_FALSE(run(controller.fetchOffsetResult()).has_value());
  // The result fetch first looks for a template with 0x303 and stops at the empty reply, so 0x305
  // is never sent.
  EXPECT_EQ(vision().requestCount(0x303), 1);
  EXPECT_EQ(vision().requestCount(0x305), 0);
  EXPECT_EQ(visionLog().last(), QStringLiteral("RX 偏移模板：空回复（工控机无模板）"));

  ASSERT_TRUE(run(controller.uploadOffsetTemplate(shiftTemplate())));
  // A template is now held but no label has been inspected, which the vision PC answers with -5
  // rather than with a missing template.
  EXPECT_FALSE(run(controller.fetchOffsetResult()).has_value());
  EXPECT_EQ(visionLog().last(), QStringLiteral("RX 偏移结果：暂无结果（status=-5）"));
  inspect(R"({"contentShift": {"dx": 1}})");
  ASSERT_TRUE(run(controller.fetchOffsetResult()).has_value());
  const auto kept = controller.latestOffsetResult;

  // Feature 2 is content shift, as the mark below shows. A missing golden image is the status that
  // clears the latest result, so that an old pass cannot stand for a label that was not compared.
  vision().setFeatureHasNoGolden(2, true);
  EXPECT_FALSE(run(controller.fetchOffsetResult()).has_value());
  EXPECT_FALSE(controller.latestOffsetResult.has_value());
  EXPECT_EQ(controller.noGoldenFeatures, QList<GoldenFeature>{GoldenFeature::contentShift});
  vision().setFeatureHasNoGolden(2, false);

  // -5 clears the mark and keeps the result; other failures keep it too.
  controller.latestOffsetResult = kept;
  // The mark for content shift is still set from the step above, and the result was put back by
  // hand, so this one reply shows both effects of -5.
  vision().overrideStatus(0x305, -5);
  run(controller.fetchOffsetResult());
  EXPECT_TRUE(controller.noGoldenFeatures.isEmpty());
  EXPECT_EQ(controller.latestOffsetResult, kept);
  vision().overrideStatus(0x305, -9);
  run(controller.fetchOffsetResult());
  EXPECT_EQ(visionLog().last(), QStringLiteral("RX 偏移结果：状态异常 status=-9"));
  vision().sendEmptyPayload(0x305);
  run(controller.fetchOffsetResult());
  EXPECT_EQ(visionLog().last(), QStringLiteral("RX 偏移结果：空回复（暂无结果）"));
  // Four bytes are too short for a result, so decoding fails on a truncated frame rather than on a
  // status.
  vision().replaceNextPayload(0x305, QByteArray::fromHex("01000000"));
  run(controller.fetchOffsetResult());
  EXPECT_TRUE(
      visionLog().last().startsWith(QStringLiteral("RX 偏移结果解码失败: malformed/truncated frame: ")));
  // Holds after all four replies since the result was put back: -5, -9, an empty payload and an
  // undecodable one.
  EXPECT_EQ(controller.latestOffsetResult, kept);

  ASSERT_TRUE(run(controller.uploadPrintCheckTemplate(checkTemplate())));
  vision().setFeatureHasNoGolden(3, true);
  EXPECT_FALSE(run(controller.fetchPrintCheckResult()).has_value());
  // Only pixelDiff is listed because the earlier -5 had already removed the content-shift mark;
  // marks are kept per feature.
  EXPECT_EQ(controller.noGoldenFeatures, QList<GoldenFeature>{GoldenFeature::pixelDiff});
  EXPECT_EQ(
      visionLog().last(),
      QStringLiteral(
          "RX pixelDiff GET_RESULT：status=-15（工控机无基准图）——已清空该特征的旧结果，本张按 NG 处理"));
}

TEST_P(FeatureSimTest, TemplateSignaturesAndTheTemplateTails) {
  ASSERT_TRUE(run(controller.uploadOffsetTemplate(shiftTemplate())));
  // An identical second upload returns true without sending anything, so true means that the
  // vision PC holds this template, not that a request went out. Sending it again could move the
  // golden image.
  ASSERT_TRUE(run(controller.uploadOffsetTemplate(shiftTemplate())));
  EXPECT_EQ(vision().requestCount(0x301), 1);
  EXPECT_EQ(visionLog().last(),
            QStringLiteral("SET 偏移模板：与上次已提交一致，跳过下发（避免 golden 漂移）"));
  // The id is part of the content-shift signature.
  ASSERT_TRUE(run(controller.uploadOffsetTemplate(shiftTemplate(QStringLiteral("S2")))));
  EXPECT_EQ(vision().requestCount(0x301), 2);
  // The signature writes rectangles as x, y, width, height, whereas the log line below gives left,
  // top, right, bottom: [10,10,40,20] is logged as 10, 10, 50, 30.
  EXPECT_EQ(
      controller._lastSubmittedOffsetSig,
      QStringLiteral(R"({"id":"S2","anchor":[10,10,40,20],"content":[60,40,100,50],"tolX":6,"tolY":6})"));
  EXPECT_TRUE(
      visionLog().contains(QStringLiteral("SET 偏移模板 anchor=Rect.fromLTRB(10.0, 10.0, 50.0, 30.0) "
                                          "content=Rect.fromLTRB(60.0, 40.0, 160.0, 90.0) "
                                          "tol=(6,6)px")));

  // Drops the local copy so that the template compared next can only come from the vision PC's
  // reply.
  controller.currentOffsetTemplate.reset();
  EXPECT_EQ(run(controller.fetchOffsetTemplate()), shiftTemplate(QStringLiteral("S2")));
  // A reply without the tail is still accepted and its tolerance reads as 0. A partial tail is an
  // error: the whole reply is rejected and the template from the reply before it stays.
  vision().setOffsetTemplateTailFault(printer_sim::SimFeatureStore::OffsetTailFault::noTail);
  const auto noTail = run(controller.fetchOffsetTemplate());
  ASSERT_TRUE(noTail.has_value());
  EXPECT_EQ(noTail->tolXPx, 0);
  vision().setOffsetTemplateTailFault(printer_sim::SimFeatureStore::OffsetTailFault::strayBytes);
  EXPECT_FALSE(run(controller.fetchOffsetTemplate()).has_value());
  EXPECT_TRUE(
      visionLog().last().startsWith(QStringLiteral("RX 偏移模板解码失败: malformed/truncated frame: int32")));
  EXPECT_EQ(controller.currentOffsetTemplate, noTail);  // kept

  // Print check: the id counts as well; a refused upload changes nothing.
  ASSERT_TRUE(run(controller.uploadPrintCheckTemplate(checkTemplate())));
  ASSERT_TRUE(run(controller.uploadPrintCheckTemplate(checkTemplate())));
  EXPECT_EQ(vision().requestCount(0x401), 1);
  vision().overrideStatus(0x401, -2);
  PrintCheckTemplate other = checkTemplate();
  // The changed threshold gives a new signature. With an unchanged template the upload would be
  // skipped and the refusal set above would never be met.
  other.diffThreshX10000 = 800;
  EXPECT_FALSE(run(controller.uploadPrintCheckTemplate(other)));
  // The refused template must not become the current one; the last accepted one stays both here
  // and, as the read below shows, on the vision PC.
  EXPECT_EQ(controller.currentPrintCheckTemplate, checkTemplate());
  controller.currentPrintCheckTemplate.reset();
  EXPECT_EQ(run(controller.fetchPrintCheckTemplate()), checkTemplate());
  EXPECT_EQ(visionLog().last(), QStringLiteral("RX 印刷校验模板 区域=3"));
}

TEST_P(FeatureSimTest, ClearingTheShiftTemplateInItsViewDropsTheGoldenCopy) {
  ASSERT_TRUE(run(controller.uploadOffsetTemplate(shiftTemplate())));
  const QString golden = QDir(documents.path()).filePath(QStringLiteral("offset_golden_1.png"));
  QFile file(golden);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("png");
  file.close();
  controller.offsetGoldenPath = golden;
  prefs.setString(VisualCheckController::OffsetGoldenPathKey, golden);
  // Clearing has to leave this view, since it would otherwise show a feature that no longer has a
  // template.
  controller.viewMode = InspectionViewMode::offset;
  controller.noGoldenFeatures = {GoldenFeature::contentShift};
  EXPECT_TRUE(run(controller.clearOffsetTemplate()));
  EXPECT_EQ(controller.viewMode, InspectionViewMode::normal);
  // The golden copy is tracked in three places: the file, the controller's path and the stored
  // preference. All must go together, or a later start could pick up a path without a file.
  EXPECT_FALSE(QFile::exists(golden));
  EXPECT_FALSE(controller.offsetGoldenPath.has_value());
  EXPECT_FALSE(prefs.contains(VisualCheckController::OffsetGoldenPathKey));
  EXPECT_TRUE(controller.noGoldenFeatures.isEmpty());
  EXPECT_FALSE(vision().offsetTemplate().has_value());

  ASSERT_TRUE(run(controller.uploadPrintCheckTemplate(checkTemplate())));
  controller.viewMode = InspectionViewMode::printCheck;
  // A refused clear returns false but still drops the local template, its signature and the view,
  // unlike a refused upload. With the signature gone, uploading the same template again is not
  // skipped as unchanged.
  vision().overrideStatus(0x402, -3);
  EXPECT_FALSE(run(controller.clearPrintCheckTemplate()));
  EXPECT_FALSE(controller.currentPrintCheckTemplate.has_value());
  EXPECT_FALSE(controller._lastSubmittedPrintCheckSig.has_value());
  EXPECT_EQ(controller.viewMode, InspectionViewMode::normal);
}

TEST_P(FeatureSimTest, AdvancedSettingsKeepOrderAndUnknownKeys) {
  auto read = run(controller.fetchAdvancedConfigWithStatus());
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(visionLog().last(),
            QStringLiteral("RX 高级设置(0x0501) 3 项: {stain_ignore_area_threshold: 20, colorreverse: false, "
                           "binarize_block: 31}"));
  // Changes a value in place. The whole list is sent back, so the entry stays at index 1 and
  // binarize_block, which the test does not touch, keeps its place behind it.
  read.values.set(QStringLiteral("colorreverse"), QStringLiteral("true"));
  ASSERT_TRUE(run(controller.uploadAdvancedConfig(read.values)));
  EXPECT_EQ(vision().advancedConfig().at(1), (std::pair<QString, QString>{"colorreverse", "true"}));
  EXPECT_EQ(vision().advancedConfig().at(2).first, QStringLiteral("binarize_block"));
  EXPECT_EQ(visionLog().last(), QStringLiteral("SET 高级设置(0x0502) 回复 ok=true retCode=200 status=0"));

  // A failed read and an empty list both give no values; only ok tells them apart. Status -3 is a
  // failure, while the empty payload further down counts as a successful read of 0 settings.
  vision().overrideStatus(0x501, -3);
  read = run(controller.fetchAdvancedConfigWithStatus());
  EXPECT_FALSE(read.ok);
  EXPECT_TRUE(read.values.isEmpty());
  EXPECT_EQ(visionLog().last(),
            QStringLiteral("RX 高级设置(0x0501)：拉取失败（retCode=200 status=-3，工控机未实现/未连接）"));
  vision().sendEmptyPayload(0x501);
  read = run(controller.fetchAdvancedConfigWithStatus());
  EXPECT_TRUE(read.ok);
  EXPECT_EQ(visionLog().last(), QStringLiteral("RX 高级设置(0x0501) 0 项: {}"));
}

TEST_P(FeatureSimTest, RegionDebugImagesKeepOnlyTheNewestPair) {
  ASSERT_TRUE(run(controller.uploadPrintCheckTemplate(checkTemplate())));
  // The region is counted from 0 here: 1 yields the 40x30 rectangle, the second one in the
  // template.
  const auto first = run(controller.fetchPrintCheckRegionDebug(1));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(visionLog().last(), QStringLiteral("RX 区域调试图 region=1 golden=40x30 current=40x30"));
  // Moves the simulated time on between the two fetches, as the second pair is expected to get new
  // file names.
  clock.advance(5);
  const auto second = run(controller.fetchPrintCheckRegionDebug(1));
  ASSERT_TRUE(second.has_value());
  EXPECT_NE(first->goldenPath, second->goldenPath);
  // Exactly one golden file is left, the second fetch's own, so the older pair is removed once a
  // newer one has been written.
  EXPECT_EQ(filesNamed(QStringLiteral("visual_dbg_golden_*.png")),
            QStringList{QFileInfo(second->goldenPath).fileName()});
  EXPECT_EQ(filesNamed(QStringLiteral("visual_dbg_current_*.png")),
            QStringList{QFileInfo(second->currentPath).fileName()});

  // Not implemented on the vision PC (empty): none, the files stay.
  vision().sendEmptyPayload(0x406);
  EXPECT_FALSE(run(controller.fetchPrintCheckRegionDebug(0)).has_value());
  EXPECT_EQ(visionLog().last(),
            QStringLiteral("RX 区域调试图：空回复（工控机未实现 0x0406 或无该区域） region=0"));
  // One golden and one current image: an empty reply must not delete the pair fetched before it.
  EXPECT_EQ(filesNamed(QStringLiteral("visual_dbg_*.png")).size(), 2);
}

TEST_P(FeatureSimTest, OneRefreshFetchesEachFeatureOnceForConcurrentCallers) {
  OcrTemplateConfig ocr{
      QStringLiteral("O1"),
      QSizeF(320, 200),
      {OcrRegionConfig{1, QRectF(0, 0, 10, 10), OcrBoxType::text, OcrBoxRole::standalone, {}, 0}}};
  ASSERT_TRUE(run(controller.uploadOcrTemplate(ocr)));
  ASSERT_TRUE(run(controller.uploadOffsetTemplate(shiftTemplate())));
  ASSERT_TRUE(run(controller.uploadPrintCheckTemplate(checkTemplate())));
  inspect(R"({"ocrTexts": {"1": "A"}})");
  auto first = controller.refreshPassthroughViews();
  // Requested before the first refresh has been run to its end, so it joins that run. Had it come
  // afterwards, it would fetch everything a second time.
  auto second = controller.refreshPassthroughViews();
  const PassthroughRefreshResult a = run(std::move(first));
  const PassthroughRefreshResult b = run(std::move(second));
  // One result request per feature for two callers: 0x105 for OCR, 0x305 for content shift and
  // 0x405 for print check.
  EXPECT_EQ(vision().requestCount(0x105), 1);
  EXPECT_EQ(vision().requestCount(0x305), 1);
  EXPECT_EQ(vision().requestCount(0x405), 1);
  EXPECT_EQ(a.ocrStatus, OcrResultFetchStatus::ok);
  EXPECT_EQ(b.offsetResult, a.offsetResult);
  ASSERT_TRUE(a.printCheckResult.has_value());
  // With an OCR template the frame is the camera image.
  EXPECT_EQ(vision().requestCount(0x104), 1);
  EXPECT_EQ(controller.frameImagePath, controller.ccImagePath);
  EXPECT_EQ(controller.frameImageSize, QSize(320, 200));
  // The shared run is released at the end; a handle left behind would give later refreshes this
  // old result.
  EXPECT_FALSE(controller._refreshViewsInFlight.has_value());
}

TEST_P(FeatureSimTest, RefreshTakesANewOcrFrameFromItsPngHeader) {
  OcrTemplateConfig ocr{
      QStringLiteral("O1"),
      QSizeF(320, 200),
      {OcrRegionConfig{1, QRectF(0, 0, 10, 10), OcrBoxType::text, OcrBoxRole::standalone, {}, 0}}};
  ASSERT_TRUE(run(controller.uploadOcrTemplate(ocr)));
  inspect(R"({"ocrTexts": {"1": "A"}})");
  // A camera-image fetch queued behind the refresh's OCR fetch lands a new file first.
  auto refresh = controller.refreshPassthroughViews();
  auto cc = controller.fetchCcImageFromPrinter();
  run(std::move(refresh));
  run(std::move(cc));
  // The refresh and the separate fetch both need the camera image, yet it is transferred only once
  // and both end on the same file.
  EXPECT_EQ(vision().requestCount(0x104), 1);
  EXPECT_EQ(controller.frameImagePath, controller.ccImagePath);
  // The size is read from the image file's own PNG header, and this log line names that source.
  EXPECT_TRUE(
      visionLog().contains(QStringLiteral("[ccSize写入] 来源=pngSizeOf/refresh => Size(320.0, 200.0)")));
}

TEST_P(FeatureSimTest, RefreshWithoutOcrTemplateFetchesTheFrameByTemplateKind) {
  ASSERT_TRUE(run(controller.uploadOffsetTemplate(shiftTemplate())));
  // Both steps are needed: without a local copy the controller has to ask for the template, and
  // the failing 0x103 then leaves it with none.
  controller.currentOcrTemplate.reset();
  vision().overrideStatus(0x103, -1);  // the OCR template cannot be read: no template
  inspect(R"({"contentShift": {"dx": 1}})");
  const auto result = run(controller.refreshPassthroughViews());
  EXPECT_EQ(result.ocrStatus, OcrResultFetchStatus::noTemplate);
  // With only a shift template the picture is stored as a frame_ file, and no ocr_cc_ camera image
  // is written.
  EXPECT_EQ(filesNamed(QStringLiteral("frame_*.png")).size(), 1);
  EXPECT_TRUE(filesNamed(QStringLiteral("ocr_cc_*.png")).isEmpty());
  ASSERT_TRUE(controller.frameImagePath.has_value());
  EXPECT_TRUE(controller.frameImagePath->contains(QStringLiteral("frame_")));
}

// As the name generator gives the same name for every value, adding a second value here also means
// extending the generator.
INSTANTIATE_TEST_SUITE_P(Channel, FeatureSimTest, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool> &) { return "Plain"; });

}  // namespace
}  // namespace vision_sim
