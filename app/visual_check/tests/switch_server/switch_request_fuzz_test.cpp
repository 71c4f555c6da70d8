// A bounded fuzz run of the product-switch server's request reader (the libFuzzer
// target runs it unbounded).
#include "fuzz/switch_request_fuzz_driver.h"
#include "testing/fuzz_rounds.h"

#include <gtest/gtest.h>

namespace {

TEST(SwitchRequestFuzz, MutatedRequestsNeitherCrashNorHang) {
  testing_support::runFuzzRounds(decoder_fuzz::switchRequestSeeds(), 5000, decoder_fuzz::switchRequest);
}

}  // namespace
