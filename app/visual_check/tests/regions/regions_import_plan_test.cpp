// The import of a regions file: the steps it takes, their runner and the report that
// compares the file with what the vision PC holds afterwards.
#include "visual_check/regions_import_plan.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

namespace plan = regions_import_plan;
using K = ReplayStepKind;

// The number of the feature is part of the bytes, so the goldens of two features never compare
// equal and a mix-up in the plan shows.
GoldenSnapshot planGolden(GoldenFeature feature) {
  return GoldenSnapshot::fromPng(feature, 8, 8, QByteArray("png") + QByteArray::number(int(feature)));
}

// The skip regions are left unset in spite of the name. The report tests rely on that: their row
// for skip regions is expected as not configured.
RegionsEnvelope everyFeature(bool goldens) {
  RegionsEnvelope e;
  e.acceptedRegions = RectBucket{{{1, 2, 3, 4, QStringLiteral("marked")}}};
  e.ocrTemplate = OcrTemplateConfig{QStringLiteral("T"), QSizeF(100, 80), {}};
  e.ocrMatchLevel = OcrMatchLevelFeature{1, 2};
  e.contentShift = OffsetTemplate{QStringLiteral("S"), QRectF(0, 0, 5, 5), QRectF(10, 10, 20, 20), 3, 3};
  e.pixelDiff = PrintCheckTemplate{QStringLiteral("P"), {QRectF(0, 0, 10, 10)}, 500};
  e.config = AdvancedConfig{{{QStringLiteral("a"), QStringLiteral("1")}}};
  if (goldens) {
    GoldenBundle bundle;
    // The goldens go in with pixelDiff first, while the plan is expected to start with ocr, so the
    // order of the steps cannot simply be that of insertion.
    for (GoldenFeature f : {GoldenFeature::pixelDiff, GoldenFeature::ocr, GoldenFeature::contentShift})
      bundle.insert(planGolden(f));
    e.goldens = bundle;
  }
  return e;
}

QList<K> kindsOf(const QList<ReplayStep> &steps) {
  QList<K> kinds;
  for (const ReplayStep &s : steps)
    kinds << s.kind;
  return kinds;
}

// These six open each plan, even that of an empty file: the old state is cleared and both region
// sets are written before any feature of the file is set.
const QList<K> clearingSix{K::clearClassic,    K::clearOcr,           K::clearOffset,
                           K::clearPrintCheck, K::setClassicAccepted, K::setClassicSkip};

