// The regions file from the controller's side: the envelope built from the local
// state, completed from the vision PC before an export, and read back afterwards.
#include "visual_check/visual_check_controller.h"

#include "core/exception_text.h"
#include "core/sdk_log.h"
#include "visual_check/product_config_archive.h"

#include <QDateTime>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

// Left, top, width and height truncated toward zero (a camera coordinate fits an int).
AcceptedRect exportAcceptedRect(const QRectF &rect, std::optional<QString> src) {
  const auto toInt = [](double v) {
    if (!std::isfinite(v))
      return 0;
    return int(std::clamp(std::trunc(v), double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
  };
  return {toInt(rect.left()), toInt(rect.top()), toInt(rect.width()), toInt(rect.height()), std::move(src)};
}

QVariantMap exportCoordinateMap(const QRectF &rect) {
  return {{QStringLiteral("x"), rect.left()},
          {QStringLiteral("y"), rect.top()},
          {QStringLiteral("width"), rect.width()},
          {QStringLiteral("height"), rect.height()}};
}

QString exportNowText() {
  return QDateTime::fromMSecsSinceEpoch(core::clock().nowMs()).toString(Qt::ISODateWithMs);
}

std::optional<OcrMatchLevelFeature> exportLevelFeature(const std::optional<OcrMatchLevel> &level) {
  if (!level)
    return std::nullopt;
  return OcrMatchLevelFeature{level->level, level->maxSubs};
}

void exportLog(const QString &text) {
  sdk_func::info(QStringLiteral("fillNullFeaturesForExport: ") + text);
}

// What a worker job gives back: its result or the text of its error (an exception
// crossing the thread pool would arrive without its message). The result is held once,
// shared by every copy of the outcome, so that taking it leaves nothing in the future's
// own copy: the future's watcher is deleted on a later turn of the interface thread,
// which would otherwise free the hundreds of megabytes of an export or a file there.
template <typename T>
struct RegionsWorkerOutcome {
  std::shared_ptr<std::optional<T>> value;
  QString error;
};

template <typename T>
RegionsWorkerOutcome<T> runRegionsWorker(const std::function<T()> &job) {
  try {
    return {std::make_shared<std::optional<T>>(job()), {}};
  } catch (const std::exception &e) {
    return {nullptr, QString::fromUtf8(e.what())};
  } catch (...) {
    return {nullptr, QStringLiteral("unknown error")};
  }
}

template <typename T>
T regionsWorkerValue(RegionsWorkerOutcome<T> outcome) {
  if (!outcome.value || !*outcome.value)
    throw std::runtime_error(outcome.value ? "the worker's result was taken already"
                                           : outcome.error.toStdString());
  T value = std::move(**outcome.value);
  outcome.value->reset();
  return value;
}

// The worker jobs are started outside the coroutines: the compiler mishandles lambda
// captures that move out of a coroutine's frame.
QFuture<RegionsWorkerOutcome<QByteArray>> startRegionsEncode(const RegionsEnvelope &envelope) {
  RegionsEnvelopeEncodeRequest request;
  request.json = std::make_shared<const nlohmann::ordered_json>(envelope.toJson(false));
  if (envelope.goldens) {
    for (const GoldenSnapshot &snapshot : envelope.goldens->items()) {
      request.goldenMetas.append(std::make_shared<const nlohmann::ordered_json>(snapshot.toMetaJson()));
      request.pngs.append(snapshot.pngBytes);  // shared, not copied
    }
  }
  request.goldensFormatVersion = 1;
  return QtConcurrent::run([request] {
    return runRegionsWorker<QByteArray>(
        [&request] { return product_config_archive::encodeRegionsEnvelopeJson(request); });
  });
}

QFuture<RegionsWorkerOutcome<nlohmann::ordered_json>> startRegionsFileRead(const QString &path) {
  return QtConcurrent::run([path] {
    return runRegionsWorker<nlohmann::ordered_json>(
        [&path] { return product_config_archive::readJsonFileAsMap(path); });
  });
}

}  // namespace

QList<QVariantMap> VisualCheckController::exportAcceptedRectsList() const {
  QList<QVariantMap> maps;
  for (int p : acceptedRectIndexes)
    if (p >= 0 && p < selectableRects.size())
      maps.append(exportCoordinateMap(selectableRects[p].rect));
  for (const SelectableRect &entry : activeUserAdhesionRects())
    maps.append(exportCoordinateMap(entry.rect));
  return maps;
}

QList<QVariantMap> VisualCheckController::_exportRectList(const QList<SelectableRect> &entries) {
  QList<QVariantMap> maps;
  for (const SelectableRect &entry : entries)
    maps.append(exportCoordinateMap(entry.rect));
  return maps;
}

RegionsEnvelope VisualCheckController::buildRegionsEnvelope() const {
  RegionsEnvelope e;
  RectBucket accepted;
  for (int p : acceptedRectIndexes)
    if (p >= 0 && p < selectableRects.size())
      accepted.rects.append(exportAcceptedRect(selectableRects[p].rect, QStringLiteral("marked")));
  for (const SelectableRect &entry : activeUserAdhesionRects())
    accepted.rects.append(exportAcceptedRect(entry.rect, QStringLiteral("drawn")));
  RectBucket skip;
  for (const SelectableRect &entry : noVerifyRects)
    skip.rects.append(exportAcceptedRect(entry.rect, std::nullopt));
  e.acceptedRegions = accepted;
  e.skipCheckRegions = skip;
  e.formatVersion = 2;
  e.exportedAt = exportNowText();
  e.ocrTemplate = currentOcrTemplate;
  e.ocrMatchLevel = exportLevelFeature(exportOcrMatchLevel);
  e.contentShift = currentOffsetTemplate;
  e.pixelDiff = currentPrintCheckTemplate;
  e.config = exportAdvancedConfig;
  e.goldens = exportGoldenBundle;
  return e;
}

QCoro::Task<> VisualCheckController::fillNullFeaturesForExport() {
  // Each read on its own: one that fails leaves its feature out of the file.
  if (!currentOcrTemplate) {
    try {
      co_await fetchOcrTemplateFromPrinter();
    } catch (...) {
      exportLog(QStringLiteral("OCR 模板 GET 失败 ") + core::exceptionText(std::current_exception()));
    }
  }
  if (!currentOffsetTemplate) {
    try {
      co_await fetchOffsetTemplate();
    } catch (...) {
      exportLog(QStringLiteral("偏移模板 GET 失败 ") + core::exceptionText(std::current_exception()));
    }
  }
  if (!currentPrintCheckTemplate) {
    try {
      co_await fetchPrintCheckTemplate();
    } catch (...) {
      exportLog(QStringLiteral("印刷校验模板 GET 失败 ") + core::exceptionText(std::current_exception()));
    }
  }
  try {
    exportOcrMatchLevel = co_await fetchOcrMatchLevel();
  } catch (...) {
    exportOcrMatchLevel.reset();
    exportLog(QStringLiteral("matchLevel GET 失败 ") + core::exceptionText(std::current_exception()));
  }
  try {
    const AdvancedConfigFetchResult config = co_await fetchAdvancedConfigWithStatus();
    if (config.ok && !config.values.isEmpty())
      exportAdvancedConfig = config.values;
    else
      exportAdvancedConfig.reset();
  } catch (...) {
    exportAdvancedConfig.reset();
    exportLog(QStringLiteral("config GET 失败 ") + core::exceptionText(std::current_exception()));
  }
  try {
    const GoldenCaptureResult capture = co_await captureGoldensForConfiguredFeatures();
    if (capture.bundle.isNotEmpty())
      exportGoldenBundle = capture.bundle;
    else
      exportGoldenBundle.reset();
    if (!capture.missing.isEmpty()) {
      QStringList names;
      for (GoldenFeature f : capture.missing)
        names << golden_baseline::goldenFeatureName(f);
      exportLog(QStringLiteral("golden 缺失 ") + names.join(QLatin1Char(',')));
    }
  } catch (...) {
    exportGoldenBundle.reset();
    lastCaptureMissingGoldenFeatures.clear();
    for (GoldenFeature f : {GoldenFeature::ocr, GoldenFeature::contentShift, GoldenFeature::pixelDiff})
      if (_isGoldenFeatureConfigured(f))
        lastCaptureMissingGoldenFeatures.append(f);
    exportLog(QStringLiteral("golden GET 失败 ") + core::exceptionText(std::current_exception()));
  }
}

QCoro::Task<QByteArray> VisualCheckController::exportRegionsEnvelope() {
  const RegionsEnvelope envelope = buildRegionsEnvelope();
  lastRegionsEnvelope = envelope;
  RegionsWorkerOutcome<QByteArray> outcome = co_await startRegionsEncode(envelope);
  co_return regionsWorkerValue(std::move(outcome));
}

QCoro::Task<RegionsEnvelope> VisualCheckController::parseRegionsFileAtPath(QString path) {
  RegionsWorkerOutcome<nlohmann::ordered_json> outcome = co_await startRegionsFileRead(path);
  const nlohmann::ordered_json map = regionsWorkerValue(std::move(outcome));
  co_return regions_export_codec::parseRegionsJsonMap(map);
}

QCoro::Task<RegionsEnvelope> VisualCheckController::snapshotEnvelopeFromPrinterGets(
    std::optional<std::pair<QList<QRectF>, QList<QRectF>>> boxes) {
  RectBucket accepted, skip;
  if (boxes) {
    for (const QRectF &r : boxes->first)
      accepted.rects.append(exportAcceptedRect(r, std::nullopt));
    for (const QRectF &r : boxes->second)
      skip.rects.append(exportAcceptedRect(r, std::nullopt));
  }
  // A read that fails would otherwise leave the local copy standing in for the
  // printer's and report a match the printer does not hold.
  // Named first: a temporary awaited in a condition is not safe with this compiler.
  auto ocr = fetchOcrTemplateFromPrinter();
  if (co_await std::move(ocr) == OcrTemplateFetchStatus::failed)
    throw std::runtime_error("OCR template read back failed");
  // These two give none both for "the printer holds none" (the local copy is dropped)
  // and for a failed read (the local copy stays): a copy left standing means the read failed.
  const std::optional<OffsetTemplate> offset = co_await fetchOffsetTemplate();
  if (!offset && currentOffsetTemplate)
    throw std::runtime_error("content-shift template read back failed");
  const std::optional<PrintCheckTemplate> printCheck = co_await fetchPrintCheckTemplate();
  if (!printCheck && currentPrintCheckTemplate)
    throw std::runtime_error("print-check template read back failed");
  const std::optional<OcrMatchLevel> level = co_await fetchOcrMatchLevel();
  const AdvancedConfigFetchResult config = co_await fetchAdvancedConfigWithStatus();
  RegionsEnvelope e;
  e.formatVersion = 2;
  e.exportedAt = exportNowText();
  e.acceptedRegions = accepted;
  e.skipCheckRegions = skip;
  e.ocrTemplate = currentOcrTemplate;
  e.ocrMatchLevel = exportLevelFeature(level);
  e.contentShift = currentOffsetTemplate;
  e.pixelDiff = currentPrintCheckTemplate;
  if (config.ok && !config.values.isEmpty())
    e.config = config.values;
  co_return e;
}

QCoro::Task<ConsistencyReport> VisualCheckController::runConsistencyCheck(RegionsEnvelope envelope) {
  const auto boxes = co_await _fetchManualBoxesSnapshotOnly();
  const RegionsEnvelope printer = co_await snapshotEnvelopeFromPrinterGets(boxes);
  co_return regions_import_plan::buildConsistencyReport(envelope, printer, boxes.has_value());
}
