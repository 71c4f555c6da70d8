#pragma once

#include "zint/zint_api.h"

#include <QImage>
#include <QString>

#include <optional>

// Reads barcodes back from pictures with ZXing-C++, an implementation independent of
// the encoders: what the tests draw must decode to the data they meant.
namespace barcode_readback {

struct Decoded {
  bool valid = false;
  // ZXing's format name ("EAN-13", "Code128", "QRCode", ...); UPC-A is reported as
  // EAN-13 with a leading 0.
  QString format;
  QString text;
  // e.g. "]C1" for GS1-128.
  QString symbologyIdentifier;

  bool operator==(const Decoded &) const = default;
};

// The expected read of a symbol, normalised as read() normalises: UPC-A "x" becomes
// EAN-13 "0x".
Decoded expected(const QString &format, const QString &text, const QString &symbologyIdentifier = {});

// Draws a vector output black on white at pixelsPerModule, with a white quiet zone of
// quietZoneModules on every side. unitsPerModule is the vector size of one module
// (2 × the request's scale for zint). Rectangles are filled, hexagons and circles
// drawn as discs; texts are left out.
QImage render(const zint::VectorOutput &vector, double unitsPerModule, int pixelsPerModule = 3,
              int quietZoneModules = 10);

// Decodes the one barcode in a picture (try harder, Codabar start/stop kept, EAN/UPC
// add-ons read).
Decoded read(const QImage &image);

// render() then read().
Decoded readVector(const zint::VectorOutput &vector, double unitsPerModule, int pixelsPerModule = 3);

// Matrix 2 of 5, which ZXing cannot read: decodes the middle row of a picture from the
// standard's 2-of-5 width patterns (digits only; none when the row does not hold one
// well-formed symbol).
std::optional<QString> readMatrix25(const QImage &image);

}  // namespace barcode_readback
