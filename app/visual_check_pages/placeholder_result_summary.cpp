// The result line over the content-shift and print-check views.
#include "visual_check_pages/placeholder_result_summary.h"

#include "i18n/app_localization.h"
#include "visual_check/visual_check_controller.h"

#include <algorithm>
#include <cmath>

namespace placeholder_result_view {

// The sign is kept and trailing zeros stay: 28 pixels give 28 * 25.4 / 280 = 2.54, shown as
// "2.540".
QString _mm(double pixels) {
  return QString::number(pixels * 25.4 / 280, 'f', 3);
}

// 1200 becomes 12.0 and prints "12", while 1250 becomes 12.5 and prints "12.5". A tiny non-zero
// ratio such as 1 is 0.01 percent and prints "0.0", so "0" appears only for exactly zero.
QString _pct(int x10000) {
  const double percent = x10000 / 100.0;
  if (percent == std::floor(percent))
    return QString::number(qint64(percent));
  return QString::number(percent, 'f', 1);
}

// The cases are tried in order and the first match returns: no golden, then a valid result of the
// requested mode, then the grey line.
ResultSummary resultSummary(const VisualCheckController &c, InspectionViewMode mode) {
  const bool offset = mode == InspectionViewMode::offset;
  const QString title =
      i18n::tr(offset ? QStringLiteral("visualCheckPrintOffset") : QStringLiteral("visualCheckContentCheck"));
  const QString sep = QStringLiteral(" · ");
  const auto verdict = [](bool pass) {
    return i18n::tr(pass ? QStringLiteral("visualCheckPass") : QStringLiteral("visualCheckFail"));
  };
  const GoldenFeature feature = offset ? GoldenFeature::contentShift : GoldenFeature::pixelDiff;
  // This comes before the results are looked at, so a missing golden shows as a red failure even
  // while an earlier result is still stored.
  if (c.noGoldenFeatures.contains(feature))
    return {title + sep + verdict(false) + sep + i18n::tr(QStringLiteral("visualCheckGoldenResultNoGolden")),
            SummaryRed};
  if (offset && c.latestOffsetResult && c.latestOffsetResult->valid) {
    const OffsetResult &r = *c.latestOffsetResult;
    QString text = title + sep +
                   i18n::tr(QStringLiteral("visualCheckNetOffset"),
                            {{QStringLiteral("x"), _mm(r.netDx)}, {QStringLiteral("y"), _mm(r.netDy)}});
    // The tolerance comes from the current template, not from the result, and is left out without
    // one. The verdict and colour follow r.pass and are not recomputed from these numbers.
    if (c.currentOffsetTemplate)
      text += sep + i18n::tr(QStringLiteral("visualCheckTolerance"),
                             {{QStringLiteral("x"), _mm(c.currentOffsetTemplate->tolXPx)},
                              {QStringLiteral("y"), _mm(c.currentOffsetTemplate->tolYPx)}});
    text += sep + verdict(r.pass);
    return {text, r.pass ? SummaryGreen : SummaryRed};
  }
  if (!offset && c.latestPrintCheckResult && c.latestPrintCheckResult->valid) {
    const PrintCheckResult &r = *c.latestPrintCheckResult;
    QString text =
        title + sep +
        i18n::tr(QStringLiteral("visualCheckOverallStatus"), {{QStringLiteral("status"), verdict(r.pass)}}) +
        sep +
        i18n::tr(QStringLiteral("visualCheckRegionsCount"),
                 {{QStringLiteral("count"), QString::number(r.regions.size())}});
    // Counted from the regions themselves, separately from the overall r.pass.
    const auto failed = std::count_if(r.regions.cbegin(), r.regions.cend(),
                                      [](const RegionDiffResult &g) { return !g.pass; });
    if (failed > 0)
      text += QStringLiteral(" (") +
              i18n::tr(QStringLiteral("visualCheckFailedCount"),
                       {{QStringLiteral("count"), QString::number(failed)}}) +
              QLatin1Char(')');
    if (c.currentPrintCheckTemplate)
      text += QStringLiteral(" · Tolerance ") + _pct(c.currentPrintCheckTemplate->diffThreshX10000) +
              QLatin1Char('%');
    text += QStringLiteral(" · tap a region to inspect");
    return {text, r.pass ? SummaryGreen : SummaryRed};
  }
  // Also reached when a result exists but is not marked valid.
  return {title + sep + i18n::tr(QStringLiteral("visualCheckNoResultYet")), SummaryGrey};
}

}  // namespace placeholder_result_view
