#pragma once

#include "core/memory_preferences.h"

#include <QString>

#include <deque>
#include <utility>
#include <vector>

namespace globals_test {

// A preference store that takes its time to open (a queue of delays on the clock
// seam, one per open) and records every write, to show the order rules of callers.
class SlowOpenPreferences : public core::MemoryPreferences {
 public:
  std::deque<qint64> openDelaysMs;
  std::vector<std::pair<QString, nlohmann::ordered_json>> writes;
  int failNextWrites = 0;

  QCoro::Task<> whenOpen() override;

 protected:
  void write(const QString &key, const nlohmann::ordered_json &value) override;
};

// Puts every global of the phone records and the compatibility mode back to its
// initial value.
void resetGlobals();

}  // namespace globals_test
