#pragma once

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

namespace deprecated {

// The modules of one QR symbol: size × size dark flags, row by row.
struct QrModules {
  int size = 0;
  std::vector<bool> dark;
};

// The QR code encoder the older QR symbology hands its bytes to.
class QrEncoder {
 public:
  virtual ~QrEncoder() = default;

  // The symbol of bytes as one byte segment at an error correction level, given as its
  // ISO/IEC 18004 indicator (L 1, M 0, Q 3, H 2), in a version from 1 to 40 or the
  // encoder's choice. Throws Barcode2DEncoderError when no symbol can hold the data.
  virtual QrModules encode(const QByteArray &bytes, int levelIndicator, std::optional<int> version) const = 0;

  // The encoder of this system (libqrencode). A given version is the smallest the
  // encoder uses: data that does not fit it gets the next version that holds it.
  static std::shared_ptr<const QrEncoder> standard();
};

}  // namespace deprecated
