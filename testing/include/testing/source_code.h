#pragma once

#include <QRegularExpression>
#include <QString>

namespace testing_support {

// The text with every match of noise blanked, its line breaks kept, so that the line
// numbers of what a scan finds stay those of the file.
inline QString blanked(const QString &source, const QRegularExpression &noise) {
  QString out = source;
  for (auto it = noise.globalMatch(source); it.hasNext();) {
    const auto m = it.next();
    for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i)
      if (out[i] != QLatin1Char('\n'))
        out[i] = QLatin1Char(' ');
  }
  return out;
}

// A source file's text with its comments blanked, for tests that scan the sources for
// calls: a comment may name a call without making it.
inline QString withoutComments(const QString &source) {
  static const QRegularExpression comment(QStringLiteral(R"(/\*.*?\*/|//[^\n]*)"),
                                          QRegularExpression::DotMatchesEverythingOption);
  return blanked(source, comment);
}

// The same with string literals blanked too: a text may name a call as well.
inline QString withoutCommentsOrStrings(const QString &source) {
  static const QRegularExpression noise(QStringLiteral(R"(/\*.*?\*/|//[^\n]*|"(?:\\.|[^"\\\n])*")"),
                                        QRegularExpression::DotMatchesEverythingOption);
  return blanked(source, noise);
}

}  // namespace testing_support
