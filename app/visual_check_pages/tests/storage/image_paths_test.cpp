// Where a label's pictures go: the folder-safe product name and the three paths, one
// time stamp for all, never outside the chosen folder and never over another label's.
#include "visual_check_pages/visual_check_top_bar_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using visual_check::TopbarState;

TEST(ImagePaths, ProductNamesBecomeFolderSafe) {
  struct Case {
    const char *in;
    const char *out;
  };
  const Case cases[] = {
      {"Cap", "Cap"},     {" Cap", "_Cap"},  // a blank becomes "_" before the trim
      {"Cap ", "Cap_"},   {"a//b", "a__b"},  // each forbidden character on its own
      {"a  b", "a_b"},                       // a run of blanks as a whole
      {"a/b:c", "a_b_c"}, {"\\*?\"<>|", "_______"}, {"", ""}, {"..", "__"},  // would name the parent folder
      {".", "_"},         {"...zntv", "...zntv"},  // dots with other characters stay
      {"v1.2", "v1.2"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TopbarState::_sanitizePathSegment(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(ImagePaths, ThreeFilesUnderProductDateAndVerdictWithOneStamp) {
  const QDateTime at(QDate(2024, 1, 5), QTime(9, 30, 7));
  struct Case {
    const char *product;
    bool ng;
    const char *folder;
    const char *stem;
  };
  const Case cases[] = {
      {"", true, "/r/未命名产品/20240105/error", "error_20240105_093007"},
      {"Cap", false, "/r/Cap/20240105/correct", "correct_Cap_093007"},
      {"A/B:C", true, "/r/A_B_C/20240105/error", "error_A_B_C_093007"},
      {"..", true, "/r/__/20240105/error", "error____093007"},
  };
  for (const Case &c : cases) {
    const TopbarState::LabelImagePaths paths =
        TopbarState::_labelImagePaths(QStringLiteral("/r"), QString::fromUtf8(c.product), c.ng, at);
    const QString folder = QString::fromUtf8(c.folder);
    const QString stem = QString::fromUtf8(c.stem);
    EXPECT_EQ(paths.folder, folder);
    EXPECT_EQ(paths.actual, folder + "/actual/" + stem + ".png");
    EXPECT_EQ(paths.ocr, folder + "/actual/ocr_" + stem + ".png");
    EXPECT_EQ(paths.templ, folder + "/Template/Template_" + stem + ".png");
  }
}

TEST(ImagePaths, ASecondLabelWithinTheSameSecondGetsItsOwnFiles) {
  QTemporaryDir root;
  const QDateTime at(QDate(2024, 1, 5), QTime(9, 30, 7));
  QStringList stems;
  for (int i = 0; i < 3; ++i) {
    const TopbarState::LabelImagePaths paths = TopbarState::_labelImagePaths(root.path(), "Cap", true, at);
    ASSERT_TRUE(QDir().mkpath(paths.folder + "/actual"));
    QFile file(paths.actual);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    stems << QFileInfo(paths.actual).completeBaseName();
    EXPECT_EQ(QFileInfo(paths.templ).completeBaseName(), "Template_" + stems.last());
  }
  EXPECT_EQ(stems, (QStringList{"error_Cap_093007", "error_Cap_093007_1", "error_Cap_093007_2"}));
}

}  // namespace
