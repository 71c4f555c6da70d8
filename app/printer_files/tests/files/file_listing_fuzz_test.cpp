// A bounded fuzz run of the files page's listing reader (the libFuzzer target runs it
// unbounded).
#include "fuzz/file_listing_fuzz_driver.h"
#include "testing/fuzz_rounds.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

namespace {

TEST(FileListingFuzz, MutatedListingsNeitherCrashNorHang) {
  LogCapture log;  // a listing that does not read is logged
  testing_support::runFuzzRounds(decoder_fuzz::fileListingSeeds(), 3000, decoder_fuzz::fileListing);
}

}  // namespace
