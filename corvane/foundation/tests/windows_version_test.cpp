/*
 * Checks the description of a Windows version from hand-made version records, and then the cached
 * record of the process against a simulated machine. The description tests pass their own metrics
 * function and need no simulated system. The cache test wraps the simulated system in forwarding
 * classes that count version queries, starts two threads at once and expects one query and one
 * shared record. Because that record lasts as long as the process, a second test that needed
 * another machine could not refill it.
 */
#include "foundation/windows_version.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "platform/win_system.h"
#include "sim_root.h"

namespace {

// One version record to describe and the texts expected for it.
struct VersionCase {
  win::DWORD major, minor, build;
  win::BYTE productType;
  win::WORD suite;
  // Metrics that are not 0, by SM_ index; an index left out reads as 0.
  std::map<int, int> metrics;
  const char16_t *servicePack;
  const char *name;
  const char *edition;
};

TEST(DescribeWindowsVersion, NamesAndEditions) {
  // The rows sit on the edges of the rules: builds 21999 and 22000 on both sides of the Windows 11
  // limit, suite masks with two bits set to show which one wins, and product type 0, which gets a
  // server name but no edition.
  const VersionCase cases[] = {
      {10, 0, 19045, 1, 0x100, {}, u"", "Windows 10", "Professional"},
      {10, 0, 22631, 1, 0x100, {}, u"", "Windows 11", "Professional"},
      {10, 0, 21999, 1, 0x300, {}, u"", "Windows 10", "Home Edition"},
      {10, 0, 22000, 1, 0, {}, u"", "Windows 11", "Professional"},
      {10, 0, 20348, 3, 0, {}, u"", "Unknown Version of Windows Server", "Server"},
      {10, 0, 20348, 3, 0x2, {}, u"", "Unknown Version of Windows Server", "Advanced Server"},
      {10, 0, 20348, 3, 0x82, {}, u"", "Unknown Version of Windows Server", "Datacenter Server"},
      {10, 0, 14393, 3, 0, {}, u"", "Windows Server 2016", "Server"},
      {10, 0, 17763, 2, 0, {}, u"", "Windows Server 2019", "Server"},
      {6, 3, 9600, 1, 0, {}, u"", "Windows 8.1", "Professional"},
      {6, 3, 9600, 3, 0, {}, u"", "Windows Server 2012 R2", "Standard Edition"},
      {6, 2, 9200, 3, 0x80, {}, u"", "Windows Server 2012", "Datacenter Edition"},
      {6, 2, 9200, 1, 0, {}, u"", "Windows 8", "Professional"},
      {6, 1, 7601, 3, 0x2, {}, u"Service Pack 1", "Windows Server 2008 R2", "Enterprise Edition"},
      {6, 1, 7601, 1, 0, {}, u"Service Pack 1", "Windows 7", "Professional"},
      {6, 0, 6002, 1, 0x200, {}, u"", "Windows Vista", "Home Edition"},
      {6, 0, 6002, 2, 0, {}, u"", "Windows Server 2008", "Standard Edition"},
      {5, 2, 3790, 3, 0x400, {}, u"", "Windows Server 2003", "Web Edition"},
      {5, 2, 3790, 3, 0x410, {}, u"", "Windows Server 2003", "Standard Edition"},
      {5, 2, 3790, 3, 0x80, {{win::SM_SERVERR2, 1}}, u"", "Windows Server 2003", "Datacenter Edition R2"},
      {5, 2, 3790, 1, 0, {}, u"", "Windows Server 2003", "Professional"},
      {5, 1, 2600, 1, 0x200, {}, u"Service Pack 3", "Windows XP", "Home Edition"},
      {5, 1, 2600, 1, 0x40, {}, u"", "Windows XP", "Embedded"},
      {5, 1, 2600, 1, 0, {}, u"", "Windows XP", "Professional"},
      {5, 1, 2600, 1, 0x200, {{win::SM_MEDIACENTER, 1}}, u"", "Windows XP", "Media Center"},
      {5, 1, 2600, 1, 0, {{win::SM_STARTER, 1}, {win::SM_TABLETPC, 1}}, u"", "Windows XP", "Starter Edition"},
      {5, 1, 2600, 1, 0, {{win::SM_TABLETPC, 1}}, u"", "Windows XP", "Tablet PC Edition"},
      {5, 0, 2195, 3, 0x2, {}, u"", "Windows 2000", "Advanced Server"},
      {5, 0, 2195, 1, 0, {}, u"", "Windows 2000", "Professional"},
      {4, 0, 1381, 1, 0, {}, u"", "Windows 4.0", "Professional"},
      {10, 1, 1, 1, 0, {}, u"", "Windows 10.1", "Professional"},
      {10, 0, 19045, 0, 0, {}, u"", "Unknown Version of Windows Server", ""},
  };
  for (const auto &c : cases) {
    win::OSVERSIONINFOEXW v;
    v.dwMajorVersion = c.major;
    v.dwMinorVersion = c.minor;
    v.dwBuildNumber = c.build;
    v.wProductType = c.productType;
    v.wSuiteMask = c.suite;
    // copy() adds no terminator, so the end of the text relies on the array holding zeros
    // beforehand. The limit of 127 characters keeps the copy short of a 128-character array's last
    // element.
    std::u16string(c.servicePack).copy(v.szCSDVersion, 127);
    WindowsVersionInfo info;
    DescribeWindowsVersion(
        v,
        [&](int index) {
          // Looked up with find() because operator[] would insert, which a const map does not
          // allow.
          auto it = c.metrics.find(index);
          return it == c.metrics.end() ? 0 : it->second;
        },
        info);
    // Several rows differ only in suite or metrics, so the version printed on a failure narrows it
    // down to a few rows.
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + " build " +
                 std::to_string(c.build));
    EXPECT_STREQ(info.name.GetNarrow(), c.name);
    EXPECT_STREQ(info.edition.GetNarrow(), c.edition);
    EXPECT_EQ(info.majorVersion, c.major);
    EXPECT_EQ(info.minorVersion, c.minor);
  }
}

