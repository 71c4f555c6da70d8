#pragma once

#include <QString>

#include <memory>

// One typed line of an assistant answer: content, a tag line that switches a mode of
// the executor, or a note line (">") meant for nobody.
struct OmiLine {
  enum class Kind { Content, Tag, Annotation };
  Kind kind = Kind::Content;
  // Content: the trimmed text with " - " joined to "-". Tag: the whole trimmed line.
  QString text;
  // Tag only: the word of the first tag in the line, and whether the line does not
  // start with "</".
  QString name;
  bool isOpening = false;

  bool operator==(const OmiLine &other) const = default;
};
