// A bounded fuzz run of the visual check's file readers: regions files and the goldens'
// side-file list of an archive (the libFuzzer target runs them unbounded).
#include "fuzz/visual_check_files_fuzz_driver.h"
#include "testing/fuzz_rounds.h"

#include <gtest/gtest.h>

namespace {

TEST(VisualCheckFilesFuzz, MutatedFilesNeitherCrashNorHang) {
  testing_support::runFuzzRounds(decoder_fuzz::visualCheckFilesSeeds(), 3000, decoder_fuzz::visualCheckFiles);
}

}  // namespace
