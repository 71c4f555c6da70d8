// A bounded fuzz run of the printer search's answer reader (the libFuzzer target runs
// it unbounded).
#include "fuzz/discovery_fuzz_driver.h"
#include "testing/fuzz_rounds.h"

#include <gtest/gtest.h>

namespace {

TEST(DiscoveryAnswerFuzz, MutatedAnswersNeitherCrashNorHang) {
  testing_support::runFuzzRounds(decoder_fuzz::discoveryAnswerSeeds(), 4000, decoder_fuzz::discoveryAnswers);
}

}  // namespace
