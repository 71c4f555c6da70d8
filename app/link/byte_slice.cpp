#include "link/byte_slice.h"

ByteSlice::ByteSlice(QByteArray bytes) : _bytes(std::move(bytes)), _offset(0), _size(_bytes.size()) {}

QByteArray ByteSlice::toByteArray() const {
  return QByteArray(data(), _size);
}

std::optional<ByteSlice> ByteSlice::slice(qint64 offset, qint64 size) const {
  // Compared without adding offset and size, so that huge values cannot wrap.
  if (offset < 0 || size < 0 || offset > _size || size > _size - offset) {
    return std::nullopt;
  }
  return ByteSlice(_bytes, _offset + offset, size);
}

std::optional<ByteSlice> ByteSlice::sliceFrom(qint64 offset) const {
  if (offset < 0 || offset > _size) {
    return std::nullopt;
  }
  return ByteSlice(_bytes, _offset + offset, _size - offset);
}
