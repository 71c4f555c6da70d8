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

  static void _writeUint16Le(QByteArray &bytes, int offset, int value);
  // One scan line of one plane, run-length encoded and appended to out.
  static void _rleEncodePcxLine(const unsigned char *line, int length, QByteArray &out);
  static int grey(unsigned char r, unsigned char g, unsigned char b) {
    return (299 * r + 587 * g + 114 * b) / 1000;
  }
};
