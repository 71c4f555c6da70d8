#pragma once
// A simulated Windows system for one engine test: the program file carries the
// engine's English string table, the engine's log goes to an event source of the test's
// own, and the clock can be the test's.

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine_log.h"
#include "engine/engine_strings.h"
#include "engine/windows_version_flags.h"
#include "foundation/oregistry.h"
#include "foundation/tests/sim_root.h"
#include "foundation/tests/test_paths.h"
#include "platform/linux/sim_version_resource.h"
#include "platform/win_strings.h"

namespace engine_test {

inline std::string Narrow(const OString &text) {
  return win::Utf16ToUtf8(text.GetWide());
}

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override { MakeSystem(win::sim::MachineDescription()); }
  void TearDown() override {
    engine_log::SetLog(nullptr);
    log_.reset();
    sim_.reset();
    engine_testing::ResetSystemChecks();
  }

  // A fresh system for the machine; the log mask of the engine's source as given.
  void MakeSystem(const win::sim::MachineDescription &machine, std::uint32_t logMask = 0xF0000001) {
    engine_log::SetLog(nullptr);
    log_.reset();
    sim_.reset();
    engine_testing::ResetSystemChecks();
    sim_ = std::make_unique<corvane_test::SimRoot>(machine);
    clock_ = std::make_shared<win::ManualClock>();
    clock_->SetAutoAdvance(true);
    sim_->system().SetClock(clock_);
    static std::atomic<int> counter{0};
    source_ = "Corvane Engine Test " + std::to_string(::getpid()) + " " + std::to_string(counter++);
    ORegistry reg;
    reg.SetValue(OString("LOCAL:DebugLogMasks\\") + source_.c_str(), &logMask, 4, 4);
    log_ = std::make_shared<OEventLog>(OString(source_.c_str()));
    engine_log::SetLog(log_);
  }

  // Writes the program file with the engine's English strings.
  void InstallProgramStrings() {
    std::vector<std::pair<win::UINT, std::string>> strings;
    for (int i = 0; i < engine_strings::kEnglishCount; ++i) {
      strings.emplace_back(engine_strings::kEnglish[i].id, engine_strings::kEnglish[i].text);
    }
    auto image = win::sim::BuildPeWithResources(win::sim::BuildStringTable(strings));
    WriteHost(win::W(sim_->system().machine().programPath), std::string(image.begin(), image.end()));
  }

  std::string HostPath(const std::u16string &windowsPath) { return sim_->HostPath(windowsPath); }

  void WriteHost(const std::u16string &windowsPath, const std::string &bytes) {
    std::filesystem::path host = HostPathOfNew(windowsPath);
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary) << bytes;
  }

  std::string ReadHost(const std::u16string &windowsPath) {
    std::ifstream in(HostPath(windowsPath), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // The texts this test's engine log has written, in order.
  std::vector<std::string> LoggedTexts() {
    std::vector<std::string> texts;
    std::ifstream in(sim_->root() + "/eventlog/Application.log");
    std::string line;
    while (std::getline(in, line)) {
      auto event = nlohmann::json::parse(line);
      if (event["source"] == source_) {
        std::string text;
        for (const auto &piece : event["strings"]) {
          text += piece.get<std::string>();
        }
        texts.push_back(text);
      }
    }
    return texts;
  }

  bool Logged(const std::string &text) {
    for (const auto &line : LoggedTexts()) {
      if (line.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  win::sim::SimSystem &system() { return sim_->system(); }

  // Runs winsim on this system as a second process; its exit code.
  int Winsim(const std::string &arguments) {
    std::string out = sim_->root() + "/winsim.out";
    int status = std::system((std::string(corvane_test::WinsimProgram()) + " --root '" + sim_->root() + "' " +
                              arguments + " > '" + out + "' 2>&1")
                                 .c_str());
    std::ifstream in(out);
    winsimOutput_ = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Copies a host program to a Windows path of this system.
  void InstallHostProgram(const std::u16string &windowsPath, const std::string &hostProgram) {
    std::filesystem::path host = HostPathOfNew(windowsPath);
    std::filesystem::create_directories(host.parent_path());
    std::filesystem::copy_file(hostProgram, host, std::filesystem::copy_options::overwrite_existing);
  }

  std::string winsimOutput_;

  std::unique_ptr<corvane_test::SimRoot> sim_;
  std::shared_ptr<win::ManualClock> clock_;
  std::shared_ptr<OEventLog> log_;
  std::string source_;

 protected:
  // The host path of a file that may not exist yet (its folders made on the way).
  std::filesystem::path HostPathOfNew(const std::u16string &windowsPath) {
    std::string drive = win::Utf16ToUtf8(windowsPath.substr(0, 1));
    for (auto &c : drive) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::string rest = win::Utf16ToUtf8(windowsPath.substr(3));
    for (auto &c : rest) {
      if (c == '\\') {
        c = '/';
      }
    }
    return std::filesystem::path(sim_->root()) / "drives" / drive / rest;
  }
};

}  // namespace engine_test
