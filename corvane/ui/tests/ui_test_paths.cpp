/*
 * Gives the tests their paths through functions, each returning a macro that must be defined as a
 * string at compile time.
 */
#include "foundation/tests/test_paths.h"

namespace corvane_test {

const char *WinsimProgram() {
  return CORVANE_WINSIM;
}

const char *CorvaneProgram() {
  return CORVANE_PROGRAM_BINARY;
}

const char *TestPackageDir() {
  return CORVANE_TEST_PACKAGE;
}

const char *TestCertificatesDir() {
  return CORVANE_TEST_CERTIFICATES;
}

const char *TestSourceDataDir() {
  return CORVANE_TEST_SOURCE_DATA;
}

}  // namespace corvane_test
