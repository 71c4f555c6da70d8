#pragma once

#include "core/preferences.h"

#include <map>

namespace core {

// Preferences kept in memory only: the store of tests.
class MemoryPreferences : public Preferences {
 public:
  bool contains(const QString &key) const override;
  void remove(const QString &key) override;
  // Number of stored keys.
  int size() const { return static_cast<int>(_values.size()); }

 protected:
  std::optional<nlohmann::ordered_json> read(const QString &key) const override;
  void write(const QString &key, const nlohmann::ordered_json &value) override;

 private:
  std::map<QString, nlohmann::ordered_json> _values;
};

}  // namespace core
