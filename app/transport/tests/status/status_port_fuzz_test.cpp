// A bounded fuzz run of the status-port and Ethernet reply readers (the libFuzzer
// target runs them unbounded).
#include "fuzz/status_port_fuzz_driver.h"
#include "testing/fuzz_rounds.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusPortFuzz, MutatedReportsNeitherCrashNorHang) {
  LogCapture log;  // the dispatch logs every report
  testing_support::runFuzzRounds(decoder_fuzz::statusPortSeeds(), 3000, decoder_fuzz::statusPort);
}

}  // namespace
