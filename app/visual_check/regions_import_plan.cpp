/*
 * Turns the contents of a regions file into an ordered list of steps, runs that list through a
 * function the caller supplies, and compares the file with a second envelope read back later.
 * Planning and comparing are plain functions of their arguments; only runReplayPlan waits, on one
 * step at a time. Plan steps and report rows carry the same label keys, which ties a failed step
 * to the row of its feature. Each comparison gives one row and names just the first difference it
 * finds.
 */
#include "visual_check/regions_import_plan.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

const QString AcceptedKey = QStringLiteral("visualCheckFeatureAccepted");
const QString SkipKey = QStringLiteral("visualCheckFeatureSkip");
const QString OcrKey = QStringLiteral("visualCheckFeatureOcr");
const QString MatchLevelKey = QStringLiteral("visualCheckFeatureMatchLevel");
const QString ShiftKey = QStringLiteral("visualCheckFeatureContentShift");
const QString PixelDiffKey = QStringLiteral("visualCheckFeaturePixelDiff");
const QString ConfigKey = QStringLiteral("visualCheckFeatureConfig");

FeatureCompare planRow(const QString &key, CompareStatus status, const QString &detail) {
  return {key, status, detail};
}

FeatureCompare planFail(const QString &key, const QString &detail) {
  return planRow(key, CompareStatus::fail, detail);
}

QString regionCount(qsizetype n) {
  return QString::number(n) + QStringLiteral(" region(s)");
}

// The three cases every template feature starts with; none when both sides hold one.
template <typename T>
std::optional<FeatureCompare> presenceRow(const QString &key, const std::optional<T> &exported,
                                          const std::optional<T> &readBack) {
  // A feature absent from the file is not a failure, even when the controller holds one; the row's
  // detail tells the two cases apart.
  if (!exported)
    return regions_import_plan::_truthNull(key, !readBack);
  if (!readBack)
    return regions_import_plan::_missingOnController(key);
  // Both sides hold a value from here on, so a caller that gets no row may dereference both
  // without a check.
  return std::nullopt;
}

// A golden step for the feature, when the file carries its golden.
void appendGoldenStep(QList<ReplayStep> &steps, ReplayStepKind kind, const RegionsEnvelope &e,
                      GoldenFeature feature, const QString &key) {
  // Without a golden no step is added, and the feature's set step then stands in the plan with no
  // push before it and no verify after it.
  if (!e.goldens)
    return;
  if (const std::optional<GoldenSnapshot> golden = (*e.goldens)[feature])
    steps.append({kind, *golden, key});
}

}  // namespace

QString ReplayStep::toString() const {
  return QStringLiteral("ReplayStep(ReplayStepKind.") + regions_import_plan::replayStepKindName(kind) +
         QLatin1Char(')');
}

// Rows marked notConfigured do not count against the result, and neither does an empty report; an
// unverified row does, although it is no mismatch.
bool ConsistencyReport::allOk() const {
  return mismatchCount() == 0 && unverifiedCount() == 0;
}

int ConsistencyReport::mismatchCount() const {
  return int(std::count_if(rows.cbegin(), rows.cend(),
                           [](const FeatureCompare &r) { return r.status == CompareStatus::fail; }));
}

int ConsistencyReport::unverifiedCount() const {
  return int(std::count_if(rows.cbegin(), rows.cend(),
                           [](const FeatureCompare &r) { return r.status == CompareStatus::unverified; }));
}

