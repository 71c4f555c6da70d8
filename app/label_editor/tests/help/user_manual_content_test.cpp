// The manual's sections as data: their block structure, texts in both languages,
// link texts and related sections.
#include "label_editor/views/help/user_manual_content.h"

#include <gtest/gtest.h>

#include <set>

namespace user_manual_content_test {

using namespace user_manual_content;

// One letter per block: Paragraph, Sub-title, Bullets, Tip box, Link bullet, Related,
// shortcut Table, Gap.
char letter(BlockKind kind) {
  // There is no default branch, so a compiler that warns about unhandled enumerators points here
  // when a block kind is added. A value outside the enumeration falls through to '?', which
  // matches no expected shape.
  switch (kind) {
    case BlockKind::Paragraph:
      return 'P';
    case BlockKind::SubTitle:
      return 'S';
    case BlockKind::Bullets:
      return 'B';
    case BlockKind::TipBox:
      return 'T';
    case BlockKind::LinkBullet:
      return 'L';
    case BlockKind::LinkChip:
      return 'C';
    case BlockKind::Related:
      return 'R';
    case BlockKind::ShortcutTable:
      return 'K';
    case BlockKind::Gap:
      return 'G';
  }
  return '?';
}

// Turns a column into one string, so that a wrong order or a missing block shows in a single
// comparison. The shortcuts section, for example, reads "PSKGSKGSKR".
std::string shape(const ManualColumn &column) {
  std::string s;
  for (const Block &b : column)
    s += letter(b.kind);
  return s;
}

// Gives the number of items of each bullet list, in column order. Link bullets are blocks of their
// own and are left out: section 3 has eight B and two L in its shape, and so eight counts.
std::vector<int> bulletCounts(const ManualColumn &column) {
  std::vector<int> counts;
  for (const Block &b : column)
    if (b.kind == BlockKind::Bullets)
      counts.push_back(int(b.items.size()));
  return counts;
}

// The expected form of one section. The bullets vector must have one entry for each B in shape,
// and is empty for a section without bullet lists.
struct SectionCase {
  int index;
  const char *englishTitle;
  const char *chineseTitle;
  std::string shape;
  std::vector<int> bullets;
};

// The table is built on the first call and kept for the whole run, so the returned reference stays
// valid.
const std::vector<SectionCase> &sectionCases() {
  static const std::vector<SectionCase> cases = {
      {0, "Interface Overview", "界面概览", "PSBSBSBSBR", {5, 2, 6, 2}},
      {1, "File Management", "文件管理", "PSPBSBSBSBSBR", {3, 2, 2, 5, 5}},
      {2, "Label Settings", "标签设置", "PSBSBSBSBSBR", {2, 2, 3, 4, 2}},
      {3, "Add Components", "添加组件", "PSBSBSBSBSBLSBSBSBLR", {3, 3, 5, 5, 1, 3, 3, 2}},
      {4, "Edit Components", "编辑组件", "PSBSBSBSBSBSBSBR", {7, 5, 2, 2, 3, 2, 4}},
      {5, "Text Component", "文字组件", "PSBSBSBSBSBSBLR", {4, 4, 3, 3, 2, 3}},
      {6, "Barcode Component", "条码组件", "PSBSBSBSBSBLR", {5, 10, 4, 1, 3}},
      {7, "Table Component", "表格组件", "PSBSBTSBTR", {4, 3, 4}},
      {8,
       "Data Linking",
       "数据链接",
       "PSBSBSBSBSBSBLSBSPBSPTSBSBSBSBR",
       {6, 5, 5, 3, 2, 2, 3, 4, 4, 3, 4, 3}},
      {9, "Shared Variables", "共享变量", "PSBSBSPBSBR", {5, 4, 5, 3}},
      {10, "Layer Management", "图层管理", "PSBSBSBSBSBR", {4, 3, 5, 2, 3}},
      {11, "Group & Align", "分组与对齐", "PSBSPBSBR", {4, 6, 4}},
      {12, "Print & Preview", "打印与预览", "PTSBSBSBSBSBR", {4, 4, 3, 4, 4}},
      {13, "RFID Programming", "RFID编程", "PSBSBSBLSBR", {3, 3, 3, 3}},
      {14, "Compatibility Mode", "兼容模式", "PTSBSBSBSBSBSBSBR", {3, 4, 4, 5, 3, 3, 3}},
      {15, "Shortcuts", "快捷键", "PSKGSKGSKR", {}},
  };
  return cases;
}

TEST(UserManualContent, EverySectionHasItsTitleAndItsBlocksInOrder) {
  // Checked with ASSERT because the loop below reads the sections by index.
  ASSERT_EQ(sections().size(), SectionCount);
  for (const SectionCase &c : sectionCases()) {
    SCOPED_TRACE(c.englishTitle);
    const Section &section = sections().at(c.index);
    EXPECT_EQ(section.title.en, QString::fromUtf8(c.englishTitle));
    EXPECT_EQ(section.title.zh, QString::fromUtf8(c.chineseTitle));
    EXPECT_FALSE(section.icon.isEmpty());
    const ManualColumn column = buildSectionContent(c.index);
    EXPECT_EQ(shape(column), c.shape);
    EXPECT_EQ(bulletCounts(column), c.bullets);
  }
}

// Tries the nearest invalid index on each side, -1 and SectionCount. The result is an empty column
// or text, so callers need no range check of their own to avoid a failure.
TEST(UserManualContent, AnIndexOutsideTheTableBuildsNothing) {
  EXPECT_TRUE(buildSectionContent(-1).isEmpty());
  EXPECT_TRUE(buildSectionContent(SectionCount).isEmpty());
  EXPECT_TRUE(linkText(SectionCount).en.isEmpty());
}

// Every text exists in both languages, and the Chinese one is a text of its own except
// where both languages show the same: the "RFID" sub-title and the key texts.
TEST(UserManualContent, EveryTextHasAnEnglishAndADifferentChineseForm) {
  int texts = 0;
  // Counts each text it sees and rejects one made of spaces alone. sameInBoth turns the comparison
  // round: such a text must then be equal in both languages, so a stray translation of it fails as
  // well.
  auto check = [&](const Text &t, bool sameInBoth) {
    ++texts;
    EXPECT_FALSE(t.en.trimmed().isEmpty());
    EXPECT_FALSE(t.zh.trimmed().isEmpty());
    if (sameInBoth)
      EXPECT_EQ(t.en, t.zh);
    else
      EXPECT_NE(t.en, t.zh) << t.en.toStdString();
  };
  for (int i = 0; i < SectionCount; ++i) {
    SCOPED_TRACE(i);
    check(sections().at(i).title, false);
    for (const Block &b : buildSectionContent(i)) {
      switch (b.kind) {
        case BlockKind::Paragraph:
        case BlockKind::TipBox:
          check(b.text, false);
          break;
        case BlockKind::SubTitle:
          // The exception is tied to the text itself, not to a position, so it holds wherever this
          // sub-title stands.
          check(b.text, b.text.en == QStringLiteral("RFID"));
          break;
        case BlockKind::Bullets:
          for (const Text &item : b.items)
            check(item, false);
          break;
        case BlockKind::LinkBullet:
          // The quoted part between prefix and suffix is made from the target's title, and the
          // titles are checked above.
          check(b.prefix, false);
          check(b.suffix, false);
          break;
        case BlockKind::ShortcutTable:
          for (const ShortcutRow &row : b.rows) {
            // The keys are a single string shared by both languages, so there is nothing to
            // compare, but a row without keys would be useless.
            EXPECT_FALSE(row.keys.isEmpty());
            check(row.description, false);
          }
          break;
        // The remaining kinds are passed over here: gaps carry a height and related blocks carry
        // section indexes.
        default:
          break;
      }
    }
  }
  // Guards the test against passing on nothing: with empty columns the loop would check little
  // more than the 16 titles.
  EXPECT_GT(texts, 400);
}

TEST(UserManualContent, TheRfidSubTitleOfAddComponentsIsTheSameInBothLanguages) {
  const ManualColumn column = buildSectionContent(3);
  // Position 16 is read next, so at least 17 blocks are needed. In the shape of section 3 it is
  // the S that follows the seventh bullet list.
  ASSERT_GE(column.size(), 17);
  EXPECT_EQ(column.at(16).kind, BlockKind::SubTitle);
  EXPECT_EQ(column.at(16).text.en, QStringLiteral("RFID"));
  EXPECT_EQ(column.at(16).text.zh, QStringLiteral("RFID"));
}

TEST(UserManualContent, EverySectionEndsWithItsRelatedSectionsInTheTablesOrderAndNeverItself) {
  for (int i = 0; i < SectionCount; ++i) {
    SCOPED_TRACE(i);
    const ManualColumn column = buildSectionContent(i);
    ASSERT_FALSE(column.isEmpty());
    // Refers into column, which therefore has to stay alive as a variable of its own.
    const Block &last = column.last();
    ASSERT_EQ(last.kind, BlockKind::Related);
    EXPECT_EQ(last.sections, sections().at(i).related);
    EXPECT_FALSE(last.sections.contains(i));
    // A set drops duplicates, so equal sizes mean that no section is listed twice.
    EXPECT_EQ(std::set<int>(last.sections.begin(), last.sections.end()).size(), size_t(last.sections.size()));
    for (int s : last.sections)
      EXPECT_TRUE(s >= 0 && s < SectionCount);
  }
}

// One link bullet by its place in the manual, with the section it leads to and the texts around
// and inside the link.
struct LinkCase {
  int section;
  int block;  // 0-based position in the column
  int target;
  const char *prefixEn;
  const char *prefixZh;
  const char *linkEn;
  const char *linkZh;
};

TEST(UserManualContent, LinkBulletsNameTheirTargetQuotedInEnglishAndInCornerBracketsInChinese) {
  const LinkCase cases[] = {
      {3, 11, 7, "See details in the ", "详细操作见", "\"Table Component\"", "「表格组件」"},
      {3, 18, 13, "See details in the ", "详细配置见", "\"RFID Programming\"", "「RFID编程」"},
      {5, 13, 8, "See details in the ", "详细说明见", "\"Data Linking\"", "「数据链接」"},
      {6, 11, 8, "For more details see the ", "更多详情请参阅", "\"Data Linking\"", "「数据链接」"},
      {8, 13, 9, "See details in the ", "详细说明见", "\"Shared Variables\"", "「共享变量」"},
      {13, 7, 8,
       "Use serial numbers, Excel data, etc. to dynamically generate RFID data. For details see the ",
       "可使用序列号、Excel数据等动态生成RFID数据，详细配置请参阅", "\"Data Linking\"", "「数据链接」"},
  };
  // Counts the link bullets of the whole manual. Together with the table this makes the list
  // complete: a seventh link anywhere fails until a row is added for it.
  int found = 0;
  for (int i = 0; i < SectionCount; ++i)
    for (const Block &b : buildSectionContent(i))
      found += b.kind == BlockKind::LinkBullet;
  EXPECT_EQ(found, int(std::size(cases)));
  for (const LinkCase &c : cases) {
    SCOPED_TRACE(c.section);
    // Copied, not bound to a reference: the column is a temporary that is gone at the end of this
    // statement.
    const Block b = buildSectionContent(c.section).at(c.block);
    ASSERT_EQ(b.kind, BlockKind::LinkBullet);
    EXPECT_EQ(b.target, c.target);
    EXPECT_EQ(b.prefix.en, QString::fromUtf8(c.prefixEn));
    EXPECT_EQ(b.prefix.zh, QString::fromUtf8(c.prefixZh));
    EXPECT_EQ(b.suffix.en, QStringLiteral(" section"));
    EXPECT_EQ(b.suffix.zh, QStringLiteral("章节"));
    // The link text depends on the target alone, so renaming a section changes each link to it,
    // and the expected texts here with it.
    EXPECT_EQ(linkText(b.target).en, QString::fromUtf8(c.linkEn));
    EXPECT_EQ(linkText(b.target).zh, QString::fromUtf8(c.linkZh));
  }
}

TEST(UserManualContent, TheShortcutsSectionListsTwoTenAndNineKeys) {
  const ManualColumn column = buildSectionContent(15);
  // The fixed positions below rest on this size: a paragraph at 0, sub-titles at 1, 4 and 7,
  // tables at 2, 5 and 8, gaps at 3 and 6, and the related sections at 9.
  ASSERT_EQ(column.size(), 10);
  EXPECT_EQ(column.at(0).text.en,
            QStringLiteral("Below are the common keyboard shortcuts for the label editor."));
  EXPECT_EQ(column.at(0).text.zh, QStringLiteral("以下是标签编辑器的常用快捷键列表。"));
  EXPECT_EQ(column.at(1).text.en, QStringLiteral("File Operations"));
  EXPECT_EQ(column.at(4).text.zh, QStringLiteral("编辑操作"));
  EXPECT_EQ(column.at(7).text.en, QStringLiteral("View Operations"));
  EXPECT_EQ(column.at(3).gap, 16);
  EXPECT_EQ(column.at(6).gap, 16);
  EXPECT_EQ(column.at(2).rows.size(), 2);
  EXPECT_EQ(column.at(5).rows.size(), 10);
  EXPECT_EQ(column.at(8).rows.size(), 9);
  // table is the position of the block in the column, not the number of the table, so the three
  // tables are 2, 5 and 8. row counts from 0 within its table.
  struct Row {
    int table, row;
    const char *keys, *en, *zh;
  };
  // A sample that takes in the first and last rows of some tables, and the keys with arrows or a
  // minus sign, where a wrong encoding would show.
  const Row rows[] = {
      {2, 0, "Ctrl+S", "Save File", "保存文件"},
      {2, 1, "Ctrl+P", "Print & Preview", "打印与预览"},
      {5, 1, "Ctrl+Shift+Z", "Redo", "重做"},
      {5, 8, "Ctrl+L", "Lock / Unlock", "锁定/解锁"},
      {5, 9, "Delete", "Delete", "删除"},
      {8, 0, "H", "Toggle Mouse Mode (Pan / Select)", "切换鼠标模式（平移/选择）"},
      {8, 2, "Ctrl+-", "Zoom Out", "缩小"},
      {8, 3, "↑ ↓ ← →", "Move Component (1 px)", "移动组件（1像素）"},
      {8, 4, "Shift+↑↓←→", "Move Component (5 px)", "移动组件（5像素）"},
      {8, 8, "Ctrl+Shift+↓", "Send Backward", "下移一层"},
  };
  for (const Row &r : rows) {
    const ShortcutRow &row = column.at(r.table).rows.at(r.row);
    EXPECT_EQ(row.keys, QString::fromUtf8(r.keys));
    EXPECT_EQ(row.description.en, QString::fromUtf8(r.en));
    EXPECT_EQ(row.description.zh, QString::fromUtf8(r.zh));
  }
}

}  // namespace user_manual_content_test
