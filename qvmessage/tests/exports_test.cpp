// The shared library's export table, the exports' argument checks and the small
// exports that need no printer.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sstream>

#include "library_path.h"
#include "qvmessage/qv_error_codes.h"
#include "qvmessage/qv_message.h"
#include "test_peers.h"

namespace {

using namespace qvm_test;

const std::set<std::string> kExports = {"QV_Authentication",
                                        "QV_CloseUSBPort",
                                        "QV_DownloadFile",
                                        "QV_GetAllPrinterInfo",
                                        "QV_GetAllPrinterUSBInfo",
                                        "QV_GetErrorInfo",
                                        "QV_OpenNetPort",
                                        "QV_OpenUSBPort",
                                        "QV_ReadData",
                                        "QV_ReadDataLens",
                                        "QV_SendCmd",
                                        "QV_TestMain",
                                        "QV_Update",
                                        "QV_UploadFile_Buff",
                                        "ZNT_ErrorReport_USBInterrupt"};

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::error_code error;
  std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(path, error)), '\0');
  if (error)
    return {};
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The symbols an ELF shared object defines for others, from its dynamic symbol table.
std::set<std::string> definedDynamicSymbols(const std::string &image) {
  std::set<std::string> names;
  const auto *header = reinterpret_cast<const Elf64_Ehdr *>(image.data());
  if (image.size() < sizeof(Elf64_Ehdr) || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0)
    return names;
  const auto *sections = reinterpret_cast<const Elf64_Shdr *>(image.data() + header->e_shoff);
  for (int i = 0; i < header->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_DYNSYM)
      continue;
    const Elf64_Shdr &strings = sections[sections[i].sh_link];
    const auto *symbols = reinterpret_cast<const Elf64_Sym *>(image.data() + sections[i].sh_offset);
    const std::size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
    for (std::size_t s = 0; s < count; ++s) {
      const unsigned bind = ELF64_ST_BIND(symbols[s].st_info);
      if (symbols[s].st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK))
        continue;
      names.insert(image.data() + strings.sh_offset + symbols[s].st_name);
    }
  }
  return names;
}

struct DlClose {
  void operator()(void *handle) const { dlclose(handle); }
};

TEST(SharedLibrary, ExportsTheFifteenFunctionsAndNothingElse) {
  const std::string image = readFile(qvm_test::libraryPath());
  ASSERT_FALSE(image.empty());
  EXPECT_EQ(definedDynamicSymbols(image), kExports);
  EXPECT_EQ(std::filesystem::path(qvm_test::libraryPath()).filename(), "libQVMessage.so");
}

TEST(SharedLibrary, LoadsByPathAndAnswersThroughItsExports) {
  std::unique_ptr<void, DlClose> library(dlopen(qvm_test::libraryPath(), RTLD_NOW | RTLD_LOCAL));
  ASSERT_NE(library, nullptr) << dlerror();
  for (const auto &name : kExports)
    EXPECT_NE(dlsym(library.get(), name.c_str()), nullptr) << name;
  auto getErrorInfo = reinterpret_cast<int32_t (*)(int32_t, char *)>(dlsym(library.get(), "QV_GetErrorInfo"));
  char text[128] = {};
  EXPECT_EQ(getErrorInfo(3001, text), 0);
  char direct[128] = {};
  QV_GetErrorInfo(3001, direct);
  EXPECT_STREQ(text, direct);
}

// The library's own time-outs shortened for a test run through the environment: a
// read from a silent printer ends at once instead of after 10 s.
TEST(SharedLibrary, TestTimeoutDivisorShortensTheBuiltInWaits) {
  ::setenv("QVMESSAGE_TEST_TIMEOUT_DIVISOR", "10000", 1);
  std::unique_ptr<void, DlClose> library(dlopen(qvm_test::libraryPath(), RTLD_NOW | RTLD_LOCAL));
  ASSERT_NE(library, nullptr) << dlerror();
  auto open = reinterpret_cast<int32_t (*)(const char *, uint16_t)>(dlsym(library.get(), "QV_OpenNetPort"));
  auto read = reinterpret_cast<int32_t (*)(char *, int32_t)>(dlsym(library.get(), "QV_ReadData"));
  auto close = reinterpret_cast<int32_t (*)()>(dlsym(library.get(), "QV_CloseUSBPort"));
  LoopbackListener listener;
  Gate release;
  listener.serve([&, releaseWaiter = release.waiter()](int) { releaseWaiter.wait(); });
  ASSERT_EQ(open(listener.address().c_str(), listener.port()), 0);
  char buffer[16] = {};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(read(buffer, sizeof buffer), QVM_NET_READ_TIMEOUT);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  ::unsetenv("QVMESSAGE_TEST_TIMEOUT_DIVISOR");
  close();
  release.open();
  listener.join();
}

class Exports : public ::testing::Test {
 protected:
  void SetUp() override { QV_CloseUSBPort(); }
  void TearDown() override { QV_CloseUSBPort(); }
};

