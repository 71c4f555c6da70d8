/*
 * Prepares images for printing: geometry first, then reduction to black and white, then encoding
 * as PNG or PCX. Pixel readers first bring the image to straight RGBA bytes, so they can index R,
 * G and B directly. Both encoders' monochrome paths apply the grey test and pack bits themselves,
 * so they accept colour input as well as an already converted image. Failures come back as a null
 * image, an empty optional or an empty byte array, which callers have to check.
 */
#include "label_editor/services/image_processing_service.h"

#include "label_editor/services/monochrome_pack.h"
#include "label_editor/services/pixel_buffer_pool.h"

#include <QBuffer>
#include <QPainter>
#include <QtEndian>
#include <QtMath>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The two pixels of a black-and-white image as one 32-bit load of RGBA bytes.
const quint32 kImageProcessingWhite = 0xFFFFFFFFu;
// Opaque black must lie in memory as 00 00 00 FF; the conversion gives that on either byte order.
// White is the same in both.
const quint32 kImageProcessingBlack = qToLittleEndian<quint32>(0xFF000000u);

// The pixels as straight RGBA bytes, or a null image when there are none.
QImage imageProcessingRgba(const QImage &image) {
  if (image.isNull())
    return {};
  // An image already in this format is shared, not copied. Readers use constScanLine(), which does
  // not detach it.
  if (image.format() == QImage::Format_RGBA8888)
    return image;
  return image.convertToFormat(QImage::Format_RGBA8888);
}

// 299 R + 587 G + 114 B per channel value: a pixel is white when the sum reaches
// 128000, which is grey > 127 without a division per pixel.
struct ImageProcessingGreyTables {
  std::array<int, 256> r{}, g{}, b{};
  ImageProcessingGreyTables() {
    for (int i = 0; i < 256; ++i) {
      r[i] = 299 * i;
      g[i] = 587 * i;
      b[i] = 114 * i;
    }
  }
  bool white(const uchar *p) const { return r[p[0]] + g[p[1]] + b[p[2]] >= 128000; }
};
// Built once, on first use. Encoders fetch the reference before their pixel loops, so the
// initialisation check is not repeated per pixel.
const ImageProcessingGreyTables &imageProcessingGrey() {
  static const ImageProcessingGreyTables tables;
  return tables;
}

// PNG stores integers most significant byte first: 258 is written as 00 00 01 02.
void imageProcessingPutUint32Be(QByteArray &out, quint32 value) {
  out.append(char(value >> 24));
  out.append(char(value >> 16));
  out.append(char(value >> 8));
  out.append(char(value));
}

// The length field counts the data only, while the checksum covers the four type bytes and the
// data. Hence start is taken after the length is written.
void imageProcessingPngChunk(QByteArray &out, const char *type, const QByteArray &data) {
  imageProcessingPutUint32Be(out, quint32(data.size()));
  const int start = int(out.size());
  out.append(type, 4);
  out.append(data);
  const uLong crc =
      crc32(0L, reinterpret_cast<const Bytef *>(out.constData() + start), uInt(4 + data.size()));
  imageProcessingPutUint32Be(out, quint32(crc));
}

}  // namespace

// The corners are rotated about the origin and their bounding box, rounded up, sizes the canvas. A
// 100 x 100 image at 45 degrees spans 141.42 each way and gets 142 x 142.
QImage ImageProcessingService::rotateDegrees(const QImage &image, double degrees) {
  if (degrees == 0)
    return image;
  const double theta = degrees * M_PI / 180;
  const double w = image.width();
  const double h = image.height();
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  const std::array<double, 4> xs{0, w * c, -h * s, w * c - h * s};
  const std::array<double, 4> ys{0, w * s, h * c, w * s + h * c};
  const auto [minX, maxX] = std::minmax_element(xs.begin(), xs.end());
  const auto [minY, maxY] = std::minmax_element(ys.begin(), ys.end());
  const int outW = int(std::ceil(*maxX - *minX));
  const int outH = int(std::ceil(*maxY - *minY));
  QImage out(std::max(outW, 0), std::max(outH, 0), QImage::Format_ARGB32_Premultiplied);
  if (out.isNull())
    return out;
  out.fill(Qt::white);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // QPainter applies the later transform to the points first: the image is rotated, then shifted
  // so that its leftmost and topmost corners touch 0.
  painter.translate(-*minX, -*minY);
  painter.rotate(degrees);
  painter.drawImage(QPointF(0, 0), image);
  painter.end();
  return out;
}

