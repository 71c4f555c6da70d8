#include "sim_root.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace corvane_test {

SimRoot::SimRoot(const win::sim::MachineDescription &machine) {
  std::string pattern = (std::filesystem::temp_directory_path() / "corvane-foundation-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder");
  }
  root_ = pattern;
  system_ = win::sim::SimSystem::Create(root_, machine);
  scope_ = std::make_unique<win::ScopedSystem>(system_);
}

SimRoot::~SimRoot() {
  scope_.reset();
  system_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

namespace {

SimRoot *g_default = nullptr;

class DefaultSystemEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { g_default = new SimRoot(); }
  void TearDown() override {
    delete g_default;
    g_default = nullptr;
  }
};

const auto *const g_environment = ::testing::AddGlobalTestEnvironment(new DefaultSystemEnvironment);

}  // namespace

SimRoot &DefaultSystem() {
  return *g_default;
}

}  // namespace corvane_test
