// Why a label failed, in words: the OCR summary line by region role, the failure
// message posted with a result, and the features without a golden.
#include "visual_check/visual_check_controller.h"

#include "i18n/app_localization.h"

#include <QSet>

#include <cmath>

namespace {

// Keeps a recognised text on one log line. Each break becomes one blank, so a CR LF pair inside
// the text leaves two. A text made only of breaks and blanks comes out empty, which the callers
// treat as no text.
QString cleanOcrText(const QString &text) {
  QString out = text;
  out.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return out.trimmed();
}

}  // namespace

// With a template the line is built in three passes: compare regions with their baselines, the
// remaining template regions by role, then result regions the template does not know. Without one,
// only ids and texts are listed. Example: baseline 1 and compare region 2 both read A1 and region
// 2 passed, which gives 基准1=A1 / 比对2=A1(通过).
QString VisualCheckController::_formatOcrResultForLog(const OcrInspectionResult &result,
                                                      const std::optional<OcrTemplateConfig> &templ) {
  QStringList parts;
  if (!templ) {
    for (const OcrRegionResult &r : result.regions) {
      const QString text = cleanOcrText(r.text);
      if (!text.isEmpty())
        parts << QStringLiteral("区域%1=").arg(r.regionId) + text;
    }
    return parts.join(QStringLiteral(" | "));
  }
  // A region absent from the result and a region with empty text look the same to the code below.
  auto textOf = [&result](int id) {
    const OcrRegionResult *r = result.regionById(id);
    return r ? cleanOcrText(r->text) : QString();
  };
  // Three outcomes: a missing region or one without a verdict reads as not compared, so it is not
  // mistaken for a failure.
  auto verdictOf = [&result](int id) {
    const OcrRegionResult *r = result.regionById(id);
    if (!r || !r->passed)
      return QStringLiteral("未比对");
    return *r->passed ? QStringLiteral("通过") : QStringLiteral("失败");
  };
  auto compareText = [&](int id) {
    return QStringLiteral("比对%1=").arg(id) + textOf(id) + QStringLiteral("(") + verdictOf(id) +
           QStringLiteral(")");
  };
  // Ids already printed as part of a comparison, so that the second pass does not list them again.
  QSet<int> shown;
  for (const OcrRegionConfig &region : templ->regions) {
    if (region.role != OcrBoxRole::compare)
      continue;
    const int id = region.regionId;
    std::optional<int> baseline = region.baselineRegionId;
    // The template's baseline takes precedence; the one named in the result only fills a gap.
    if (!baseline)
      if (const OcrRegionResult *r = result.regionById(id))
        baseline = r->baselineRegionId;
    // Skipped only when neither side has text. A compare region that read nothing against a
    // baseline with text stays in the line, because that is a likely reason for the failure.
    if (textOf(id).isEmpty() && (!baseline || textOf(*baseline).isEmpty()))
      continue;
    shown.insert(id);
    if (!baseline) {
      parts << compareText(id);
      continue;
    }
    // The first pass does not consult this set, so a baseline shared by two compare regions is
    // printed in both pairs.
    shown.insert(*baseline);
    parts << QStringLiteral("基准%1=").arg(*baseline) + textOf(*baseline) + QStringLiteral(" / ") +
                 compareText(id);
  }
  // Filled for every template region, before any skip, because the last loop relies on it to find
  // result regions foreign to the template.
  QSet<int> templateIds;
  for (const OcrRegionConfig &region : templ->regions) {
    templateIds.insert(region.regionId);
    const int id = region.regionId;
    if (shown.contains(id) || textOf(id).isEmpty())
      continue;
    switch (region.role) {
      case OcrBoxRole::compare:
        parts << compareText(id);
        break;
      case OcrBoxRole::baseline:
        parts << QStringLiteral("基准%1=").arg(id) + textOf(id);
        break;
      case OcrBoxRole::standalone:
        parts << QStringLiteral("只读%1=").arg(id) + textOf(id);
        break;
    }
  }
  for (const OcrRegionResult &r : result.regions) {
    const QString text = cleanOcrText(r.text);
    if (!templateIds.contains(r.regionId) && !text.isEmpty())
      parts << QStringLiteral("区域%1=").arg(r.regionId) + text;
  }
  return parts.join(QStringLiteral(" | "));
}

QString VisualCheckController::_formatLatestOcrResultForLog() const {
  return latestOcrResult ? _formatOcrResultForLog(*latestOcrResult, currentOcrTemplate) : QString();
}

