/*
 * Times the files page's listing work on large listings and judges it against other work timed
 * alongside, so that the bounds follow the speed of the machine. A made-up persona's files are
 * written out as reply text, parsed, and handed to the controller. Row counts are checked as well,
 * so that a fast but incomplete build does not pass.
 */
#include "printer_files/files_controller.h"

#include "core/service_locator.h"
#include "printer_sim/sim_files.h"
#include "printers/printer_page_hooks.h"
#include "testing/bench_timing.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using nlohmann::ordered_json;

// The reply text of a listing of the simulated printer's graphics files.
std::string benchListingText(const printer_sim::Persona &persona) {
  ordered_json list = ordered_json::array();
  for (const printer_sim::SimFile &f : persona.files) {
    list.push_back(ordered_json{{"name", f.name.toStdString()},
                                {"size", f.content.size()},
                                {"lastChangeTime", f.lastChangeTime.toStdString()},
                                {"type", f.type}});
  }
  return ordered_json{{"fileList", std::move(list)}}.dump();
}

constexpr int kBenchRuns = 5;

class FilesListingBench : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ServiceLocator::instance().put<PrinterPageHooks>(std::make_unique<PrinterPageHooks>());
  }
  void TearDown() override { core::ServiceLocator::instance().remove<PrinterPageHooks>({}, true); }
};

TEST_F(FilesListingBench, ATwentyThousandEntryListingCostsAtMostThreeParses) {
  const std::string text = benchListingText(printer_sim::withManyFiles(printer_sim::Persona{}, 20000));
  const ordered_json parsed = ordered_json::parse(text);

  // A controller per run (and one for the warm-up), so that no run pays for dropping
  // the listing before it.
  std::vector<std::unique_ptr<file_management::FilesController>> controllers;
  // One more than kBenchRuns: with 5 runs and the warm-up, next goes from 0 to 5. More rounds than
  // that would index past the end.
  for (int i = 0; i <= kBenchRuns; ++i) {
    controllers.push_back(std::make_unique<file_management::FilesController>());
    controllers.back()->sortType = file_management::SortName;
  }
  std::size_t next = 0;
  // In the timed step the call comes before "&& applied", so that it is made in each round, even
  // after a failure, and one failure keeps the flag false.
  bool applied = true;
  // In turns after one warm pair; the median of the rounds' own ratios is judged.
  const testing_support::PairedTiming timed = testing_support::timePaired(
      [&] { applied = controllers[next++]->applyListing(2, parsed) && applied; },
      [&] { const ordered_json parsedAgain = ordered_json::parse(text); }, 0, kBenchRuns);
  ASSERT_TRUE(applied);
  const file_management::FilesController &files = *controllers.back();
  // The rows are those of the root alone. At 20 files a folder, 20,000 files fill 1,000 folders,
  // or three levels of ten.
  EXPECT_EQ(files.fileList.size(), 10u);
  EXPECT_TRUE(files.folder->hasFolder(QStringLiteral("/d3/e4/f5")));
  EXPECT_EQ(files.folder->folder(QStringLiteral("/d3/e4/f5"))["fileList"].size(), 20u);
  RecordProperty("tree_us", int(timed.subjectMedianNs / 1000));
  RecordProperty("parse_us", int(timed.floorMedianNs / 1000));
  std::printf(
      "[ benchmark ] tree, filter and sort %.1f ms, parse %.1f ms (medians), ratio %.2f (median of the "
      "rounds)\n",
      timed.subjectMs(), timed.floorMs(), timed.ratioMedian);
  testing_support::reportSpeedBound(
      testing_support::pairedBound("FilesListingBench: listing build against its parse", timed, 3));
}

TEST_F(FilesListingBench, AFiveThousandEntryFolderOpensAndSortsWithinFiftyMilliseconds) {
  printer_sim::Persona persona;
  for (int i = 0; i < 5000; ++i) {
    // 7919 shares no factor with 5000, so the remainders give each number from 0 to 4999 once, out
    // of order: 0, 2919, 838 and so on. The sort gets scattered names and none is a duplicate.
    persona.files.push_back(printer_sim::SimFile{2, QStringLiteral("big/img%1.bmp").arg((i * 7919) % 5000),
                                                 "x", QStringLiteral("Fri Jan  5 12:34:56 2024")});
  }
  file_management::FilesController files;
  files.sortType = file_management::SortName;
  ASSERT_TRUE(files.applyListing(2, ordered_json::parse(benchListingText(persona))));
  // Each open against the reference work timed right after it.
  const testing_support::WaitRounds rounds = testing_support::waitRounds(kBenchRuns, [&] {
    QElapsedTimer timer;
    timer.start();
    // Back to the root first, so that each round opens the folder from the same place; row 0 is
    // "big", as the 5000 rows checked below bear out. openFolder already sorts the rows, so
    // sortFiles adds a second sort to the time.
    files.updateFolderPath(QString());
    files.openFolder_Name(QString());
    files.openFolder(0);
    files.sortFiles();
    return double(timer.nsecsElapsed()) / 1e6;
  });
  ASSERT_EQ(files.fileList.size(), 5000u);
  std::printf("[ benchmark ] open and sort %.2f ms (median of %d)\n",
              testing_support::medianOf(rounds.waitsMs), kBenchRuns);
  testing_support::reportSpeedBound(testing_support::pairedWaitBound(
      "FilesListingBench: open and sort 5000 files against the reference work", rounds, 50));
}

}  // namespace
