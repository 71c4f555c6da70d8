/*
 * Keeps the production figures: a verdict updates a counter, then the pass-rate history derived
 * from both counters, then the times and the log. Counters and history can be recounted from the
 * log rows; the speed comes from the separate list of times, which a recount leaves alone.
 */
#include "visual_check/visual_check_controller.h"

#include "core/clock.h"
#include "core/preferences.h"

void VisualCheckController::appendPassRate() {
  passRateHistory.append(passRate());
  while (passRateHistory.size() > MaxHistory)
    passRateHistory.removeFirst();
}

void VisualCheckController::recordVerifyResult(bool passed) {
  if (passed)
    ++okCount;
  else
    ++ngCount;
  appendPassRate();
  const QDateTime now = core::clock().now();
  resultTimes.append(now);
  productionLog.append({passed ? QStringLiteral("OK") : QStringLiteral("NG"), now});
  emit changed();
}

void VisualCheckController::_rebuildProductionResultStats() {
  okCount = 0;
  ngCount = 0;
  passRateHistory.clear();
  for (const ProductionRow &row : productionLog) {
    if (row.result == QLatin1String("OK"))
      ++okCount;
    else if (row.result == QLatin1String("NG"))
      ++ngCount;
    else
      continue;
    // Sampling inside the loop replays the history row by row: OK, NG, OK gives 100, 50, 66.7.
    appendPassRate();
  }
  emit changed();
}

void VisualCheckController::resetProductionStats(const QString &productName, const QString &orderNumber) {
  okCount = 0;
  ngCount = 0;
  passRateHistory.clear();
  resultTimes.clear();
  productionLog.clear();
  currentProductName = productName;
  productOrderNumber = orderNumber;
  try {
    core::preferences().setString(ProductNameKey, productName);
  } catch (const core::PreferencesError &) {
    // The figures are reset all the same; the name is only not kept for the next start.
  }
  emit changed();
}

double VisualCheckController::passRate() const {
  const int total = okCount + ngCount;
  return total == 0 ? 100.0 : okCount * 100.0 / total;
}

int VisualCheckController::productionSpeed() {
  const qint64 now = core::clock().nowMs();
  // A result exactly 60000 ms old is dropped, one of 59999 ms still counts; reading the speed
  // shortens the list for good.
  resultTimes.removeIf([now](const QDateTime &t) { return now - t.toMSecsSinceEpoch() >= 60000; });
  return resultTimes.size();
}