// Covers the fields the table above leaves out, and then describes a changed version into the same
// info, which must keep nothing of the first one.
TEST(DescribeWindowsVersion, BuildTextWithServicePack) {
  win::OSVERSIONINFOEXW v;
  v.dwMajorVersion = 5;
  v.dwMinorVersion = 1;
  v.dwBuildNumber = 2600;
  v.wProductType = 1;
  v.wServicePackMajor = 3;
  v.dwPlatformId = 2;
  std::u16string(u"Service Pack 3").copy(v.szCSDVersion, 127);
  WindowsVersionInfo info;
  DescribeWindowsVersion(
      v, [](int) { return 0; }, info);
  EXPECT_STREQ(info.buildText.GetNarrow(), "Build 2600 (Service Pack 3)");
  EXPECT_STREQ(info.servicePack.GetNarrow(), "Service Pack 3");
  EXPECT_EQ(info.servicePackMajor, 3u);
  EXPECT_EQ(info.platformId, 2u);
  EXPECT_EQ(info.productType, 1);
  // 0x10000 + 7601 is 73137, and the text must still say 7601.
  v.dwBuildNumber = 0x10000 + 7601;  // only the low 16 bits are the build
  // An empty service pack text must drop the brackets too, not leave '()' behind.
  v.szCSDVersion[0] = 0;
  DescribeWindowsVersion(
      v, [](int) { return 0; }, info);
  EXPECT_STREQ(info.buildText.GetNarrow(), "Build 7601");
}

