/*
 * Keeps each preference as a JSON value in a map, without turning it into text, so the base
 * class's typed getters and setters work with no file.
 */
#include "core/memory_preferences.h"

namespace core {

bool MemoryPreferences::contains(const QString &key) const {
  return _values.count(key) != 0;
}

void MemoryPreferences::remove(const QString &key) {
  _values.erase(key);
}

std::optional<nlohmann::ordered_json> MemoryPreferences::read(const QString &key) const {
  auto it = _values.find(key);
  if (it == _values.end()) {
    return std::nullopt;
  }
  return it->second;
}

void MemoryPreferences::write(const QString &key, const nlohmann::ordered_json &value) {
  _values[key] = value;
}

}  // namespace core
