/*
 * Encodes and measures QR codes for the phone editor in two ways. settings turns the caller's
 * choices into one zint option record, and both encodeVector and moduleCount run it, so equal
 * arguments draw and count with equal settings. plainQrModuleCount bypasses zint and asks
 * libqrencode instead.
 */
#include "mobile_label_editor/codes/mobile_qr_encoding.h"

#include "zint/zint_api.h"

#include <qrencode.h>

#include <algorithm>
#include <memory>

MatrixCodeZintSettings MobileQrEncoding::settings(int encodingMode, int errorLevel, int mask,
                                                  std::optional<int> version) {
  MatrixCodeZintSettings s;
  s.symbology = encodingMode == 2 ? 104 : 58;
  s.option1 = correctionOption(errorLevel);
  // An absent or out-of-range version leaves option2 unset, and zint picks the size.
  if (version && *version >= 1 && *version <= 40) {
    s.option2 = *version;
  }
  if (mask >= 1 && mask <= 8) {
    // Mask 3 gives 768; 0 or a value outside the range leaves option3 unset.
    s.option3 = mask * 256;
  }
  s.inputMode = encodingMode == 1 ? 2 : 0;
  return s;
}

std::shared_ptr<const zint::VectorOutput> MobileQrEncoding::encodeVector(const QString &data,
                                                                         int encodingMode, int errorLevel,
                                                                         int mask,
                                                                         std::optional<int> version) {
  return matrix_code_zint::encode(settings(encodingMode, errorLevel, mask, version), data, true);
}

int MobileQrEncoding::correctionOption(int level) {
  // Level 2 gives 3, while 9 gives 4 and -2 gives 1.
  return std::clamp(level + 1, 1, 4);
}

std::optional<int> MobileQrEncoding::moduleCount(const QString &data, int encodingMode, int errorLevel,
                                                 int mask, std::optional<int> version) {
  const std::optional<zint::BarcodeResult> result =
      matrix_code_zint::run(settings(encodingMode, errorLevel, mask, version), data);
  if (!result || !result->success || result->rows <= 0) {
    return std::nullopt;
  }
  // A QR symbol is square, so its row count is also its side.
  return result->rows;
}

namespace mobile_qr_encoding {
std::optional<int> plainQrModuleCount(const QByteArray &bytes, int correctionOption) {
  static constexpr QRecLevel kLevels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
  const QRecLevel level = kLevels[std::clamp(correctionOption, 1, 4) - 1];
  // Version 0 asks for the smallest version that fits; the deleter frees the code on either
  // return.
  const std::unique_ptr<QRcode, void (*)(QRcode *)> code(
      QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                        level),
      QRcode_free);
  if (!code || code->version < 1) {
    return std::nullopt;
  }
  // Version 1 has 21 modules a side and each further one adds 4, so version 3 gives 29.
  return 17 + 4 * code->version;
}
}  // namespace mobile_qr_encoding
