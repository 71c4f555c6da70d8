#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

// The running inspection's production figures: the current product and order, the OK
// and NG counts, the cumulative pass rate after each result and the result times.
class VisualCheckController : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // One row of the production log.
  struct ProductionRow {
    QString result;  // "OK" or "NG"
    QDateTime time;
  };

  static constexpr int MaxHistory = 100;
  // Preference that keeps the current product's name.
  static inline const QString ProductNameKey = QStringLiteral("currentProductName");

  QString currentProductName;
  QString productOrderNumber;
  int okCount = 0;
  int ngCount = 0;
  // Cumulative pass rate in percent after each result, oldest first.
  QList<double> passRateHistory;
  QList<QDateTime> resultTimes;
  QList<ProductionRow> productionLog;

  // Adds one inspection result (now, from the clock seam).
  void recordVerifyResult(bool passed);
  // Recounts both counts and the history from the log rows (after a row's result was
  // changed); rows that are neither "OK" nor "NG" are skipped.
  void _rebuildProductionResultStats();
  // Starts the figures of a new product (an empty order number for none).
  void resetProductionStats(const QString &productName, const QString &orderNumber);

  // OK / (OK + NG) x 100, or 100 with no results.
  double passRate() const;
  // Results of the last minute; older times are dropped.
  int productionSpeed();

 signals:
  void changed();

 private:
  void appendPassRate();
};
