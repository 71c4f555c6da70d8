#pragma once
// A fresh simulated Windows system in a temporary folder, installed as the process's
// system for the test.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/linux/sim_system.h"
#include "platform/win_strings.h"

namespace win::sim::testing {

class SimFixture : public ::testing::Test {
 protected:
  void SetUp() override { MakeSystem(MachineDescription{}); }
  void TearDown() override {
    scope_.reset();
    system_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  void MakeSystem(const MachineDescription &machine) {
    scope_.reset();
    system_.reset();
    if (root_.empty()) {
      char pattern[] = "/tmp/corvane-sim-XXXXXX";
      root_ = ::mkdtemp(pattern);
    }
    system_ = SimSystem::Create(root_, machine);
    scope_ = std::make_unique<ScopedSystem>(system_);
  }

  // Copies a host program into a folder of the simulated drives, so that CreateProcessW
  // finds it there.
  void InstallProgram(const char16_t *windowsPath, const std::string &hostProgram) {
    std::string host = system_->HostPath(windowsPath);
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::filesystem::copy_file(hostProgram, host, std::filesystem::copy_options::overwrite_existing);
  }

  std::string ReadHost(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::string root_;
  std::shared_ptr<SimSystem> system_;
  std::unique_ptr<ScopedSystem> scope_;
};

}  // namespace win::sim::testing
