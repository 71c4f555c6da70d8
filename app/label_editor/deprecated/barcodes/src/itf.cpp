/*
 * Encodes digits in pairs and, on request, frames the symbol with bearer bars. prepare settles the
 * digits first; convert and verifyBytes then reject an odd count, since a pair needs both its
 * digits. makeBytes takes the plain symbol from the base class and, with a border, rescales its
 * bars and adds the frame. The frame, the margins and getHeight all build on bearer(width), so
 * they must change together.
 */
#include "label_editor/deprecated/barcodes/src/itf.h"

#include "label_editor/deprecated/barcodes/src/barcode_exception.h"

#include <algorithm>
#include <array>
#include <vector>

namespace deprecated {

namespace {

// The five elements of each digit of ISO/IEC 16390, element k wide when bit k is set.
constexpr std::array<std::uint32_t, 10> kItfDigits{
    0b01100,  // 0: narrow narrow wide wide narrow
    0b10001, 0b10010, 0b00011, 0b10100, 0b00101, 0b00110, 0b11000, 0b01001, 0b01010,
};

bool itfIsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

}  // namespace

// Without a fixed length, the zero is added when the final count would otherwise be odd. With both
// options set, "12" becomes "012" and then "0123", while "123" needs no zero and becomes "1236". A
// fixed length bypasses both options and leaves the result to checkLength.
QString BarcodeItf::prepare(const QString &data) const {
  if (_options.fixedLength) {
    return checkLength(data, *_options.fixedLength);
  }
  QString digits = data;
  if (_options.zeroPrepend && (digits.size() % 2 == 1) != _options.addChecksum) {
    digits.prepend('0');
  }
  if (_options.addChecksum) {
    digits += checkSumModulo10(digits);
  }
  return digits;
}

void BarcodeItf::failOnOddCount() const {
  throw BarcodeException(QStringLiteral("%1 barcode can only encode an even number of digits.").arg(name()));
}

QCoro::Generator<bool> BarcodeItf::convert(QString data) const {
  const QString digits = prepare(data);
  // A fixed length is even for every symbology that sets one; an odd one would leave
  // its last digit without a partner.
  if (digits.size() % 2 == 1) {
    failOnOddCount();
  }
  for (bool module : {true, false, true, false}) {
    co_yield module;
  }
  for (qsizetype i = 0; i < digits.size(); i += 2) {
    const QChar first = digits[i], second = digits[i + 1];
    if (!itfIsDigit(first) || !itfIsDigit(second)) {
      throw BarcodeException(
          QStringLiteral("Unable to encode \"%1\" to %2 Barcode").arg(digits.mid(i, 2), name()));
    }
    // A pair takes 18 modules. "12" gives bars of 3, 1, 1, 1, 3 and spaces of 1, 3, 1, 1, 3 in
    // turn: 111010001010111000.
    const std::uint32_t bars = kItfDigits[first.unicode() - '0'];
    const std::uint32_t spaces = kItfDigits[second.unicode() - '0'];
    for (int k = 0; k < 5; ++k) {
      for (int m = 0; m < ((bars >> k) & 1u ? 3 : 1); ++m) {
        co_yield true;
      }
      for (int m = 0; m < ((spaces >> k) & 1u ? 3 : 1); ++m) {
        co_yield false;
      }
    }
  }
  for (bool module : {true, true, true, false, true}) {
    co_yield module;
  }
}

void BarcodeItf::verifyBytes(const QByteArray &bytes) const {
  const QString text = decodeUtf8(bytes);
  const QString digits = _options.fixedLength ? checkLength(text, maxLength()) : prepare(text);
  if (digits.size() % 2 == 1) {
    failOnOddCount();
  }
  // The prepared digits go on, so the shared checks also see an added zero or check digit.
  Barcode::verifyBytes(digits.toUtf8());
}

QCoro::Generator<BarcodeElementValue> BarcodeItf::makeBytes(QByteArray bytes,
                                                            BarcodeMakeOptions options) const {
  auto symbol = Barcode1D::makeBytes(bytes, options);
  if (!_options.drawBorder) {
    for (auto &element : symbol) {
      co_yield element;
    }
    co_return;
  }
  const double w = options.width, h = options.height;
  const double t = options.drawText ? options.fontHeight.value_or(0) + options.textPadding : 0;
  const double b = bearer(w);
  // The frame is sized in the caller's units, the bars come in modules: they are
  // stretched to fill the frame between its quiet zones, or a reader finds a small
  // symbol lost in a wide empty frame.
  std::vector<BarcodeElementValue> elements;
  double modules = 0;
  // The scale depends on the rightmost bar edge, so the whole symbol is collected before its first
  // element is yielded.
  for (auto &element : symbol) {
    if (const auto *bar = std::get_if<BarcodeBar>(&element)) {
      modules = std::max(modules, bar->left + bar->width);
    }
    elements.push_back(std::move(element));
  }
  const double left = marginLeft(options.drawText, w, options.fontHeight.value_or(0));
  const double inside = w - 2 * left;
  // With w = 200 the margin is 3 + 14 = 17 and inside is 166. Bars from 17 to 152 cover 135
  // modules, so unit is 166 / 135, about 1.23, and the last bar ends at 183. With no bars or no
  // room, unit stays 1.
  const double unit = modules > left && inside > 0 ? inside / (modules - left) : 1;
  for (auto &element : elements) {
    if (auto *bar = std::get_if<BarcodeBar>(&element)) {
      bar->left = left + (bar->left - left) * unit;
      bar->width *= unit;
    }
    co_yield element;
  }
  co_yield BarcodeBar::of(true, 0, 0, w, b);
  co_yield BarcodeBar::of(true, 0, h - t - b, w, b);
  // The side bars fit between the top and bottom ones without overlap: with h = 100, t = 15 and b
  // = 3 they run from 3 to 82.
  co_yield BarcodeBar::of(true, 0, b, b, h - t - 2 * b);
  co_yield BarcodeBar::of(true, w - b, b, b, h - t - 2 * b);
}

std::vector<BarcodeText> BarcodeItf::makeText(const QString &data, double width, double height,
                                              double fontHeight) const {
  // With a fixed length the text is laid out as given, with no check digit appended here.
  return Barcode1D::makeText(_options.fixedLength ? data : prepare(data), width, height, fontHeight);
}

double BarcodeItf::getHeight(int index, int count, bool drawText, double width, double height,
                             double fontHeight, double textPadding) const {
  if (!_options.drawBorder) {
    return Barcode1D::getHeight(index, count, drawText, width, height, fontHeight, textPadding);
  }
  const double t = drawText ? fontHeight + textPadding : 0;
  // Equal to the top edge of the lower bearer bar in makeBytes, h - t - b.
  return height - t - bearer(width);
}

double BarcodeItf::marginTop(bool, double width, double, double) const {
  return _options.drawBorder ? bearer(width) : 0;
}

double BarcodeItf::marginLeft(bool, double width, double) const {
  // The bearer bar plus a quiet zone of 7 percent of the width; makeBytes keeps the same distance
  // on the right.
  return _options.drawBorder ? bearer(width) + 0.07 * width : 0;
}

}  // namespace deprecated
