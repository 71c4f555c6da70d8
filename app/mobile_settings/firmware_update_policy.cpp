#include "mobile_settings/firmware_update_policy.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

QString FirmwareUpdatePolicy::_normalizeModel(const QString &text) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  return text.trimmed().toUpper().replace(blanks, QStringLiteral(" "));
}

QString FirmwareUpdatePolicy::_normalizeModel(const nlohmann::ordered_json &value) {
  if (value.is_null()) {
    return QString();
  }
  const QString text = value.is_string() ? QString::fromStdString(value.get<std::string>())
                                         : QString::fromStdString(value.dump());
  return _normalizeModel(text);
}

bool FirmwareUpdatePolicy::_isUsableModel(const QString &normalized) {
  return !normalized.isEmpty() && normalized != QLatin1String("UNKNOWN") &&
         normalized != QLatin1String("UNKNOWN MODEL") && normalized != QLatin1String("ZANTOR") &&
         normalized != QLatin1String("NOTHING");
}

bool FirmwareUpdatePolicy::_isKelmarSeriesModel(const QString &normalized) {
  static const QRegularExpression series(QStringLiteral("(?:^|\\s)KELMAR(?:[-_ ]?\\d+[A-Z0-9-]*)(?:\\s|$)"));
  return normalized == QLatin1String("KELMAR SERIES") || series.match(normalized).hasMatch();
}

bool FirmwareUpdatePolicy::isKelmarSeriesPrinter(const QString &labelModel,
                                                 const nlohmann::ordered_json &printer) {
  bool usableSeen = false;
  for (const char *key : {"model", "PrinterType", "printerType"}) {
    if (!printer.is_object() || !printer.contains(key)) {
      continue;
    }
    const QString normalized = _normalizeModel(printer[key]);
    if (!_isUsableModel(normalized)) {
      continue;
    }
    if (_isKelmarSeriesModel(normalized)) {
      return true;
    }
    usableSeen = true;
  }
  if (usableSeen) {
    return false;
  }
  const QString label = _normalizeModel(labelModel);
  return !label.isEmpty() && _isKelmarSeriesModel(label);
}