QImage ImageProcessingService::mirror(const QImage &image, bool horizontal, bool vertical) {
  if (!horizontal && !vertical)
    return image;
  return image.mirrored(horizontal, vertical);
}

// The result has the input's size, with each pixel opaque black or white. Pool memory arrives with
// unspecified contents, so the loop has to write every pixel.
std::optional<QImage> ImageProcessingService::thresholdToBinaryImage(const QImage &image) {
  const QImage rgba = imageProcessingRgba(image);
  if (rgba.isNull())
    return std::nullopt;
  QImage out = pixel_buffer_pool::image(rgba.width(), rgba.height(), QImage::Format_RGBA8888);
  if (out.isNull())
    return std::nullopt;
  const int w = rgba.width();
  for (int y = 0; y < rgba.height(); ++y) {
    const uchar *in = rgba.constScanLine(y);
    quint32 *row = reinterpret_cast<quint32 *>(out.scanLine(y));
    // Plain arithmetic rather than the tables, so the compiler can do many pixels at once.
    for (int x = 0; x < w; ++x, in += 4) {
      const quint32 sum = 299u * in[0] + 587u * in[1] + 114u * in[2];
      row[x] = sum >= 128000u ? kImageProcessingWhite : kImageProcessingBlack;
    }
  }
  return out;
}

// Works in two passes: greys go into a 16-bit buffer, then each row is decided left to right while
// its rounding error spreads to the undecided neighbours. The buffer is needed because values can
// leave 0 to 255 on the way.
std::optional<QImage> ImageProcessingService::ditherToBinaryImage(const QImage &image) {
  const QImage rgba = imageProcessingRgba(image);
  if (rgba.isNull())
    return std::nullopt;
  const int w = rgba.width();
  const int h = rgba.height();
  // Scratch memory, one value per pixel without row padding; it is released when the function
  // returns.
  pixel_buffer_pool::Block valueBlock(size_t(w) * size_t(h) * sizeof(qint16));
  QImage out = pixel_buffer_pool::image(w, h, QImage::Format_RGBA8888);
  if (valueBlock.isNull() || out.isNull())
    return std::nullopt;
  qint16 *values = static_cast<qint16 *>(valueBlock.data());
  for (int y = 0; y < h; ++y) {
    const uchar *in = rgba.constScanLine(y);
    qint16 *row = values + size_t(y) * w;
    for (int x = 0; x < w; ++x, in += 4) {
      const int g = int(299u * in[0] + 587u * in[1] + 114u * in[2]) / 1000;
      // Near-black and near-white greys snap to the ends, so they start without an error of their
      // own and flat backgrounds stay free of stray dots.
      row[x] = qint16(g <= 32 ? 0 : g >= 224 ? 255 : g);
    }
  }
  for (int y = 0; y < h; ++y) {
    qint16 *row = values + size_t(y) * w;
    qint16 *below = y + 1 < h ? row + w : nullptr;
    quint32 *dst = reinterpret_cast<quint32 *>(out.scanLine(y));
    // The right neighbour's value travels in a register; each share is divided on its
    // own, dropping the remainder toward zero.
    int carried = w > 0 ? row[0] : 0;
    for (int x = 0; x < w; ++x) {
      // Clamped only when decided, which bounds the error to -127 to 127 and keeps the stored sums
      // well inside 16 bits.
      const int v = std::clamp(carried, 0, 255);
      const int output = v >= 128 ? 255 : 0;
      dst[x] = output ? kImageProcessingWhite : kImageProcessingBlack;
      const int error = v - output;
      const int next = x + 1 < w ? row[x + 1] : 0;
      if (error == 0) {
        carried = next;
        continue;
      }
      // For v = 100 the output is 0 and the error 100: 43 goes right, 18 below left, 31 below and
      // 6 below right. The 2 left over are dropped. Shares that would fall outside the image are
      // dropped too.
      carried = next + error * 7 / 16;
      if (below) {
        if (x > 0)
          below[x - 1] = qint16(below[x - 1] + error * 3 / 16);
        below[x] = qint16(below[x] + error * 5 / 16);
        if (x + 1 < w)
          below[x + 1] = qint16(below[x + 1] + error * 1 / 16);
      }
    }
  }
  return out;
}

