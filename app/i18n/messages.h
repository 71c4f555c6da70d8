#pragma once

#include <QString>

#include "core/json_fwd.h"

#include <memory>
#include <utility>
#include <vector>

// The translation provider: the four tables by locale code, each non-English table
// completed from the English one.
class Messages {
 public:
  using Table = std::shared_ptr<const nlohmann::ordered_json>;

  // "en" (the English table itself), "zh", "cs", "es" (fresh completed copies), in
  // that order.
  std::vector<std::pair<QString, Table>> keys() const;

  static const QStringList &localeCodes();
};
