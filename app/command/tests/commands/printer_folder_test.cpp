#include "command/printer_folder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using nlohmann::ordered_json;

ordered_json listing(std::initializer_list<ordered_json> entries) {
  ordered_json list = ordered_json::array();
  for (const auto &e : entries) {
    list.push_back(e);
  }
  return ordered_json{{"fileList", list}};
}

ordered_json file(const char *name, ordered_json size, const char *time = "2026-01-01 10:00\n") {
  return ordered_json{{"name", name}, {"size", size}, {"lastChangeTime", time}, {"type", 3}};
}

TEST(PrinterFolder, NestedFilesAddUpIntoFolderRows) {
  const PrinterFolder tree(listing({file("a/b/c.txt", 10), file("a/d.txt", 5), file("top.txt", 1)}));
  const ordered_json &f = tree.folders();
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f.begin().key(), "mainfolder");

  const ordered_json &root = f.at("mainfolder").at("fileList");
  ASSERT_EQ(root.size(), 2u);
  EXPECT_EQ(root[0]["name"], "a");
  EXPECT_EQ(root[0]["isfolder"], true);
  EXPECT_EQ(root[0]["size"], 15);
  EXPECT_EQ(root[0]["type"], 3);  // other keys of the first entry through it stay
  EXPECT_EQ(root[1]["name"], "top.txt");
  EXPECT_EQ(root[1]["isfolder"], false);

  const ordered_json &a = f.at("/a").at("fileList");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0]["name"], "b");
  EXPECT_EQ(a[0]["isfolder"], true);
  EXPECT_EQ(a[0]["size"], 10);
  EXPECT_EQ(a[1]["name"], "d.txt");
  EXPECT_EQ(a[1]["isfolder"], false);

  const ordered_json &b = f.at("/a/b").at("fileList");
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0]["name"], "c.txt");
  EXPECT_EQ(b[0]["size"], 10);
  // Line feeds in the change time are dropped.
  EXPECT_EQ(b[0]["lastChangeTime"], "2026-01-01 10:00");
}

TEST(PrinterFolder, ThreeLevelsDeep) {
  const PrinterFolder tree(
      listing({file("x/y/z/deep.bin", 7), file("x/y/z/other.bin", 3), file("x/y/mid", 2)}));
  EXPECT_EQ(tree.folder("/x/y/z")["fileList"].size(), 2u);
  EXPECT_EQ(tree.folder("/x")["fileList"][0]["size"], 12);
  EXPECT_EQ(tree.folder("/x/y")["fileList"][0]["name"], "z");
  EXPECT_EQ(tree.folder("/x/y")["fileList"][0]["size"], 10);
  EXPECT_EQ(tree.folder("/x/y")["fileList"][1]["name"], "mid");
}

TEST(PrinterFolder, TrailingSlashMakesFolderWithoutFileRow) {
  const PrinterFolder tree(listing({file("a/", 0)}));
  ASSERT_TRUE(tree.hasFolder("/a"));
  EXPECT_EQ(tree.folder("mainfolder")["fileList"].size(), 1u);
  EXPECT_EQ(tree.folder("mainfolder")["fileList"][0]["isfolder"], true);
  EXPECT_TRUE(tree.folder("/a")["fileList"].empty());
}

TEST(PrinterFolder, EmptyListingIsJustTheRoot) {
  const PrinterFolder tree(listing({}));
  EXPECT_EQ(tree.folders().size(), 1u);
  EXPECT_TRUE(tree.folder("mainfolder")["fileList"].empty());
}

TEST(PrinterFolder, MalformedEntriesThrow) {
  const ordered_json noName{{"size", 1}, {"lastChangeTime", "t"}};
  const ordered_json noTime{{"name", "a.txt"}, {"size", 1}};
  EXPECT_THROW(PrinterFolder(listing({noName})), std::invalid_argument);
  EXPECT_THROW(PrinterFolder(listing({noTime})), std::invalid_argument);
  // A text size only matters where a folder row has to add it.
  EXPECT_NO_THROW(PrinterFolder(listing({file("a/b.txt", "big")})));
  EXPECT_THROW(PrinterFolder(listing({file("a/b.txt", 1), file("a/c.txt", "big")})), std::invalid_argument);
  EXPECT_THROW((void)PrinterFolder(ordered_json::object()), std::invalid_argument);
}

// Sizes as a printer states them, however large: the folder row never wraps round.
TEST(PrinterFolder, FolderSizesBeyondTheWholeNumberRangeBecomeFloats) {
  struct Case {
    const char *what;
    ordered_json first;
    ordered_json second;
    ordered_json total;
  };
  const Case cases[] = {
      {"whole numbers", 7, 8, 15},
      {"the largest whole sum", INT64_MAX - 1, 1, INT64_MAX},
      {"one past it", INT64_MAX, 1, 9223372036854775808.0},
      {"below the smallest", INT64_MIN, -1, -9223372036854775809.0},
      {"an unsigned size", 18446744073709551615u, 1, 18446744073709551616.0},
      {"a float", 1.5, 2, 3.5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const PrinterFolder tree(listing({file("d/a", c.first), file("d/b", c.second)}));
    const ordered_json size = tree.folder("mainfolder")["fileList"][0]["size"];
    EXPECT_EQ(size.is_number_float(), c.total.is_number_float()) << size.dump();
    EXPECT_EQ(size.get<double>(), c.total.get<double>()) << size.dump();
  }
}

// 200 000 files, each in a folder of its own: every folder was looked for among all
// the rows of the root, file by file (minutes for a listing a printer can send).
TEST(PrinterFolder, AListingOfManyFoldersIsBuiltInOnePass) {
  constexpr int kFolders = 200000;
  ordered_json list = ordered_json::array();
  for (int i = 0; i < kFolders; ++i) {
    const std::string name = "d" + std::to_string(1000000 + i) + "/f.txt";
    list.push_back(file(name.c_str(), 1));
  }
  list.push_back(file("d1000007", 5));  // a file row that shares a folder's name
  list.push_back(file("d1000007/g.txt", 2));
  const PrinterFolder tree(ordered_json{{"fileList", std::move(list)}});
  const ordered_json root = tree.folder("mainfolder")["fileList"];
  ASSERT_EQ(root.size(), std::size_t(kFolders + 1));
  EXPECT_EQ(root[7]["name"], "d1000007");
  EXPECT_EQ(root[7]["size"], 3);  // the folder row is found first
  EXPECT_EQ(root[kFolders]["size"], 5);
  EXPECT_EQ(tree.folders().size(), std::size_t(kFolders + 1));
}

TEST(PrinterFolder, FindFileGivesFirstMatchingRow) {
  ordered_json folder = PrinterFolder::folderInit();
  folder["fileList"].push_back({{"name", "a"}});
  folder["fileList"].push_back({{"name", "b"}});
  folder["fileList"].push_back({{"name", "a"}});
  EXPECT_EQ(PrinterFolder::findFile(folder, "a"), 0);
  EXPECT_EQ(PrinterFolder::findFile(folder, "b"), 1);
  EXPECT_EQ(PrinterFolder::findFile(folder, "c"), -1);
  EXPECT_EQ(PrinterFolder::findFile(ordered_json::object(), "a"), -1);
}

}  // namespace
