#pragma once

#include <QString>

#include <variant>

namespace deprecated {

enum class BarcodeTextAlign { left, center, right };

// "BarcodeTextAlign.center" and the like.
QString toString(BarcodeTextAlign align);

// One laid-out rectangle of a symbol.
struct BarcodeElement {
  double left = 0, top = 0, width = 0, height = 0;

  bool operator==(const BarcodeElement &) const = default;
};

// A bar (a dark run) or a space.
struct BarcodeBar : BarcodeElement {
  bool black = false;

  static BarcodeBar of(bool black, double left, double top, double width, double height) {
    BarcodeBar bar;
    bar.black = black;
    bar.left = left;
    bar.top = top;
    bar.width = width;
    bar.height = height;
    return bar;
  }

  bool operator==(const BarcodeBar &) const = default;
  QString toString() const;
};

// A text in its layout box; the height is its font size.
struct BarcodeText : BarcodeElement {
  QString text;
  BarcodeTextAlign align = BarcodeTextAlign::center;

  bool operator==(const BarcodeText &) const = default;
  QString toString() const;
};

using BarcodeElementValue = std::variant<BarcodeBar, BarcodeText>;

QString toString(const BarcodeElementValue &element);

}  // namespace deprecated
