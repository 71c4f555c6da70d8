#pragma once

#include "mobile_label_editor_pages/rendering/mobile_matrix_code_view.h"

#include <QString>

#include <memory>
#include <optional>

namespace deprecated {
class Barcode;
}

// A QR code on the canvas, drawn from zint's vectors with its aspect kept, on a
// transparent box. When zint refuses the data the older QR encoder draws it; the error
// box shows only when that refuses it too.
struct MobileQrCodeWidget : MobileMatrixCodeInputs {
  QString data;
  // Absent or 0: automatic.
  std::optional<int> qrVersionNumber;
  int qrErrorCorrectLevel = 0;
  int qrEncodingMode = 0;
  int qrMaskMode = 0;

  QString cacheKey() const;
  std::shared_ptr<const zint::VectorOutput> _zintVector() const;
  // The older encoder for this version and level, from its cache.
  std::shared_ptr<const deprecated::Barcode> _cachedBarcode() const;
  static std::shared_ptr<const deprecated::Barcode> _createQrCode(std::optional<int> version, int level);

  // Shared by every QR view for the life of the process.
  static mobile_matrix_code_view::VectorCache &_zintVectorCache();
  static MatrixCodeCache<deprecated::Barcode> &_barcodeCache();

  void paint(QPainter &painter) const;
  std::shared_ptr<CanvasNode> build(CanvasGestureStateTable &table,
                                    const std::weak_ptr<const void> &owner) const;
};
