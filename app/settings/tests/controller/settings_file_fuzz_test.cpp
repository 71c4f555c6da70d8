// A bounded fuzz run of the settings-file reader (the libFuzzer target runs it unbounded).
#include "fuzz/settings_file_fuzz_driver.h"
#include "testing/fuzz_rounds.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsFileFuzz, MutatedFilesNeitherCrashNorHang) {
  testing_support::runFuzzRounds(decoder_fuzz::settingsFileSeeds(), 3000, decoder_fuzz::settingsFile);
}

}  // namespace
