// The OCR feature against the simulated vision PC: the template the app sends is the
// one the printer reads back, results are accepted only for the template held, a
// printer-side template change is followed once per new id, and the no-golden status.
#include "vision_sim/vision_sim_fixture.h"

#include <gtest/gtest.h>

namespace vision_sim {
namespace {

// Works with one three-region template and labels whose texts each test chooses, so a verdict
// depends only on the two texts, the match level and the template id.
class OcrSimTest : public VisionSimTest {
 protected:
  // Region 1 the baseline, 2 compared with it, 3 read only.
  static OcrTemplateConfig compareTemplate(const QString &id) {
    // The compare region refers to its baseline by region id 1, not by list position. The order of
    // the regions matters too: tests index into the list and remove the last one.
    OcrTemplateConfig t{id, QSizeF(320, 200), {}};
    OcrRegionConfig baseline{1, QRectF(10, 10, 60, 20), OcrBoxType::text, OcrBoxRole::baseline, {}, 90};
    OcrRegionConfig compare{2, QRectF(10, 40, 60, 20), OcrBoxType::text, OcrBoxRole::compare, 1, 0};
    OcrRegionConfig alone{3, QRectF(10, 70, 60, 20), OcrBoxType::barcode, OcrBoxRole::standalone, {}, 270};
    t.regions = {baseline, compare, alone};
    return t;
  }
  void inspect(const char *baselineText, const char *compareText) {
    // The label must be queued before it is inspected. Region 3 is read only, so its text stays
    // LOT7 and never decides the verdict.
    printer_sim::SimLabel label;
    label.ocrTexts = {{1, QString::fromUtf8(baselineText)}, {2, QString::fromUtf8(compareText)}, {3, "LOT7"}};
    sim->queueLabel(label);
    sim->inspectLabel();
  }
  // Returns void because ASSERT_TRUE can only be used in such a function. A failure leaves this
  // helper, not the calling test.
  void uploadTemplate(const QString &id) {
    ASSERT_TRUE(run(controller.uploadOcrTemplate(compareTemplate(id))));
  }
  // Compares whole lines, so the text given has to be the complete log line.
  bool logHas(const QString &line) { return visionLog().contains(line); }
};

// Sends a template, looks at it on the vision PC and reads it back, then repeats the read with
// damaged rotation data and after a clear.
TEST_P(OcrSimTest, TheTemplateSentIsTheOneThePrinterHolds) {
  uploadTemplate(QStringLiteral("A"));
  const auto held = vision().ocrTemplate();
  ASSERT_TRUE(held.has_value());
  EXPECT_EQ(held->id, QStringLiteral("A"));
  ASSERT_EQ(held->regions.size(), 3);
  // Region 2 carries the id of its baseline; a region without one is sent as -1.
  EXPECT_EQ(held->regions[1].baseline, 1);
  EXPECT_EQ(held->regions[0].baseline, -1);
  EXPECT_EQ(held->regions[2].rotation, 270);
  // The barcode region is held as type 0.
  EXPECT_EQ(held->regions[2].type, 0);

  // Dropped first, so that the equality below can only come from the fetch.
  controller.currentOcrTemplate.reset();
  EXPECT_EQ(run(controller.fetchOcrTemplateFromPrinter()), OcrTemplateFetchStatus::ok);
  EXPECT_EQ(controller.currentOcrTemplate, compareTemplate(QStringLiteral("A")));
  EXPECT_EQ(visionLog().last(), QStringLiteral("RX OCR模板(0x0103) templateId=A 区域=3"));

  // A printer that sends no rotation tail: every region reads at 0.
  vision().setOcrTemplateTailFault(printer_sim::SimOcrStore::TailFault::noTail);
  EXPECT_EQ(run(controller.fetchOcrTemplateFromPrinter()), OcrTemplateFetchStatus::ok);
  for (const auto &r : controller.currentOcrTemplate->regions)
    EXPECT_EQ(r.rotation, 0);
  // With a shortened tail the regions it still covers keep their rotation and the rest read as 0:
  // region 1 stays at 90, region 3 falls from 270 to 0.
  vision().setOcrTemplateTailFault(printer_sim::SimOcrStore::TailFault::shortTail);
  run(controller.fetchOcrTemplateFromPrinter());
  EXPECT_EQ(controller.currentOcrTemplate->regions[0].rotation, 90);
  EXPECT_EQ(controller.currentOcrTemplate->regions[2].rotation, 0);

  // Cleared on the printer: status 0, no payload.
  run(controller.clearOcrTemplate());
  EXPECT_FALSE(vision().ocrTemplate().has_value());
  // Put back by hand, so the next fetch has something to remove: an answer of no template must
  // also empty the local one.
  controller.currentOcrTemplate = compareTemplate(QStringLiteral("A"));
  EXPECT_EQ(run(controller.fetchOcrTemplateFromPrinter()), OcrTemplateFetchStatus::noTemplate);
  EXPECT_FALSE(controller.currentOcrTemplate.has_value());
}

// Each accepted result raises the sequence number, and a failure sets the unseen flag unless the
// OCR view is open.
TEST_P(OcrSimTest, AnAcceptedResultCountsAndFlagsAnUnseenFailure) {
  uploadTemplate(QStringLiteral("A"));
  inspect("AB10", "AB10");
  EXPECT_EQ(run(controller.fetchOcrResultFromPrinter()), OcrResultFetchStatus::ok);
  EXPECT_EQ(controller.ocrResultSeq, 1);
  EXPECT_FALSE(controller.ocrErrorUnseen);
  ASSERT_TRUE(controller.latestOcrResult.has_value());
  // Only the compare region gets a verdict. The baseline has nothing to be measured against, so
  // its passed stays empty instead of true.
  EXPECT_EQ(controller.latestOcrResult->regionById(2)->passed, true);
  EXPECT_EQ(controller.latestOcrResult->regionById(1)->passed, std::nullopt);
  EXPECT_EQ(visionLog().last(),
            QStringLiteral("RX OCR结果(0x0105) frameId=1 区域=3 overall=true templateId=A 本地=A 接收=true"));

  inspect("AB10", "ABIO");  // exact match level: a failure
  EXPECT_EQ(run(controller.fetchOcrResultFromPrinter()), OcrResultFetchStatus::ok);
  EXPECT_EQ(controller.ocrResultSeq, 2);
  EXPECT_TRUE(controller.latestOcrHasError());
  EXPECT_TRUE(controller.ocrErrorUnseen);
  // The summary numbers the regions by id and marks only the failed comparison; region 3 is listed
  // as read only.
  EXPECT_EQ(controller._formatLatestOcrResultForLog(),
            QStringLiteral("基准1=AB10 / 比对2=ABIO(失败) | 只读3=LOT7"));

  // With the OCR view shown the failure is seen.
  controller.viewMode = InspectionViewMode::ocr;
  // The O at the end fails at the exact level like the label before, but with the view open the
  // flag does not stay up.
  inspect("AB10", "AB1O");
  run(controller.fetchOcrResultFromPrinter());
  EXPECT_FALSE(controller.ocrErrorUnseen);

  // Lenient: the look-alikes pass.
  ASSERT_TRUE(run(controller.uploadOcrMatchLevel(1)));
  inspect("AB10", "ABIO");
  run(controller.fetchOcrResultFromPrinter());
  EXPECT_FALSE(controller.latestOcrHasError());
}

// A result with a foreign template id makes the controller fetch the template and then judge the
// same result again.
TEST_P(OcrSimTest, APrinterSideTemplateChangeIsFetchedOnceAndTheResultReplayed) {
  uploadTemplate(QStringLiteral("A"));
  // Renamed on the vision PC only: the controller still holds A while the next result says B.
  vision().renameHeldOcrTemplate(QStringLiteral("B"));
  inspect("X", "X");
  const int fetchesBefore = vision().requestCount(0x103);
  EXPECT_EQ(run(controller.fetchOcrResultFromPrinter()), OcrResultFetchStatus::ok);
  EXPECT_EQ(vision().requestCount(0x103), fetchesBefore + 1);
  EXPECT_EQ(controller.currentOcrTemplate->templateId, QStringLiteral("B"));
  // The result was refused once and then replayed, yet it counts as one.
  EXPECT_EQ(controller.ocrResultSeq, 1);
  EXPECT_EQ(controller.latestOcrResult->templateId, QStringLiteral("B"));
  EXPECT_TRUE(logHas(QStringLiteral(
      "RX OCR结果(0x0105)：templateId 不一致(本地=A 结果=B)，工控机模板可能已更新 → 重取模板后重放本帧")));
  EXPECT_TRUE(logHas(QStringLiteral("RX OCR结果(0x0105)：模板已同步至 B，本帧重放成功")));
  EXPECT_FALSE(controller._ocrResyncGaveUpTemplateId.has_value());
}

// The fetch works but brings A again, so the ids still differ. This is not a passing failure: the
// id B is given up after one fetch.
TEST_P(OcrSimTest, AVisionPcStillOnTheOldIdIsGivenUp) {
  uploadTemplate(QStringLiteral("A"));
  // Results claim B for the next five replies while the template held is still A.
  vision().echoOtherOcrTemplateId(QStringLiteral("B"), 5);
  inspect("X", "X");
  EXPECT_EQ(run(controller.fetchOcrResultFromPrinter()), OcrResultFetchStatus::failed);
  EXPECT_EQ(vision().requestCount(0x103), 1);
  EXPECT_EQ(controller._ocrResyncGaveUpTemplateId, QStringLiteral("B"));
  EXPECT_EQ(controller.ocrResultSeq, 0);
  // The transient count is 0 because the fetch itself returned ok.
  EXPECT_TRUE(
      logHas(QStringLiteral("RX OCR结果(0x0105)：重取模板未能对上(status=OcrTemplateFetchStatus.ok 本地=A "
                            "瞬时失败=0)，停止对该 id 重试")));
  // Later results with that id fetch nothing.
  EXPECT_EQ(run(controller.fetchOcrResultFromPrinter()), OcrResultFetchStatus::failed);
  // The given-up id is remembered, so the second result with B is refused without another template
  // request.
  EXPECT_EQ(vision().requestCount(0x103), 1);
}

// A fetch that fails may work on the next frame, so the first two failures leave the id open and
// the third gives it up.
TEST_P(OcrSimTest, ThreeFailedFetchesGiveUpOneOrTwoLeaveItOpen) {
  uploadTemplate(QStringLiteral("A"));
  vision().echoOtherOcrTemplateId(QStringLiteral("B"), 10);
  // Three failing replies are exactly what it takes to give up; the wrong id is armed for more
  // results than the test reads.
  vision().overrideStatus(0x103, -1, 3);
  inspect("X", "X");
  const QString open = QStringLiteral(
      "RX OCR结果(0x0105)：重取模板未能对上(status=OcrTemplateFetchStatus.failed 本地=A "
      "瞬时失败=%1)，下帧可再试");
  for (int failures = 1; failures <= 2; ++failures) {
    EXPECT_EQ(run(controller.fetchOcrResultFromPrinter()), OcrResultFetchStatus::failed);
    // Another line is logged after the resync message, so the message is the last but one.
    EXPECT_EQ(visionLog()[visionLog().size() - 2], open.arg(failures));
    EXPECT_FALSE(controller._ocrResyncGaveUpTemplateId.has_value());
  }
  run(controller.fetchOcrResultFromPrinter());
  EXPECT_EQ(visionLog()[visionLog().size() - 2],
            QStringLiteral("RX OCR结果(0x0105)：重取模板未能对上(status=OcrTemplateFetchStatus.failed 本地=A "
                           "瞬时失败=3)，停止对该 id 重试"));
  EXPECT_EQ(controller._ocrResyncGaveUpTemplateId, QStringLiteral("B"));
  EXPECT_EQ(vision().requestCount(0x103), 3);
  run(controller.fetchOcrResultFromPrinter());
  // The fourth result with B asks for no template, so the count stays at 3.
  EXPECT_EQ(vision().requestCount(0x103), 3);
  // A result that is accepted again resets the whole resync state.
  vision().echoOtherOcrTemplateId({}, 0);
  // With the results naming A again nothing has to be fetched. Acceptance clears both the given-up
  // id and the failure count, so a later change starts with all its attempts.
  EXPECT_EQ(run(controller.fetchOcrResultFromPrinter()), OcrResultFetchStatus::ok);
  EXPECT_FALSE(controller._ocrResyncGaveUpTemplateId.has_value());
  EXPECT_EQ(controller._ocrResyncTransientFailures, 0);
}

// Without a golden the vision PC cannot judge the label, so the earlier result must not stay on
// show as if it were the current one.
TEST_P(OcrSimTest, NoGoldenEmptiesTheResultUntilTheNextStatusZero) {
  uploadTemplate(QStringLiteral("A"));
  inspect("X", "X");
  ASSERT_EQ(run(controller.fetchOcrResultFromPrinter()), OcrResultFetchStatus::ok);
  // Feature 1 is OCR; the template stays held on both sides.
  vision().setFeatureHasNoGolden(1, true);
  EXPECT_EQ(run(controller.fetchOcrResultFromPrinter()), OcrResultFetchStatus::noGolden);
  EXPECT_FALSE(controller.latestOcrResult.has_value());
  EXPECT_EQ(controller.noGoldenFeatures, QList<GoldenFeature>{GoldenFeature::ocr});
  EXPECT_EQ(visionLog().last(),
            QStringLiteral(
                "RX ocr GET_RESULT：status=-15（工控机无基准图）——已清空该特征的旧结果，本张按 NG 处理"));
  EXPECT_EQ(controller.goldenMissingFeatureNames(), QStringLiteral("OCR template"));
  vision().setFeatureHasNoGolden(1, false);
  // A status of 0 takes the feature off the list again without any separate clear.
  EXPECT_EQ(run(controller.fetchOcrResultFromPrinter()), OcrResultFetchStatus::ok);
  EXPECT_TRUE(controller.noGoldenFeatures.isEmpty());
}

// Goes through the fetches that bring no result, each with its own status or log line.
TEST_P(OcrSimTest, ResultFetchWithoutTemplateOrResult) {
  // Nothing held anywhere: the template is asked for once, then noTemplate.
  EXPECT_EQ(run(controller.fetchOcrResultFromPrinter()), OcrResultFetchStatus::noTemplate);
  EXPECT_EQ(vision().requestCount(0x103), 1);
  // Without a template no result is asked for, because its id could not be matched.
  EXPECT_EQ(vision().requestCount(0x105), 0);
  uploadTemplate(QStringLiteral("A"));
  // A template is held but no label has been inspected: an empty reply here is a normal state, not
  // a failure.
  EXPECT_EQ(run(controller.fetchOcrResultFromPrinter()), OcrResultFetchStatus::noResultYet);
  EXPECT_EQ(visionLog().last(), QStringLiteral("RX OCR结果(0x0105)：空回复（已配模板但本张暂无结果）"));
  vision().overrideStatus(0x105, -7);
  EXPECT_EQ(run(controller.fetchOcrResultFromPrinter()), OcrResultFetchStatus::failed);
  EXPECT_EQ(visionLog().last(), QStringLiteral("RX OCR结果(0x0105)：状态异常 status=-7"));
  // The inspected label makes sure that a result exists, so the failure below comes from the
  // replaced payload.
  inspect("X", "X");
  vision().replaceNextPayload(0x105, QByteArray::fromHex("0100"));
  EXPECT_EQ(run(controller.fetchOcrResultFromPrinter()), OcrResultFetchStatus::failed);
  // Two bytes are too short for a result; it is refused and not counted.
  EXPECT_EQ(controller.ocrResultSeq, 0);
}

// The skip rests on a signature of the last template the vision PC accepted. The request counts
// show when a set really went out.
TEST_P(OcrSimTest, UploadsAreSkippedOnlyWhenTheVisionPcAcceptedTheSameTemplate) {
  uploadTemplate(QStringLiteral("A"));
  EXPECT_EQ(vision().requestCount(0x101), 1);
  // Another id alone sends nothing.
  EXPECT_TRUE(run(controller.uploadOcrTemplate(compareTemplate(QStringLiteral("A2")))));
  EXPECT_EQ(vision().requestCount(0x101), 1);
  EXPECT_EQ(visionLog().last(),
            QStringLiteral("OCR SET(0x0101)：与上次已提交一致，跳过下发（避免 golden 漂移）"));

  // A fetched template is sent once, then skipped.
  controller._lastSubmittedOcrSig.reset();
  run(controller.fetchOcrTemplateFromPrinter());
  // A fetch fills in the template but not the signature, so the next upload is sent even though
  // the contents are equal.
  EXPECT_FALSE(controller._lastSubmittedOcrSig.has_value());
  uploadTemplate(QStringLiteral("A"));
  uploadTemplate(QStringLiteral("A"));
  // One set from the start of the test and one after the fetch; the second upload after the fetch
  // was skipped.
  EXPECT_EQ(vision().requestCount(0x101), 2);

  // Refused: template, signature and result stay; false.
  inspect("X", "X");
  run(controller.fetchOcrResultFromPrinter());
  const auto templ = controller.currentOcrTemplate;
  const auto sig = controller._lastSubmittedOcrSig;
  const auto result = controller.latestOcrResult;
  OcrTemplateConfig other = compareTemplate(QStringLiteral("C"));
  // With a region less the signature differs; otherwise the upload would be skipped and never meet
  // the refusal.
  other.regions.removeLast();
  vision().overrideStatus(0x101, -2);
  EXPECT_FALSE(run(controller.uploadOcrTemplate(other)));
  EXPECT_EQ(visionLog().last(), QStringLiteral("OCR SET(0x0101) 回复 ok=false retCode=200 status=-2"));
  EXPECT_EQ(controller.currentOcrTemplate, templ);
  EXPECT_EQ(controller._lastSubmittedOcrSig, sig);
  EXPECT_EQ(controller.latestOcrResult, result);

  // Invalid: nothing sent.
  other.regions[1].baselineRegionId = 3;
  EXPECT_FALSE(run(controller.uploadOcrTemplate(other)));
  // The third request was the refused one; the invalid template added none.
  EXPECT_EQ(vision().requestCount(0x101), 3);
  EXPECT_TRUE(
      visionLog().last().startsWith(QStringLiteral("OCR SET 本地校验失败(validate=false) regions=[{")));
}

// The local state is emptied whether or not the vision PC confirms; the return value alone tells
// that it did not.
TEST_P(OcrSimTest, AClearWithoutReplyStillEmptiesTheLocalState) {
  uploadTemplate(QStringLiteral("A"));
  inspect("X", "Y");
  run(controller.fetchOcrResultFromPrinter());
  // Content shift is listed as well, to show that only the OCR entry is taken out.
  controller.noGoldenFeatures = {GoldenFeature::contentShift, GoldenFeature::ocr};
  controller.viewMode = InspectionViewMode::ocr;
  // One reply is withheld, the one to the clear, so the log has neither a return code nor a
  // status.
  sim->faults().update([](printer_sim::Faults &f) { f.noReply = 1; });
  EXPECT_FALSE(run(controller.clearOcrTemplate(), 20000));
  EXPECT_FALSE(controller.currentOcrTemplate.has_value());
  EXPECT_FALSE(controller._lastSubmittedOcrSig.has_value());
  EXPECT_FALSE(controller.latestOcrResult.has_value());
  EXPECT_FALSE(controller.ocrErrorUnseen);
  EXPECT_EQ(controller.noGoldenFeatures, QList<GoldenFeature>{GoldenFeature::contentShift});
  // The OCR view has nothing left to show, so the mode falls back to normal.
  EXPECT_EQ(controller.viewMode, InspectionViewMode::normal);
  EXPECT_EQ(visionLog().last(), QStringLiteral("OCR CLEAR(0x0102) ok=false retCode=null status=null"));
}

TEST_P(OcrSimTest, MatchLevelRoundTrip) {
  // Level 0 with 0 substitutions is what a vision PC reports before anything is set.
  EXPECT_EQ(run(controller.fetchOcrMatchLevel()), (OcrMatchLevel{0, 0}));
  ASSERT_TRUE(run(controller.uploadOcrMatchLevel(2, 3)));
  EXPECT_EQ(run(controller.fetchOcrMatchLevel()), (OcrMatchLevel{2, 3}));
  EXPECT_EQ(visionLog().last(), QStringLiteral("RX OCR比对宽松度(0x0107) level=2 maxSubs=3"));
  ASSERT_TRUE(run(controller.uploadOcrMatchLevel(1)));
  // A limit left out is logged as null, and the read after it gives 0, not the 3 set before.
  EXPECT_TRUE(logHas(QStringLiteral("SET OCR比对宽松度(0x0106) level=1 maxSubs=null")));
  EXPECT_EQ(run(controller.fetchOcrMatchLevel()), (OcrMatchLevel{1, 0}));
  vision().sendEmptyPayload(0x107);
  // An empty reply and a refused one both give no value; only the log tells them apart.
  EXPECT_EQ(run(controller.fetchOcrMatchLevel()), std::nullopt);
  EXPECT_EQ(visionLog().last(), QStringLiteral("RX OCR比对宽松度(0x0107)：空回复"));
  vision().overrideStatus(0x107, -3);
  EXPECT_EQ(run(controller.fetchOcrMatchLevel()), std::nullopt);
  EXPECT_EQ(visionLog().last(), QStringLiteral("RX OCR比对宽松度(0x0107)：拉取失败（工控机未实现/未连接）"));
}

// Every OCR test runs once, with the parameter false.
INSTANTIATE_TEST_SUITE_P(Channel, OcrSimTest, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool> &) { return "Plain"; });

}  // namespace
}  // namespace vision_sim
