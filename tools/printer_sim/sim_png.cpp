/*
 * Draws rectangles into a grey pixel buffer and encodes it as a PNG. png() collects the rows,
 * compresses them and wraps header, data and end mark as chunks, each closed by a CRC from a table
 * built on first use.
 */
#include "printer_sim/sim_png.h"

#include <QtEndian>

#include <algorithm>
#include <array>

namespace printer_sim {

namespace {

// Each entry is the remainder of one byte value after eight shifts with the reflected CRC-32
// polynomial, so crc32Of() can handle a byte per step.
const std::array<quint32, 256> &crcTable() {
  static const std::array<quint32, 256> table = [] {
    std::array<quint32, 256> t{};
    for (quint32 n = 0; n < 256; ++n) {
      quint32 c = n;
      for (int k = 0; k < 8; ++k)
        c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

quint32 crc32Of(const QByteArray &bytes) {
  quint32 c = 0xffffffffu;
  for (char b : bytes)
    c = crcTable()[(c ^ quint8(b)) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

void appendBigEndian(QByteArray &out, quint32 value) {
  char bytes[4];
  qToBigEndian(value, bytes);
  out.append(bytes, 4);
}

// The length counts the data alone, 13 for IHDR, while the CRC also covers the four type letters.
void appendChunk(QByteArray &out, const char *type, const QByteArray &data) {
  appendBigEndian(out, quint32(data.size()));
  const QByteArray typed = QByteArray(type, 4) + data;
  out += typed;
  appendBigEndian(out, crc32Of(typed));
}

}  // namespace

// Sizes under 1 are raised to 1, and the buffer is sized from the members, which are declared
// before it and so already set.
SimGreyImage::SimGreyImage(int width, int height, quint8 fill)
    : _width(std::max(1, width)), _height(std::max(1, height)), _pixels(size_t(_width) * _height, fill) {}

void SimGreyImage::fill(const QRect &rect, quint8 value) {
  // A rectangle wholly outside gives an empty area with its bottom above its top, and the loop
  // does not run.
  const QRect area = rect.intersected(QRect(0, 0, _width, _height));
  for (int y = area.top(); y <= area.bottom(); ++y)
    std::fill_n(_pixels.begin() + ptrdiff_t(y) * _width + area.left(), area.width(), value);
}

void SimGreyImage::outline(const QRect &rect, quint8 value) {
  fill(QRect(rect.left(), rect.top(), rect.width(), 1), value);
  fill(QRect(rect.left(), rect.bottom(), rect.width(), 1), value);
  fill(QRect(rect.left(), rect.top(), 1, rect.height()), value);
  fill(QRect(rect.right(), rect.top(), 1, rect.height()), value);
}

QByteArray SimGreyImage::png() const {
  QByteArray raw;
  raw.reserve(qsizetype(_height) * (_width + 1));
  for (int y = 0; y < _height; ++y) {
    raw.append('\0');  // no filter
    raw.append(reinterpret_cast<const char *>(_pixels.data()) + size_t(y) * _width, _width);
  }
  QByteArray ihdr;
  appendBigEndian(ihdr, quint32(_width));
  appendBigEndian(ihdr, quint32(_height));
  ihdr.append(char(8));  // bit depth
  ihdr.append(char(0));  // greyscale
  ihdr.append(3, '\0');  // deflate, adaptive filtering, no interlace
  // qCompress puts the length in front of the zlib stream.
  const QByteArray zlib = qCompress(raw, 6).mid(4);
  QByteArray out = QByteArrayLiteral("\x89PNG\r\n\x1a\n");
  appendChunk(out, "IHDR", ihdr);
  appendChunk(out, "IDAT", zlib);
  appendChunk(out, "IEND", {});
  return out;
}

}  // namespace printer_sim
