#pragma once
// Programs and folders the build makes or holds for the tests. A test binary is
// configured with the ones it uses (corvane_test_paths in corvane/cmake), compiled into
// test_paths.cpp alone, so that every other test file stays the same in the compiler
// cache whatever folder the checkout is in. A binary that calls one it is not
// configured with fails to link.

namespace corvane_test {

// Programs.
const char *WinsimProgram();
const char *CorvaneProgram();
const char *TestHelperProgram();    // corvane_platform_test_helper
const char *ResumeHelperProgram();  // corvane_engine_resume_helper
const char *LockHelperProgram();    // corvane_foundation_lock_helper
const char *DdzpackProgram();
// The resource library of the window area's test dialog; empty when the build has no
// resource compiler for it.
const char *UiTestDialogLibrary();
// The resource library of the class library's test wizard (empty as above).
const char *UiTestWizardLibrary();

// The program's own resource library (Corvane.rsrc.dll: pictures and dialogs); empty
// when the build has no resource compiler for it.
const char *ProgramResourceLibrary();
// A program's resource library with the animated picture control's test pictures (empty
// as above).
const char *TestPictureLibrary();

// Whether winsim is part of the build: the foundation's tests that start it skip
// without it (WinsimProgram() is then empty).
bool HasWinsim();

// Folders.
const char *TestPackageDir();         // the fixture driver package the build makes
const char *TestCertificatesDir();    // the certificates the build makes
const char *TestSourceDataDir();      // corvane/testdata
const char *PlatformTestDataDir();    // corvane/platform/tests/data
const char *FoundationFixturesDir();  // corvane/foundation/tests/fixtures

}  // namespace corvane_test
