/*
 * Builds the byte stream that replaces and prints one named graphic, and the fixed-length names it
 * is stored under.
 */
#include "label_editor/services/image_command_encoder.h"

QByteArray ImageCommandEncoder::buildEnvelope(const QByteArray &graphic, const QString &name,
                                              const QString &x, const QString &y) {
  const QByteArray quotedName = '"' + name.toUtf8() + '"';
  QByteArray out;
  out.reserve(graphic.size() + 64);
  out += "GK" + quotedName + "\r\n";
  // The size counts the graphic's bytes alone, without the CR LF that follows them.
  out += "GM" + quotedName + QByteArray::number(graphic.size()) + "\r\n";
  out += graphic;
  out += "\r\nGG" + x.toUtf8() + ',' + y.toUtf8() + ',' + quotedName + "\r\n";
  return out;
}

// Column 1, element 37, part 2 gives "G0101102".
QString ImageCommandEncoder::imageName(int column, int element, int part) {
  return QStringLiteral("G") + _base36Fixed(column, 2) + _base36Fixed(element, 3) + _base36Fixed(part, 2);
}

// Reducing first guarantees the width: at width 2, 1296 wraps to "00".
QString ImageCommandEncoder::_base36Fixed(long long value, int width) {
  long long modulus = 1;
  for (int i = 0; i < width; ++i)
    modulus *= 36;
  const long long reduced = value > 0 ? value % modulus : 0;
  return QString::number(reduced, 36).toUpper().rightJustified(width, QLatin1Char('0'));
}
