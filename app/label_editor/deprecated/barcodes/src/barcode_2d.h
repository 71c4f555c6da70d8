#pragma once

#include "label_editor/deprecated/barcodes/src/barcode.h"

#include <functional>
#include <stdexcept>

namespace deprecated {

// A module matrix: width × height dark flags in rows, first row first.
struct Barcode2DMatrix {
  int width = 0;
  int height = 0;
  std::vector<bool> pixels;

  // Pixel k is dark(k div width, k mod width): row, then column.
  static Barcode2DMatrix fromXY(int width, int height, const std::function<bool(int row, int column)> &dark);

  bool at(int row, int column) const {
    return pixels[std::size_t(row) * std::size_t(width) + std::size_t(column)];
  }
  bool operator==(const Barcode2DMatrix &) const = default;
};

// What a matrix encoder throws when it cannot make a symbol of the data; verify turns
// it into a BarcodeException with the same text.
class Barcode2DEncoderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A matrix symbology: data to a module matrix, laid out as rows of runs that fit a box
// with square modules.
class Barcode2D : public Barcode {
 public:
  virtual Barcode2DMatrix convert(const QByteArray &bytes) const = 0;

  // Elements in the caller's units in both directions; the text options are ignored.
  QCoro::Generator<BarcodeElementValue> makeBytes(QByteArray bytes,
                                                  BarcodeMakeOptions options = {}) const override;
  // The common checks, then the encoder's own.
  void verifyBytes(const QByteArray &bytes) const override;
};

}  // namespace deprecated
