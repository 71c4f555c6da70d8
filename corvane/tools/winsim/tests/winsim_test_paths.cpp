#include "foundation/tests/test_paths.h"

namespace corvane_test {

const char *WinsimProgram() {
  return CORVANE_WINSIM;
}

const char *TestHelperProgram() {
  return CORVANE_TEST_HELPER;
}

const char *PlatformTestDataDir() {
  return CORVANE_PLATFORM_TESTDATA;
}

}  // namespace corvane_test
