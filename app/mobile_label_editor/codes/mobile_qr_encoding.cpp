#include "mobile_label_editor/codes/mobile_qr_encoding.h"

#include <algorithm>

MatrixCodeZintSettings MobileQrEncoding::settings(int encodingMode, int errorLevel, int mask,
                                                  std::optional<int> version) {
  MatrixCodeZintSettings s;
  s.symbology = encodingMode == 2 ? 104 : 58;
  s.option1 = std::clamp(errorLevel + 1, 1, 4);
  if (version && *version >= 1 && *version <= 40) {
    s.option2 = *version;
  }
  if (mask >= 1 && mask <= 8) {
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
