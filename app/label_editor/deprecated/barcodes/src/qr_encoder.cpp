/*
 * Turns bytes into the dark and light modules of a QR symbol through libqrencode. The level, the
 * data and the version are checked first, then the bytes go over as one eight-bit segment: by a
 * single call when the library may choose the version, through a QRinput when the caller names
 * one. Owning pointers free the C structures, also when an exception leaves the function. A null
 * from the library becomes an exception chosen by errno.
 */
#include "label_editor/deprecated/barcodes/src/qr_encoder.h"

#include "label_editor/deprecated/barcodes/src/barcode_2d.h"

#include <qrencode.h>

#include <cerrno>

namespace deprecated {

namespace {

struct QrEncodeCodeFree {
  void operator()(QRcode *code) const { QRcode_free(code); }
};
struct QrEncodeInputFree {
  void operator()(QRinput *input) const { QRinput_free(input); }
};

QRecLevel qrEncodeLevel(int indicator) {
  switch (indicator) {
    case 1:
      return QR_ECLEVEL_L;
    case 0:
      return QR_ECLEVEL_M;
    case 3:
      return QR_ECLEVEL_Q;
    case 2:
      return QR_ECLEVEL_H;
    default:
      throw Barcode2DEncoderError("Unknown QR-Code error correction level");
  }
}

[[noreturn]] void qrEncodeFail(int error) {
  if (error == ERANGE) {
    throw Barcode2DEncoderError("The data is too large for a QR-Code at this error correction level");
  }
  if (error == ENOMEM) {
    throw std::bad_alloc();
  }
  throw Barcode2DEncoderError("The QR-Code encoder refused the data");
}

class LibQrEncoder : public QrEncoder {
 public:
  QrModules encode(const QByteArray &bytes, int levelIndicator, std::optional<int> version) const override {
    const QRecLevel level = qrEncodeLevel(levelIndicator);
    if (bytes.isEmpty()) {
      throw Barcode2DEncoderError("A QR-Code needs at least one byte of data");
    }
    // Version 0 is refused here because libqrencode reads it as a request to choose the version
    // itself.
    if (version && (*version < 1 || *version > 40)) {
      throw Barcode2DEncoderError("A QR-Code version is from 1 to 40");
    }
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    std::unique_ptr<QRcode, QrEncodeCodeFree> code;
    // Cleared first, so that a failure which sets no errno ends in the general message and not in
    // the error of some earlier call.
    errno = 0;
    if (!version) {
      code.reset(QRcode_encodeData(int(bytes.size()), data, 0, level));
    } else {
      std::unique_ptr<QRinput, QrEncodeInputFree> input(QRinput_new2(*version, level));
      if (!input) {
        qrEncodeFail(errno);
      }
      if (QRinput_append(input.get(), QR_MODE_8, int(bytes.size()), data) != 0) {
        qrEncodeFail(errno);
      }
      // The QRcode does not depend on the input, which is freed at the end of this branch.
      code.reset(QRcode_encodeInput(input.get()));
    }
    if (!code) {
      qrEncodeFail(errno);
    }
    QrModules modules;
    modules.size = code->width;
    modules.dark.reserve(std::size_t(code->width) * std::size_t(code->width));
    for (int k = 0; k < code->width * code->width; ++k) {
      modules.dark.push_back((code->data[k] & 1) != 0);  // bit 0: a dark module
    }
    return modules;
  }
};

}  // namespace

std::shared_ptr<const QrEncoder> QrEncoder::standard() {
  static const auto encoder = std::make_shared<const LibQrEncoder>();
  return encoder;
}

}  // namespace deprecated
