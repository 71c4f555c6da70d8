#pragma once

#include <QRegularExpression>
#include <QString>

namespace testing_support {

// A source file's text with its comments blanked and its line breaks kept, for tests
// that scan the sources for calls: a comment may name a call without making it, and
// the line numbers of what is found stay those of the file.
inline QString withoutComments(const QString &source) {
  static const QRegularExpression comment(QStringLiteral(R"(/\*.*?\*/|//[^\n]*)"),
                                          QRegularExpression::DotMatchesEverythingOption);
  QString out = source;
  for (auto it = comment.globalMatch(source); it.hasNext();) {
    const auto m = it.next();
    for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i)
      if (out[i] != QLatin1Char('\n'))
        out[i] = QLatin1Char(' ');
  }
  return out;
}

}  // namespace testing_support
