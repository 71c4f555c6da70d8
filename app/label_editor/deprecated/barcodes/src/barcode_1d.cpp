/*
 * Turns the module stream of a linear symbology into positioned bars, spaces and an optional text
 * line. makeBytes drives everything: it decodes the bytes, drains convert, merges equal
 * neighbouring modules into runs, and asks the virtual margin, height and text methods for the
 * layout, which symbologies can override.
 */
#include "label_editor/deprecated/barcodes/src/barcode_1d.h"

namespace deprecated {

std::vector<bool> Barcode1D::add(std::uint32_t value, int count) {
  // The count carries information the number cannot: "211214" has bits 0, 1, 3 and 6 set (75), and
  // only a count of 11 restores its four trailing space modules. It must not exceed 32, the width
  // of the shifted value.
  std::vector<bool> modules;
  for (int i = 0; i < count; ++i) {
    modules.push_back(((value >> i) & 1u) != 0);
  }
  return modules;
}

QCoro::Generator<BarcodeElementValue> Barcode1D::makeBytes(QByteArray bytes,
                                                           BarcodeMakeOptions options) const {
  const double fontHeight = options.fontHeight.value_or(0);
  const QString text = decodeUtf8(bytes);
  std::vector<bool> modules;
  // Collecting every module first means that a character convert rejects throws before any element
  // is yielded.
  for (bool module : convert(text)) {
    modules.push_back(module);
  }
  if (modules.empty()) {
    co_return;
  }
  const double top = marginTop(options.drawText, options.width, fontHeight, options.textPadding);
  const double left = marginLeft(options.drawText, options.width, fontHeight);
  for (std::size_t start = 0; start < modules.size();) {
    std::size_t end = start;
    // Modules 1,1,0,1 give runs (0, 2), (2, 1) and (3, 1); spaces are yielded too, with black
    // false.
    while (end < modules.size() && modules[end] == modules[start]) {
      ++end;
    }
    const int s = static_cast<int>(start), n = static_cast<int>(end - start);
    BarcodeBar bar;
    bar.black = modules[start];
    bar.left = s + left;
    bar.top = top;
    bar.width = n;
    // The top margin is taken off the height first, so a bar moved down still ends at the same
    // bottom edge.
    bar.height = getHeight(s, n, options.drawText, options.width, options.height - top, fontHeight,
                           options.textPadding);
    co_yield bar;
    start = end;
  }
  if (options.drawText) {
    for (const auto &line : makeText(text, options.width, options.height, fontHeight)) {
      co_yield line;
    }
  }
}

std::vector<BarcodeText> Barcode1D::makeText(const QString &data, double width, double height,
                                             double fontHeight) const {
  BarcodeText line;
  line.text = data;
  line.left = 0;
  line.top = height - fontHeight;
  line.width = width;
  line.height = fontHeight;
  line.align = BarcodeTextAlign::center;
  return {line};
}

double Barcode1D::getHeight(int, int, bool drawText, double, double height, double fontHeight,
                            double textPadding) const {
  // With height 50, font height 10 and padding 2, bars are 38 high when text is drawn and 50 when
  // it is not.
  return drawText ? height - (fontHeight + textPadding) : height;
}

double Barcode1D::marginTop(bool, double, double, double) const {
  return 0;
}

double Barcode1D::marginLeft(bool, double, double) const {
  return 0;
}

}  // namespace deprecated
