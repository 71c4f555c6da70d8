/*
 * Reduces a maintenance log to one entry per recorded event. The object entries are copied, sorted
 * by date from oldest to newest, compared with those already kept, and finally sorted the other
 * way for output. The input list is not changed.
 */
#include "maintenance/maintenance_log_dedup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

namespace maintenance_log_dedup {

namespace {

using nlohmann::ordered_json;

// "lastResetDate" as whole seconds; a real truncated, anything else 0.
qint64 dateOf(const ordered_json &entry) {
  const auto it = entry.find("lastResetDate");
  if (it == entry.end()) {
    return 0;
  }
  if (it->is_number_integer()) {
    return it->get<qint64>();
  }
  if (it->is_number_float()) {
    const double value = it->get<double>();
    return std::isfinite(value) ? qint64(std::trunc(value)) : 0;
  }
  return 0;
}

std::string operatorOf(const ordered_json &entry) {
  const auto it = entry.find("operatorName");
  if (it == entry.end() || it->is_null()) {
    return {};
  }
  // A missing or null name counts as empty, so two entries without an operator match each other.
  return it->is_string() ? it->get<std::string>() : it->dump();
}

ordered_json taskOf(const ordered_json &entry) {
  const auto it = entry.find("taskEnum");
  // A missing task becomes null, and two nulls compare equal in sameTask.
  return it == entry.end() ? ordered_json() : *it;
}

// Equal as values, without a number equalling a text ("5" is not 5).
bool sameTask(const ordered_json &a, const ordered_json &b) {
  if (a.is_number() != b.is_number()) {
    return false;
  }
  return a == b;
}

}  // namespace

ordered_json dedupMaintenanceLogs(const ordered_json &list) {
  std::vector<ordered_json> entries;
  if (list.is_array()) {
    for (const ordered_json &element : list) {
      if (element.is_object()) {
        entries.push_back(element);
      }
    }
  }
  // The stable sort keeps the input order among equal dates, so the entry listed first is the one
  // that survives.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ordered_json &a, const ordered_json &b) { return dateOf(a) < dateOf(b); });
  std::vector<ordered_json> kept;
  for (const ordered_json &entry : entries) {
    // Compares with kept entries only, so duplicates do not chain: for dates 100, 101 and 102 of
    // one task and operator, 101 is dropped, but 102 stays because it is 2 away from 100.
    const bool duplicate = std::any_of(kept.begin(), kept.end(), [&entry](const ordered_json &other) {
      return sameTask(taskOf(entry), taskOf(other)) && operatorOf(entry) == operatorOf(other) &&
             std::llabs(dateOf(entry) - dateOf(other)) < 2;
    });
    if (!duplicate) {
      kept.push_back(entry);
    }
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const ordered_json &a, const ordered_json &b) { return dateOf(a) > dateOf(b); });
  // Starting from an explicit array makes an empty result [] instead of null.
  ordered_json out = ordered_json::array();
  for (ordered_json &entry : kept) {
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace maintenance_log_dedup
