#pragma once

#include "mobile_label_editor/codes/matrix_code_zint.h"

#include <QString>

#include <memory>
#include <optional>

// A QR code's zint run for the phone editor.
class MobileQrEncoding {
 public:
  // HIBC QR for mode 2, else QR; level + 1 within 1..4; a version of 1..40; a mask of
  // 1..8 as mask × 256; GS1 input for mode 1.
  static MatrixCodeZintSettings settings(int encodingMode, int errorLevel, int mask,
                                         std::optional<int> version);
  // The vector on success, nothing on failure.
  static std::shared_ptr<const zint::VectorOutput> encodeVector(const QString &data, int encodingMode,
                                                                int errorLevel, int mask,
                                                                std::optional<int> version);
};
