#pragma once

#include "label_editor/deprecated/barcodes/src/barcode.h"

#include <cstdint>

namespace deprecated {

// A linear symbology: data to modules (true a bar), modules to bars and spaces, and the
// human-readable line under them.
class Barcode1D : public Barcode {
 public:
  // The modules of the whole symbol (start, stop, check characters and guards; no
  // quiet zones), one at a time.
  virtual QCoro::Generator<bool> convert(QString data) const = 0;

  QCoro::Generator<BarcodeElementValue> makeBytes(QByteArray bytes,
                                                  BarcodeMakeOptions options = {}) const override;

  // The count modules of a pattern stored as a number: module i is bit i, lowest first.
  static std::vector<bool> add(std::uint32_t value, int count);

  virtual std::vector<BarcodeText> makeText(const QString &data, double width, double height,
                                            double fontHeight) const;
  // The height of the bar that starts at module index and spans count modules.
  virtual double getHeight(int index, int count, bool drawText, double width, double height,
                           double fontHeight, double textPadding) const;
  virtual double marginTop(bool drawText, double width, double fontHeight, double textPadding) const;
  virtual double marginLeft(bool drawText, double width, double fontHeight) const;
};

}  // namespace deprecated
