// The analysis's file scan over a system directory of 20 000 entries and the spooler's
// driver folders, against its floor measured in the same run: listing the same folders
// with FindFirstFileW/FindNextFileW and sorting both lists once, the two taken in turns.
// Prints both medians and the median of the rounds' own ratios as the bound line
// scripts/bench judges (at most three times the floor).
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "analysis/driver_file_names.h"
#include "analysis/installation_manager.h"
#include "foundation/system_utils.h"
#include "platform/linux/sim_system.h"
#include "platform/win_files.h"
#include "platform/win_system.h"
#include "testing/paired_rounds.h"

namespace {

constexpr int kSystemEntries = 20000;
constexpr int kRuns = 5;
constexpr double kBound = 3.0;

void Touch(const std::filesystem::path &path) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

// Lists one folder as the scan does, without "." and "..".
void List(const OString &folder, OStringArray &entries) {
  win::WIN32_FIND_DATAW data;
  const OString pattern = folder + "\\*.*";
  win::HANDLE find = win::files().FindFirstFileW(pattern.GetWide(), &data);
  if (find == win::INVALID_HANDLE_VALUE) {
    return;
  }
  do {
    const std::u16string_view name(data.cFileName);
    if (name != u"." && name != u"..") {
      entries.Add(OString(data.cFileName));
    }
  } while (win::files().FindNextFileW(find, &data));
  win::files().FindClose(find);
}

}  // namespace

int main() {
  std::string root = (std::filesystem::temp_directory_path() / "corvane-scan-bench-XXXXXX").string();
  if (mkdtemp(root.data()) == nullptr) {
    std::fprintf(stderr, "cannot make a temporary folder\n");
    return 2;
  }
  const int result = 0;
  {
    auto system = win::sim::SimSystem::Create(root, win::sim::MachineDescription());
    win::ScopedSystem scope(system);
    const std::filesystem::path system32 = system->HostPath(u"C:\\Windows\\System32");
    for (int i = 0; i < kSystemEntries; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "sys%05d.dll", i);
      Touch(system32 / name);
    }
    // A few of the firm's files among them and in the driver folders.
    for (const char *name : {"tvnetmon.dll", "tv#zpl-e.dll", "zplTVenu.chm", "Defaults.en.sds"}) {
      Touch(system32 / name);
      Touch(system32 / "spool" / "drivers" / "x64" / "3" / name);
      Touch(system32 / "spool" / "drivers" / "w32x86" / "3" / name);
    }
    for (int i = 0; i < 200; ++i) {
      Touch(system32 / "spool" / "drivers" / "x64" / "3" / ("other" + std::to_string(i) + ".dll"));
    }

    OStringArray folders;
    InstallationManager().GetDriverFolders(folders);
    const testing_support::PairedRounds timed = testing_support::timeRoundsInTurns(
        [] {
          InstallationManager manager;
          manager.ScanFiles();
        },
        [&] {
          OWow64RedirectionGuard redirection;
          OStringArray names;
          AddMonitorFileNames(names);
          GetDriverFileNames(names);
          AddTavrineFileNames(names);
          SortStringArray(names);
          for (int i = 0; i < folders.GetSize(); ++i) {
            OStringArray entries;
            List(folders[i], entries);
            SortStringArray(entries);
          }
        },
        0, kRuns, testing_support::steadyNs);
    const double scan = double(testing_support::medianOf(timed.subjectNs)) / 1e6;
    const double floor = double(testing_support::medianOf(timed.floorNs)) / 1e6;
    const double ratio = testing_support::medianRatioOf(timed.subjectNs, timed.floorNs);
    std::printf(
        "ScanFiles: %.2f ms; floor (list the folders, sort both lists): %.2f ms (medians); ratio %.2f "
        "(median of %d rounds, bound %.1f)\n",
        scan, floor, ratio, kRuns, kBound);
    // The line scripts/bench reads (the installer has no Qt, so not through the app's
    // testing/bench_timing.h); a paired ratio, judged there at any load.
    std::printf(
        "[ bound ] corvane_scan_files_bench: ScanFiles against listing and sorting | figure %.6g ms | "
        "floor %.6g ms | ratio %.4g paired | bound <= %g | %s\n",
        scan, floor, ratio, kBound, ratio <= kBound ? "met" : "NOT met");
  }
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return result;
}
