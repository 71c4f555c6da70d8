#include "platform/update/shared_object_update_library.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

using platform::update::LoadFailure;
using platform::update::SharedObjectUpdateLibraryLoader;

struct FolderCase {
  const char *path;
  const char *folder;  // nullptr: no folder part
};

void PrintTo(const FolderCase &c, std::ostream *os) {
  *os << c.path;
}

class FolderOf : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderOf, CutsAfterTheLastSeparator) {
  const auto result = SharedObjectUpdateLibraryLoader::folderOf(QString::fromUtf8(GetParam().path));
  if (GetParam().folder) {
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QString::fromUtf8(GetParam().folder));
  } else {
    EXPECT_FALSE(result.has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FolderOf,
    ::testing::Values(FolderCase{"/opt/zantor/bin/zantor", "/opt/zantor/bin/"},
                      FolderCase{"C:\\Program Files\\ZANTOR\\ZANTOR.exe", "C:\\Program Files\\ZANTOR\\"},
                      FolderCase{"C:\\mixed/sep\\ZANTOR.exe", "C:\\mixed/sep\\"}, FolderCase{"/zantor", "/"},
                      FolderCase{"zantor", nullptr}, FolderCase{"", nullptr}));

TEST(UpdateLibraryLoader, ProgramPathWithoutFolderIsNoDirectory) {
  SharedObjectUpdateLibraryLoader loader(QStringLiteral("zantor"));
  const auto result = loader.load();
  EXPECT_EQ(result.library, nullptr);
  EXPECT_EQ(result.failure, LoadFailure::NoDirectory);
}

TEST(UpdateLibraryLoader, MissingLibraryIsNotLoadable) {
  QTemporaryDir dir;
  SharedObjectUpdateLibraryLoader loader(dir.filePath(QStringLiteral("zantor")));
  const auto result = loader.load();
  EXPECT_EQ(result.library, nullptr);
  EXPECT_EQ(result.failure, LoadFailure::NotLoadable);
}

TEST(UpdateLibraryLoader, FileThatIsNoLibraryIsNotLoadable) {
  QTemporaryDir dir;
  QFile fake(dir.filePath(QStringLiteral("WinSparkle.dll")));
  ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
  fake.write("MZ this is not a shared object");
  fake.close();
  SharedObjectUpdateLibraryLoader loader(dir.filePath(QStringLiteral("zantor")));
  EXPECT_EQ(loader.load().failure, LoadFailure::NotLoadable);
}

TEST(UpdateLibraryLoader, TheRunningProgramIsFound) {
  const auto path = SharedObjectUpdateLibraryLoader::runningProgramPath();
  ASSERT_TRUE(path.has_value());
  EXPECT_TRUE(QFile::exists(*path));
  // No update library is shipped beside the test program.
  EXPECT_EQ(SharedObjectUpdateLibraryLoader().load().failure, LoadFailure::NotLoadable);
}

// A real shared object under the library's name that lacks the three entry points:
// it loads, and every call reports the missing entry instead of calling anything.
TEST(UpdateLibraryLoader, LoadedLibraryWithoutEntryPointsAnswersMissing) {
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void *>(&dlopen), &info), 0);
  ASSERT_NE(info.dli_fname, nullptr);
  QTemporaryDir dir;
  ASSERT_TRUE(QFile::link(QFile::decodeName(info.dli_fname), dir.filePath(QStringLiteral("WinSparkle.dll"))));

  SharedObjectUpdateLibraryLoader loader(dir.filePath(QStringLiteral("zantor")));
  auto result = loader.load();
  ASSERT_NE(result.library, nullptr);
  EXPECT_FALSE(result.library->setAppDetails(QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("1")));
  EXPECT_FALSE(result.library->setAutomaticCheckForUpdates(1));
  EXPECT_FALSE(result.library->setCanShutdownCallback(+[]() { return 1; }));
}

}  // namespace