TEST_F(Exports, EverythingThatSendsOrReadsNeedsAnOpenPort) {
  char buffer[64] = {};
  int32_t length = sizeof buffer;
  TempDir dir;
  const std::string path = dir.path() + "/f";
  std::ofstream(path) << "x";
  const std::pair<const char *, int32_t> results[] = {
      {"QV_SendCmd", QV_SendCmd("x", 1)},
      {"QV_ReadData", QV_ReadData(buffer, sizeof buffer)},
      {"QV_Update", QV_Update()},
      {"QV_UploadFile_Buff", QV_UploadFile_Buff(1, "f", buffer, &length)},
      {"QV_Authentication", QV_Authentication("a", 1, buffer, sizeof buffer)},
      {"QV_GetAllPrinterInfo", QV_GetAllPrinterInfo(0, buffer, sizeof buffer)},
      {"QV_DownloadFile", QV_DownloadFile(1, path.c_str(), "f", buffer, sizeof buffer)},
  };
  for (const auto &[name, result] : results)
    EXPECT_EQ(result, QVM_NO_PORT_OPEN) << name;
  int32_t status = 0;
  EXPECT_EQ(ZNT_ErrorReport_USBInterrupt(&status), QVM_NOT_SUPPORTED_ON_PORT);
  EXPECT_EQ(QV_CloseUSBPort(), 0);
}

TEST_F(Exports, BadArgumentsAreRefusedOnAnOpenPort) {
  std::string received;
  LoopbackListener listener;
  listener.serve([&](int fd) { received = readToEnd(fd); });
  ASSERT_EQ(QV_OpenNetPort(listener.address().c_str(), listener.port()), 0);
  char buffer[16] = {};
  int32_t length = sizeof buffer;
  int32_t zero = 0;
  const std::pair<const char *, int32_t> results[] = {
      {"SendCmd null data", QV_SendCmd(nullptr, 4)},
      {"SendCmd negative length", QV_SendCmd("abc", -1)},
      {"ReadData null buffer", QV_ReadData(nullptr, 4)},
      {"ReadData negative size", QV_ReadData(buffer, -4)},
      {"UploadFile null name", QV_UploadFile_Buff(1, nullptr, buffer, &length)},
      {"UploadFile null buffer", QV_UploadFile_Buff(1, "f", nullptr, &length)},
      {"UploadFile null length", QV_UploadFile_Buff(1, "f", buffer, nullptr)},
      {"UploadFile no capacity", QV_UploadFile_Buff(1, "f", buffer, &zero)},
      {"Authentication null text", QV_Authentication(nullptr, 1, buffer, sizeof buffer)},
      {"Authentication null reply", QV_Authentication("a", 1, nullptr, 8)},
      {"DownloadFile null name", QV_DownloadFile(1, "/dev/null", nullptr, buffer, sizeof buffer)},
      {"GetAllPrinterInfo null data", QV_GetAllPrinterInfo(1, nullptr, 8)},
      {"GetAllPrinterUSBInfo null buffer", QV_GetAllPrinterUSBInfo(nullptr, 8)},
      // Quoted fields that could end the command line.
      {"DownloadFile name with a line end",
       QV_DownloadFile(1, "/dev/null", "a\n#OM>UP\r", buffer, sizeof buffer)},
      {"DownloadFile name with a quote", QV_DownloadFile(1, "/dev/null", "a\"b", buffer, sizeof buffer)},
      {"UploadFile name with a line end", QV_UploadFile_Buff(1, "a\r\n", buffer, &length)},
      {"Authentication text with a quote", QV_Authentication("pa\"ss", 1, buffer, sizeof buffer)},
      {"Authentication text with a control character", QV_Authentication("pa\x01", 1, buffer, sizeof buffer)},
  };
  for (const auto &[name, result] : results)
    EXPECT_EQ(result, QVM_BAD_ARGUMENT) << name;
  // Where a byte count is expected, refused arguments read nothing.
  EXPECT_EQ(QV_ReadDataLens(nullptr, 4, 5), 0);
  EXPECT_EQ(QV_ReadDataLens(buffer, -1, 5), 0);
  EXPECT_EQ(QV_GetErrorInfo(1000, nullptr), -1);
  EXPECT_EQ(QV_DownloadFile(1, nullptr, "f", buffer, sizeof buffer), QVM_FILE_OPEN_FAILED);
  // Nothing of the refused calls reached the printer.
  EXPECT_EQ(QV_SendCmd(nullptr, 0), 0);
  QV_CloseUSBPort();
  listener.join();
  EXPECT_EQ(received, "");
}

class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string &dir) : _saved(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDirectory() { std::filesystem::current_path(_saved); }

 private:
  std::filesystem::path _saved;
};

TEST_F(Exports, TestMainWritesHelloIntoTheWorkingDirectory) {
  TempDir dir;
  std::ofstream(dir.path() + "/test.txt") << "an older and longer text";
  {
    WorkingDirectory cwd(dir.path());
    EXPECT_EQ(QV_TestMain(), 0);
  }
  EXPECT_EQ(readFile(dir.path() + "/test.txt"), "hello!");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(Exports, TestMainThatCannotWriteStillReturnsZeroAndLeavesNothing) {
  TempDir dir;
  // A folder in the file's place: the file cannot be written.
  std::filesystem::create_directory(dir.path() + "/test.txt");
  {
    WorkingDirectory cwd(dir.path());
    EXPECT_EQ(QV_TestMain(), 0);
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/test.txt"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
