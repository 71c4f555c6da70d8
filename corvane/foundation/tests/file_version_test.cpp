/*
 * Checks how OFileVersion reads the version resource of a program file: the fixed block is
 * returned, a file without a resource gives null, and a resource that is announced but cannot be
 * read throws. The fixture writes generated files through the host path, and the class then reads
 * them through the simulated system. For the failure a wrapper system replaces only the version
 * interface.
 */
#include "foundation/ofile_version.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "foundation/oexception.h"
#include "platform/linux/sim_version_resource.h"
#include "platform/win_system.h"
#include "sim_root.h"

namespace {

class FileVersionTest : public ::testing::Test {
 protected:
  void SetUp() override { win::files().CreateDirectoryW(u"C:\\Ver", nullptr); }
  // Writes in binary mode and truncates, so the file holds exactly the generated bytes.
  void PutFile(const char16_t *path, const std::vector<win::BYTE> &bytes) {
    std::ofstream out(sim_.HostPath(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  corvane_test::SimRoot sim_;
};

TEST_F(FileVersionTest, ProgramWithAVersionResource) {
  win::sim::VersionResourceSpec resource;
  // Each DWORD packs two 16-bit parts, the higher one first. MS and LS together give version
  // 6.1.7601.17514.
  resource.fixed.dwFileVersionMS = (6u << 16) | 1;
  resource.fixed.dwFileVersionLS = (7601u << 16) | 17514;
  resource.fixed.dwProductVersionMS = (12u << 16) | 3;
  resource.stringTables = {{"000004B0", {{"ProductVersion", "12.3.0"}, {"CompanyName", "Tavrine Software"}}}};
  // Carries the same two halves as the table key "000004B0", in swapped order.
  resource.translations = {0x04B00000};
  PutFile(u"C:\\Ver\\driver.dll", win::sim::BuildPeWithVersion(resource));
  const OFileVersion version(OString("C:\\Ver\\driver.dll"));
  const win::VS_FIXEDFILEINFO *fixed = version.GetFixedInfo();
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, (6u << 16) | 1);
  EXPECT_EQ(fixed->dwFileVersionLS, (7601u << 16) | 17514);
  EXPECT_EQ(fixed->dwProductVersionMS, (12u << 16) | 3);
  // Repeated calls return the same address and no copy, so the pointer must not outlive the
  // version object.
  EXPECT_EQ(version.GetFixedInfo(), fixed) << "the pointer points into the object's block";
}

// A file without a resource, a missing file and an empty path are ordinary cases: the constructor
// does not throw, and both the block and the fixed info are null.
TEST_F(FileVersionTest, FilesWithoutAResourceGiveNone) {
  std::ofstream(sim_.HostPath(u"C:\\Ver\\readme.txt")) << "just text";
  for (const char *path : {"C:\\Ver\\readme.txt", "C:\\Ver\\missing.dll", ""}) {
    EXPECT_NO_THROW({
      const OFileVersion version{OString(path)};
      EXPECT_EQ(version.GetFixedInfo(), nullptr) << path;
      EXPECT_EQ(version.GetBlock(), nullptr);
    });
  }
}

// Passes everything on but refuses to read the resource whose size it announced.
class RefusingVersion : public win::IVersion {
 public:
  // Keeps only a reference, so the wrapped interface must outlive this object.
  explicit RefusingVersion(win::IVersion &inner) : inner_(inner) {}
  win::DWORD GetFileVersionInfoSizeW(win::LPCWSTR path, win::DWORD *handle) override {
    return inner_.GetFileVersionInfoSizeW(path, handle);
  }
  // Fails after the size query has succeeded, which separates this case from a file without a
  // resource. The error set here is the one expected in the exception.
  win::BOOL GetFileVersionInfoW(win::LPCWSTR, win::DWORD, win::DWORD, void *) override {
    win::kernel().SetLastError(win::ERROR_ACCESS_DENIED);
    return win::FALSE;
  }
  win::BOOL VerQueryValueW(const void *block, win::LPCWSTR sub, void **buffer, win::UINT *length) override {
    return inner_.VerQueryValueW(block, sub, buffer, length);
  }

 private:
  win::IVersion &inner_;
};

// Forwards each interface to the wrapped system except version(), which returns the refusing one.
class RefusingSystem : public win::ISystem {
 public:
  explicit RefusingSystem(std::shared_ptr<win::ISystem> inner)
      : inner_(std::move(inner)), version_(inner_->version()) {}
  win::IKernel &kernel() override { return inner_->kernel(); }
  win::IRegistry &registry() override { return inner_->registry(); }
  win::IFiles &files() override { return inner_->files(); }
  win::IEventLog &eventLog() override { return inner_->eventLog(); }
  win::IClock &clock() override { return inner_->clock(); }
  win::ISystemInfo &systemInfo() override { return inner_->systemInfo(); }
  win::IText &text() override { return inner_->text(); }
  win::IVersion &version() override { return version_; }
  win::IDebug &debug() override { return inner_->debug(); }

 private:
  // Must stay declared before version_: members are initialised in declaration order, and version_
  // takes its reference from inner_. The shared pointer also keeps that interface alive.
  std::shared_ptr<win::ISystem> inner_;
  RefusingVersion version_;
};

TEST_F(FileVersionTest, ResourceThatCannotBeReadThrows) {
  win::sim::VersionResourceSpec resource;
  PutFile(u"C:\\Ver\\locked.dll", win::sim::BuildPeWithVersion(resource));
  // Puts the refusing system in place until the end of the test. The file is written before that.
  win::ScopedSystem refusing(std::make_shared<RefusingSystem>(sim_.shared()));
  // Caught by hand instead of with EXPECT_THROW, because the code and text are checked as well.
  // Code 5 is ERROR_ACCESS_DENIED, the last error set by the wrapper.
  try {
    OFileVersion version(OString("C:\\Ver\\locked.dll"));
    FAIL() << "no exception";
  } catch (const OException &e) {
    EXPECT_EQ(e.GetCode(), 5);
    EXPECT_STREQ(e.GetText(), "Internal STOP() issued.");
  }
}

}  // namespace