// Counts the version queries of the system it forwards to.
class CountingSystemInfo : public win::ISystemInfo {
 public:
  // Only borrows the inner object, which has to outlive this one; CountingSystem sees to that by
  // holding the system it comes from.
  explicit CountingSystemInfo(win::ISystemInfo &inner) : inner_(inner) {}
  win::BOOL GetVersionExW(win::OSVERSIONINFOEXW *info) override {
    // Counted before the call is forwarded, so a query that fails counts as well.
    ++queries;
    return inner_.GetVersionExW(info);
  }
  int GetSystemMetrics(int index) override { return inner_.GetSystemMetrics(index); }
  void GetNativeSystemInfo(win::SYSTEM_INFO *info) override { inner_.GetNativeSystemInfo(info); }
  win::UINT GetACP() override { return inner_.GetACP(); }
  win::UINT GetOEMCP() override { return inner_.GetOEMCP(); }
  win::LCID GetUserDefaultLCID() override { return inner_.GetUserDefaultLCID(); }
  int GetLocaleInfoW(win::LCID l, win::DWORD t, win::LPWSTR b, int n) override {
    return inner_.GetLocaleInfoW(l, t, b, n);
  }
  win::BOOL GetComputerNameW(win::LPWSTR b, win::DWORD *n) override { return inner_.GetComputerNameW(b, n); }
  win::BOOL GetUserNameW(win::LPWSTR b, win::DWORD *n) override { return inner_.GetUserNameW(b, n); }
  win::HRESULT SHGetFolderPathW(void *w, int csidl, win::HANDLE t, win::DWORD f, win::LPWSTR p) override {
    return inner_.SHGetFolderPathW(w, csidl, t, f, p);
  }
  win::DWORD FormatMessageW(win::DWORD f, const void *s, win::DWORD id, win::DWORD lang, win::LPWSTR b,
                            win::DWORD n, void *a) override {
    return inner_.FormatMessageW(f, s, id, lang, b, n, a);
  }
  int MessageBoxW(void *w, win::LPCWSTR t, win::LPCWSTR c, win::UINT type) override {
    return inner_.MessageBoxW(w, t, c, type);
  }
  // Atomic because the cache test may query from two threads; a plain counter could lose an
  // increment and hide a second query.
  std::atomic<int> queries{0};

 private:
  win::ISystemInfo &inner_;
};

// The simulated system with its system information counted.
class CountingSystem : public win::ISystem {
 public:
  // The parameter is empty once inner_ has been moved from it, so info_ is built from the member.
  // This works because members are initialized in the order of their declaration, inner_ first.
  explicit CountingSystem(std::shared_ptr<win::ISystem> inner)
      : inner_(std::move(inner)), info_(inner_->systemInfo()) {}
  win::IKernel &kernel() override { return inner_->kernel(); }
  win::IRegistry &registry() override { return inner_->registry(); }
  win::IFiles &files() override { return inner_->files(); }
  win::IEventLog &eventLog() override { return inner_->eventLog(); }
  win::IClock &clock() override { return inner_->clock(); }
  // The one interface that is replaced; the others are handed on from the inner system unchanged.
  win::ISystemInfo &systemInfo() override { return info_; }
  win::IText &text() override { return inner_->text(); }
  win::IVersion &version() override { return inner_->version(); }
  win::IDebug &debug() override { return inner_->debug(); }
  // The same object as systemInfo(), but with its own type so that the test can read the counter.
  CountingSystemInfo &info() { return info_; }

 private:
  // Has to stay declared before info_, which is built from it and keeps a reference into the
  // system it owns.
  std::shared_ptr<win::ISystem> inner_;
  CountingSystemInfo info_;
};

// The only test that calls GetWindowsVersionName: the record is filled once per process.
TEST(GetWindowsVersionName, FilledOnceForAllThreads) {
  // Build 22631 as a workstation is at or above 22000, so the expected name is Windows 11.
  win::sim::MachineDescription machine;
  machine.majorVersion = 10;
  machine.minorVersion = 0;
  machine.buildNumber = 22631;
  machine.productType = 1;
  corvane_test::SimRoot sim(machine);
  // Kept in a variable of its own so that the counter can be read after the calls.
  auto counting = std::make_shared<CountingSystem>(sim.shared());
  // Has to be in place before the threads start, or their query would not go through the counter.
  win::ScopedSystem scope(counting);
  const WindowsVersionInfo *seen[2] = {};
  // Each thread writes its own element of seen, and the elements are read only after both joins,
  // so they need no lock.
  std::thread a([&] { seen[0] = GetWindowsVersionName(); });
  std::thread b([&] { seen[1] = GetWindowsVersionName(); });
  a.join();
  b.join();
  EXPECT_EQ(seen[0], seen[1]);
  // Whichever thread comes second either sees the filled flag at once or waits for the lock and
  // finds it set on the second check.
  EXPECT_EQ(counting->info().queries.load(), 1);
  EXPECT_STREQ(seen[0]->name.GetNarrow(), "Windows 11");
  EXPECT_STREQ(seen[0]->buildText.GetNarrow(), "Build 22631");
  EXPECT_EQ(GetWindowsVersionName(), seen[0]);
  EXPECT_EQ(counting->info().queries.load(), 1) << "later calls use the record";
}

}  // namespace