namespace regions_import_plan {

QString replayStepKindName(ReplayStepKind kind) {
  switch (kind) {
    case ReplayStepKind::clearClassic:
      return QStringLiteral("clearClassic");
    case ReplayStepKind::clearOcr:
      return QStringLiteral("clearOcr");
    case ReplayStepKind::clearOffset:
      return QStringLiteral("clearOffset");
    case ReplayStepKind::clearPrintCheck:
      return QStringLiteral("clearPrintCheck");
    case ReplayStepKind::setClassicAccepted:
      return QStringLiteral("setClassicAccepted");
    case ReplayStepKind::setClassicSkip:
      return QStringLiteral("setClassicSkip");
    case ReplayStepKind::pushGolden:
      return QStringLiteral("pushGolden");
    case ReplayStepKind::verifyGolden:
      return QStringLiteral("verifyGolden");
    case ReplayStepKind::setOcr:
      return QStringLiteral("setOcr");
    case ReplayStepKind::setMatchLevel:
      return QStringLiteral("setMatchLevel");
    case ReplayStepKind::setOffset:
      return QStringLiteral("setOffset");
    case ReplayStepKind::setPrintCheck:
      return QStringLiteral("setPrintCheck");
    case ReplayStepKind::setConfig:
      return QStringLiteral("setConfig");
  }
  return {};
}

// A file with every feature and every golden gives 17 steps: six fixed ones, three for each of the
// three templates, and one each for match level and config.
QList<ReplayStep> buildImportReplayPlan(const RegionsEnvelope &e) {
  // These six are in each plan. The clears come first so that they cannot wipe what a later step
  // sets, and an absent accepted or skip list is still sent, as an empty bucket. Match level and
  // config have no clear step of their own.
  QList<ReplayStep> steps{
      {ReplayStepKind::clearClassic, {}, AcceptedKey},
      {ReplayStepKind::clearOcr, {}, OcrKey},
      {ReplayStepKind::clearOffset, {}, ShiftKey},
      {ReplayStepKind::clearPrintCheck, {}, PixelDiffKey},
      {ReplayStepKind::setClassicAccepted, e.acceptedRegions.value_or(RectBucket{}), AcceptedKey},
      {ReplayStepKind::setClassicSkip, e.skipCheckRegions.value_or(RectBucket{}), SkipKey}};
  // The verify step carries the same snapshot as the push step, so what is checked after the
  // template is set is what was sent before it.
  if (e.ocrTemplate) {
    appendGoldenStep(steps, ReplayStepKind::pushGolden, e, GoldenFeature::ocr, OcrKey);
    steps.append({ReplayStepKind::setOcr, *e.ocrTemplate, OcrKey});
    appendGoldenStep(steps, ReplayStepKind::verifyGolden, e, GoldenFeature::ocr, OcrKey);
  }
  if (e.ocrMatchLevel)
    steps.append({ReplayStepKind::setMatchLevel, *e.ocrMatchLevel, MatchLevelKey});
  if (e.contentShift) {
    appendGoldenStep(steps, ReplayStepKind::pushGolden, e, GoldenFeature::contentShift, ShiftKey);
    steps.append({ReplayStepKind::setOffset, *e.contentShift, ShiftKey});
    appendGoldenStep(steps, ReplayStepKind::verifyGolden, e, GoldenFeature::contentShift, ShiftKey);
  }
  if (e.pixelDiff) {
    appendGoldenStep(steps, ReplayStepKind::pushGolden, e, GoldenFeature::pixelDiff, PixelDiffKey);
    steps.append({ReplayStepKind::setPrintCheck, *e.pixelDiff, PixelDiffKey});
    appendGoldenStep(steps, ReplayStepKind::verifyGolden, e, GoldenFeature::pixelDiff, PixelDiffKey);
  }
  // An empty config that is present still gets its set step, whereas compareConfig treats it like
  // an absent one.
  if (e.config)
    steps.append({ReplayStepKind::setConfig, *e.config, ConfigKey});
  return steps;
}

// The parameters are taken by value because the coroutine can outlive the caller's arguments while
// it is suspended; its frame then owns the steps and both callbacks.
QCoro::Task<ImportReplayResult> runReplayPlan(QList<ReplayStep> steps, ReplayDispatch dispatch,
                                              ReplayProgress onProgress) {
  ImportReplayResult result;
  const int total = int(steps.size());
  for (int i = 0; i < total; ++i) {
    const ReplayStep step = steps[i];
    // The callback may be empty. It is called before the step runs, with a zero-based index: nine
    // steps give 0 to 8 of 9, and no call follows the last step. It stands outside the try, so an
    // exception from it leaves the coroutine instead of marking the step as failed.
    if (onProgress)
      onProgress(step, i, total);
    bool done = false;
    try {
      done = co_await dispatch(step);
    } catch (const std::exception &) {
      done = false;  // the failed step is what the caller reports
    } catch (...) {
      done = false;
    }
    // The rest of the plan is not run and nothing is undone here; completed lists the steps that
    // went through before this one, and ok stays false.
    if (!done) {
      result.failedStep = step;
      co_return result;
    }
    result.completed.append(step);
  }
  // An empty plan comes straight here and counts as a success.
  result.ok = true;
  co_return result;
}

// A difference of exactly 2.0 still passes. Width and height are compared instead of the right and
// bottom edges, so those edges can drift further: left 10 and width 50 match left 12 and width 52,
// though the right edges are 60 and 64.
bool rectWithinTol(const QRectF &a, const QRectF &b) {
  constexpr double tol = 2.0;
  return std::abs(a.left() - b.left()) <= tol && std::abs(a.top() - b.top()) <= tol &&
         std::abs(a.width() - b.width()) <= tol && std::abs(a.height() - b.height()) <= tol;
}

FeatureCompare _truthNull(const QString &labelKey, bool readBackMissing) {
  return planRow(labelKey, CompareStatus::notConfigured,
                 readBackMissing ? QStringLiteral("not configured")
                                 : QStringLiteral("not in export (controller has value)"));
}

FeatureCompare _missingOnController(const QString &labelKey) {
  return planFail(labelKey, QStringLiteral("missing on controller"));
}

FeatureCompare _classicUnverified(const QString &labelKey) {
  return planRow(labelKey, CompareStatus::unverified, QStringLiteral("readback unavailable"));
}

FeatureCompare compareClassic(const QString &labelKey, const std::optional<RectBucket> &exported,
                              const std::optional<RectBucket> &readBack) {
  // Absent and empty are the same here, which fits the plan: it sends an empty bucket for an
  // absent list.
  const QList<AcceptedRect> a = exported ? exported->rects : QList<AcceptedRect>{};
  const QList<AcceptedRect> b = readBack ? readBack->rects : QList<AcceptedRect>{};
  if (a.isEmpty() && b.isEmpty())
    return planRow(labelKey, CompareStatus::notConfigured, QStringLiteral("not configured"));
  // A file with no rectangles against a controller with three fails as 0!=3; for the templates, a
  // value held just by the controller is no failure.
  if (a.size() != b.size())
    return planFail(labelKey, QStringLiteral("count %1!=%2").arg(a.size()).arg(b.size()));
  // Each read-back rectangle can be claimed once, so order is free but repeats count: A, A in the
  // file against A, B on the controller fails at the second A.
  QList<bool> used(b.size(), false);
  for (const AcceptedRect &r : a) {
    bool matched = false;
    for (qsizetype j = 0; j < b.size() && !matched; ++j) {
      const AcceptedRect &o = b[j];
      // The four numbers must be equal; the tolerance of rectWithinTol does not apply to these
      // rectangles.
      if (!used[j] && o.x == r.x && o.y == r.y && o.w == r.w && o.h == r.h)
        used[j] = matched = true;
    }
    if (!matched)
      return planFail(labelKey,
                      QStringLiteral("no match for rect(%1,%2,%3,%4)").arg(r.x).arg(r.y).arg(r.w).arg(r.h));
  }
  return planRow(labelKey, CompareStatus::pass, regionCount(a.size()));
}

FeatureCompare compareOcr(const std::optional<OcrTemplateConfig> &exported,
                          const std::optional<OcrTemplateConfig> &readBack) {
  if (auto row = presenceRow(OcrKey, exported, readBack))
    return *row;
  const OcrTemplateConfig &a = *exported;
  const OcrTemplateConfig &b = *readBack;
  if (std::abs(a.ccImageSize.width() - b.ccImageSize.width()) > 2.0 ||
      std::abs(a.ccImageSize.height() - b.ccImageSize.height()) > 2.0)
    return planFail(OcrKey, QStringLiteral("ccImage size differs"));
  if (a.regions.size() != b.regions.size())
    return planFail(OcrKey, QStringLiteral("regions %1!=%2").arg(a.regions.size()).arg(b.regions.size()));
  // Regions are paired by regionId, so the order in which the controller returns them does not
  // matter.
  for (const OcrRegionConfig &r : a.regions) {
    const auto it = std::find_if(b.regions.cbegin(), b.regions.cend(),
                                 [&](const OcrRegionConfig &o) { return o.regionId == r.regionId; });
    const QString head = QStringLiteral("region ") + QString::number(r.regionId);
    if (it == b.regions.cend())
      return planFail(OcrKey, head + QStringLiteral(" missing"));
    // The first field that differs is the one reported: if role and rect both differ, the detail
    // ends in role. Rotation has to be equal, while the rectangle may be off by the tolerance.
    const char *difference = r.type != it->type                           ? "type"
                             : r.role != it->role                         ? "role"
                             : r.baselineRegionId != it->baselineRegionId ? "baselineRegionId"
                             : r.rotation != it->rotation                 ? "rotation"
                             : !rectWithinTol(r.rect, it->rect)           ? "rect"
                                                                          : nullptr;
    if (difference)
      return planFail(OcrKey, head + QStringLiteral(": ") + QLatin1String(difference));
  }
  return planRow(OcrKey, CompareStatus::pass, regionCount(a.regions.size()));
}

FeatureCompare compareMatchLevel(const std::optional<OcrMatchLevelFeature> &exported,
                                 const std::optional<OcrMatchLevelFeature> &readBack) {
  if (auto row = presenceRow(MatchLevelKey, exported, readBack))
    return *row;
  if (exported->level != readBack->level)
    return planFail(MatchLevelKey, QStringLiteral("level %1!=%2").arg(exported->level).arg(readBack->level));
  if (exported->maxSubs != readBack->maxSubs)
    return planFail(MatchLevelKey,
                    QStringLiteral("maxSubs %1!=%2").arg(exported->maxSubs).arg(readBack->maxSubs));
  return planRow(MatchLevelKey, CompareStatus::pass,
                 QStringLiteral("level %1, maxSubs %2").arg(exported->level).arg(exported->maxSubs));
}

FeatureCompare compareOffset(const std::optional<OffsetTemplate> &exported,
                             const std::optional<OffsetTemplate> &readBack) {
  if (auto row = presenceRow(ShiftKey, exported, readBack))
    return *row;
  if (exported->templateId != readBack->templateId)
    return planFail(ShiftKey, QStringLiteral("templateId"));
  if (exported->tolXPx != readBack->tolXPx || exported->tolYPx != readBack->tolYPx)
    return planFail(ShiftKey, QStringLiteral("tolerance"));
  if (!rectWithinTol(exported->anchor, readBack->anchor))
    return planFail(ShiftKey, QStringLiteral("anchor rect"));
  if (!rectWithinTol(exported->content, readBack->content))
    return planFail(ShiftKey, QStringLiteral("content rect"));
  return planRow(ShiftKey, CompareStatus::pass, QStringLiteral("matched"));
}

FeatureCompare comparePrintCheck(const std::optional<PrintCheckTemplate> &exported,
                                 const std::optional<PrintCheckTemplate> &readBack) {
  if (auto row = presenceRow(PixelDiffKey, exported, readBack))
    return *row;
  const PrintCheckTemplate &a = *exported;
  const PrintCheckTemplate &b = *readBack;
  if (a.templateId != b.templateId)
    return planFail(PixelDiffKey, QStringLiteral("templateId"));
  if (a.diffThreshX10000 != b.diffThreshX10000)
    return planFail(
        PixelDiffKey,
        QStringLiteral("diffThreshX10000 %1!=%2").arg(a.diffThreshX10000).arg(b.diffThreshX10000));
  if (a.regions.size() != b.regions.size())
    return planFail(PixelDiffKey,
                    QStringLiteral("regions %1!=%2").arg(a.regions.size()).arg(b.regions.size()));
  // These regions are paired by position, so the same regions in another order can fail. The index
  // in the detail counts from 0; the size check above keeps it valid for both lists.
  for (qsizetype i = 0; i < a.regions.size(); ++i)
    if (!rectWithinTol(a.regions[i], b.regions[i]))
      return planFail(PixelDiffKey, QStringLiteral("region %1 rect").arg(i));
  return planRow(PixelDiffKey, CompareStatus::pass, regionCount(a.regions.size()));
}

FeatureCompare compareConfig(const std::optional<AdvancedConfig> &exported,
                             const std::optional<AdvancedConfig> &readBack) {
  const bool readBackEmpty = !readBack || readBack->isEmpty();
  if (!exported || exported->isEmpty())
    return planRow(ConfigKey, CompareStatus::notConfigured,
                   readBackEmpty ? QStringLiteral("not configured") : QStringLiteral("not in export"));
  // An absent read-back becomes an empty config, so the loop reports the first key of the file as
  // missing.
  const AdvancedConfig back = readBack.value_or(AdvancedConfig{});
  for (const auto &[key, value] : exported->entries) {
    const std::optional<QString> other = back.value(key);
    if (!other)
      return planFail(ConfigKey, QStringLiteral("missing key ") + key);
    // Values are compared as text, so 20 and 20.0 differ. The three texts go into one arg call
    // because chained calls would also fill in a %2 that is part of the key.
    if (*other != value)
      return planFail(ConfigKey, QStringLiteral("%1: \"%2\"!=\"%3\"").arg(key, value, *other));
  }
  // Keys held just by the controller are counted but do not fail the row: a=1 in the file against
  // a=1 and b=2 passes with "1 key(s) (+1 extra)".
  qsizetype extra = 0;
  for (const auto &entry : back.entries)
    extra += exported->value(entry.first) ? 0 : 1;
  QString detail = QString::number(exported->entries.size()) + QStringLiteral(" key(s)");
  if (extra > 0)
    detail += QStringLiteral(" (+%1 extra)").arg(extra);
  return planRow(ConfigKey, CompareStatus::pass, detail);
}

ConsistencyReport buildConsistencyReport(const RegionsEnvelope &exported, const RegionsEnvelope &readBack,
                                         bool manualBoxesRead) {
  ConsistencyReport report;
  // When the boxes were not read, their lists in readBack prove nothing, and comparing them could
  // show 3!=0 as a mismatch. The unverified rows keep allOk false without claiming a difference,
  // and the report still has seven rows.
  if (manualBoxesRead) {
    report.rows.append(compareClassic(AcceptedKey, exported.acceptedRegions, readBack.acceptedRegions));
    report.rows.append(compareClassic(SkipKey, exported.skipCheckRegions, readBack.skipCheckRegions));
  } else {
    report.rows.append(_classicUnverified(AcceptedKey));
    report.rows.append(_classicUnverified(SkipKey));
  }
  report.rows.append(compareOcr(exported.ocrTemplate, readBack.ocrTemplate));
  report.rows.append(compareMatchLevel(exported.ocrMatchLevel, readBack.ocrMatchLevel));
  report.rows.append(compareOffset(exported.contentShift, readBack.contentShift));
  report.rows.append(comparePrintCheck(exported.pixelDiff, readBack.pixelDiff));
  report.rows.append(compareConfig(exported.config, readBack.config));
  return report;
}

// Lists the templates whose set step gets no push and verify around it, by the same test as
// appendGoldenStep. Match level, config and the two rectangle lists have no golden step and cannot
// appear.
QList<GoldenFeature> featuresMissingGolden(const RegionsEnvelope &e) {
  const auto lacks = [&](GoldenFeature f) { return !e.goldens || !(*e.goldens)[f]; };
  QList<GoldenFeature> missing;
  if (e.ocrTemplate && lacks(GoldenFeature::ocr))
    missing.append(GoldenFeature::ocr);
  if (e.contentShift && lacks(GoldenFeature::contentShift))
    missing.append(GoldenFeature::contentShift);
  if (e.pixelDiff && lacks(GoldenFeature::pixelDiff))
    missing.append(GoldenFeature::pixelDiff);
  return missing;
}

}  // namespace regions_import_plan
