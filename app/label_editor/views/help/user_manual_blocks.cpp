/*
 * Turns pairs of English and Chinese literals into the Block values that make up a section's
 * column. A builder sets the kind and the fields that kind uses, and leaves the others at their
 * defaults. Both strings are decoded as UTF-8, so the literals have to reach this code in that
 * encoding.
 */
#include "label_editor/views/help/user_manual_blocks.h"

namespace user_manual_content::detail {

Text text(const char *en, const char *zh) {
  return {QString::fromUtf8(en), QString::fromUtf8(zh)};
}

Block paragraph(const char *en, const char *zh) {
  Block b;
  b.kind = BlockKind::Paragraph;
  b.text = text(en, zh);
  return b;
}

Block subTitle(const char *en, const char *zh) {
  Block b;
  b.kind = BlockKind::SubTitle;
  b.text = text(en, zh);
  return b;
}

Block bullets(std::initializer_list<Pair> entries) {
  Block b;
  b.kind = BlockKind::Bullets;
  for (const auto &[en, zh] : entries)
    b.items.append(text(en, zh));
  return b;
}

Block tipBox(const char *en, const char *zh) {
  Block b;
  b.kind = BlockKind::TipBox;
  b.text = text(en, zh);
  return b;
}

Block linkBullet(const char *prefixEn, const char *prefixZh, int target) {
  Block b;
  b.kind = BlockKind::LinkBullet;
  b.prefix = text(prefixEn, prefixZh);
  b.target = target;
  // The English word brings its own leading space because the link text before it ends at the
  // closing quote; the Chinese one follows 」 directly.
  b.suffix = text(" section", "章节");
  return b;
}

Block relatedSections(std::initializer_list<int> indexes) {
  Block b;
  b.kind = BlockKind::Related;
  b.sections = QList<int>(indexes);
  return b;
}

Block shortcutTable(std::initializer_list<std::pair<const char *, Pair>> rows) {
  Block b;
  b.kind = BlockKind::ShortcutTable;
  for (const auto &[keys, description] : rows)
    b.rows.append({QString::fromUtf8(keys), text(description.first, description.second)});
  return b;
}

Block gap(int height) {
  Block b;
  b.kind = BlockKind::Gap;
  b.gap = height;
  return b;
}

}  // namespace user_manual_content::detail
