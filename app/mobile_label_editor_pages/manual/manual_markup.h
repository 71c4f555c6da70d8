#pragma once

// The phone manual's sections as element sequences: the three fixed sections and the
// small line markup ("p|", "h|", "b|", "t|") of the other six.

#include <QString>
#include <QStringList>

#include <vector>

struct ManualElement {
  enum class Kind { paragraph, subtitle, bulletList, tipBox };
  Kind kind = Kind::paragraph;
  QString text;       // paragraph, subtitle and tip box
  QStringList items;  // bullet list

  friend bool operator==(const ManualElement &, const ManualElement &) = default;
};

namespace manual_markup {
constexpr int kSectionCount = 9;

// Lines trimmed; an empty line closes the pending bullet list, an untagged line is
// skipped and leaves it open; consecutive "b|" lines make one list.
std::vector<ManualElement> parse(const QString &markup);
// The section's elements with their texts looked up now; empty outside 0..8.
std::vector<ManualElement> sectionContent(int sectionIndex);
// The section's title key and its icon asset.
QString sectionTitleKey(int sectionIndex);
QString sectionIconAsset(int sectionIndex);
}  // namespace manual_markup
