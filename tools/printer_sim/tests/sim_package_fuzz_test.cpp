// A bounded fuzz run of the simulator's package reader (the libFuzzer target runs it
// unbounded).
#include "fuzz/sim_package_fuzz_driver.h"
#include "testing/fuzz_rounds.h"

#include <gtest/gtest.h>

namespace {

TEST(SimPackageFuzz, MutatedPackagesNeitherCrashNorHang) {
  testing_support::runFuzzRounds(decoder_fuzz::simPackageSeeds(), 3000, decoder_fuzz::simPackage);
}

}  // namespace
