#pragma once
// A simulated Windows system for one application test: a running spooler unless the
// test says otherwise, the program's event log switched on, the manual clock, and the
// application run on a command line of the test's with the wizard's starts recorded.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "foundation/oregistry.h"
#include "foundation/system_utils.h"
#include "ui/corvane_app.h"
#include "ui/corvane_event_log.h"

namespace app_test {

using engine_test::Narrow;

inline constexpr const char *kProgram = "C:\\Program Files (x86)\\Tavrine\\Corvane\\Corvane.exe";
inline constexpr const char16_t *kProgramFolder = u"C:\\Program Files (x86)\\Tavrine\\Corvane";

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  unsigned type = 0;
};

class AppFixture : public engine_test::EngineFixture {
 protected:
  void SetUp() override { MakeAppSystem(AppMachine()); }
  void TearDown() override {
    app_.reset();
    g_eventLog.reset();
    SetResourceModule(nullptr);
    for (const std::string &host : immutable_) {
      SetImmutable(host, false);
    }
    EngineFixture::TearDown();
  }

  // A machine with the spooler as given and, when orvello is set, the label software's
  // service in that state.
  static win::sim::MachineDescription AppMachine(win::sim::ServiceDescription spooler = {.state = 4},
                                                 std::optional<win::sim::ServiceDescription> orvello = {}) {
    win::sim::MachineDescription machine;
    spooler.name = "Spooler";
    machine.services.push_back(spooler);
    if (orvello) {
      orvello->name = "Orvello";
      machine.services.push_back(*orvello);
    }
    return machine;
  }

  void MakeAppSystem(const win::sim::MachineDescription &machine) {
    MakeSystem(machine);
    std::uint32_t mask = 0xF0000001;
    ORegistry reg;
    reg.SetValue(OString("LOCAL:DebugLogMasks\\Tavrine Corvane V3"), &mask, 4, 4);
  }

  // Runs the whole start-up on the command line; the application stays for questions.
  void RunApp(const std::string &commandLine) {
    system().SetCommandLine(win::W(commandLine));
    app_ = std::make_unique<CCorvaneApp>();
    app_->SetWizardRunner([this](const WizardStart &start) {
      starts_.push_back(start);
      titles_.push_back(Narrow(app_->GetWizardTitle()));
      return 0;
    });
    EXPECT_FALSE(app_->InitInstance());
  }

  std::string Quoted(const std::string &program = kProgram) { return "\"" + program + "\""; }

  std::vector<MessageBoxRecord> Boxes() {
    std::vector<MessageBoxRecord> boxes;
    std::ifstream in(sim_->root() + "/ui/messagebox.log");
    std::string line;
    while (std::getline(in, line)) {
      auto record = nlohmann::json::parse(line);
      boxes.push_back({record["text"], record["caption"], record["type"]});
    }
    return boxes;
  }

  // The program's own event log lines, in order.
  std::vector<std::string> AppLog() {
    std::vector<std::string> texts;
    std::ifstream in(sim_->root() + "/eventlog/Application.log");
    std::string line;
    while (std::getline(in, line)) {
      auto event = nlohmann::json::parse(line);
      if (event["source"] == "Tavrine Corvane V3") {
        std::string text;
        for (const auto &piece : event["strings"]) {
          text += piece.get<std::string>();
        }
        texts.push_back(text);
      }
    }
    return texts;
  }

  std::string ShellLog() { return ReadHostFile(sim_->root() + "/ui/shell.log"); }

  static std::string ReadHostFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  bool Exists(const std::u16string &windowsPath) {
    return win::files().GetFileAttributesW(windowsPath.c_str()) != win::INVALID_FILE_ATTRIBUTES;
  }

  // Makes a host folder unwritable even for root (read-only media); undone at the end.
  bool MakeReadOnly(const std::u16string &windowsFolder) {
    std::string host = HostPath(windowsFolder);
    if (!SetImmutable(host, true)) {
      return false;
    }
    immutable_.push_back(host);
    return true;
  }

  std::unique_ptr<CCorvaneApp> app_;
  std::vector<WizardStart> starts_;
  std::vector<std::string> titles_;

 private:
  static bool SetImmutable(const std::string &host, bool on) {
    int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
      return false;
    }
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
  }
  std::vector<std::string> immutable_;
};

}  // namespace app_test
