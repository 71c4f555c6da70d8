// A bounded fuzz run of the firmware package check (the libFuzzer target runs it
// unbounded).
#include "fuzz/firmware_package_fuzz_driver.h"
#include "testing/fuzz_rounds.h"

#include <gtest/gtest.h>

namespace {

TEST(FirmwarePackageFuzz, MutatedPackagesNeitherCrashNorHang) {
  testing_support::runFuzzRounds(decoder_fuzz::firmwarePackageSeeds(), 1500, decoder_fuzz::firmwarePackage);
}

}  // namespace
