#pragma once
// The test wizard of data/test_wizard.rc on a simulated system: an exterior welcome page
// (301), a page that can pass itself over (302), a name page (303) and a replacement
// page (304). The sheet runs modally on a thread of its own, as the program's main
// thread runs it; the test acts on it through the test driver as a user would.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tests/test_paths.h"
#include "platform/linux/sim_system.h"
#include "platform/linux/sim_ui.h"
#include "platform/win_clock.h"
#include "platform/win_system.h"
#include "ui/framework/property_page.h"
#include "ui/framework/property_sheet.h"

namespace wizard_test {

// What the pages share, as the wizard's own state does.
struct TestWizardState {
  std::mutex mutex;
  std::vector<std::string> events;  // "SetActive 302", "WizNext 302", ...
  bool movingBack = false;
  bool passOverMiddle = false;
  bool workerMovesOn = false;  // the middle page's worker presses Next
  bool replaceBehindFirst = false;
  int endWithCode = 0;  // Back on the name page ends the sheet with this code
  bool refuseCancel = false;
  win::DWORD nameButtons = win::PSWIZB_BACK | win::PSWIZB_FINISH;

  void Log(std::string event) {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(std::move(event));
  }
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(mutex);
    return events;
  }
};

class TestPage : public CPropertyPage {
 public:
  TestPage(int id, TestWizardState &state, std::u16string title = u"", std::u16string subtitle = u"")
      : CPropertyPage(id), state_(state) {
    SetHeaderTitle(std::move(title));
    SetHeaderSubTitle(std::move(subtitle));
  }
  int initCount = 0;

 protected:
  std::string Name(const char *event) const {
    return std::string(event) + " " + std::to_string(GetTemplateId());
  }
  win::BOOL OnInitDialog() override {
    ++initCount;
    state_.Log(Name("InitDialog"));
    return win::TRUE;
  }
  win::BOOL OnSetActive() override {
    state_.Log(Name("SetActive"));
    return win::TRUE;
  }
  win::LRESULT OnWizardBack() override {
    state_.Log(Name("WizBack"));
    state_.movingBack = true;
    return 0;
  }
  win::LRESULT OnWizardNext() override {
    state_.Log(Name("WizNext"));
    state_.movingBack = false;
    return 0;
  }
  win::BOOL OnQueryCancel() override {
    state_.Log(Name("QueryCancel"));
    return state_.refuseCancel ? win::FALSE : win::TRUE;
  }
  // Passes over the page in the direction of travel, as the wizard's pages do.
  void SkipPage() { PressButton(state_.movingBack ? win::PSBTN_BACK : win::PSBTN_NEXT); }

  TestWizardState &state_;
};

class WelcomePage : public TestPage {
 public:
  WelcomePage(TestWizardState &state, std::vector<CPropertyPage *> replacement)
      : TestPage(301, state), replacement_(std::move(replacement)) {
    SetExterior(true);
  }

 protected:
  win::BOOL OnSetActive() override {
    TestPage::OnSetActive();
    SetWizardButtons(win::PSWIZB_NEXT);
    return win::TRUE;
  }
  win::LRESULT OnWizardNext() override {
    TestPage::OnWizardNext();
    if (state_.replaceBehindFirst) {
      // Everything behind this page gives way to the chosen sequence.
      while (GetSheet()->GetPageCount() > 1) {
        GetSheet()->RemovePage(1);
      }
      for (CPropertyPage *page : replacement_) {
        GetSheet()->AddPage(page);
      }
    }
    return 0;
  }

 private:
  std::vector<CPropertyPage *> replacement_;
};

class MiddlePage : public TestPage {
 public:
  explicit MiddlePage(TestWizardState &state)
      : TestPage(302, state, u"Passed over", u"A page that passes itself over when asked to.") {}
  ~MiddlePage() override {
    if (worker_.joinable()) {
      worker_.join();
    }
  }

 protected:
  win::BOOL OnSetActive() override {
    TestPage::OnSetActive();
    SetWizardButtons(win::PSWIZB_BACK | win::PSWIZB_NEXT);
    if (state_.passOverMiddle) {
      SkipPage();
    } else if (state_.workerMovesOn) {
      // A worker does its work and then moves the sheet on by a posted message.
      if (worker_.joinable()) {
        worker_.join();
      }
      win::HWND sheet = GetSheetWindow();
      worker_ = std::thread([this, sheet] {
        state_.Log("worker done");
        win::user().PostMessageW(sheet, win::PSM_PRESSBUTTON, win::PSBTN_NEXT, 0);
      });
    }
    return win::TRUE;
  }

 private:
  std::thread worker_;
};

class NamePage : public TestPage {
 public:
  explicit NamePage(TestWizardState &state)
      : TestPage(303, state, u"Printer name", u"Type a name for the printer.") {}

 protected:
  win::BOOL OnSetActive() override {
    TestPage::OnSetActive();
    SetWizardButtons(state_.nameButtons);
    return win::TRUE;
  }
  win::LRESULT OnWizardBack() override {
    TestPage::OnWizardBack();
    if (state_.endWithCode) {
      GetSheet()->EndDialog(state_.endWithCode);
      return -1;
    }
    return 0;
  }
  win::BOOL OnWizardFinish() override {
    state_.Log(Name("WizFinish"));
    return win::TRUE;
  }
};

class WizardFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!*corvane_test::UiTestWizardLibrary()) {
      GTEST_SKIP() << "no resource compiler for the test wizard in this build";
    }
    char pattern[] = "/tmp/corvane-wizard-XXXXXX";
    root_ = ::mkdtemp(pattern);
    system_ = win::sim::SimSystem::Create(root_, win::sim::MachineDescription{});
    scope_ = std::make_unique<win::ScopedSystem>(system_);
    system_->SetClock(std::make_shared<win::ManualClock>());
    system_->SetProgramPath(u"C:\\Corvane\\Corvane.exe");
    std::string folder = system_->HostPath(u"C:\\Corvane");
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/Corvane.exe") << "#!/bin/sh\n";
    std::filesystem::copy_file(corvane_test::UiTestWizardLibrary(), folder + "/Corvane.rsrc.dll");
    ui_ = std::make_unique<win::sim::Ui>(*system_);
  }

  // The pages outlive the sheet, as the wizard's own do.
  TestWizardState state_;
  MiddlePage middle_{state_};
  NamePage name_{state_};
  TestPage replacement_{304, state_, u"Replacement", u"A page added behind the first page."};
  WelcomePage welcome_{state_, {&replacement_, &name_}};
  std::unique_ptr<CPropertySheet> sheet_;

  void TearDown() override {
    if (thread_.joinable()) {
      state_.refuseCancel = false;
      ui_->Press("cancel");
      thread_.join();
    }
    sheet_.reset();
    ui_.reset();
    scope_.reset();
    system_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // The sheet of the given pages, Wizard97 with the watermark and header of the
  // program's resources, shown on the UI thread; DoModal's result lands in result_.
  void Run() { Run({&welcome_, &middle_, &name_}); }
  void Run(std::vector<CPropertyPage *> pages) {
    done_ = false;
    thread_ = std::thread([this, pages] {
      if (!sheet_) {
        sheet_ = std::make_unique<CPropertySheet>(u"Test Wizard");
        win::HMODULE program = win::modules().GetModuleHandleW(nullptr);
        sheet_->SetWatermark(win::user().LoadBitmapW(program, win::MAKEINTRESOURCEW(144)));
        sheet_->SetHeaderBitmap(win::user().LoadBitmapW(program, win::MAKEINTRESOURCEW(145)));
        sheet_->SetWizardMode();
        for (CPropertyPage *page : pages) {
          sheet_->AddPage(page);
        }
      }
      result_ = sheet_->DoModal();
      done_ = true;
    });
  }
  // The end of a run: DoModal's result.
  win::INT_PTR Finish() {
    thread_.join();
    return result_;
  }

  // The sheet moves on by posted messages: waits for what the test expects (a bounded
  // wait for the other thread, not for time to pass).
  bool WaitFor(const std::function<bool()> &condition) {
    for (int i = 0; i < 2000; ++i) {
      if (condition()) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
  }
  // A page sets its buttons by a posted message after it shows: a press waits until the
  // button can be pressed.
  bool PressSoon(std::string_view button) {
    return WaitFor([&] { return ui_->Press(button); });
  }
  bool Shows(int id) {
    win::HWND w = ui_->Find(id);
    return w && win::user().IsWindowVisible(w);
  }
  bool Usable(int id) {
    win::HWND w = ui_->Find(id);
    return Shows(id) && win::user().IsWindowEnabled(w);
  }
  std::u16string TextOf(int id) {
    win::HWND w = ui_->Find(id);
    win::WCHAR buffer[256] = {};
    if (w) {
      win::user().GetWindowTextW(w, buffer, 256);
    }
    return buffer;
  }
  // The dump's entry of the control with the id, searched through the whole tree.
  nlohmann::json Dumped(int id) {
    auto dump = nlohmann::json::parse(ui_->Dump());
    nlohmann::json found;
    std::function<void(const nlohmann::json &)> visit = [&](const nlohmann::json &w) {
      if (found.is_null() && w.value("id", -2) == id && w.value("visible", false)) {
        found = w;
      }
      for (const auto &child : w.value("children", nlohmann::json::array())) {
        visit(child);
      }
    };
    for (const auto &w : dump["windows"]) {
      visit(w);
    }
    return found;
  }
  // Where a picture goes: CORVANE_SCREENSHOT_DIR when set (to look at), else the root.
  std::string PicturePath(const std::string &name) {
    const char *dir = std::getenv("CORVANE_SCREENSHOT_DIR");
    return (dir && *dir ? std::string(dir) : root_) + "/" + name;
  }
  bool Logged(const std::string &event) {
    auto events = state_.Events();
    return std::find(events.begin(), events.end(), event) != events.end();
  }

  std::string root_;
  std::shared_ptr<win::sim::SimSystem> system_;
  std::unique_ptr<win::ScopedSystem> scope_;
  std::unique_ptr<win::sim::Ui> ui_;
  std::thread thread_;
  std::atomic<bool> done_{false};
  std::atomic<win::INT_PTR> result_{-2};
};

}  // namespace wizard_test
