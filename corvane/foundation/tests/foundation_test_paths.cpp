/*
 * Hands the helper program and fixture paths set as build macros to the tests; without
 * CORVANE_WINSIM, HasWinsim is false and its path empty.
 */
#include "foundation/tests/test_paths.h"

namespace corvane_test {

const char *LockHelperProgram() {
  return CORVANE_LOCK_HELPER;
}

const char *DdzpackProgram() {
  return CORVANE_DDZPACK;
}

const char *FoundationFixturesDir() {
  return CORVANE_TEST_FIXTURES;
}

#ifdef CORVANE_WINSIM
bool HasWinsim() {
  return true;
}

const char *WinsimProgram() {
  return CORVANE_WINSIM;
}
#else
bool HasWinsim() {
  return false;
}

const char *WinsimProgram() {
  return "";
}
#endif

}  // namespace corvane_test
