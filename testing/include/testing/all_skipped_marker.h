#pragma once

// CTest runs a whole gtest suite in one process and reads "[ ALL SKIPPED ]" on its
// output as a skipped test: the test programs print it when every case they ran
// skipped and none failed, so a suite that only skips is reported as skipped and a
// failure next to a skip is never hidden as one.
namespace testing_support {

// Called by the shared gtest mains before the tests run.
void installAllSkippedMarker();

}  // namespace testing_support
