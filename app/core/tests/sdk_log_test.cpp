/*
 * Checks the log file byte for byte: entry layout, wrapping, the byte-order mark, the restart at
 * the size limit, failed writes, parallel writers and the snapshot made for a report. The logger
 * keeps its folder, error log path and console sink as process-wide state, so the base fixture
 * points them at a temporary folder and puts them back afterwards. A manual clock fixes the time,
 * which lets the tests compare whole entries, time stamp included. The wrapping function is also
 * tested alone, with no file.
 */
#include "core/sdk_log.h"

#include "core/manual_clock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

// The UTF-8 byte-order mark is three bytes long, which is why the tests skip three bytes before
// they decode the text.
const QByteArray kBom("\xEF\xBB\xBF");
const QString kInfo = QStringLiteral("[2025-03-01 08:15:02.047][INFO] ");

// Built from local time, as the log prints it, so the expected stamp is the same in whatever time
// zone the tests run.
qint64 localMs() {
  return QDateTime(QDate(2025, 3, 1), QTime(8, 15, 2, 47)).toMSecsSinceEpoch();
}

class SdkLogTest : public ::testing::Test {
 protected:
  // The members are initialised in the order they are declared, so the clock exists before the
  // scoped object takes it and is destroyed after it.
  SdkLogTest() : clock(localMs()), scoped(clock) {}
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    sdk_func::setLogDirectory(dir.path());
    // Keeps the entries out of the test output; a test that wants to read the console text sets
    // its own sink.
    sdk_func::setConsoleSink(nullptr);
  }
  void TearDown() override {
    sdk_func::setLogDirectory({});
    sdk_func::setErrorLogPath({});
    sdk_func::setConsoleSink(stderr);
  }
  QString logPath() const { return dir.filePath("logs.txt"); }
  // A missing file reads as empty, so a test that expects an entry fails on the comparison.
  QByteArray logBytes() const {
    QFile f(logPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  QTemporaryDir dir;
  core::ManualClock clock;
  core::ScopedClock scoped;
};

struct EntryCase {
  const char *name;
  // Held as a function because the parameters are built before the fixture's SetUp: the entry must
  // be logged only once the folder and the clock are in place.
  std::function<void()> log;
  QString expected;  // the file after the byte-order mark
};

void PrintTo(const EntryCase &c, std::ostream *os) {
  *os << c.name;
}

const QString k120(120, QLatin1Char('m'));
// As wide as the INFO prefix: 25 characters of bracketed time, 6 of level and a space make 32, so
// a wrapped line starts under the first character of the message.
const QString kPad(32, QLatin1Char(' '));

class EntryText : public SdkLogTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryText, IsWrittenExactly) {
  GetParam().log();
  const QByteArray bytes = logBytes();
  ASSERT_TRUE(bytes.startsWith(kBom));
  EXPECT_EQ(QString::fromUtf8(bytes.mid(3)), GetParam().expected);
}

