// A window of the test wizard reached from another process of the simulated system: the
// port helper's exchange (the request 0xBE04, the 524 bytes of "ShareMemory", the
// release 0xBE05), and a message to a window that is gone.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>

#include "ui/framework/tests/wizard_fixture.h"

namespace wizard_test {
namespace {

constexpr win::UINT kConfigurePortDone = 0xBE02;
constexpr win::UINT kModelInfoRequest = 0xBE04;
constexpr win::UINT kModelInfoRelease = 0xBE05;
constexpr std::size_t kBlockSize = 524;

// The name page publishing the chosen model while a configuration asks for it.
class ModelInfoPage : public NamePage {
 public:
  using NamePage::NamePage;
  std::atomic<int> requests{0};
  std::atomic<int> releases{0};
  std::atomic<win::DWORD> handledOn{0};
  std::atomic<int> doneResult{-1};

 protected:
  bool OnMessage(win::UINT message, win::WPARAM wParam, win::LPARAM, win::LRESULT &result) override {
    auto &kernel = win::kernel();
    if (message == kModelInfoRequest) {
      ++requests;
      handledOn = kernel.GetCurrentThreadId();
      mapping_ = kernel.CreateFileMappingW(win::INVALID_HANDLE_VALUE, nullptr, win::PAGE_READWRITE, 0,
                                           kBlockSize, u"ShareMemory");
      auto *block = mapping_ ? static_cast<char *>(
                                   kernel.MapViewOfFile(mapping_, win::FILE_MAP_ALL_ACCESS, 0, 0, kBlockSize))
                             : nullptr;
      if (block) {
        std::memset(block, 0, kBlockSize);
        std::memcpy(block, "ZT410", 6);
        block[522] = 1;  // the model supports TLS
        view_ = block;
      }
      result = 1;
      return true;
    }
    if (message == kConfigurePortDone) {
      doneResult = static_cast<int>(wParam);
      result = 0;
      return true;
    }
    if (message == kModelInfoRelease) {
      ++releases;
      if (view_) {
        kernel.UnmapViewOfFile(view_);
        view_ = nullptr;
      }
      if (mapping_) {
        kernel.CloseHandle(mapping_);
        mapping_ = nullptr;
      }
      result = 1;
      return true;
    }
    return false;
  }

 private:
  win::HANDLE mapping_ = nullptr;
  void *view_ = nullptr;
};

class CrossProcessTest : public WizardFixture {
 protected:
  // Runs the test helper as another process of the system; its exit code.
  int RunHelper(std::vector<std::string> args) {
    std::string program = corvane_test::TestHelperProgram();
    std::vector<char *> argv{program.data()};
    for (auto &a : args) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::string env = "CORVANE_SYSROOT=" + root_;
    char *envp[] = {env.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp) != 0) {
      return -1;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string Hex(win::HWND window) {
    char text[16];
    std::snprintf(text, sizeof text, "%08llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
    return text;
  }
};

TEST_F(CrossProcessTest, AHelperProcessAsksAPageForTheModelAndReadsTheSharedBlock) {
  ModelInfoPage page(state_);
  Run({&welcome_, &page});
  ASSERT_TRUE(WaitFor([&] { return Shows(1100); }));
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(1300); }));
  win::HWND window = page.GetSafeHwnd();
  // The handle fits the eight hexadecimal digits a command line carries.
  ASSERT_LE(reinterpret_cast<std::uintptr_t>(window), 0xFFFFFFFFu);

  std::string out = root_ + "/block.bin";
  EXPECT_EQ(RunHelper({"modelinfo", Hex(window), out}), 0);
  EXPECT_EQ(page.requests, 1);
  EXPECT_EQ(page.releases, 1);
  // Handled on the page's own thread, not the thread that took the request.
  EXPECT_NE(page.handledOn, win::kernel().GetCurrentThreadId());
  std::ifstream in(out, std::ios::binary);
  std::string block((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(block.size(), kBlockSize);
  EXPECT_STREQ(block.c_str(), "ZT410");
  EXPECT_EQ(block[522], 1);

  // The port helper's report reaches the page by the same path.
  EXPECT_EQ(RunHelper({"notify", Hex(window), "BE02", "1"}), 0);
  EXPECT_TRUE(WaitFor([&] { return page.doneResult == 1; }));

  // A message that would carry a pointer does not cross (WM_SETTEXT).
  EXPECT_EQ(RunHelper({"notify", Hex(window), "C", "0"}), 7);

  // A handle of no window anywhere: the helper's request fails instead of hanging.
  EXPECT_EQ(RunHelper({"modelinfo", "2FFFFFC0", out}), 5);
  ASSERT_TRUE(PressSoon("cancel"));
  EXPECT_EQ(Finish(), win::IDCANCEL);
  // The page's window has gone with the sheet.
  EXPECT_EQ(RunHelper({"modelinfo", Hex(window), out}), 5);
}

}  // namespace
}  // namespace wizard_test
