// The failure texts built from the controller's fields: the OCR summary line by region
// role, the failure message's parts, the acceptance of OCR results and the resync rule.
#include "visual_check/visual_check_controller.h"

#include <gtest/gtest.h>

namespace {

// Leaving out passed means that the region has no verdict, which is a different case from false
// and gets its own text in the summary.
OcrRegionResult readResult(int id, const char *text, std::optional<bool> passed = std::nullopt,
                           std::optional<int> baseline = std::nullopt) {
  return OcrRegionResult{id, QString::fromUtf8(text), passed, baseline, std::nullopt};
}

OcrRegionConfig templRegion(int id, OcrBoxRole role, std::optional<int> baseline = std::nullopt) {
  return OcrRegionConfig{id, QRectF(0, 0, 10, 10), OcrBoxType::text, role, baseline, 0};
}

// Groups are joined by " | " and the parts of a baseline and compare pair by " / ". A baseline
// that is shown in a pair is not listed a second time: regions 1 and 2 form one group, followed by
// 3 and 8. The verdict in brackets has three forms, for true, false and not set.
TEST(OcrSummaryLine, FormsByRole) {
  // Region 4 compares without naming a baseline and region 6 names region 9, which the template
  // does not have. Together they cover a baseline that comes from the result and one that cannot
  // be found.
  const OcrTemplateConfig templ{
      QStringLiteral("T"),
      QSizeF(100, 100),
      {templRegion(1, OcrBoxRole::baseline), templRegion(2, OcrBoxRole::compare, 1),
       templRegion(3, OcrBoxRole::standalone), templRegion(4, OcrBoxRole::compare),
       templRegion(5, OcrBoxRole::baseline), templRegion(6, OcrBoxRole::compare, 9)}};
  struct Case {
    const char *name;
    QList<OcrRegionResult> regions;
    // Roles come from the template. Without one, regions that have text fall back to the neutral
    // label with their id.
    std::optional<OcrTemplateConfig> templ;
    const char *want;
  };
  // Carriage return and line feed are replaced one by one, so "A\r\nB " becomes "A  B" with two
  // blanks, and the blank at the end is trimmed. A pair is dropped when neither side has text. If
  // one side has some, the pair stays with the other side left empty, as in the rows for regions 1
  // and 2 and for region 6.
  const Case cases[] = {
      {"compare with baseline, read only, unknown region",
       {readResult(1, "AB12"), readResult(2, "AB12", true), readResult(3, "LOT 7"), readResult(8, "X")},
       templ,
       "基准1=AB12 / 比对2=AB12(通过) | 只读3=LOT 7 | 区域8=X"},
      {"baseline taken from the result, no verdict",
       {readResult(4, "Q", std::nullopt, 5), readResult(5, "R")},
       templ,
       "基准5=R / 比对4=Q(未比对)"},
      {"line breaks become blanks",
       {readResult(1, "A\r\nB "), readResult(2, "A\nB", false)},
       templ,
       "基准1=A  B / 比对2=A B(失败)"},
      {"compare without any text skipped, empty baseline shown alone",
       {readResult(2, ""), readResult(5, "R")},
       templ,
       "基准5=R"},
      {"compare whose baseline has text, its own empty",
       {readResult(1, "B"), readResult(2, "")},
       templ,
       "基准1=B / 比对2=(未比对)"},
      {"compare with a missing baseline region",
       {readResult(6, "Z", false)},
       templ,
       "基准9= / 比对6=Z(失败)"},
      {"without a template",
       {readResult(1, " A\nB "), readResult(2, ""), readResult(3, "C")},
       std::nullopt,
       "区域1=A B | 区域3=C"},
      {"no region results", {}, templ, ""},
  };
  for (const Case &c : cases) {
    const OcrInspectionResult result{QStringLiteral("T"), 1, true, c.regions};
    EXPECT_EQ(VisualCheckController::_formatOcrResultForLog(result, c.templ), QString::fromUtf8(c.want))
        << c.name;
  }
}

// The message is a row of parts joined by "; ": the region counts, the OCR part and the missing
// reference part. The test adds state step by step, so each expectation relies on the fields set
// above it.
TEST(FailureMessage, PartsAndTheirConditions) {
  VisualCheckController controller;
  using Args = VisualCheckController::ErrorMessageArgs;
  // With no regions and nothing to report the text is empty, not a row of zero counts.
  EXPECT_EQ(controller.getErrorMessage({}), QString());

  controller.errorRects = {SelectableRect{0, QRectF(0, 0, 1, 1), false, true, RectType::error, {}}};
  // One of the two is accepted. With the user's own region below, the accepted count comes to 1 +
  // 1 = 2.
  controller.selectableRects = {SelectableRect{0, QRectF(0, 0, 1, 1), false, false, RectType::normal, {}},
                                SelectableRect{1, QRectF(0, 0, 1, 1), true, false, RectType::normal, {}}};
  controller.userAdhesionRects = {
      SelectableRect{0, QRectF(0, 0, 1, 1), false, false, RectType::userAdhesion, {}}};
  const QString regions =
      QStringLiteral("Error regions:1, Adhesion regions:1, Accepted regions:2, Barcode regions:0");
  EXPECT_EQ(controller.getErrorMessage({}), regions);

  controller.currentOcrTemplate =
      OcrTemplateConfig{QStringLiteral("T"), QSizeF(1, 1), {templRegion(1, OcrBoxRole::standalone)}};
  controller.latestOcrResult = OcrInspectionResult{QStringLiteral("T"), 1, false, {readResult(1, "Z")}};
  // Without a summary from the caller the text is built from the latest result and the template
  // held, here region 1 with the standalone role.
  EXPECT_EQ(controller.getErrorMessage(Args{.includeOcrError = true}),
            regions + QStringLiteral("; OCR Fail: 只读1=Z"));
  // A summary that is given replaces the built one even when it is blank. Two blanks trim to
  // nothing, so the bare "OCR Fail" remains; an absent summary and a blank one are not the same.
  EXPECT_EQ(
      controller.getErrorMessage(Args{.includeOcrError = true, .ocrErrorSummary = QStringLiteral("  ")}),
      regions + QStringLiteral("; OCR Fail"));

  const QString noGolden = QStringLiteral(
      "No reference image — send the reference first. This label was NOT inspected for that feature and has "
      "been recorded as NG.");
  controller.noGoldenFeatures = {GoldenFeature::pixelDiff, GoldenFeature::ocr};
  EXPECT_EQ(controller.goldenMissingFeatureNames(), QStringLiteral("Pixel diff、OCR template"));
  // The default arguments bring in the reference part as soon as a feature is listed, but leave
  // out the OCR part although a result is still held.
  EXPECT_EQ(controller.getErrorMessage({}),
            regions + QStringLiteral("; ") + noGolden + QStringLiteral("(Pixel diff、OCR template)"));
  // An explicit false suppresses the part even while features are listed.
  EXPECT_EQ(controller.getErrorMessage(Args{.includeGoldenMissing = false}), regions);
  // From here the list is empty, so the part appears because the caller asks for it. The caller's
  // summary goes into the brackets, and without one the brackets disappear too.
  controller.noGoldenFeatures.clear();
  EXPECT_EQ(controller.getErrorMessage(
                Args{.goldenMissingSummary = QStringLiteral("OCR"), .includeGoldenMissing = true}),
            regions + QStringLiteral("; ") + noGolden + QStringLiteral("(OCR)"));
  EXPECT_EQ(controller.getErrorMessage(Args{.includeGoldenMissing = true}),
            regions + QStringLiteral("; ") + noGolden);
}

// Filtering keeps the list's order and the index fields: the second accepted rect still carries
// index 2. The total adds the user's regions to the accepted ones, 2 + 1 = 3.
TEST(RectCounts, AcceptedAndUserAdhesionRegions) {
  VisualCheckController controller;
  controller.selectableRects = {SelectableRect{0, QRectF(), true, false, RectType::normal, {}},
                                SelectableRect{1, QRectF(), false, false, RectType::normal, {}},
                                SelectableRect{2, QRectF(), true, false, RectType::normal, {}}};
  controller.userAdhesionRects = {
      SelectableRect{0, QRectF(1, 1, 1, 1), false, false, RectType::userAdhesion, {}}};
  EXPECT_EQ(controller.acceptedSelectableRectCount(), 2);
  EXPECT_EQ(controller.acceptedSelectableRects()[1].index, 2);
  EXPECT_EQ(controller.normalAdhesionRectCount(), 1);
  EXPECT_EQ(controller.activeUserAdhesionRectCount(), 1);
  // The first half of an entry is the position in the list of user regions.
  EXPECT_EQ(controller.activeUserAdhesionRectEntries()[0].first, 0);
  EXPECT_EQ(controller.acceptedRegionCount(), 3);
}

// A result counts when its template id equals that of the template held. Otherwise it is dropped
// whole: no sequence step, no unseen mark and no notice to the views.
TEST(OcrAcceptance, OnlyForTheTemplateHeldAndTheResyncRule) {
  VisualCheckController controller;
  int notified = 0;
  QObject::connect(&controller, &VisualCheckController::changed, [&] { ++notified; });
  const OcrInspectionResult result{QStringLiteral("A"), 3, true, {readResult(1, "X", false)}};
  controller.onOcrResultReceived(result);  // no template
  EXPECT_EQ(controller.ocrResultSeq, 0);
  controller.currentOcrTemplate = OcrTemplateConfig{QStringLiteral("B"), QSizeF(1, 1), {}};
  controller.onOcrResultReceived(result);
  EXPECT_EQ(controller.ocrResultSeq, 0);
  EXPECT_EQ(notified, 0);
  // The same result is taken once the ids agree. Its failed region raises the unseen mark, and the
  // acceptance sends a single notice.
  controller.currentOcrTemplate->templateId = QStringLiteral("A");
  controller.onOcrResultReceived(result);
  EXPECT_EQ(controller.ocrResultSeq, 1);
  EXPECT_TRUE(controller.ocrErrorUnseen);
  EXPECT_EQ(notified, 1);

  using visualcheck_controller::shouldResyncOcrTemplate;
  const QString a = QStringLiteral("A"), b = QStringLiteral("B");
  // The arguments are the id already given up, the id held and the id that arrived. A resync needs
  // a template held and a different id arriving that has not been given up. In the last case A was
  // given up but B arrived, so it is still tried.
  EXPECT_TRUE(shouldResyncOcrTemplate(std::nullopt, a, b));
  EXPECT_FALSE(shouldResyncOcrTemplate(std::nullopt, std::nullopt, b));  // no template held
  EXPECT_FALSE(shouldResyncOcrTemplate(std::nullopt, a, a));
  EXPECT_FALSE(shouldResyncOcrTemplate(b, a, b));  // given up
  EXPECT_TRUE(shouldResyncOcrTemplate(a, a, b));
}

}  // namespace

