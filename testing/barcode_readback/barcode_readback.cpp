// Draws vector symbols into grayscale pictures and decodes pictures back to text, through ZXing
// or, for Matrix 2 of 5, by measuring bar widths along one row. Both the wanted and the decoded
// result pass through the same normalisation, so they can be compared directly. The macro must be
// defined before ZXing's header is included: it makes the result text a UTF-8 std::string, which
// read() relies on.
#define ZX_USE_UTF8 1
#include "barcode_readback/barcode_readback.h"

#include <ZXing/ReadBarcode.h>

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace barcode_readback {

Decoded expected(const QString &format, const QString &text, const QString &symbologyIdentifier) {
  Decoded out{true, format, text, symbologyIdentifier};
  // "012345678905" as UPC-A becomes "0012345678905" as EAN-13; the symbology identifier is left as
  // given.
  if (format == QLatin1String("UPC-A")) {
    out.format = QStringLiteral("EAN-13");
    out.text = u'0' + text;
  }
  return out;
}

QImage render(const zint::VectorOutput &vector, double unitsPerModule, int pixelsPerModule,
              int quietZoneModules) {
  // With 2 units and 3 pixels per module the factor is 1.5: a vector 190 units wide takes 285
  // pixels, plus a margin of 30 on both sides, 345 in all.
  const double pixelsPerUnit = pixelsPerModule / unitsPerModule;
  const int margin = quietZoneModules * pixelsPerModule;
  const int width = int(std::ceil(vector.width * pixelsPerUnit)) + 2 * margin;
  const int height = int(std::ceil(vector.height * pixelsPerUnit)) + 2 * margin;
  QImage image(width, height, QImage::Format_Grayscale8);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  painter.translate(margin, margin);
  painter.scale(pixelsPerUnit, pixelsPerUnit);
  for (const auto &r : vector.rectangles) {
    painter.drawRect(QRectF(r.x, r.y, r.width, r.height));
  }
  // Switched on after the rectangles, so that bars keep hard edges and only the discs are
  // smoothed.
  painter.setRenderHint(QPainter::Antialiasing);
  for (const auto &h : vector.hexagons) {
    painter.drawEllipse(QPointF(h.x, h.y), h.diameter / 2, h.diameter / 2);
  }
  for (const auto &c : vector.circles) {
    painter.drawEllipse(QPointF(c.x, c.y), c.diameter / 2, c.diameter / 2);
  }
  painter.end();
  return image;
}

Decoded read(const QImage &picture) {
  const QImage image = picture.convertToFormat(QImage::Format_Grayscale8);
  ZXing::DecodeHints hints;
  hints.setTryHarder(true);
  hints.setReturnCodabarStartEnd(true);
  // Read accepts an add-on where there is one but does not demand it.
  hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
  // The view borrows the pixels, so the converted image must outlive the decoding. Rows may be
  // padded, which is why the stride is passed as well.
  const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                              int(image.bytesPerLine()));
  const ZXing::Result result = ZXing::ReadBarcode(view, hints);
  if (!result.isValid()) {
    return {};
  }
  return expected(QString::fromLatin1(ZXing::ToString(result.format())),
                  QString::fromStdString(result.text()),
                  QString::fromStdString(result.symbologyIdentifier()));
}

Decoded readVector(const zint::VectorOutput &vector, double unitsPerModule, int pixelsPerModule) {
  return read(render(vector, unitsPerModule, pixelsPerModule));
}

namespace {

// The 2-of-5 patterns of the digits 0-9 (wide elements marked 1), as the standard
// gives them for the weights 1, 2, 4, 7 and parity.
constexpr std::array<const char *, 10> Matrix25Patterns = {"00110", "10001", "01001", "11000", "00101",
                                                           "10100", "01100", "00011", "10010", "01010"};

}  // namespace

// Turns the middle row into run lengths, alternating bar and space from the first dark pixel,
// checks the start and stop patterns, then looks up six runs per digit. A mismatch gives up the
// whole symbol; no partial text is returned.
std::optional<QString> readMatrix25(const QImage &picture) {
  const QImage image = picture.convertToFormat(QImage::Format_Grayscale8);
  const int y = image.height() / 2;
  const uchar *row = image.constScanLine(y);
  std::vector<int> runs;
  bool dark = false;
  int start = -1;
  for (int x = 0; x < image.width(); ++x) {
    const bool isDark = row[x] < 128;
    if (start < 0) {
      if (isDark) {
        start = x;
        dark = true;
      }
      continue;
    }
    if (isDark != dark) {
      runs.push_back(x - start);
      start = x;
      dark = isDark;
    }
  }
  // A bar that touches the right edge has no following change of colour to close it.
  if (start >= 0 && dark) {
    runs.push_back(image.width() - start);
  }
  // The trailing white is never closed, so the runs start and end with a bar.
  if (runs.size() < 6 + 5) {
    return std::nullopt;
  }
  // The thinnest run serves as the module width: if it is 3 pixels, runs of 6 or more count as
  // wide.
  int narrow = runs[0];
  for (int r : runs) {
    narrow = std::min(narrow, r);
  }
  auto wide = [narrow](int run) { return run >= 2 * narrow; };
  // Start: a wide bar and five narrow elements; stop: a wide bar and four narrow ones.
  auto narrowFrom = [&](std::size_t from, std::size_t count) {
    for (std::size_t k = from; k < from + count; ++k) {
      if (wide(runs[k])) {
        return false;
      }
    }
    return true;
  };
  const std::size_t stop = runs.size() - 5;
  // n digits make 6 + 6n + 5 runs, so two digits give 23 runs and stop = 18. The length check
  // above keeps stop at 6 or more, so the unsigned subtraction cannot wrap. Exactly 11 runs can
  // pass and yield an empty string, not none.
  if (!wide(runs[0]) || !narrowFrom(1, 5) || !wide(runs[stop]) || !narrowFrom(stop + 1, 4) ||
      (stop - 6) % 6 != 0) {
    return std::nullopt;
  }
  QString digits;
  for (std::size_t at = 6; at < stop; at += 6) {
    // Bar, space, bar, space, bar carry the pattern; the sixth element is a narrow gap.
    QString pattern;
    for (std::size_t k = 0; k < 5; ++k) {
      pattern += wide(runs[at + k]) ? u'1' : u'0';
    }
    if (wide(runs[at + 5])) {
      return std::nullopt;
    }
    const auto found = std::find_if(Matrix25Patterns.begin(), Matrix25Patterns.end(),
                                    [&](const char *p) { return pattern == QLatin1String(p); });
    if (found == Matrix25Patterns.end()) {
      return std::nullopt;
    }
    // The position in the table is the digit: wide, narrow, wide, narrow, narrow reads "10100",
    // found at index 5, and appends '5'.
    digits += QChar(u'0' + char16_t(found - Matrix25Patterns.begin()));
  }
  return digits;
}

}  // namespace barcode_readback
