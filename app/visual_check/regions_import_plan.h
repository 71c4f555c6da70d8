#pragma once

#include "visual_check/regions_export_codec.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <variant>

// Importing a regions file onto the vision PC: the ordered steps that clear what it
// holds and set every feature of the file (a feature's golden pushed before its
// template and verified after it), their runner, and the report that compares the
// file with what the vision PC holds afterwards.

enum class ReplayStepKind {
  clearClassic,
  clearOcr,
  clearOffset,
  clearPrintCheck,
  setClassicAccepted,
  setClassicSkip,
  pushGolden,
  verifyGolden,
  setOcr,
  setMatchLevel,
  setOffset,
  setPrintCheck,
  setConfig
};

using ReplayPayload = std::variant<std::monostate, RectBucket, GoldenSnapshot, OcrTemplateConfig,
                                   OcrMatchLevelFeature, OffsetTemplate, PrintCheckTemplate, AdvancedConfig>;

struct ReplayStep {
  ReplayStepKind kind = ReplayStepKind::clearClassic;
  ReplayPayload payload;
  QString labelKey;  // message key of the step's feature

  // "ReplayStep(ReplayStepKind.<kind>)"
  QString toString() const;
  friend bool operator==(const ReplayStep &, const ReplayStep &) = default;
};

struct ImportReplayResult {
  bool ok = false;
  QList<ReplayStep> completed;
  std::optional<ReplayStep> failedStep;
};

enum class CompareStatus { pass, fail, notConfigured, unverified };

struct FeatureCompare {
  QString labelKey;
  CompareStatus status = CompareStatus::notConfigured;
  QString detail;
  friend bool operator==(const FeatureCompare &, const FeatureCompare &) = default;
};

struct ConsistencyReport {
  QList<FeatureCompare> rows;  // accepted, skip, OCR, match level, shift, print check, config

  bool allOk() const;
  int mismatchCount() const;
  int unverifiedCount() const;
};

namespace regions_import_plan {

QString replayStepKindName(ReplayStepKind kind);

QList<ReplayStep> buildImportReplayPlan(const RegionsEnvelope &envelope);

using ReplayDispatch = std::function<QCoro::Task<bool>(const ReplayStep &)>;
using ReplayProgress = std::function<void(const ReplayStep &, int index, int total)>;
// Steps one after another; the first false or exception stops the run (the exception
// is not passed on).
QCoro::Task<ImportReplayResult> runReplayPlan(QList<ReplayStep> steps, ReplayDispatch dispatch,
                                              ReplayProgress onProgress);

ConsistencyReport buildConsistencyReport(const RegionsEnvelope &exported, const RegionsEnvelope &readBack,
                                         bool manualBoxesRead);
QList<GoldenFeature> featuresMissingGolden(const RegionsEnvelope &envelope);

// Each side of left, top, width and height within 2.0 px.
bool rectWithinTol(const QRectF &a, const QRectF &b);

FeatureCompare compareClassic(const QString &labelKey, const std::optional<RectBucket> &exported,
                              const std::optional<RectBucket> &readBack);
FeatureCompare compareOcr(const std::optional<OcrTemplateConfig> &exported,
                          const std::optional<OcrTemplateConfig> &readBack);
FeatureCompare compareMatchLevel(const std::optional<OcrMatchLevelFeature> &exported,
                                 const std::optional<OcrMatchLevelFeature> &readBack);
FeatureCompare compareOffset(const std::optional<OffsetTemplate> &exported,
                             const std::optional<OffsetTemplate> &readBack);
FeatureCompare comparePrintCheck(const std::optional<PrintCheckTemplate> &exported,
                                 const std::optional<PrintCheckTemplate> &readBack);
FeatureCompare compareConfig(const std::optional<AdvancedConfig> &exported,
                             const std::optional<AdvancedConfig> &readBack);

FeatureCompare _truthNull(const QString &labelKey, bool readBackMissing);
FeatureCompare _missingOnController(const QString &labelKey);
FeatureCompare _classicUnverified(const QString &labelKey);

}  // namespace regions_import_plan
