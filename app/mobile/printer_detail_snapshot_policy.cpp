/*
 * Merges the sources of the details page into one JSON object, provided the target is still the
 * active printer.
 */
#include "printer_detail_snapshot_policy.h"

#include <nlohmann/json.hpp>

namespace {
// A null in the source overwrites too; a source that is no object changes nothing.
void overlay(nlohmann::ordered_json &into, const nlohmann::ordered_json &from) {
  if (!from.is_object())
    return;
  for (auto it = from.begin(); it != from.end(); ++it)
    into[it.key()] = it.value();
}
}  // namespace

std::optional<nlohmann::ordered_json> PrinterDetailSnapshotPolicy::compose(
    const QString &activeKey, const nlohmann::ordered_json &printerInfo,
    const nlohmann::ordered_json &targetEntry, const QString &targetKey,
    const nlohmann::ordered_json &printerSeries) {
  if (targetKey.isEmpty() || targetKey != activeKey)
    return std::nullopt;
  nlohmann::ordered_json snapshot = targetEntry.is_object() ? targetEntry : nlohmann::ordered_json::object();
  overlay(snapshot, printerInfo);
  // Laid on last, so the series wins where keys collide.
  overlay(snapshot, printerSeries);
  return snapshot;
}