// The format is chosen before the colour depth. Only the colour PNG goes through Qt's own writer;
// the other three combinations use the encoders below.
QByteArray ImageProcessingService::encode(const QImage &image, CaptureImageFormat format, bool monochrome) {
  if (format == CaptureImageFormat::pcx)
    return encodePcx(image, monochrome);
  if (monochrome)
    return encodeMonochromePng(image);
  if (image.isNull())
    return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG"))
    return {};
  return bytes;
}

QByteArray ImageProcessingService::encodeMonochromePng(const QImage &image) {
  const QImage rgba = imageProcessingRgba(image);
  if (rgba.isNull())
    return {};
  const int w = rgba.width();
  const int h = rgba.height();
  const int rowBytes = (w + 7) / 8;
  const size_t stride = size_t(rowBytes) + 1;  // filter byte 0, then the packed row
  // Zero-filling supplies each row's filter byte, since packing starts one byte further on. A
  // width of 10 gives 2 packed bytes and a stride of 3.
  std::vector<uchar> raw(stride * size_t(h), 0);
  const ImageProcessingGreyTables &grey = imageProcessingGrey();
  for (int y = 0; y < h; ++y) {
    monochrome_pack::packRow(rgba.constScanLine(y), w, raw.data() + stride * size_t(y) + 1,
                             [&grey](const uchar *p) { return grey.white(p); });
  }
  return monochromePngFromRows(raw.data(), qsizetype(raw.size()), w, h);
}

QByteArray ImageProcessingService::monochromePngFromRows(const uchar *filteredRows, qsizetype size, int width,
                                                         int height, int compressionLevel) {
  // compressedSize goes in as the capacity, the worst case from compressBound(), and comes out as
  // the length really written, to which the array is then cut.
  uLongf compressedSize = compressBound(uLong(size));
  QByteArray compressed(qsizetype(compressedSize), Qt::Uninitialized);
  if (compress2(reinterpret_cast<Bytef *>(compressed.data()), &compressedSize, filteredRows, uLong(size),
                compressionLevel) != Z_OK)
    return {};
  compressed.truncate(qsizetype(compressedSize));

  QByteArray header;
  imageProcessingPutUint32Be(header, quint32(width));
  imageProcessingPutUint32Be(header, quint32(height));
  header.append(char(1));  // bit depth
  header.append(char(0));  // grey scale
  header.append(char(0));  // deflate
  header.append(char(0));  // filter method
  header.append(char(0));  // no interlace

  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  png.reserve(compressed.size() + 64);
  // A reader needs this order: IHDR first, IEND last.
  imageProcessingPngChunk(png, "IHDR", header);
  imageProcessingPngChunk(png, "IDAT", compressed);
  imageProcessingPngChunk(png, "IEND", {});
  return png;
}

QByteArray ImageProcessingService::monochromePcxHeader(int width, int height) {
  // The header's size fields hold 16 bits.
  if (width < 1 || height < 1 || width > 65535 || height > 65535)
    return {};
  QByteArray out(128, '\0');
  out[0] = char(10);
  out[1] = char(5);
  out[2] = char(1);
  out[3] = char(1);
  // The fields at 8 and 10 hold the last column and row, not the size: a width of 300 is stored as
  // 299. Entry 0 of the colour map stays zero, so a 0 bit is black.
  _writeUint16Le(out, 8, width - 1);
  _writeUint16Le(out, 10, height - 1);
  _writeUint16Le(out, 12, 300);
  _writeUint16Le(out, 14, 300);
  for (int i = 19; i < 22; ++i)
    out[i] = char(255);  // colour map entry 1: white
  out[65] = char(1);
  // Must match the line length given to the run-length encoder. A width of 17 needs 3 bytes and is
  // stored as 4.
  _writeUint16Le(out, 66, pcxBytesPerLine((width + 7) / 8));
  _writeUint16Le(out, 68, 1);
  _writeUint16Le(out, 70, width);
  _writeUint16Le(out, 72, height);
  return out;
}

