#pragma once

#include <QString>

#include "core/json_fwd.h"

#include <optional>

// Which values the phone's details page may show: only those of the printer that is
// still the active one.
struct PrinterDetailSnapshotPolicy {
  // None when the target key is empty or not the active key; otherwise the target
  // entry, overwritten key by key by the printer information, then by the series.
  static std::optional<nlohmann::ordered_json> compose(const QString &activeKey,
                                                       const nlohmann::ordered_json &printerInfo,
                                                       const nlohmann::ordered_json &targetEntry,
                                                       const QString &targetKey,
                                                       const nlohmann::ordered_json &printerSeries);
};
