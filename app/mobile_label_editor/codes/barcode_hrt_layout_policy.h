#pragma once

#include <QString>

// Where a linear barcode's readable text goes.
class BarcodeHrtLayoutPolicy {
 public:
  // EAN8, EAN13, UPCA, UPCE and ISBN set their digits in the fixed EAN/UPC pattern inside
  // the bars, so their text never widens the box.
  static bool usesFixedTextLayout(const QString &type);
};
