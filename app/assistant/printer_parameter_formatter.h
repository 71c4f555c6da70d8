#pragma once

#include "core/json_fwd.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// What the formatter reads: the settings and series read back from the printer and
// the phone settings page's view of a few of them.
struct PrinterParameterContext {
  // Maps of text to value; none counts as empty.
  std::shared_ptr<const nlohmann::ordered_json> properties;
  std::shared_ptr<const nlohmann::ordered_json> series;
  std::optional<QString> model;
  QString darknessText;
  QString speedText;
  QString backfeedSpeedText;
  QStringList mediaTypeOptions;
  int mediaTypeIndex = -1;
  QStringList sensorTypeOptions;
  int sensorTypeIndex = -1;
  QStringList powerUpActionOptions;
  int powerUpActionIndex = -1;
  int labelSeparateType = -1;
  QStringList cutAfterOptions;
  int cutAfterIndex = -1;
};

// One readable answer for a printer setting the assistant asked for.
class PrinterParameterFormatter {
 public:
  static QString format(const QString &key, const PrinterParameterContext &context);
};
