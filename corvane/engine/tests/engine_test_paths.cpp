/*
 * Hands the tests the paths of helper programs and data folders, each fixed at compile time by a
 * macro the build must define.
 */
#include "foundation/tests/test_paths.h"

namespace corvane_test {

const char *ResumeHelperProgram() {
  return CORVANE_RESUME_HELPER;
}

const char *WinsimProgram() {
  return CORVANE_WINSIM;
}

const char *TestHelperProgram() {
  return CORVANE_TEST_HELPER;
}

const char *TestPackageDir() {
  return CORVANE_TEST_PACKAGE;
}

const char *TestCertificatesDir() {
  return CORVANE_TEST_CERTIFICATES;
}

}  // namespace corvane_test
