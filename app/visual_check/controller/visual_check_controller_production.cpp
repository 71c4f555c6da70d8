// The production log in memory, its figures and the operator's pending decisions.
#include "core/clock.h"
#include "core/preferences.h"
#include "core/sdk_log.h"
#include "visual_check/production_log_predicates.h"
#include "visual_check/view_transform.h"
#include "visual_check/visual_check_controller.h"

namespace {

// Keeps the running production figures in step with the log held in memory. A verdict enters
// through recordVerifyResult, which updates the counters, the pass-rate history, the timestamps
// behind the speed figure and the log. Later corrections find an entry by position, change it and,
// with log storage on, queue a spreadsheet write by serial. Changing a verdict or discarding an
// entry rebuilds the counters from the log, while a timer samples the speed on its own. Decisions
// waiting for the operator stand in a list whose front the pending getters read.
constexpr qint64 kProductionMinuteMs = 60000;

// Also turns away -1, which currentLogIndex holds once the log has been emptied.
bool entryInLog(int index, qsizetype size) {
  return index >= 0 && index < size;
}

}  // namespace

// The counters must already include the new verdict, because the sample is computed from them.
void VisualCheckController::appendPassRate() {
  passRateSamples.append(passRate());
  while (passRateSamples.size() > MaxHistory)
    passRateSamples.removeFirst();
}

void VisualCheckController::recordVerifyResult(const QString &barcode, bool failed) {
  if (failed)
    ++failCount;
  else
    ++passCount;
  appendPassRate();
  // Taken before the append, so it is the position the new entry will get: with 4 entries logged
  // it becomes 4, and entry.index, counted from 1, becomes 5.
  currentLogIndex = int(productionLog.size());
  // One clock reading serves both the timestamp list and the entry, so discardProductionLogEntry
  // can find the timestamp again by equality with recordedAt.
  const QDateTime now = core::clock().now();
  resultTimestamps.append(now);
  ProductionLogEntry entry;
  entry.index = currentLogIndex + 1;
  entry.name = currentProductName;
  entry.productOrder = currentProductOrder;
  entry.barcode = barcode;
  entry.result = failed ? QStringLiteral("NG") : QStringLiteral("OK");
  entry.time = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  entry.logDateStr = now.toString(QStringLiteral("yyyy-MM-dd"));
  entry.recordedAt = now;
  // Position and index shift when an earlier entry is discarded, the serial does not; queued
  // writes therefore carry the serial.
  entry.serial = _nextEntrySerial++;
  productionLog.append(entry);
  if (logStorageEnabled)
    _enqueueExcelOp([this, serial = entry.serial] { _appendOneLogToExcel(serial); });
  emit changed();
}

// Replays the log in order, so the history looks as if the present results had been recorded from
// the start. Changing the middle of OK, NG, OK to OK turns the samples 100, 50, 66.7 into 100,
// 100, 100. An entry with any other result text adds neither a count nor a sample.
void VisualCheckController::_rebuildProductionResultStats() {
  passCount = 0;
  failCount = 0;
  passRateSamples.clear();
  for (const ProductionLogEntry &entry : productionLog) {
    if (entry.result == QLatin1String("OK"))
      ++passCount;
    else if (entry.result == QLatin1String("NG"))
      ++failCount;
    else
      continue;
    appendPassRate();
  }
}

// The serial counter is not restarted here, so a write still queued for an old entry does not
// share its serial with a new one.
void VisualCheckController::resetProductionStats(const QString &productName, const QString &orderNumber) {
  passCount = 0;
  failCount = 0;
  currentLogIndex = -1;
  resultTimestamps.clear();
  speedSamples.clear();
  passRateSamples.clear();
  productionLog.clear();
  currentProductName = productName;
  currentProductOrder = orderNumber;
  try {
    core::preferences().setString(ProductNameKey, productName);
    core::preferences().setString(ProductOrderKey, orderNumber);
  } catch (const std::exception &e) {
    // The figures are reset all the same; the name is only not kept for the next start.
    sdk_func::info(QStringLiteral("保存产品名称/工号失败: ") + QString::fromUtf8(e.what()));
  }
  emit changed();
  sdk_func::info(QStringLiteral("[ProductionStats] 统计数据已重置, 新产品: ") + productName +
                 QStringLiteral(", 工号: ") + orderNumber);
}

