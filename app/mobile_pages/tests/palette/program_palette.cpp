// Every case of these suites runs in the program's own palette (the dark one the
// start-up sets), so that a screen built here looks as it does in the program, and a
// text left without a colour of its own shows as it would there.
#include "shell/my_app.h"

#include <gtest/gtest.h>

namespace {

class ProgramPalette : public ::testing::Environment {
 public:
  void SetUp() override { MyApp::applyDarkTheme(); }
};

[[maybe_unused]] const ::testing::Environment *const kProgramPalette =
    ::testing::AddGlobalTestEnvironment(new ProgramPalette);

}  // namespace
