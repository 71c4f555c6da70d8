// A bounded fuzz run of the outside-JSON reader (the libFuzzer target runs it unbounded).
#include "fuzz/outside_json_fuzz_driver.h"
#include "testing/fuzz_rounds.h"

#include <gtest/gtest.h>

namespace {

TEST(OutsideJsonFuzz, MutatedInputsNeitherCrashNorHang) {
  testing_support::runFuzzRounds(decoder_fuzz::outsideJsonSeeds(), 4000, decoder_fuzz::outsideJson);
}

}  // namespace