void VisualCheckController::updateEntryFinalResult(int index, bool failed) {
  if (!entryInLog(index, productionLog.size()))
    return;
  const QString value = failed ? QStringLiteral("NG") : QStringLiteral("OK");
  if (productionLog[index].result == value)
    return;
  productionLog[index].result = value;
  if (logStorageEnabled)
    _enqueueExcelOp([this, serial = productionLog[index].serial] { _updateExcelVisionResult(serial); });
  // A changed verdict alters the running rate from that entry onward, so correcting the two
  // counters alone would leave stale samples.
  _rebuildProductionResultStats();
  emit changed();
}

void VisualCheckController::updateEntryOcrResultFromSnapshot(int index, const OcrInspectionResult &result) {
  if (!entryInLog(index, productionLog.size()))
    return;
  const QString value = production_log_predicates::ocrCheckLogValue(result);
  if (productionLog[index].ocrResult == value)
    return;
  productionLog[index].ocrResult = value;
  if (logStorageEnabled)
    _enqueueExcelOp([this, serial = productionLog[index].serial] { _updateExcelOcrResult(serial); });
  emit changed();
}

void VisualCheckController::updateEntryBarcode(int index, const QString &barcode) {
  if (!entryInLog(index, productionLog.size()) || productionLog[index].barcode == barcode)
    return;
  productionLog[index].barcode = barcode;
  if (logStorageEnabled)
    _enqueueExcelOp([this, serial = productionLog[index].serial] { _updateExcelBarcode(serial); });
  emit changed();
}

// Without an index the current entry is meant. The counters follow result and not manualResult, so
// the figures stay as they are.
void VisualCheckController::updateLastManualResult(bool ok, std::optional<int> index) {
  const int at = index.value_or(currentLogIndex);
  // The operator's verdict is set once.
  if (!entryInLog(at, productionLog.size()) || !productionLog[at].manualResult.isEmpty())
    return;
  productionLog[at].manualResult = ok ? QStringLiteral("OK") : QStringLiteral("NG");
  if (logStorageEnabled)
    _enqueueExcelOp([this, serial = productionLog[at].serial] { _updateExcelRow(serial); });
  emit changed();
}

bool VisualCheckController::discardProductionLogEntry(int index, std::optional<quint64> expectedSerial) {
  if (!entryInLog(index, productionLog.size()))
    return false;
  // Positions move up after a discard; a caller that passes the serial it saw is refused instead
  // of removing the neighbour.
  if (expectedSerial && productionLog[index].serial != *expectedSerial)
    return false;
  const QDateTime recordedAt = productionLog[index].recordedAt;
  // productionSpeed may have dropped an old entry's time already. Then nothing is removed, and the
  // speed does not lose a newer piece; the newest time goes only when the entry has no valid time
  // of its own.
  const qsizetype at = recordedAt.isValid() ? resultTimestamps.indexOf(recordedAt) : -1;
  if (at >= 0)
    resultTimestamps.removeAt(at);
  else if (!recordedAt.isValid() && !resultTimestamps.isEmpty())
    resultTimestamps.removeLast();
  const ProductionLogEntry removed = productionLog.takeAt(index);
  // Discarding position 1 of 4 leaves positions 1 and 2 to be renumbered 2 and 3.
  for (qsizetype i = index; i < productionLog.size(); ++i)
    productionLog[i].index = int(i) + 1;
  currentLogIndex = int(productionLog.size()) - 1;
  _rebuildProductionResultStats();
  if (logStorageEnabled) {
    // The entry has already left productionLog, so its data is kept here before the delete that
    // refers to it is queued.
    _excelDeletedEntries.append(removed);
    _enqueueExcelOp([this, serial = removed.serial] { _deleteExcelLogEntry(serial); });
  }
  emit changed();
  return true;
}

