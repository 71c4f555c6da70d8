/*
 * Hands the tests the fake library's path from a build macro.
 */
#include "support/zint_test_paths.h"

namespace zint_test {

const char *fakeReleaseLibrary() {
  return ZINT_FAKE_RELEASE;
}

}  // namespace zint_test
