// A large workbook parses off the main thread (a 16 ms main-thread timer keeps its
// pace), and the full parse costs at most twice the floor of inflating the sheets and
// walking their XML tokens.
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/repositories/excel_repository.h"
#include "label_editor/repositories/xlsx_reader.h"
#include "support/workbook_files.h"
#include "testing/bench_timing.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int kLargeRows = 200000;
// Timed rounds of the parse and its floor (after one warm pair), and of the load whose
// longest main-thread wait is judged.
constexpr int kParseRounds = 5;
constexpr int kWaitRounds = 3;

class LargeWorkbook : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new QTemporaryDir;
    path = new QString(dir->filePath("large.xlsx"));
    written = workbook_files::writeXlsx(
        *path,
        [](lxw_workbook *book) {
          lxw_worksheet *ws = workbook_add_worksheet(book, "Large");
          char text[32];
          for (int r = 0; r < kLargeRows; ++r) {
            std::snprintf(text, sizeof text, "item %d", r);
            worksheet_write_string(ws, lxw_row_t(r), 0, text, nullptr);
            worksheet_write_number(ws, lxw_row_t(r), 1, r * 1.5, nullptr);
            std::snprintf(text, sizeof text, "SN-%07d", r);
            worksheet_write_string(ws, lxw_row_t(r), 2, text, nullptr);
          }
        },
        true);
  }
  static void TearDownTestSuite() {
    delete path;
    delete dir;
  }
  static QTemporaryDir *dir;
  static QString *path;
  static bool written;
};

QTemporaryDir *LargeWorkbook::dir = nullptr;
QString *LargeWorkbook::path = nullptr;
bool LargeWorkbook::written = false;

// The main thread's own CPU time, in milliseconds.
double largeWorkbookThreadCpuMs() {
  return double(testing_support::threadCpuNs()) / 1e6;
}

TEST_F(LargeWorkbook, TheMainThreadKeepsItsPaceWhileItParses) {
  ASSERT_TRUE(written);
  ExcelRepository repository;
  QElapsedTimer sinceTick;
  qint64 longestWait = 0;
  double longestBusy = 0;
  double cpuAtTick = 0;
  int ticks = 0;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setInterval(16);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    longestWait = std::max(longestWait, sinceTick.restart());
    const double cpu = largeWorkbookThreadCpuMs();
    longestBusy = std::max(longestBusy, cpu - cpuAtTick);
    cpuAtTick = cpu;
    ++ticks;
  });
  excel_work::resetInterfaceThreadWork();
  // Each round one load (from the second on a relink, whose earlier result the
  // repository drops), the reference work timed right after it.
  const testing_support::WaitRounds rounds = testing_support::waitRounds(kWaitRounds, [&] {
    longestWait = 0;
    ticks = 0;
    cpuAtTick = largeWorkbookThreadCpuMs();
    sinceTick.start();
    timer.start();
    const ExcelCacheEntry entry = finish(repository.loadAndCache(*path));
    timer.stop();
    EXPECT_TRUE(entry);
    if (entry) {
      EXPECT_EQ(entry->actualRowCounts.value("Large"), kLargeRows);
      const QStringList *serials = entry->allSheetsData.sheet("Large")->column("Column_2");
      EXPECT_TRUE(serials && serials->size() == kLargeRows && serials->at(kLargeRows - 1) == "SN-0199999");
      EXPECT_EQ(entry->allSheetsData.sheet("Large")->column("Column_1")->at(3), "4.5");
    }
    EXPECT_GT(ticks, 3);
    std::printf(
        "[ responsiveness ] %d ticks of 16 ms, longest wait %lld ms, longest main-thread work %.1f ms\n",
        ticks, longestWait, longestBusy);
    return double(longestWait);
  });
  const ExcelInterfaceThreadWork work = excel_work::interfaceThreadWork();
  // The main thread itself neither parsed nor freed a workbook meanwhile (an earlier
  // load's included).
  EXPECT_EQ(work.parses, 0);
  EXPECT_EQ(work.sheetFrees, 0);
  // The wall-clock gap also holds the time the machine gave to other programs: each
  // round's is judged against the reference work timed right after it (a bound standing
  // for 50 ms).
  testing_support::reportSpeedBound(testing_support::pairedWaitBound(
      "LargeWorkbook: longest wait of the main thread while it parses against the reference work", rounds,
      50));
}

// A relink of the workbook: the new parse replaces the earlier result, whose last owner
// is then the repository. Neither the parse nor freeing the earlier cells is the main
// thread's work, also once the event loop has dropped what it kept of the loads.
TEST_F(LargeWorkbook, ARelinkLeavesTheParseAndTheEarlierResultToWorkers) {
  ASSERT_TRUE(written);
  ExcelRepository repository;
  ASSERT_TRUE(finish(repository.loadAndCache(*path)));
  excel_work::resetInterfaceThreadWork();
  const ExcelCacheEntry relinked = finish(repository.loadAndCache(*path));
  ASSERT_TRUE(relinked);
  EXPECT_EQ(repository.get(*path), relinked);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  QThreadPool::globalInstance()->waitForDone();
  const ExcelInterfaceThreadWork work = excel_work::interfaceThreadWork();
  EXPECT_EQ(work.parses, 0);
  EXPECT_EQ(work.sheetFrees, 0);
  EXPECT_EQ(relinked->actualRowCounts.value("Large"), kLargeRows);
}

TEST_F(LargeWorkbook, AFullParseCostsAtMostTwiceTheFloor) {
  ASSERT_TRUE(written);
  QFile file(*path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // Every step runs on this thread, so each is timed by this thread's processor time:
  // a test beside it in a parallel suite takes cores, not this thread's processor time.
  // The parse and its floor take turns and the median of the rounds' own ratios counts,
  // so what is left of the others' load (shared caches and memory) falls on both halves.
  // Each parse's result is dropped on a thread of its own: freeing it is not the parse.
  qint64 tokens = 0;
  int parsedRows = 0;
  std::vector<std::thread> drops;
  const testing_support::PairedTiming timed = testing_support::timePaired(
      [&] {
        ExcelParseResult parsed = parseExcelFile({{QStringLiteral("filePath"), *path}});
        parsedRows = parsed.actualRowCounts.value("Large");
        drops.emplace_back([dropped = std::move(parsed)] {});
      },
      [&] { tokens = xlsx_reader::walkSheetTokens(bytes); }, 0, kParseRounds,
      testing_support::PairClock::ThreadCpu);
  for (std::thread &drop : drops) {
    drop.join();
  }
  ASSERT_GT(tokens, 3 * kLargeRows);
  ASSERT_EQ(parsedRows, kLargeRows);
  // The reader alone, once, for the record: how much of the parse is the reader's.
  qint64 read = testing_support::threadCpuNs();
  {
    const xlsx_reader::Workbook book = xlsx_reader::read(bytes);
    read = testing_support::threadCpuNs() - read;
  }
  std::printf(
      "[ benchmark ] processor time: floor %.1f ms, reader %.1f ms, full parse %.1f ms, ratio %.2f (median "
      "of %d rounds)\n",
      timed.floorMs(), read / 1e6, timed.subjectMs(), timed.ratioMedian, kParseRounds);
  testing_support::reportSpeedBound(testing_support::pairedBound(
      "LargeWorkbook: full parse against the floor (processor time)", timed, 2.0));
}

}  // namespace
