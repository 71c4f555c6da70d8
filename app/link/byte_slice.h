#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// A read-only window onto shared reply bytes. Slicing never copies: the buffer is
// shared (and outlives every slice of it), so a 100 MiB reply is cut into its
// payload and image parts without moving a byte. Slices of outside input are only
// made through slice()/sliceFrom(), which refuse a range that does not fit.
class ByteSlice {
 public:
  ByteSlice() = default;
  explicit ByteSlice(QByteArray bytes);

  qsizetype size() const { return _size; }
  bool isEmpty() const { return _size == 0; }
  const char *data() const { return _bytes.constData() + _offset; }
  QByteArrayView view() const { return QByteArrayView(data(), _size); }
  // A copy of the bytes, for callers that keep them apart from the reply.
  QByteArray toByteArray() const;
  // The byte at i; i must lie inside the slice.
  quint8 at(qsizetype i) const { return static_cast<quint8>(data()[i]); }

  // The bytes offset .. offset + size - 1 of this slice, or nothing when that range
  // does not lie inside it (negative values included).
  std::optional<ByteSlice> slice(qint64 offset, qint64 size) const;
  // The bytes from offset to the end, or nothing when offset lies outside.
  std::optional<ByteSlice> sliceFrom(qint64 offset) const;

  friend bool operator==(const ByteSlice &a, const ByteSlice &b) { return a.view() == b.view(); }

 private:
  ByteSlice(QByteArray bytes, qsizetype offset, qsizetype size)
      : _bytes(std::move(bytes)), _offset(offset), _size(size) {}

  QByteArray _bytes;
  qsizetype _offset = 0;
  qsizetype _size = 0;
};
