// The QR Code's section: encoding, version, module size, correction level, mask.
#include "i18n/app_localization.h"
#include "label_editor/elements/two_dimensional/qr_code.h"
#include "label_editor/views/sidebar/barcode2d_section_rows.h"

#include <algorithm>

namespace barcode2d_section {

namespace {

// "Auto", then each version with its side in modules: 1 (21*21) to 40 (177*177).
QStringList qrVersionEntries() {
  QStringList entries{i18n::tr(QStringLiteral("auto"))};
  for (int n = 1; n <= 40; ++n) {
    const int side = 17 + 4 * n;
    entries << QStringLiteral("%1 (%2*%2)").arg(n).arg(side);
  }
  return entries;
}

}  // namespace

std::vector<Row> qrCodeRows(QRCodeController &code) {
  return {
      encodingRowOf(code, encoding_radio_groups::qrAndDataMatrix()),
      typedRow(QStringLiteral("qrVersion"), qrVersionEntries(), entryIn(code.versionNumber(), 0, 40),
               code.versionTextController(), QStringLiteral("^(0|[1-9]|[1-3][0-9]|40)?$"), 0, 40,
               onElement(code, &QRCodeController::updateVersionNumber)),
      moduleSizeRow(code, moduleSizeEntries(), QString::fromLatin1(kModuleSizePattern)),
      // A stored level above H encodes as H, and is shown so.
      pickedRow(QStringLiteral("correctionLevel"), {"L", "M", "Q", "H"},
                std::clamp(code.correctLevel(), 0, 3),
                onElement(code, &QRCodeController::updateCorrectLevel)),
      // The entry is the stored value: 0 automatic, 1..8 for masks 0..7; anything else
      // (the phone's -1) leaves the mask to the encoder, as "Auto" does.
      pickedRow(QStringLiteral("maskPattern"),
                {i18n::tr(QStringLiteral("auto")), "0", "1", "2", "3", "4", "5", "6", "7"},
                entryIn(code.maskPattern(), 0, 8, 0), onElement(code, &QRCodeController::updateMaskPattern)),
  };
}

}  // namespace barcode2d_section
