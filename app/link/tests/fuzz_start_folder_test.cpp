// A fuzz run started with relative folders (docs/fuzzing.md: ZANTOR_FUZZ_SEEDS=corpus/settings,
// then the corpus folder on the command line) finds them where it was started, though
// it works in a scratch folder; its findings are written there too.
#include "fuzz/fuzz_start_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

using decoder_fuzz::anchoredArguments;
using decoder_fuzz::anchoredPath;

TEST(FuzzStartFolder, RelativeFoldersAreMeantFromWhereTheRunStarted) {
  const QString start = QStringLiteral("/home/user/work");
  EXPECT_EQ(anchoredPath(QStringLiteral("corpus/settings"), start), "/home/user/work/corpus/settings");
  // The result is a tidied path: ".." takes away the last folder of the start instead of staying
  // in the text.
  EXPECT_EQ(anchoredPath(QStringLiteral("../corpus"), start), "/home/user/corpus");
  EXPECT_EQ(anchoredPath(QStringLiteral("/tmp/seeds"), start), "/tmp/seeds");
  // An empty path stays empty. Joined to the start folder it would turn "no folder given" into the
  // start folder itself.
  EXPECT_EQ(anchoredPath(QString(), start), QString());

  struct Case {
    const char *what;
    std::vector<QByteArray> given;
    std::vector<QByteArray> expected;
  };
  // The program name stays as it is although it's relative, and so do options that hold no path.
  // -artifact_prefix is added at the end only if neither it nor -exact_artifact_path was given.
  // Its closing slash matters: libFuzzer puts the prefix straight before the file name, so
  // "findings" without it would give names beginning with "findings" beside the folder.
  const Case cases[] = {
      {"the documented run",
       {"build-fuzz/bin/settings_file_fuzz", "-max_total_time=300", "-timeout=25", "-rss_limit_mb=2048",
        "corpus/settings"},
       {"build-fuzz/bin/settings_file_fuzz", "-max_total_time=300", "-timeout=25", "-rss_limit_mb=2048",
        "/home/user/work/corpus/settings", "-artifact_prefix=/home/user/work/"}},
      {"path options anchored, the prefix's folder kept",
       {"fuzz", "-artifact_prefix=findings/", "-dict=words.dict", "/abs/corpus"},
       {"fuzz", "-artifact_prefix=/home/user/work/findings/", "-dict=/home/user/work/words.dict",
        "/abs/corpus"}},
      {"an exact artifact path names the findings' place",
       {"fuzz", "-exact_artifact_path=out/crash", "-runs=10"},
       {"fuzz", "-exact_artifact_path=/home/user/work/out/crash", "-runs=10"}},
      {"only the program", {"fuzz"}, {"fuzz", "-artifact_prefix=/home/user/work/"}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(anchoredArguments(c.given, start), c.expected) << c.what;
}

TEST(FuzzStartFolder, TheCommandLineIsReplacedWhole) {
  QByteArray program("fuzz");
  QByteArray corpus("corpus");
  // Built like the argument list of main: writable strings, closed by a null pointer that argc
  // doesn't count. The byte arrays own the text and have to outlive the list.
  char *given[] = {program.data(), corpus.data(), nullptr};
  int argc = 2;
  char **argv = given;
  // Count and list are both passed by address because both change. The result needs four pointers
  // with its closing null, one more than the given array holds, so argv has to point to another
  // array afterwards.
  decoder_fuzz::anchorCommandLine(&argc, &argv, QStringLiteral("/run/here"));
  // Stops here on a wrong count, since the lines below read the list up to index 3.
  ASSERT_EQ(argc, 3);
  EXPECT_STREQ(argv[0], "fuzz");
  EXPECT_STREQ(argv[1], "/run/here/corpus");
  EXPECT_STREQ(argv[2], "-artifact_prefix=/run/here/");
  EXPECT_EQ(argv[3], nullptr);
}

}  // namespace
