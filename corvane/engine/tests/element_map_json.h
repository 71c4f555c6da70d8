#pragma once
// The element map as JSON for assertions: every element's key with its related items,
// keys and items sorted, so a test states the map it expects whole or a part of it.

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analysis/installation_manager.h"
#include "engine_fixture.h"

namespace engine_test {

inline nlohmann::json ElementMapJson(const InstallationManager &manager) {
  nlohmann::json map = nlohmann::json::object();
  for (const char *kind :
       {"printer", "driver", "port", "monitor", "statusmonitor", "component", "file", "directory"}) {
    OStringArray keys;
    manager.GetElementKeys(OString(kind), keys);
    for (int i = 0; i < keys.GetSize(); ++i) {
      const OStringArray &related = manager.GetElement(keys[i])->GetRelatedItems();
      std::vector<std::string> items;
      for (int j = 0; j < related.GetSize(); ++j) {
        items.push_back(Narrow(related[j]));
      }
      std::sort(items.begin(), items.end());
      map[Narrow(keys[i])] = items;
    }
  }
  return map;  // nlohmann's object keeps its keys sorted
}

// The keys of the map of one kind ("printer#...").
inline std::vector<std::string> KeysOfKind(const nlohmann::json &map, const std::string &kind) {
  std::vector<std::string> keys;
  for (const auto &[key, items] : map.items()) {
    if (key.rfind(kind + "#", 0) == 0) {
      keys.push_back(key);
    }
  }
  return keys;
}

}  // namespace engine_test
