#include "support/print_support.h"

#include <QRegularExpression>

std::optional<PrintedGraphic> findGraphic(const QByteArray &stream, qsizetype offset) {
  const qsizetype gm = stream.indexOf("GM\"", offset);
  if (gm < 0)
    return std::nullopt;
  const qsizetype nameEnd = stream.indexOf('"', gm + 3);
  const qsizetype lineEnd = stream.indexOf("\r\n", nameEnd);
  if (nameEnd < 0 || lineEnd < 0)
    return std::nullopt;
  PrintedGraphic graphic;
  graphic.name = QString::fromUtf8(stream.mid(gm + 3, nameEnd - gm - 3));
  const qsizetype size = stream.mid(nameEnd + 1, lineEnd - nameEnd - 1).toLongLong();
  graphic.bytes = stream.mid(lineEnd + 2, size);
  const QByteArray tail = stream.mid(lineEnd + 2 + size);
  static const QRegularExpression gg(QStringLiteral("^\\r\\nGG(-?\\d+),(-?\\d+),\"([^\"]*)\"\\r\\n"));
  const QRegularExpressionMatch match = gg.match(QString::fromLatin1(tail.left(64)));
  if (!match.hasMatch() || match.captured(3) != graphic.name)
    return std::nullopt;
  graphic.x = match.captured(1).toLongLong();
  graphic.y = match.captured(2).toLongLong();
  return graphic;
}
