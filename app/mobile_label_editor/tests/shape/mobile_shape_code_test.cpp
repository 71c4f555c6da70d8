// A shape's copy and end are the library's own code. Were they inline, every test file
// would make its own copy of them too, and this program, whose unoptimised test files
// are linked first, would run those in place of the library's, in the benchmarks too
// (the undo state's floor did: its ratio moved with the machine's load).
#include "mobile_label_editor/mobile_shape.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>

TEST(MobileShapeCode, CopiesMovesAndEndsAreFoundInTheLibrary) {
  struct Member {
    const char *what;
    const char *symbol;
  };
  const Member members[] = {
      {"copy", "_ZN11MobileShapeC1ERKS_"},
      {"move", "_ZN11MobileShapeC1EOS_"},
      {"copy assignment", "_ZN11MobileShapeaSERKS_"},
      {"move assignment", "_ZN11MobileShapeaSEOS_"},
      {"end", "_ZN11MobileShapeD1Ev"},
  };
  for (const Member &member : members) {
    void *found = dlsym(RTLD_DEFAULT, member.symbol);
    if (!found) {
      ADD_FAILURE() << member.what << " is exported by no image";
      continue;
    }
    Dl_info info{};
    ASSERT_NE(dladdr(found, &info), 0) << member.what;
    EXPECT_NE(std::string(info.dli_fname).find("libmobile_label_editor"), std::string::npos)
        << member.what << " is run from " << info.dli_fname;
  }
}