QString VisualCheckController::goldenMissingFeatureNames() const {
  return golden_baseline::goldenFeatureDisplayNames(noGoldenFeatures);
}

// Joins up to three parts in a fixed order: region counts, OCR failure, missing goldens. Each part
// appears only if its condition holds, so the message can be empty.
QString VisualCheckController::getErrorMessage(const ErrorMessageArgs &args) const {
  QStringList parts;
  // Selectable rectangles alone are enough to show the counts, even when the error count is 0.
  if (!errorRects.isEmpty() || acceptedSelectableRectCount() + activeUserAdhesionRectCount() > 0 ||
      !selectableRects.isEmpty() || !barcodeRects.isEmpty()) {
    parts << i18n::tr(QStringLiteral("visualCheckRegionErrorSummary"),
                      {{QStringLiteral("error"), QString::number(errorRects.size())},
                       {QStringLiteral("adhesion"), QString::number(normalAdhesionRectCount())},
                       {QStringLiteral("accepted"), QString::number(acceptedRegionCount())},
                       {QStringLiteral("barcode"), QString::number(barcodeRects.size())}});
  }
  if (args.includeOcrError) {
    // A summary passed in replaces the one built from the latest result, even if it is empty; then
    // only the general OCR failure text remains.
    const QString summary = args.ocrErrorSummary.value_or(_formatLatestOcrResultForLog()).trimmed();
    QString part = i18n::tr(QStringLiteral("visualCheckOcrFail"));
    if (!summary.isEmpty())
      part += QStringLiteral(": ") + summary;
    parts << part;
  }
  // Three states: unset follows noGoldenFeatures, while an explicit true or false overrides it.
  const bool golden = args.includeGoldenMissing ? *args.includeGoldenMissing : !noGoldenFeatures.isEmpty();
  if (golden) {
    const QString names = args.goldenMissingSummary.value_or(goldenMissingFeatureNames()).trimmed();
    QString part = i18n::tr(QStringLiteral("visualCheckGoldenResultNoGolden"));
    if (!names.isEmpty())
      part += QStringLiteral("(") + names + QStringLiteral(")");
    parts << part;
  }
  return parts.join(QStringLiteral("; "));
}

// True when a failed offset looks like a lost anchor: the anchor matched poorly, yet the content
// itself moved no further than the tolerance. With tolerances of 5 and 5, a content shift of (2,
// -3) and an anchorNcc of 0.80, the hint is needed; with an anchorNcc of 0.95 or a contentDx of 6
// it is not.
bool visualcheck_controller::offsetAnchorLostHintNeeded(const OffsetResult &result, std::optional<int> tolX,
                                                        std::optional<int> tolY) {
  // Without both tolerances the content shift cannot be judged, so no hint is given.
  if (!result.valid || result.pass || !tolX || !tolY)
    return false;
  if (result.anchorNcc >= 0.93)
    return false;
  return std::abs(result.contentDx) <= *tolX && std::abs(result.contentDy) <= *tolY;
}

// Gives nothing unless the latest valid offset result failed. Otherwise the first line holds both
// match scores, and the anchor hint follows if it applies.
QStringList VisualCheckController::offsetErrorDiagnosticLines() const {
  if (!hasOffsetError || !latestOffsetResult || !latestOffsetResult->valid || latestOffsetResult->pass)
    return {};
  // Scores are fractions and shown as percentages with one decimal, so 0.93 reads 93.0.
  auto percent = [](double ncc) { return QString::number(ncc * 100, 'f', 1); };
  QStringList lines{i18n::tr(QStringLiteral("visualCheckAnchorNcc"),
                             {{QStringLiteral("value"), percent(latestOffsetResult->anchorNcc)}}) +
                    QStringLiteral(" / ") +
                    i18n::tr(QStringLiteral("visualCheckContentNcc"),
                             {{QStringLiteral("value"), percent(latestOffsetResult->contentNcc)}})};
  // The tolerances come from the current template. With no template loaded they stay unset, and
  // the score line appears without the hint.
  const std::optional<int> tolX =
      currentOffsetTemplate ? std::optional(currentOffsetTemplate->tolXPx) : std::nullopt;
  const std::optional<int> tolY =
      currentOffsetTemplate ? std::optional(currentOffsetTemplate->tolYPx) : std::nullopt;
  if (visualcheck_controller::offsetAnchorLostHintNeeded(*latestOffsetResult, tolX, tolY))
    lines << i18n::tr(QStringLiteral("visualCheckOffsetAnchorLostHint"));
  return lines;
}