TEST(ReplayPlan, StepsForTheFeaturesOfTheFile) {
  RegionsEnvelope ocrWithGolden;
  ocrWithGolden.ocrTemplate = everyFeature(false).ocrTemplate;
  GoldenBundle ocrGolden;
  ocrGolden.insert(planGolden(GoldenFeature::ocr));
  ocrGolden.insert(planGolden(GoldenFeature::pixelDiff));  // no template: no step
  ocrWithGolden.goldens = ocrGolden;
  // The copy still has the template, so the difference between the two cases is the golden steps
  // alone.
  RegionsEnvelope ocrOnly = ocrWithGolden;
  ocrOnly.goldens.reset();

  struct Case {
    const char *name;
    RegionsEnvelope envelope;
    QList<K> tail;  // after the six that every plan starts with
  };
  // A golden is pushed before its template is set and verified after it, giving three steps per
  // feature. Without a golden only the set step remains; the match level and the config never have
  // more than one.
  const Case cases[] = {
      {"empty", RegionsEnvelope{}, {}},
      {"ocr and its golden", ocrWithGolden, {K::pushGolden, K::setOcr, K::verifyGolden}},
      {"ocr without golden", ocrOnly, {K::setOcr}},
      {"everything",
       everyFeature(true),
       {K::pushGolden, K::setOcr, K::verifyGolden, K::setMatchLevel, K::pushGolden, K::setOffset,
        K::verifyGolden, K::pushGolden, K::setPrintCheck, K::verifyGolden, K::setConfig}},
      {"everything without goldens",
       everyFeature(false),
       {K::setOcr, K::setMatchLevel, K::setOffset, K::setPrintCheck, K::setConfig}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(kindsOf(plan::buildImportReplayPlan(c.envelope)), clearingSix + c.tail) << c.name;

  const QList<ReplayStep> empty = plan::buildImportReplayPlan({});
  // The file has no buckets at all, yet the steps carry empty ones rather than no payload, so the
  // receiver is told to hold no regions.
  EXPECT_EQ(empty[4].payload, ReplayPayload(RectBucket{}));
  EXPECT_EQ(empty[5].payload, ReplayPayload(RectBucket{}));
  EXPECT_EQ(empty[5].labelKey, QStringLiteral("visualCheckFeatureSkip"));

  const QList<ReplayStep> all = plan::buildImportReplayPlan(everyFeature(true));
  // Six opening steps and eleven for the features. Index 10 is thus the second push, for the
  // content shift, and index 12 its verification, which carries the label of the feature it
  // belongs to.
  ASSERT_EQ(all.size(), 17);
  EXPECT_EQ(all[10].payload, ReplayPayload(planGolden(GoldenFeature::contentShift)));
  EXPECT_EQ(all[12].labelKey, QStringLiteral("visualCheckFeatureContentShift"));
  EXPECT_EQ(all[9].labelKey, QStringLiteral("visualCheckFeatureMatchLevel"));
  EXPECT_EQ(all[16].toString(), QStringLiteral("ReplayStep(ReplayStepKind.setConfig)"));
}

TEST(ReplayRunner, StopsAtTheFirstFalseOrThrow) {
  const QList<ReplayStep> steps = plan::buildImportReplayPlan(everyFeature(false));
  // A step that returns false and one that throws must look the same to the caller, so both run
  // through the same checks.
  for (const bool throws : {false, true}) {
    QList<int> progress;
    int dispatched = 0;
    // The coroutine uses the lambda's captures while it runs, so the lambda is a named local that
    // outlives waitFor.
    const auto dispatch = [&](const ReplayStep &) -> QCoro::Task<bool> {
      ++dispatched;
      if (dispatched == 3 && throws)
        throw std::runtime_error("printer gone");
      co_return dispatched != 3;
    };
    const ImportReplayResult result = QCoro::waitFor(plan::runReplayPlan(
        steps, dispatch, [&](const ReplayStep &, int index, int total) { progress << index << total; }));
    EXPECT_FALSE(result.ok);
    // The failing third step is reported in failedStep only, not among the completed ones.
    EXPECT_EQ(kindsOf(result.completed), (QList<K>{K::clearClassic, K::clearOcr}));
    ASSERT_TRUE(result.failedStep);
    EXPECT_EQ(result.failedStep->kind, K::clearOffset);
    // Progress is told before a step is dispatched, so the failing step is announced too: 0, 1 and
    // 2 of 11, and nothing afterwards.
    EXPECT_EQ(progress, (QList<int>{0, 11, 1, 11, 2, 11})) << throws;
  }
  // A null progress callback is allowed and must not be called.
  const ImportReplayResult all = QCoro::waitFor(plan::runReplayPlan(
      steps, [](const ReplayStep &) -> QCoro::Task<bool> { co_return true; }, nullptr));
  EXPECT_TRUE(all.ok);
  EXPECT_EQ(all.completed, steps);
  EXPECT_FALSE(all.failedStep);
}

TEST(RectTolerance, AtMostTwoPixelsOnEachSide) {
  const QRectF base(10, 10, 50, 40);
  struct Case {
    QRectF other;
    bool match;
  };
  // Position and size are compared, not the edges. The first rect passes with 2 px of difference
  // in each of its four numbers, although its right edge is at 64 against 60.
  const Case cases[] = {{QRectF(12, 8, 52, 38), true},
                        {QRectF(12.5, 10, 50, 40), false},
                        {QRectF(10, 10, 47.5, 40), false},
                        {QRectF(10, 10, 50, 42), true}};
  for (const Case &c : cases)
    EXPECT_EQ(plan::rectWithinTol(base, c.other), c.match) << c.other.x() << "," << c.other.width();
}

TEST(ConsistencyRows, FeatureComparisons) {
  const QString acc = QStringLiteral("visualCheckFeatureAccepted");
  // The lists differ in order and in their source texts, and neither may matter to the comparison.
  const RectBucket two{{{1, 2, 3, 4, QStringLiteral("marked")}, {5, 6, 7, 8, std::nullopt}}};
  const RectBucket swapped{{{5, 6, 7, 8, QStringLiteral("drawn")}, {1, 2, 3, 4, std::nullopt}}};
  // The counts agree, so this gets past the count check. It fails because (5,6,7,8) is 4 px away
  // from both rects in every number.
  const RectBucket duplicate{{{1, 2, 3, 4, std::nullopt}, {1, 2, 3, 4, std::nullopt}}};

  const PrintCheckTemplate pc{QStringLiteral("P"), {QRectF(0, 0, 10, 10), QRectF(20, 20, 10, 10)}, 500};
  PrintCheckTemplate pcShifted2 = pc, pcShifted25 = pc, pcThreshold = pc;
  // Shifts of 2.0 and 2.5 lie on either side of the 2 px tolerance.
  pcShifted2.regions[0].translate(2.0, 0);
  pcShifted25.regions[0].translate(2.5, 0);
  pcThreshold.diffThreshX10000 = 600;

  OcrTemplateConfig ocr{QStringLiteral("T"),
                        QSizeF(100, 80),
                        {{1, QRectF(0, 0, 10, 10), OcrBoxType::text, OcrBoxRole::baseline, std::nullopt, 0}}};
  OcrTemplateConfig ocrWide = ocr, ocrRotated = ocr, ocrOtherId = ocr;
  ocrWide.ccImageSize = QSizeF(103, 80);
  ocrWide.regions.clear();  // the size is looked at first
  ocrRotated.regions[0].rotation = 90;
  ocrOtherId.templateId = QStringLiteral("X");  // ids are not compared
  // The region id does count, unlike the template id: regions are looked up by it, so with id 4
  // the exported region 1 is missing.
  ocrOtherId.regions[0].regionId = 4;

  const OffsetTemplate shift{QStringLiteral("S"), QRectF(0, 0, 5, 5), QRectF(10, 10, 20, 20), 3, 3};
  OffsetTemplate shiftTol = shift, shiftContent = shift;
  // Tolerances are plain numbers and get no slack: 4 against 3 already fails. The content rect
  // needs a shift of 3 px, beyond the 2 px allowed.
  shiftTol.tolYPx = 4;
  shiftContent.content.translate(0, 3);

  const AdvancedConfig a1{{{"a", "1"}}};
  const AdvancedConfig a1b2{{{"a", "1"}, {"b", "2"}}};
  const AdvancedConfig a2{{{"a", "2"}}};

  struct Case {
    const char *name;
    FeatureCompare row;
    CompareStatus status;
    QString detail;
  };
  const CompareStatus pass = CompareStatus::pass, fail = CompareStatus::fail,
                      none = CompareStatus::notConfigured;
  // The exported value is passed first and the controller's second, and the details name them in
  // that order, as in "count 2!=0". Extra config keys on the controller pass, a missing or
  // different one fails, and a config without entries is treated as not exported.
  const Case cases[] = {
      {"same rects other order", plan::compareClassic(acc, two, swapped), pass, "2 region(s)"},
      {"duplicate", plan::compareClassic(acc, two, duplicate), fail, "no match for rect(5,6,7,8)"},
      {"counts", plan::compareClassic(acc, two, RectBucket{}), fail, "count 2!=0"},
      {"both empty", plan::compareClassic(acc, std::nullopt, RectBucket{}), none, "not configured"},
      {"print check 2.0", plan::comparePrintCheck(pc, pcShifted2), pass, "2 region(s)"},
      {"print check 2.5", plan::comparePrintCheck(pc, pcShifted25), fail, "region 0 rect"},
      {"threshold", plan::comparePrintCheck(pc, pcThreshold), fail, "diffThreshX10000 500!=600"},
      {"print check absent", plan::comparePrintCheck(pc, std::nullopt), fail, "missing on controller"},
      {"ccImage 3 px", plan::compareOcr(ocr, ocrWide), fail, "ccImage size differs"},
      {"rotation", plan::compareOcr(ocr, ocrRotated), fail, "region 1: rotation"},
      {"region missing", plan::compareOcr(ocr, ocrOtherId), fail, "region 1 missing"},
      {"ocr same", plan::compareOcr(ocr, ocr), pass, "1 region(s)"},
      {"not in export", plan::compareOcr(std::nullopt, ocr), none, "not in export (controller has value)"},
      {"level", plan::compareMatchLevel(OcrMatchLevelFeature{1, 2}, OcrMatchLevelFeature{0, 2}), fail,
       "level 1!=0"},
      {"maxSubs", plan::compareMatchLevel(OcrMatchLevelFeature{1, 2}, OcrMatchLevelFeature{1, 3}), fail,
       "maxSubs 2!=3"},
      {"level same", plan::compareMatchLevel(OcrMatchLevelFeature{1, 2}, OcrMatchLevelFeature{1, 2}), pass,
       "level 1, maxSubs 2"},
      {"tolerance", plan::compareOffset(shift, shiftTol), fail, "tolerance"},
      {"content rect", plan::compareOffset(shift, shiftContent), fail, "content rect"},
      {"shift same", plan::compareOffset(shift, shift), pass, "matched"},
      {"extra keys", plan::compareConfig(a1, a1b2), pass, "1 key(s) (+1 extra)"},
      {"value differs", plan::compareConfig(a1, a2), fail, "a: \"1\"!=\"2\""},
      {"missing key", plan::compareConfig(a1b2, a1), fail, "missing key b"},
      {"config not in export", plan::compareConfig(AdvancedConfig{}, a1), none, "not in export"},
      {"config none", plan::compareConfig(std::nullopt, std::nullopt), none, "not configured"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.row.status, c.status) << c.name;
    EXPECT_EQ(c.row.detail, c.detail) << c.name;
  }
}

TEST(ConsistencyReportRows, UnreadableBoxesLeaveTheRegionsUnverified) {
  const RegionsEnvelope file = everyFeature(false);
  RegionsEnvelope back = file;
  back.config = AdvancedConfig{{{"a", "5"}}};
  // The last argument says whether the boxes could be read back. The accepted regions are equal in
  // both envelopes, but with false the first two rows must not claim a pass.
  const ConsistencyReport report = plan::buildConsistencyReport(file, back, false);
  ASSERT_EQ(report.rows.size(), 7);
  for (int i : {0, 1}) {
    EXPECT_EQ(report.rows[i].status, CompareStatus::unverified);
    EXPECT_EQ(report.rows[i].detail, QStringLiteral("readback unavailable"));
  }
  EXPECT_EQ(report.rows[1].labelKey, QStringLiteral("visualCheckFeatureSkip"));
  EXPECT_EQ(report.rows[6].labelKey, QStringLiteral("visualCheckFeatureConfig"));
  EXPECT_EQ(report.rows[6].status, CompareStatus::fail);
  // Unverified rows are counted apart from mismatches, so the one mismatch is the config value "1"
  // against "5". The report is not all right in this state.
  EXPECT_EQ(report.mismatchCount(), 1);
  EXPECT_EQ(report.unverifiedCount(), 2);
  EXPECT_FALSE(report.allOk());

  const ConsistencyReport same = plan::buildConsistencyReport(file, file, true);
  EXPECT_TRUE(same.allOk());
  // The file has no skip regions, so this row is not configured; that does not keep allOk from
  // being true.
  EXPECT_EQ(same.rows[1].status, CompareStatus::notConfigured);
}

TEST(GoldenCoverage, FeaturesConfiguredWithoutTheirGolden) {
  RegionsEnvelope e = everyFeature(false);
  // The regions, the match level and the config are set as well but are not listed, since they
  // have no golden of their own.
  EXPECT_EQ(
      plan::featuresMissingGolden(e),
      (QList<GoldenFeature>{GoldenFeature::ocr, GoldenFeature::contentShift, GoldenFeature::pixelDiff}));
  GoldenBundle some;
  some.insert(planGolden(GoldenFeature::contentShift));
  e.goldens = some;
  // With its template gone pixelDiff needs no golden, and the content shift has one, so ocr is the
  // only feature left to report.
  e.pixelDiff.reset();
  EXPECT_EQ(plan::featuresMissingGolden(e), (QList<GoldenFeature>{GoldenFeature::ocr}));
  EXPECT_TRUE(plan::featuresMissingGolden(everyFeature(true)).isEmpty());
}

}  // namespace
