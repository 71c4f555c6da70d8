#pragma once

#include "mobile_label_editor/codes/matrix_code_zint.h"

#include <QByteArray>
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
  // zint's QR correction option of a level 0..3 (L, M, Q, H): level + 1 within 1..4.
  static int correctionOption(int level);
  // The symbol's module rows, nothing when zint refuses the data or throws.
  static std::optional<int> moduleCount(const QString &data, int encodingMode, int errorLevel, int mask,
                                        std::optional<int> version);
  // The vector on success, nothing on failure.
  static std::shared_ptr<const zint::VectorOutput> encodeVector(const QString &data, int encodingMode,
                                                                int errorLevel, int mask,
                                                                std::optional<int> version);
};

namespace mobile_qr_encoding {
// A plain byte-mode QR encoder's answer (libqrencode): the side in modules of the smallest
// version holding the bytes at a correction option 1..4; nothing when none does.
std::optional<int> plainQrModuleCount(const QByteArray &bytes, int correctionOption);
}  // namespace mobile_qr_encoding
