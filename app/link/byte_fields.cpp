#include "link/byte_fields.h"

#include <QStringList>

namespace sdk_func {

qint64 byteListToInt(const QByteArray &bytes) {
  if (bytes.size() > 4) {
    return -1;
  }
  return littleEndianAt(bytes, 0, static_cast<int>(bytes.size()));
}

qint64 littleEndianAt(QByteArrayView bytes, qsizetype offset, int width) {
  qint64 value = 0;
  for (int i = width - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<quint8>(bytes[offset + i]);
  }
  return value;
}

QString byteText(const QByteArray &bytes) {
  QString text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    text += QChar(static_cast<quint8>(c));
  }
  return text;
}

QString byteListText(const QByteArray &bytes) {
  QStringList values;
  values.reserve(bytes.size());
  for (char c : bytes) {
    values << QString::number(static_cast<quint8>(c));
  }
  return QLatin1Char('[') + values.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace sdk_func
