#pragma once

#include <QList>
#include <QString>

// The user manual's texts and the blocks its sections are made of. Every text is built
// in as an English and a Chinese string; the screen picks one at every rebuild.
namespace user_manual_content {

struct Text {
  QString en;
  QString zh;
  // The Chinese string while the interface is Chinese, else the English one.
  const QString &in(bool chinese) const { return chinese ? zh : en; }
};

enum class BlockKind {
  Paragraph,
  SubTitle,
  Bullets,
  TipBox,
  LinkBullet,
  LinkChip,
  Related,
  ShortcutTable,
  Gap
};

struct ShortcutRow {
  QString keys;  // the same in both languages
  Text description;
};

// One block of a section's column; which fields count depends on the kind.
struct Block {
  BlockKind kind = BlockKind::Paragraph;
  Text text;                // paragraph, sub-title, tip box
  QList<Text> items;        // bullet entries
  Text prefix;              // link bullet
  Text suffix;              // link bullet (empty: left out)
  int target = -1;          // link bullet and chip: the section it opens
  QList<int> sections;      // related sections, in order
  QList<ShortcutRow> rows;  // shortcut table
  int gap = 0;              // gap height
};

using ManualColumn = QList<Block>;

struct Section {
  QString icon;  // asset path
  Text title;
  ManualColumn (*build)();
  QList<int> related;
};

constexpr int SectionCount = 16;

// The sixteen sections in index order.
const QList<Section> &sections();
// The blocks of one section; an index outside 0..15 gives an empty column.
ManualColumn buildSectionContent(int index);
// A link bullet's link text: the target's title between double quotes in English and
// between 「 and 」 in Chinese.
Text linkText(int section);

}  // namespace user_manual_content
