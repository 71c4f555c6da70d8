#include "printer_files/files_controller.h"

#include "core/service_locator.h"
#include "printer_sim/sim_files.h"
#include "printers/printer_page_hooks.h"
#include "testing/bench_timing.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The best of a few runs, in microseconds of the test thread's processor time: the
// machine is shared, and the time it gives other programs meanwhile is not the code's.
template <class F>
qint64 benchBestOf(int runs, F &&work) {
  qint64 best = -1;
  for (int i = 0; i < runs; ++i) {
    const qint64 start = testing_support::threadCpuNs();
    work();
    const qint64 took = (testing_support::threadCpuNs() - start) / 1000;
    best = best < 0 ? took : std::min(best, took);
  }
  return best;
}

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
  for (int i = 0; i <= kBenchRuns; ++i) {
    controllers.push_back(std::make_unique<file_management::FilesController>());
    controllers.back()->sortType = file_management::SortName;
  }
  std::size_t next = 0;
  bool applied = true;
  const auto [parse, build] = testing_support::bestOfInTurns(
      kBenchRuns, [&] { const ordered_json parsedAgain = ordered_json::parse(text); },
      [&] { applied = controllers[next++]->applyListing(2, parsed) && applied; });
  ASSERT_TRUE(applied);
  const file_management::FilesController &files = *controllers.back();
  EXPECT_EQ(files.fileList.size(), 10u);
  EXPECT_TRUE(files.folder->hasFolder(QStringLiteral("/d3/e4/f5")));
  EXPECT_EQ(files.folder->folder(QStringLiteral("/d3/e4/f5"))["fileList"].size(), 20u);
  RecordProperty("tree_us", int(build / 1000));
  RecordProperty("parse_us", int(parse / 1000));
  std::printf("[ benchmark ] tree, filter and sort %lld us, parse %lld us, ratio %.2f\n",
              static_cast<long long>(build / 1000), static_cast<long long>(parse / 1000),
              double(build) / double(parse));
  testing_support::reportSpeedBound({.name = "FilesListingBench: listing build against its parse",
                                     .figure = double(build),
                                     .floor = double(parse),
                                     .unit = "ns",
                                     .bound = 3});
}

TEST_F(FilesListingBench, AFiveThousandEntryFolderOpensAndSortsWithinFiftyMilliseconds) {
  printer_sim::Persona persona;
  for (int i = 0; i < 5000; ++i) {
    persona.files.push_back(printer_sim::SimFile{2, QStringLiteral("big/img%1.bmp").arg((i * 7919) % 5000),
                                                 "x", QStringLiteral("Fri Jan  5 12:34:56 2024")});
  }
  file_management::FilesController files;
  files.sortType = file_management::SortName;
  ASSERT_TRUE(files.applyListing(2, ordered_json::parse(benchListingText(persona))));
  // The wait's floor: the reference work, once before the runs and once after them.
  testing_support::ReferenceWorkTurns reference;
  reference.take();
  const qint64 open = benchBestOf(3, [&] {
    files.updateFolderPath(QString());
    files.openFolder_Name(QString());
    files.openFolder(0);
    files.sortFiles();
  });
  reference.take();
  ASSERT_EQ(files.fileList.size(), 5000u);
  std::printf("[ benchmark ] open and sort %lld us\n", static_cast<long long>(open));
  testing_support::reportSpeedBound(
      testing_support::waitBound("FilesListingBench: open and sort 5000 files against the reference work",
                                 double(open) / 1000, reference, 50));
}

}  // namespace