namespace {

// The hint is for an anchor that matches poorly while the content is still in place, which points
// to the anchor and not to the print. It takes a valid, failed result, a score below 0.93, content
// within tolerance, and known tolerances.
TEST(OffsetDiagnostics, AnchorLostHintAndTheNccLine) {
  using visualcheck_controller::offsetAnchorLostHintNeeded;
  // This is the one result that earns the hint. The copies below change a single field each, so a
  // false has one cause.
  const OffsetResult failed{true, 0, 0, 3, -6, 9, 0, 0.92, 0.88, false};
  struct Case {
    const char *name;
    OffsetResult result;
    std::optional<int> tol;
    bool want;
  };
  OffsetResult at93 = failed;
  at93.anchorNcc = 0.93;
  OffsetResult outside = failed;
  // With a tolerance of 6, -7 is outside, so it is the size of the shift that counts and not its
  // sign.
  outside.contentDy = -7;
  OffsetResult passed = failed;
  passed.pass = true;
  OffsetResult invalid = failed;
  invalid.valid = false;
  const Case cases[] = {
      {"0.92, content inside", failed, 6, true}, {"0.93", at93, 6, false},
      {"content outside", outside, 6, false},    {"passed", passed, 6, false},
      {"not valid", invalid, 6, false},          {"no tolerances", failed, std::nullopt, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(offsetAnchorLostHintNeeded(c.result, c.tol, c.tol), c.want) << c.name;

  VisualCheckController controller;
  controller.latestOffsetResult = failed;
  // The two sixes are the tolerances that the controller hands to the hint rule; without the
  // template there would be none.
  controller.currentOffsetTemplate = OffsetTemplate{QStringLiteral("S"), {}, {}, 6, 6};
  EXPECT_TRUE(controller.offsetErrorDiagnosticLines().isEmpty());  // no offset error reported
  // A failed result alone gives no lines; this flag has to be set as well.
  controller.hasOffsetError = true;
  EXPECT_EQ(controller.offsetErrorDiagnosticLines(),
            (QStringList{
                QStringLiteral("Anchor NCC 92.0% / Content NCC 88.0%"),
                QStringLiteral("The offset anchor was not found in the image. Draw a new anchor region.")}));
  // At 0.93 the scores are still shown, but the advice to draw a new anchor goes away.
  controller.latestOffsetResult = at93;
  EXPECT_EQ(controller.offsetErrorDiagnosticLines(),
            QStringList{QStringLiteral("Anchor NCC 93.0% / Content NCC 88.0%")});
  // The error flag is still set, yet a result that passed yields no lines.
  controller.latestOffsetResult = passed;
  EXPECT_TRUE(controller.offsetErrorDiagnosticLines().isEmpty());
}

}  // namespace
