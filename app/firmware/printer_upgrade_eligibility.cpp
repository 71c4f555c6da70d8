#include "firmware/printer_upgrade_eligibility.h"

#include "command/cmd_info.h"

#include <QRegularExpression>

namespace printer_upgrade_eligibility {

namespace {

// The model, or the driver name when the model is empty; empty when neither names one.
QString eligibilityJudgedName(const std::optional<QString> &driverName, const std::optional<QString> &model) {
  const QString name = normalizePrinterModelName(model);
  return name.isEmpty() ? normalizePrinterModelName(driverName) : name;
}

bool eligibilityNamed(const QString &name) {
  return !name.isEmpty() && name != QLatin1String("UnknownPrinter");
}

}  // namespace

const QStringList &seriesWhitelist() {
  static const QStringList keys{QStringLiteral("PIMORA"), QStringLiteral("PIMORA_MAX"),
                                QStringLiteral("DORRIN"), QStringLiteral("TORVIN"), QStringLiteral("QV")};
  return keys;
}

QString normalizePrinterModelName(const std::optional<QString> &name) {
  return QString(name.value_or(QString())).remove(QStringLiteral("ZANTOR ")).trimmed();
}

bool isLegacyPrinterForFirmware(const std::optional<QString> &driverName, bool isOldPrinter,
                                const std::optional<QString> &model) {
  if (isOldPrinter) {
    return true;
  }
  const QString name = eligibilityJudgedName(driverName, model);
  return eligibilityNamed(name) && !sdk_func::isQvPrinter(name);
}

QString normalizeSeriesKey(const std::optional<QString> &series) {
  static const QRegularExpression separators(QStringLiteral("[\\s-]+"));
  return series.value_or(QString()).trimmed().toUpper().replace(separators, QStringLiteral("_"));
}

bool seriesIsOutsideWhitelist(const std::optional<QString> &series) {
  const QString key = normalizeSeriesKey(series);
  return !key.isEmpty() && !seriesWhitelist().contains(key);
}

UpgradeEligibility eligibilityOf(const std::optional<QString> &driverName, bool identifyReportsAnyComponent,
                                 const std::optional<QString> &model) {
  if (!identifyReportsAnyComponent) {
    return UpgradeEligibility::identifyUnreadable;
  }
  const QString name = eligibilityJudgedName(driverName, model);
  if (!eligibilityNamed(name)) {
    return UpgradeEligibility::unknownSeries;
  }
  return sdk_func::isQvPrinter(name) ? UpgradeEligibility::eligible : UpgradeEligibility::legacyModel;
}

QString eligibilityName(UpgradeEligibility eligibility) {
  switch (eligibility) {
    case UpgradeEligibility::eligible:
      return QStringLiteral("eligible");
    case UpgradeEligibility::legacyModel:
      return QStringLiteral("legacyModel");
    case UpgradeEligibility::unknownSeries:
      return QStringLiteral("unknownSeries");
    case UpgradeEligibility::identifyUnreadable:
      break;
  }
  return QStringLiteral("identifyUnreadable");
}

}  // namespace printer_upgrade_eligibility
