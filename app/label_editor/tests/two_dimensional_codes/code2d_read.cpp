/*
 * Joins the barcode read-back's format and text into one string, empty when the result is invalid.
 */
#include "testing/barcode_readback/barcode_readback.h"
#include "two_dimensional_codes/code2d_fixture.h"

std::string code2dRead(const QImage &image) {
  const barcode_readback::Decoded decoded = barcode_readback::read(image);
  return decoded.valid ? (decoded.format + QStringLiteral(": ") + decoded.text).toStdString() : std::string();
}
