/*
 * Prints the marker at the end of the test program if at least one test skipped and none passed or
 * failed; a single pass suppresses it.
 */
#include "testing/all_skipped_marker.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class AllSkippedMarker : public ::testing::EmptyTestEventListener {
 public:
  void OnTestProgramEnd(const ::testing::UnitTest &run) override {
    if (run.skipped_test_count() > 0 && run.successful_test_count() == 0 && run.failed_test_count() == 0) {
      std::printf("[ ALL SKIPPED ]\n");
      std::fflush(stdout);
    }
  }
};

}  // namespace

namespace testing_support {

// The listener list takes ownership of the appended object.
void installAllSkippedMarker() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new AllSkippedMarker);
}

}  // namespace testing_support
