#pragma once
// The real wizard on a simulated system: the application's start-up with the program's
// resource library beside it, the wizard shown modally on a thread of its own (as the
// program's main thread shows it) and acted on through the test driver as a user would.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>
#include <thread>

#include "app_fixture.h"
#include "engine/script.h"
#include "foundation/tests/test_paths.h"
#include "platform/linux/sim_ui.h"
#ifdef CORVANE_UI_TESTS_RENDER
#include "tools/sim_render/sim_render.h"
#endif
#include "ui/framework/property_page.h"
#include "ui/wizard/manage_wizard.h"
#include "ui/wizard/wizard_runner.h"

namespace app_test {

class WizardFixture : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    if (!*corvane_test::ProgramResourceLibrary()) {
      GTEST_SKIP() << "no resource compiler for the program's resources in this build";
    }
  }
  void TearDown() override {
    EndWizard();
    runner_.reset();
    ui_.reset();
    AppFixture::TearDown();
  }

  // The program's resources beside it, and the driver's view of the windows.
  void PrepareWindows() {
    const std::string folder = HostPath(kProgramFolder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(corvane_test::ProgramResourceLibrary(), folder + "/Corvane.rsrc.dll",
                               std::filesystem::copy_options::overwrite_existing);
    ui_ = std::make_unique<win::sim::Ui>(system());
  }

  // The whole start-up on the command line with the real wizard, on the UI thread.
  void StartWizard(const std::string &commandLine) {
    PrepareWindows();
    system().SetCommandLine(win::W(commandLine));
    app_ = std::make_unique<CCorvaneApp>();
    runner_ = std::make_unique<WizardRunner>(*app_);
    app_->SetWizardRunner([this](const WizardStart &start) {
      starts_.push_back(start);
      const int code = runner_->Run(start);
      codes_.push_back(code);
      return code;
    });
    ended_ = false;
    thread_ = std::thread([this] {
      app_->InitInstance();
      ended_ = true;
    });
  }
  // Closes whatever page the wizard shows (Cancel, or Finish where Cancel is hidden)
  // and waits for the start-up to end.
  void EndWizard() {
    if (!thread_.joinable()) {
      return;
    }
    while (!ended_) {
      if (!ui_->Press("cancel")) {
        ui_->Press("finish");
      }
      for (int i = 0; i < 40 && !ended_; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    thread_.join();
  }
  void WaitForEnd() {
    if (thread_.joinable()) {
      thread_.join();
    }
  }
  CManageWizard &Wizard() { return *runner_->GetWizard(); }
  // The key the firm's driver packages leave behind.
  void FirmsKey() {
    win::HKEY key = nullptr;
    ASSERT_EQ(win::ERROR_SUCCESS,
              win::registry().RegCreateKeyExW(
                  win::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tavrine Scientific\\Drivers", 0, nullptr, 0,
                  win::KEY_ALL_ACCESS | win::KEY_WOW64_64KEY, nullptr, &key, nullptr));
    win::registry().RegCloseKey(key);
  }
  // The lines of each ticket a run kept beside the program (in diagnostic mode).
  std::vector<std::vector<std::string>> KeptTickets() {
    std::vector<std::vector<std::string>> tickets;
    for (const auto &entry : std::filesystem::directory_iterator(HostPath(kProgramFolder))) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("CorvaneTicket_", 0) != 0) {
        continue;
      }
      Script saved;
      EXPECT_TRUE(saved.LoadFromFile(OString(kProgramFolder) + "\\" + OString(name.c_str()))) << name;
      std::vector<std::string> &lines = tickets.emplace_back();
      for (int i = 0; i < saved.GetSize(); ++i) {
        lines.push_back(Narrow(saved[i]));
      }
    }
    return tickets;
  }

  // With CORVANE_SCREENSHOT_DIR set: the windows as a dump (NAME.json) and the sheet
  // painted by the renderer (NAME.png), to be looked at.
  // containingId: the top window that holds that control (a dialog over the sheet).
  void Screenshot(const std::string &name, int containingId = 0) {
    const char *dir = std::getenv("CORVANE_SCREENSHOT_DIR");
    if (!dir) {
      return;
    }
    const std::string dump = ui_->Dump();
    std::ofstream(std::string(dir) + "/" + name + ".json") << dump;
#ifdef CORVANE_UI_TESTS_RENDER
    std::size_t index = 0;
    if (containingId) {
      const auto windows = nlohmann::json::parse(dump)["windows"];
      std::function<bool(const nlohmann::json &)> holds = [&](const nlohmann::json &w) {
        if (w.value("id", 0) == containingId) {
          return true;
        }
        for (const auto &child : w.value("children", nlohmann::json::array())) {
          if (holds(child)) {
            return true;
          }
        }
        return false;
      };
      for (std::size_t i = 0; i < windows.size(); ++i) {
        if (holds(windows[i]) && windows[i].value("visible", false)) {
          index = i;
        }
      }
    }
    std::string error;
    EXPECT_TRUE(
        corvane_render::RenderWindowToPng(dump, index, std::string(dir) + "/" + name + ".png", &error))
        << error;
#endif
  }

  // The sheet moves on by posted messages: waits for what the test expects (a bounded
  // wait for the other thread, not for time to pass). The bound only ends a hung test:
  // on a loaded machine the wizard's thread may take many seconds to get a core.
  bool WaitFor(const std::function<bool()> &condition) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) {
      if (condition()) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
  }
  // A page sets its buttons by a posted message after it shows: a press waits until the
  // button can be pressed (a bare press on a busy machine finds it still disabled).
  bool PressSoon(std::string_view button) {
    return WaitFor([&] { return ui_->Press(button); });
  }
  // Waits for the page that shows the control, going on past the components page (the
  // list of the model's components) when that comes first and stays. With nothing to
  // offer (Plug and Play, no network printer, an empty list) the page passes itself over
  // by a posted Next while it shows, its own Next disabled: a press meant for it would
  // land on the page after it, so only a list with rows is pressed on.
  bool WaitPastComponents(int id) {
    constexpr int kComponentList = 1061;
    const auto offered = [&] {
      return Shows(kComponentList) &&
             win::user().SendMessageW(ui_->Find(kComponentList), win::LVM_GETITEMCOUNT, 0, 0) > 0;
    };
    if (!WaitFor([&] { return Shows(id) || offered(); })) {
      return false;
    }
    if (!Shows(id) && !PressSoon("next")) {
      return false;
    }
    return WaitFor([&] { return Shows(id); });
  }
  bool Shows(int id) {
    win::HWND w = ui_->Find(id);
    return w && win::user().IsWindowVisible(w);
  }
  std::u16string TextOf(int id) {
    win::HWND w = ui_->Find(id);
    win::WCHAR buffer[512] = {};
    if (w) {
      win::user().GetWindowTextW(w, buffer, 512);
    }
    return buffer;
  }
  win::RECT RectOf(int id) {
    win::RECT rect{};
    win::user().GetWindowRect(ui_->Find(id), &rect);
    return rect;
  }
  // The dialog ids of the sheet's pages, in order.
  std::vector<int> PageIds() {
    std::vector<int> ids;
    for (int i = 0; i < Wizard().GetPageCount(); ++i) {
      ids.push_back(Wizard().GetPage(i)->GetTemplateId());
    }
    return ids;
  }

  std::unique_ptr<win::sim::Ui> ui_;
  std::unique_ptr<WizardRunner> runner_;
  std::thread thread_;
  std::vector<int> codes_;
  std::atomic<bool> ended_{false};
};

}  // namespace app_test
