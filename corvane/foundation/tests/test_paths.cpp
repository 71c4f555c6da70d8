// The one file of a test binary compiled with its paths (see test_paths.h): each
// function is defined only when the binary is configured with its path.
#include "foundation/tests/test_paths.h"

namespace corvane_test {

#ifdef CORVANE_WINSIM
// One macro picks both definitions, so true here goes with the configured path below and false
// with an empty one.
bool HasWinsim() {
  return true;
}
const char *WinsimProgram() {
  // The macro has to expand to a string literal. Such a literal lives as long as the process, so a
  // caller may keep the pointer and must not free it; the same holds for the other paths here.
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

#ifdef CORVANE_PROGRAM_BINARY
const char *CorvaneProgram() {
  return CORVANE_PROGRAM_BINARY;
}
#endif
// Defined in every configuration, unlike CorvaneProgram(): without the macro it still links and
// returns an empty text, so a test has to check for that before using it as a path. The next three
// functions work the same way.
const char *ProgramResourceLibrary() {
#ifdef CORVANE_PROGRAM_RESOURCE_LIBRARY
  return CORVANE_PROGRAM_RESOURCE_LIBRARY;
#else
  return "";
#endif
}
const char *TestPictureLibrary() {
#ifdef CORVANE_TEST_PICTURE_LIBRARY
  return CORVANE_TEST_PICTURE_LIBRARY;
#else
  return "";
#endif
}
const char *UiTestWizardLibrary() {
#ifdef CORVANE_UI_TEST_WIZARD
  return CORVANE_UI_TEST_WIZARD;
#else
  return "";
#endif
}
const char *UiTestDialogLibrary() {
#ifdef CORVANE_UI_TEST_DIALOG
  return CORVANE_UI_TEST_DIALOG;
#else
  return "";
#endif
}
#ifdef CORVANE_TEST_HELPER
// No empty fallback from here on: an empty path would only show once a test tried to use it.
const char *TestHelperProgram() {
  return CORVANE_TEST_HELPER;
}
#endif
#ifdef CORVANE_RESUME_HELPER
const char *ResumeHelperProgram() {
  return CORVANE_RESUME_HELPER;
}
#endif
#ifdef CORVANE_LOCK_HELPER
const char *LockHelperProgram() {
  return CORVANE_LOCK_HELPER;
}
#endif
#ifdef CORVANE_DDZPACK
const char *DdzpackProgram() {
  return CORVANE_DDZPACK;
}
#endif
#ifdef CORVANE_TEST_PACKAGE
const char *TestPackageDir() {
  return CORVANE_TEST_PACKAGE;
}
#endif
#ifdef CORVANE_TEST_CERTIFICATES
const char *TestCertificatesDir() {
  return CORVANE_TEST_CERTIFICATES;
}
#endif
#ifdef CORVANE_TEST_SOURCE_DATA
const char *TestSourceDataDir() {
  return CORVANE_TEST_SOURCE_DATA;
}
#endif
#ifdef CORVANE_PLATFORM_TESTDATA
const char *PlatformTestDataDir() {
  return CORVANE_PLATFORM_TESTDATA;
}
#endif
#ifdef CORVANE_TEST_FIXTURES
const char *FoundationFixturesDir() {
  return CORVANE_TEST_FIXTURES;
}
#endif

}  // namespace corvane_test
