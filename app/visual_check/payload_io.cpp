/*
 * Writes and reads the binary payloads of the vision PC. The writer appends to one buffer and
 * returns itself for chaining; the reader moves an offset through its bytes after checking what
 * remains. Every refusal goes through one helper that throws FormatError, so callers have a single
 * error to handle. Code that reads a repeated group calls checkCount() right after its count word.
 */
#include "visual_check/payload_io.h"

#include <QStringDecoder>
#include <QtEndian>

#include <cmath>

namespace visual_passthrough_codec {

namespace {

[[noreturn]] void malformed(const QString &what) {
  throw FormatError((QStringLiteral("malformed/truncated frame: ") + what).toStdString());
}

}  // namespace

qint64 roundHalfAway(double value) {
  return static_cast<qint64>(std::round(value));
}

// The detour through unsigned types keeps the low bits of negative values: -1 becomes FF FF FF FF.
PayloadWriter &PayloadWriter::int32(qint64 value) {
  const quint32 low = static_cast<quint32>(static_cast<quint64>(value) & 0xffffffffu);
  char bytes[4];
  qToLittleEndian(low, bytes);
  _bytes.append(bytes, 4);
  return *this;
}

// The count is in UTF-8 bytes, not characters: "é" is written as 2 and then two bytes.
PayloadWriter &PayloadWriter::str(const QString &text) {
  const QByteArray utf8 = text.toUtf8();
  int32(utf8.size());
  _bytes.append(utf8);
  return *this;
}

PayloadWriter &PayloadWriter::rect(const QRectF &rect) {
  int32(roundHalfAway(rect.left()));
  int32(roundHalfAway(rect.top()));
  int32(roundHalfAway(rect.right() - rect.left()));
  int32(roundHalfAway(rect.bottom() - rect.top()));
  return *this;
}

PayloadWriter &PayloadWriter::raw(const QByteArray &bytes) {
  _bytes.append(bytes);
  return *this;
}

// Leaves the writer empty, so it can build another payload.
QByteArray PayloadWriter::takeBytes() {
  return std::exchange(_bytes, QByteArray());
}

// Does no bounds check; callers must first make sure that 4 bytes remain.
qint32 PayloadReader::at(qsizetype offset) const {
  return qFromLittleEndian<qint32>(_bytes.constData() + offset);
}

qint32 PayloadReader::int32() {
  if (remaining() < 4)
    malformed(QStringLiteral("int32 at offset %1 needs 4 bytes, %2 remaining").arg(_offset).arg(remaining()));
  const qint32 value = at(_offset);
  _offset += 4;
  return value;
}

qint32 PayloadReader::peekInt32() const {
  if (remaining() < 4)
    malformed(
        QStringLiteral("peekInt32 at offset %1 needs 4 bytes, %2 remaining").arg(_offset).arg(remaining()));
  return at(_offset);
}

QString PayloadReader::str() {
  const qint32 n = int32();
  if (n < 0 || n > remaining())
    malformed(QStringLiteral("str length %1 at offset %2 exceeds %3 remaining")
                  .arg(n)
                  .arg(_offset)
                  .arg(remaining()));
  // Stateless makes a sequence cut off at the end of the text an error too, instead of state held
  // for a later call.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(QByteArrayView(_bytes.constData() + _offset, n));
  if (decoder.hasError())
    malformed(QStringLiteral("str at offset %1 is not valid UTF-8").arg(_offset));
  _offset += n;
  return text;
}

QRectF PayloadReader::rect() {
  const qint32 x = int32();
  const qint32 y = int32();
  const qint32 w = int32();
  const qint32 h = int32();
  // The far corner is added in double, so large 32-bit words cannot overflow.
  return QRectF(QPointF(x, y), QPointF(double(x) + w, double(y) + h));
}

QByteArray PayloadReader::readBytes(qint64 n) {
  if (n < 0 || n > remaining())
    malformed(QStringLiteral("readBytes(%1) at offset %2 exceeds %3 remaining")
                  .arg(n)
                  .arg(_offset)
                  .arg(remaining()));
  QByteArray out = _bytes.mid(_offset, n);
  _offset += n;
  return out;
}

void checkCount(const PayloadReader &reader, qint32 count, CountGroup group, const QString &label) {
  struct Row {
    qint32 limit;
    qint32 minBytes;
    const char *name;
  };
  // Rows are indexed by CountGroup, so both must keep the same order. The unnamed row takes its
  // name from label.
  static constexpr Row kRows[] = {
      {256, 32, "OCR template region count"},
      {256, 24, "OCR result region count"},
      {256, 16, "PrintCheck template region count"},
      {256, 44, "PrintCheck result region count"},
      {256, 16, "PrintCheck diffBox count"},
      {8192, 16, nullptr},
      {8192, 16, "detailCount"},
      {8192, 4, "barcodeDataCount"},
  };
  const Row &row = kRows[static_cast<int>(group)];
  // Ten template regions need 320 bytes left; a count of 257 fails on the limit alone.
  if (count >= 0 && count <= row.limit && reader.remaining() >= qint64(count) * row.minBytes)
    return;
  const QString name = row.name ? QString::fromLatin1(row.name) : label + QStringLiteral(" count");
  malformed(
      QStringLiteral("%1 %2 invalid (remaining %3 bytes)").arg(name).arg(count).arg(reader.remaining()));
}

}  // namespace visual_passthrough_codec