// Lines are cut at 120 characters, prefix not counted: 250 characters give 120, 120 and 10, the
// last two after the pad. A line feed in the message starts a line without the pad. An error
// object closes with a blank line of its own before the one that ends the entry, and its wrapped
// lines are indented by 13 spaces instead of 32. A blank stack trace still prints its heading.
INSTANTIATE_TEST_SUITE_P(
    SdkLog, EntryText,
    ::testing::Values(
        EntryCase{"Empty", [] { sdk_func::info(""); }, kInfo + "\r\n\r\n"},
        EntryCase{"Short", [] { sdk_func::info("hello"); }, kInfo + "hello\r\n\r\n"},
        EntryCase{"Exactly120", [] { sdk_func::info(k120); }, kInfo + k120 + "\r\n\r\n"},
        EntryCase{"Wraps121", [] { sdk_func::info(k120 + "z"); }, kInfo + k120 + "\r\n" + kPad + "z\r\n\r\n"},
        EntryCase{"Wraps250", [] { sdk_func::info(k120 + QString(120, 'n') + "0123456789"); },
                  kInfo + k120 + "\r\n" + kPad + QString(120, 'n') + "\r\n" + kPad + "0123456789\r\n\r\n"},
        EntryCase{"LineFeedWithoutIndent", [] { sdk_func::info("a\nb"); }, kInfo + "a\r\nb\r\n\r\n"},
        EntryCase{"CarriageReturnsDropped", [] { sdk_func::info("a\r\n\r\nb"); },
                  kInfo + "a\r\n\r\nb\r\n\r\n"},
        EntryCase{"BodiesAreMasked", [] { sdk_func::info(R"(json:{"data":{"userPassword":"pw1"}})"); },
                  kInfo + R"(json:{"data":{"userPassword":"<redacted>"}})" + "\r\n\r\n"},
        EntryCase{"Warning", [] { sdk_func::warning("w"); }, "[2025-03-01 08:15:02.047][WARNING] w\r\n\r\n"},
        EntryCase{"VitalIsInfo", [] { sdk_func::vital("v"); }, kInfo + "v\r\n\r\n"},
        EntryCase{"ErrorObjectWithoutTrace", [] { sdk_func::error("failed", QStringLiteral("boom")); },
                  "[2025-03-01 08:15:02.047][ERROR] failed\r\n  Error   : boom\r\n\r\n\r\n"},
        EntryCase{"ErrorObjectWraps", [] { sdk_func::error("f", QString(121, 'e')); },
                  "[2025-03-01 08:15:02.047][ERROR] f\r\n  Error   : " + QString(120, 'e') + "\r\n" +
                      QString(13, ' ') + "e\r\n\r\n\r\n"},
        EntryCase{"BlankStackTrace",
                  [] { sdk_func::error("f", std::nullopt, QStringLiteral("  \n\r\n \t ")); },
                  "[2025-03-01 08:15:02.047][ERROR] f\r\n  StackTrace:\r\n\r\n"},
        EntryCase{"StackTraceLinesTrimmed",
                  [] {
                    // The trace mixes both line endings with a blank line and stray spaces: the
                    // blank line is dropped, and each remaining line is trimmed and indented by
                    // four spaces.
                    sdk_func::logUnhandledError("u", QStringLiteral("E"),
                                                QStringLiteral("  #0 main\r\n\n #1 run  "));
                  },
                  "[2025-03-01 08:15:02.047][ERROR] u\r\n  Error   : E\r\n\r\n  StackTrace:\r\n    #0 "
                  "main\r\n    #1 "
                  "run\r\n\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SdkLogTest, DebugNeverTouchesTheFile) {
  sdk_func::debug("quiet");
  EXPECT_FALSE(QFile::exists(logPath()));
}

TEST_F(SdkLogTest, EntriesAppendInCallOrder) {
  sdk_func::info("one");
  // One millisecond, so the second stamp ends in .048. The mark is expected once, at the start of
  // the file, not before each entry.
  clock.advance(1);
  sdk_func::warning("two");
  EXPECT_EQ(logBytes(),
            kBom + (kInfo + "one\r\n\r\n[2025-03-01 08:15:02.048][WARNING] two\r\n\r\n").toUtf8());
}

TEST_F(SdkLogTest, MissingFoldersAreCreated) {
  sdk_func::setLogDirectory(dir.filePath("a/b"));
  sdk_func::info("x");
  EXPECT_TRUE(QFile::exists(dir.filePath("a/b/logs.txt")));
}

// The size of the log before the next entry, and whether that entry starts the file again.
struct SizeCase {
  qint64 size;
  bool restarts;
};

void PrintTo(const SizeCase &c, std::ostream *os) {
  *os << c.size << " bytes";
}

class SizeLimit : public SdkLogTest, public ::testing::WithParamInterface<SizeCase> {};

// The limit is 5 * 1024 * 1024 = 5242880 bytes and is compared with the size before the write. At
// 5242879 the 40-byte entry is still appended and carries the file past the limit; at 5242880 the
// old content goes and the file starts with a new mark. An existing file of 0 bytes is appended to
// and gets no mark.
TEST_P(SizeLimit, StartsAfreshFrom5MiB) {
  const QByteArray old(GetParam().size, 'o');
  writeFile(logPath(), old);
  sdk_func::info("next");
  const QByteArray entry = (kInfo + "next\r\n\r\n").toUtf8();
  const QByteArray bytes = logBytes();
  if (GetParam().restarts) {
    EXPECT_EQ(bytes, kBom + entry);
  } else {
    ASSERT_EQ(bytes.size(), old.size() + entry.size());
    EXPECT_TRUE(bytes.startsWith(old.left(16)));
    EXPECT_TRUE(bytes.endsWith(entry));
  }
}

INSTANTIATE_TEST_SUITE_P(SdkLog, SizeLimit,
                         ::testing::Values(SizeCase{0, false}, SizeCase{5242879, false},
                                           SizeCase{5242880, true}, SizeCase{5242881 + 100, true}));

TEST_F(SdkLogTest, UnwritableFolderPrintsTheFailureAndCarriesOn) {
  // A plain file where a parent folder should be, so the log folder cannot be created.
  writeFile(dir.filePath("blocker"), "file, not a folder");
  sdk_func::setLogDirectory(dir.filePath("blocker/sub"));
  std::FILE *console = std::tmpfile();
  ASSERT_NE(console, nullptr);
  sdk_func::setConsoleSink(console);
  EXPECT_NO_THROW(sdk_func::info("lost"));
  EXPECT_NO_THROW(sdk_func::warning("lost too"));
  // Detached before the stream is closed, so that the logger does not keep a pointer to a closed
  // file. The rewind is needed because reading would otherwise start at the end of what was
  // written.
  sdk_func::setConsoleSink(nullptr);
  std::rewind(console);
  std::string printed(4096, '\0');
  printed.resize(std::fread(printed.data(), 1, printed.size(), console));
  std::fclose(console);
  std::size_t failures = 0;
  // Counts one failure message for each lost entry: a logger that gave up after the first failure
  // would give 1.
  for (std::size_t at = printed.find("Failed to write to log file: "); at != std::string::npos;
       at = printed.find("Failed to write to log file: ", at + 1)) {
    ++failures;
  }
  EXPECT_EQ(failures, 2u);
  // Once the folder is usable again, the next entry lands.
  sdk_func::setLogDirectory(dir.path());
  sdk_func::info("back");
  EXPECT_TRUE(logBytes().endsWith("back\r\n\r\n"));
}

TEST_F(SdkLogTest, ConcurrentWritersNeverInterleave) {
  constexpr int kThreads = 4;
  constexpr int kEach = 150;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) {
        // The message is longer than 120 characters, so each entry spans two lines, and a writer
        // that let go between them would be caught. Each thread repeats a letter of its own.
        sdk_func::info(QStringLiteral("thread %1 entry %2 ").arg(t).arg(i) + QString(150, QChar('a' + t)));
      }
    });
  }
  for (auto &thread : threads) {
    thread.join();
  }
  QString text = QString::fromUtf8(logBytes().mid(3));
  // The break inside a wrapped entry is a single CRLF followed by the pad, so splitting at the
  // double one gives whole entries: 4 * 150 = 600.
  QStringList entries = text.split("\r\n\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(entries.size(), kThreads * kEach);
  std::vector<int> next(kThreads, 0);
  for (const QString &entry : entries) {
    const QStringList words = entry.mid(kInfo.size()).split(' ');
    ASSERT_GE(words.size(), 4);
    const int t = words.at(1).toInt();
    // Threads may mix in any order, but the numbers of one thread must rise by one: next holds the
    // number expected from it.
    ASSERT_EQ(words.at(3).toInt(), next[t]) << "entries of one thread out of order";
    ++next[t];
    const QString expectedLine =
        QStringLiteral("thread %1 entry %2 ").arg(t).arg(next[t] - 1) + QString(150, QChar('a' + t));
    // The split took the CRLF that wrap puts after the last line, so it is cut from the expected
    // text too. The manual clock stands still, so the same prefix fits every entry.
    EXPECT_EQ(entry, kInfo + sdk_func::wrap(expectedLine, 120, kPad).chopped(2));
  }
}

