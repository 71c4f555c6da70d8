#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <stdexcept>

// The byte conventions of the vision PC's sub-commands: little-endian int32, texts
// as a count and UTF-8, rectangles as x, y, w, h.
namespace visual_passthrough_codec {

// A reply payload that cannot be decoded; the message begins "malformed/truncated frame: ".
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds one request payload.
class PayloadWriter {
 public:
  PayloadWriter() = default;
  // Room for about `expected` bytes, so a large payload is not moved while it grows.
  explicit PayloadWriter(qsizetype expected) { _bytes.reserve(expected); }

  // The low 32 bits of value; larger values are not refused.
  PayloadWriter &int32(qint64 value);
  PayloadWriter &str(const QString &text);
  // Left, top, width and height, each rounded half away from zero; the width and
  // height are rounded from the differences, not from rounded edges.
  PayloadWriter &rect(const QRectF &rect);
  PayloadWriter &raw(const QByteArray &bytes);
  QByteArray takeBytes();

 private:
  QByteArray _bytes;
};

// Reads one reply payload front to back; every read past the end raises FormatError.
class PayloadReader {
 public:
  explicit PayloadReader(QByteArray bytes) : _bytes(std::move(bytes)) {}

  qint32 int32();
  qint32 peekInt32() const;
  // Strict UTF-8: invalid bytes raise FormatError, nothing is replaced.
  QString str();
  QRectF rect();
  QByteArray readBytes(qint64 n);
  qsizetype remaining() const { return _bytes.size() - _offset; }
  qsizetype offset() const { return _offset; }

 private:
  qint32 at(qsizetype offset) const;

  QByteArray _bytes;
  qsizetype _offset = 0;
};

// The repeated groups of the replies, each with its count limit and least element size.
enum class CountGroup {
  OcrTemplateRegions,         // 0..256, 32 bytes
  OcrResultRegions,           // 0..256, 24 bytes
  PrintCheckTemplateRegions,  // 0..256, 16 bytes
  PrintCheckResultRegions,    // 0..256, 44 bytes
  PrintCheckDiffBoxes,        // 0..256, 16 bytes
  RectList,                   // 0..8192, 16 bytes; named by its label
  DetailQuads,                // 0..8192, 16 bytes
  BarcodeTexts,               // 0..8192, 4 bytes
};

// The check of a count word before its group: within the limit and at least count x
// the least element size left after the count word, else FormatError
// "<group> count <n> invalid (remaining <r> bytes)" (label names a RectList).
void checkCount(const PayloadReader &reader, qint32 count, CountGroup group, const QString &label = {});

// Rounds halves away from zero, as every rectangle written to the vision PC is.
qint64 roundHalfAway(double value);

}  // namespace visual_passthrough_codec
