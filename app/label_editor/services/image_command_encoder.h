#pragma once

#include <QByteArray>
#include <QString>

// The printer commands that delete, store and print a named graphic, and the names.
class ImageCommandEncoder {
 public:
  // GK"name", GM"name"<size>, the bytes, then GG x,y,"name"; every line ends in CR LF.
  static QByteArray buildEnvelope(const QByteArray &graphic, const QString &name, const QString &x,
                                  const QString &y);
  // "G" + column (2), element (3) and part (2) in upper-case base 36.
  static QString imageName(int column, int element, int part);
  // The value modulo 36^width (0 for values of 0 or below), zero-padded to width.
  static QString _base36Fixed(long long value, int width);
};