// Points TMPDIR at an empty folder of its own, so a test can list exactly what making a snapshot
// leaves there.
class SnapshotTest : public SdkLogTest {
 protected:
  void SetUp() override {
    // The base goes first, since it sets the log folder; its TearDown later clears the error log
    // path set below.
    SdkLogTest::SetUp();
    ASSERT_TRUE(tmp.isValid());
    savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toUtf8());
    sdk_func::setErrorLogPath(dir.filePath("Error.log"));
  }
  void TearDown() override {
    qputenv("TMPDIR", savedTmp);
    SdkLogTest::TearDown();
  }
  QStringList tempFiles() const { return QDir(tmp.path()).entryList(QDir::Files); }

  QTemporaryDir tmp;
  QByteArray savedTmp;
};

TEST_F(SnapshotTest, NeitherLogGivesNothingAndLeavesNoFile) {
  EXPECT_FALSE(sdk_func::createLogSnapshotForReport().has_value());
  EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(SnapshotTest, OnlyTheErrorLogGivesItsSectionOnly) {
  writeFile(dir.filePath("Error.log"), "[ERROR][2025-03-01 08:15:02]bad\n");
  const auto snapshot = sdk_func::createLogSnapshotForReport();
  ASSERT_TRUE(snapshot.has_value());
  // The file name carries the clock's time in microseconds, hence the milliseconds times 1000.
  EXPECT_EQ(QFileInfo(*snapshot).fileName(), QStringLiteral("report_log_%1.txt").arg(localMs() * 1000));
  QFile f(*snapshot);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("===== Error.log =====\r\n[ERROR][2025-03-01 08:15:02]bad\n\r\n\r\n"));
  // The snapshot is the one file in the folder, so no working copy stays behind, and neither the
  // group nor others may read it.
  EXPECT_EQ(tempFiles(), QStringList{QFileInfo(*snapshot).fileName()});
  EXPECT_EQ(f.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST_F(SnapshotTest, BothLogsInOrderWithTheirBytesUnchanged) {
  sdk_func::info("entry");
  writeFile(dir.filePath("Error.log"), "e\n");
  const auto snapshot = sdk_func::createLogSnapshotForReport();
  ASSERT_TRUE(snapshot.has_value());
  QFile f(*snapshot);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The section is headed app_logs.txt although the file is logs.txt. Its bytes are copied as they
  // are, so the byte-order mark follows the heading.
  EXPECT_EQ(f.readAll(),
            "===== app_logs.txt =====\r\n" + logBytes() + "\r\n\r\n===== Error.log =====\r\ne\n\r\n\r\n");
}

struct WrapCase {
  QString text;
  int width;
  QString expected;
};

void PrintTo(const WrapCase &c, std::ostream *os) {
  *os << "\"" << c.text.toStdString() << "\" at " << c.width;
}

class Wrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, CutsLongLinesOnly) {
  EXPECT_EQ(sdk_func::wrap(GetParam().text, GetParam().width, QStringLiteral("..")), GetParam().expected);
}

// The width counts the text and not the pad: at 3, "abcdefg" becomes "abc", "..def" and "..g", and
// the "xy" after the line feed has no pad. Carriage returns are dropped, and empty text still
// gives one line ending.
INSTANTIATE_TEST_SUITE_P(SdkLog, Wrap,
                         ::testing::Values(WrapCase{"", 3, "\r\n"}, WrapCase{"abc", 3, "abc\r\n"},
                                           WrapCase{"abcd", 3, "abc\r\n..d\r\n"},
                                           WrapCase{"abcdefg\nxy", 3, "abc\r\n..def\r\n..g\r\nxy\r\n"},
                                           WrapCase{"a\r\n\nb", 3, "a\r\n\r\nb\r\n"}));

}  // namespace
