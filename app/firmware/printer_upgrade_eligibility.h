#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Whether a printer's model may take this application's firmware packages. The
// order of the values is used: eligible first.
enum class UpgradeEligibility { eligible, legacyModel, unknownSeries, identifyUnreadable };

namespace printer_upgrade_eligibility {

// Series keys of the maker's current printers; one outside them is only logged.
const QStringList &seriesWhitelist();

// The name without every "ZANTOR ", trimmed.
QString normalizePrinterModelName(const std::optional<QString> &name);
// True for the old-printer flag, else for a named model (or driver name) that the
// older-printer table holds; "UnknownPrinter" and no name are not legacy.
bool isLegacyPrinterForFirmware(const std::optional<QString> &driverName, bool isOldPrinter,
                                const std::optional<QString> &model);
// Trimmed, upper-cased, every run of blanks or "-" made one "_".
QString normalizeSeriesKey(const std::optional<QString> &series);
bool seriesIsOutsideWhitelist(const std::optional<QString> &series);
UpgradeEligibility eligibilityOf(const std::optional<QString> &driverName, bool identifyReportsAnyComponent,
                                 const std::optional<QString> &model);
QString eligibilityName(UpgradeEligibility eligibility);

}  // namespace printer_upgrade_eligibility