// Low byte first: 300 is written as 2C 01. Bits above 16 are lost, so the value must fit.
void ImageProcessingService::_writeUint16Le(QByteArray &bytes, int offset, int value) {
  bytes[offset] = char(value & 0xFF);
  bytes[offset + 1] = char((value >> 8) & 0xFF);
}

// The bytes 5, 5, 5, 200, 7 become C3 05 C1 C8 07. A count byte has its two top bits set, so a
// single value of 192 or more needs a count of 1 in front, or it would be read as a count.
void ImageProcessingService::_rleEncodePcxLine(const unsigned char *line, int length, QByteArray &out) {
  // Written through a pointer into room for the worst case (two bytes a byte), then cut
  // to what was written: one append per byte costs more than the encoding.
  const qsizetype start = out.size();
  out.resize(start + 2 * qsizetype(std::max(length, 0)));
  char *to = out.data() + start;
  int i = 0;
  while (i < length) {
    const unsigned char value = line[i];
    int run = 1;
    // The count has six bits, so 100 equal bytes are split into runs of 63 and 37.
    while (run < 63 && i + run < length && line[i + run] == value)
      ++run;
    if (run > 1 || value >= 192)
      *to++ = char(0xC0 | run);
    *to++ = char(value);
    i += run;
  }
  out.resize(to - out.data());
}

QByteArray ImageProcessingService::encodePcx(const QImage &image, bool monochrome) {
  const QImage rgba = imageProcessingRgba(image);
  if (rgba.isNull())
    return {};
  const int w = rgba.width();
  const int h = rgba.height();
  const ImageProcessingGreyTables &grey = imageProcessingGrey();
  if (monochrome) {
    QByteArray out = monochromePcxHeader(w, h);
    if (out.isEmpty())
      return {};
    const int bytesPerLine = pcxBytesPerLine((w + 7) / 8);
    out.reserve(128 + qsizetype(h) * bytesPerLine / 4);
    // Reused for each row. Packing rewrites only (w + 7) / 8 bytes, so a padding byte keeps its
    // initial 0.
    std::vector<uchar> line(size_t(bytesPerLine), 0);
    for (int y = 0; y < h; ++y) {
      monochrome_pack::packRow(rgba.constScanLine(y), w, line.data(),
                               [&grey](const uchar *p) { return grey.white(p); });
      _rleEncodePcxLine(line.data(), bytesPerLine, out);
    }
    return out;
  }
  // The header's size fields hold 16 bits.
  if (w > 65535 || h > 65535)
    return {};
  const int bytesPerLine = pcxBytesPerLine(w);

  QByteArray out(128, '\0');
  out[0] = char(10);
  out[1] = char(5);
  out[2] = char(1);
  out[3] = char(8);
  _writeUint16Le(out, 8, w - 1);
  _writeUint16Le(out, 10, h - 1);
  _writeUint16Le(out, 12, 300);
  _writeUint16Le(out, 14, 300);
  out[65] = char(3);
  _writeUint16Le(out, 66, bytesPerLine);
  _writeUint16Le(out, 68, 1);
  _writeUint16Le(out, 70, w);
  _writeUint16Le(out, 72, h);
  out.reserve(128 + qsizetype(h) * bytesPerLine * 3 / 4);

  std::vector<uchar> line(size_t(bytesPerLine), 0);
  for (int y = 0; y < h; ++y) {
    const uchar *in = rgba.constScanLine(y);
    // Each row is written as a full R line, then G, then B, each encoded separately so that no run
    // crosses from one plane into the next. Alpha is not read.
    for (int channel = 0; channel < 3; ++channel) {
      for (int x = 0; x < w; ++x)
        line[size_t(x)] = in[4 * x + channel];
      // An odd width has one padding byte: 5 samples take 6 bytes.
      if (bytesPerLine > w)
        line[size_t(w)] = 0;
      _rleEncodePcxLine(line.data(), bytesPerLine, out);
    }
  }
  return out;
}