// May be called again: the unique connection keeps one timeout from running the tick twice.
void VisualCheckController::initProductionStats() {
  _productionStatsTimer.stop();
  _productionStatsTimer.setSingleShot(false);
  _productionStatsTimer.setInterval(ProductionStatsTickMs);
  connect(&_productionStatsTimer, &core::Timer::timeout, this, &VisualCheckController::_productionStatsTick,
          Qt::UniqueConnection);
  _productionStatsTimer.start();
}

void VisualCheckController::disposeProductionStats() {
  _productionStatsTimer.stop();
  // Not awaited: the writes still queued run now.
  flushPendingLogWrites();
}

void VisualCheckController::_productionStatsTick() {
  speedSamples.append(productionSpeed());
  while (speedSamples.size() > MaxSpeedSamples)
    speedSamples.removeFirst();
  emit changed();
}

double VisualCheckController::passRate() const {
  const int total = passCount + failCount;
  return total == 0 ? 100.0 : passCount * 100.0 / total;
}

// The number of verdicts in the last minute. The call also prunes the list, so it changes state:
// an age of 59,999 ms divides to 0 and stays, 60,000 ms gives 1 and goes.
int VisualCheckController::productionSpeed() {
  const qint64 now = core::clock().nowMs();
  // A whole minute or more old: 59.9 s still counts.
  resultTimestamps.removeIf(
      [now](const QDateTime &t) { return (now - t.toMSecsSinceEpoch()) / kProductionMinuteMs > 0; });
  return int(resultTimestamps.size());
}

// An entry waits only once, but a repeated notice still raises the sequence number. The reason key
// is left unset for this kind of decision.
void VisualCheckController::notifyOcrCompareFailureForManualDecision(int logIndex) {
  const bool pending =
      std::any_of(pendingManualDecisions.begin(), pendingManualDecisions.end(),
                  [logIndex](const PendingManualDecision &d) { return d.logIndex == logIndex; });
  if (!pending)
    pendingManualDecisions.append({logIndex, std::nullopt, QString()});
  ++manualDecisionSeq;
  if (currentOcrTemplate) {
    // As showOcrResultView, also when the OCR view is shown already.
    viewMode = InspectionViewMode::ocr;
    ocrErrorUnseen = false;
    ocrSelectedRegionId.reset();
    ocrTransform->setValue(QMatrix4x4());
  }
  emit changed();
}

// If the entry is pending already, its earlier reason and feature names are kept.
void VisualCheckController::notifyGoldenMissingForManualDecision(int logIndex) {
  const bool pending =
      std::any_of(pendingManualDecisions.begin(), pendingManualDecisions.end(),
                  [logIndex](const PendingManualDecision &d) { return d.logIndex == logIndex; });
  if (!pending)
    pendingManualDecisions.append(
        {logIndex, QStringLiteral("visualCheckGoldenResultNoGolden"), goldenMissingFeatureNames()});
  ++manualDecisionSeq;
  emit changed();
}

// Without an index the oldest decision goes; with one, those of that entry go wherever they stand.
// The sequence number rises only if others still wait.
void VisualCheckController::clearOcrCompareFailureManualDecision(std::optional<int> logIndex) {
  if (!logIndex) {
    if (pendingManualDecisions.isEmpty())
      return;
    pendingManualDecisions.removeFirst();
  } else {
    const qsizetype removed = pendingManualDecisions.removeIf(
        [&](const PendingManualDecision &d) { return d.logIndex == *logIndex; });
    if (removed == 0)
      return;
  }
  if (!pendingManualDecisions.isEmpty())
    ++manualDecisionSeq;
  emit changed();
}

std::optional<int> VisualCheckController::pendingOcrFailureLogIndex() const {
  return pendingManualDecisions.isEmpty() ? std::nullopt
                                          : std::optional<int>(pendingManualDecisions.first().logIndex);
}

// None means either an empty list or a front decision without a reason; pendingOcrFailureLogIndex
// tells the two apart.
std::optional<QString> VisualCheckController::pendingManualDecisionReasonKey() const {
  return pendingManualDecisions.isEmpty() ? std::nullopt : pendingManualDecisions.first().reasonKey;
}

QString VisualCheckController::pendingManualDecisionGoldenFeatureNames() const {
  return pendingManualDecisions.isEmpty() ? QString() : pendingManualDecisions.first().goldenFeatureNames;
}
