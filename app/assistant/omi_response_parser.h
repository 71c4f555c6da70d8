#pragma once

#include "assistant/omi_line.h"

#include <QList>
#include <QString>

// Cuts an assistant answer into typed lines. Keeps no state: one constant instance
// serves every answer.
class OmiResponseParser {
 public:
  // The answer with its line breaks cleaned: CR LF and the written-out "\n" become line
  // feeds, and white space around every line feed goes (the text's own start and end
  // keep theirs).
  static QString normalize(const QString &text);
  // The lines of the answer in order; normalizes first, so raw text may be given.
  static QList<OmiLine> tokenize(const QString &text);

  static const OmiResponseParser &instance();
};
