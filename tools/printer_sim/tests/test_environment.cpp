// Keeps the simulator's log out of the user's documents folder and off the console.
#include "core/sdk_log.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class QuietLog : public ::testing::Environment {
 public:
  void SetUp() override {
    sdk_func::setLogDirectory(_dir.path());
    sdk_func::setConsoleSink(nullptr);
  }

 private:
  QTemporaryDir _dir;
};

[[maybe_unused]] ::testing::Environment *const quietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);

}  // namespace
