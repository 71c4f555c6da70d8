/*
 * Lays a module matrix out as horizontal runs, scaled to the largest size that fits the requested
 * box with square modules and centred in it. Subclasses supply convert, which both drawing and
 * verification call, so each of the two encodes the data anew.
 */
#include "label_editor/deprecated/barcodes/src/barcode_2d.h"

#include "label_editor/deprecated/barcodes/src/barcode_exception.h"

namespace deprecated {

Barcode2DMatrix Barcode2DMatrix::fromXY(int width, int height,
                                        const std::function<bool(int row, int column)> &dark) {
  Barcode2DMatrix matrix;
  matrix.width = std::max(width, 0);
  matrix.height = std::max(height, 0);
  matrix.pixels.reserve(std::size_t(matrix.width) * std::size_t(matrix.height));
  // Clamping negative sizes to 0 keeps this loop from running on an empty matrix, so the division
  // by width never sees 0. With width 3, k = 4 is row 1, column 1.
  for (int k = 0; k < matrix.width * matrix.height; ++k) {
    matrix.pixels.push_back(dark(k / matrix.width, k % matrix.width));
  }
  return matrix;
}

QCoro::Generator<BarcodeElementValue> Barcode2D::makeBytes(QByteArray bytes,
                                                           BarcodeMakeOptions options) const {
  const Barcode2DMatrix matrix = convert(bytes);
  const int columns = matrix.width, rows = matrix.height;
  if (columns <= 0 || rows <= 0) {
    co_return;
  }
  const double w = options.width, h = options.height;
  double drawnWidth = w, drawnHeight = h;
  // A box relatively wider than the matrix is limited by its height. A 21 × 21 matrix in a 200 ×
  // 100 box is drawn 100 wide, with x0 = 50. The default 0 × 0 box compares NaN, takes the else
  // branch and yields zero-sized elements.
  if (w / h > double(columns) / double(rows)) {
    drawnWidth = double(columns) * h / double(rows);
  } else {
    drawnHeight = double(rows) * w / double(columns);
  }
  const double module = drawnWidth / columns, rowHeight = drawnHeight / rows;
  const double x0 = (w - drawnWidth) / 2, y0 = (h - drawnHeight) / 2;
  for (int j = 0; j < rows; ++j) {
    for (int s = 0; s < columns;) {
      int e = s;
      while (e < columns && matrix.at(j, e) == matrix.at(j, s)) {
        ++e;
      }
      co_yield BarcodeBar::of(matrix.at(j, s), x0 + s * module, y0 + j * rowHeight, (e - s) * module,
                              rowHeight);
      s = e;
    }
  }
}

void Barcode2D::verifyBytes(const QByteArray &bytes) const {
  Barcode::verifyBytes(bytes);
  try {
    // The matrix is discarded; the call matters only for what it throws. Other exception types
    // pass through unchanged.
    convert(bytes);
  } catch (const Barcode2DEncoderError &e) {
    throw BarcodeException(QString::fromUtf8(e.what()));
  }
}

}  // namespace deprecated
