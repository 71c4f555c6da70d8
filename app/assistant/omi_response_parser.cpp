#include "assistant/omi_response_parser.h"

#include <QRegularExpression>

namespace {

// Compiled once for the program, reused for every line of every answer.
const QRegularExpression &tagPattern() {
  static const QRegularExpression pattern(QStringLiteral(
      "</?(option|video|image|getUserInfo|param|status|multiSelect|command|link|linkJumpResults|result)>"));
  return pattern;
}

const QRegularExpression &blanksAroundLineFeed() {
  static const QRegularExpression pattern(QStringLiteral("\\s*\\n\\s*"));
  return pattern;
}

}  // namespace

QString OmiResponseParser::normalize(const QString &text) {
  QString out = text;
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
  out.replace(blanksAroundLineFeed(), QStringLiteral("\n"));
  return out;
}

QList<OmiLine> OmiResponseParser::tokenize(const QString &text) {
  QList<OmiLine> lines;
  for (const QString &piece : normalize(text).split(QLatin1Char('\n'))) {
    const QString trimmed = piece.trimmed();
    if (trimmed.isEmpty()) {
      continue;
    }
    if (piece.startsWith(QLatin1Char('>'))) {
      lines.append({OmiLine::Kind::Annotation, {}, {}, false});
      continue;
    }
    const QRegularExpressionMatch tag = tagPattern().match(trimmed);
    if (!tag.hasMatch()) {
      QString content = trimmed;
      content.replace(QStringLiteral(" - "), QStringLiteral("-"));
      lines.append({OmiLine::Kind::Content, content, {}, false});
      continue;
    }
    lines.append({OmiLine::Kind::Tag, trimmed, tag.captured(1), !trimmed.startsWith(QStringLiteral("</"))});
  }
  return lines;
}

const OmiResponseParser &OmiResponseParser::instance() {
  static const OmiResponseParser parser;
  return parser;
}
