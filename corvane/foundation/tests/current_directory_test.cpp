/*
 * Checks that the scope guard for the current directory switches on construction and sets the
 * saved directory again on destruction. Each test creates its SimRoot before it touches files or
 * directories.
 */
#include "foundation/current_directory.h"

#include <gtest/gtest.h>

#include "platform/win_system.h"
#include "sim_root.h"

namespace {

TEST(OCurrentDirectory, SwitchesForItsScopeAndNests) {
  corvane_test::SimRoot sim;
  win::files().CreateDirectoryW(u"C:\\Outer", nullptr);
  win::files().CreateDirectoryW(u"C:\\Outer\\Inner", nullptr);
  ASSERT_TRUE(SetCurrentDirectoryText(OString("C:\\")));
  const OString start = GetCurrentDirectoryText();
  {
    OCurrentDirectory outer(OString("C:\\Outer"));
    // Compared without case, since only the directory matters here and not its spelling.
    EXPECT_EQ(GetCurrentDirectoryText().CompareNoCase(OString("C:\\Outer")), 0);
    {
      OCurrentDirectory inner(OString(u"C:\\Outer\\Inner"));
      EXPECT_EQ(GetCurrentDirectoryText().CompareNoCase(OString("C:\\Outer\\Inner")), 0);
    }
    EXPECT_EQ(GetCurrentDirectoryText().CompareNoCase(OString("C:\\Outer")), 0);
  }
  EXPECT_TRUE(GetCurrentDirectoryText() == start);
}

TEST(OCurrentDirectory, MissingDirectoryLeavesTheCurrentOne) {
  corvane_test::SimRoot sim;
  ASSERT_TRUE(SetCurrentDirectoryText(OString("C:\\Windows")));
  const OString start = GetCurrentDirectoryText();
  {
    OCurrentDirectory guard(OString("C:\\Does\\Not\\Exist"));
    EXPECT_TRUE(GetCurrentDirectoryText() == start);
    // Moves away although the guard's own switch failed, to show that its destructor restores the
    // saved directory even then.
    SetCurrentDirectoryText(OString("C:\\"));
  }
  EXPECT_TRUE(GetCurrentDirectoryText() == start) << "the end of the scope sets the saved directory again";
  // An empty path is refused and reported as false.
  EXPECT_FALSE(SetCurrentDirectoryText(OString()));
}

}  // namespace
