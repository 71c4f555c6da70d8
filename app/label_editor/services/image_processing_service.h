#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// The graphic formats a print image travels in.
enum class CaptureImageFormat { png, pcx };

// Image operations of the print path: rotation and mirroring of element images, the
// two black-and-white conversions and the PNG and PCX encoders. Grey of a pixel is
// (299 R + 587 G + 114 B) / 1000 of its straight RGBA bytes, alpha ignored; a grey
// above 127 is white.
class ImageProcessingService {
 public:
  // Rotated clockwise about the top-left corner onto a white canvas that just holds
  // it; exactly 0 gives the same image.
  static QImage rotateDegrees(const QImage &image, double degrees);
  // Mirrored on the asked axes, same size; the same image when neither is asked.
  static QImage mirror(const QImage &image, bool horizontal, bool vertical);
  // Pure black and white by the grey rule; none when the pixels cannot be read.
  static std::optional<QImage> thresholdToBinaryImage(const QImage &image);
  // Black and white by error diffusion; none when the pixels cannot be read.
  static std::optional<QImage> ditherToBinaryImage(const QImage &image);

  static QByteArray encode(const QImage &image, CaptureImageFormat format, bool monochrome);
  // One channel of 1-bit samples, 1 for white; empty when the pixels cannot be read.
  static QByteArray encodeMonochromePng(const QImage &image);
  // A PCX file: one 1-bit plane when monochrome, else three 8-bit planes (R, G, B).
  static QByteArray encodePcx(const QImage &image, bool monochrome);

  // The shared writers behind the monochrome encoders (the phone's print pictures use
  // them with a white test of their own, see monochrome_pack.h).
  // A PNG of 1-bit grey samples from rows that each start with a filter byte (0) and
  // hold (width + 7) / 8 packed bytes; empty when deflating fails.
  static QByteArray monochromePngFromRows(const uchar *filteredRows, qsizetype size, int width, int height,
                                          int compressionLevel = 9);
  // The 128-byte header of a one-plane 1-bit PCX; empty when a side does not fit its
  // 16-bit field.
  static QByteArray monochromePcxHeader(int width, int height);
  // Bytes per PCX scan line: whole bytes, rounded up to an even count.
  static int pcxBytesPerLine(int samplesPerLine) { return samplesPerLine + samplesPerLine % 2; }

  static void _writeUint16Le(QByteArray &bytes, int offset, int value);
  // One scan line of one plane, run-length encoded and appended to out.
  static void _rleEncodePcxLine(const unsigned char *line, int length, QByteArray &out);
  static int grey(unsigned char r, unsigned char g, unsigned char b) {
    return (299 * r + 587 * g + 114 * b) / 1000;
  }
};
