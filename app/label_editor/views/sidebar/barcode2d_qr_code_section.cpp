// The QR Code's section: encoding, version, module size, correction level, mask.
#include "i18n/app_localization.h"
#include "label_editor/elements/two_dimensional/qr_code.h"
#include "label_editor/views/sidebar/barcode2d_section_rows.h"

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
  QPointer<QRCodeController> qr(&code);
  std::vector<Row> rows;
  rows.push_back(encodingRow(encoding_radio_groups::qrAndDataMatrix(), code.encodingMode(), [qr](int mode) {
    if (qr)
      qr->updateEncodingMode(mode);
  }));

  const auto setVersion = [qr](int version) {
    if (qr)
      qr->updateVersionNumber(version);
  };
  ChoiceRow version;
  version.labelKey = QStringLiteral("qrVersion");
  version.entries = qrVersionEntries();
  version.shownEntry = entryIn(code.versionNumber(), 0, 40);
  version.typed = code.versionTextController();
  version.filterPattern = QStringLiteral("^(0|[1-9]|[1-3][0-9]|40)?$");
  version.onPick = setVersion;
  version.onTyped = typedSetter(0, 40, setVersion);
  rows.push_back(version);

  rows.push_back(moduleSizeRow(code, moduleSizeEntries(), QString::fromLatin1(kModuleSizePattern)));

  // A stored level above H encodes as H, and is shown so.
  ChoiceRow level;
  level.labelKey = QStringLiteral("correctionLevel");
  level.entries = QStringList{"L", "M", "Q", "H"};
  level.shownEntry = std::clamp(code.correctLevel(), 0, 3);
  level.onPick = [qr](int i) {
    if (qr)
      qr->updateCorrectLevel(i);
  };
  rows.push_back(level);

  // The entry is the stored value: 0 automatic, 1..8 for masks 0..7; anything else
  // (the phone's -1) leaves the mask to the encoder, as "Auto" does.
  ChoiceRow mask;
  mask.labelKey = QStringLiteral("maskPattern");
  mask.entries = QStringList{i18n::tr(QStringLiteral("auto")), "0", "1", "2", "3", "4", "5", "6", "7"};
  mask.shownEntry = entryIn(code.maskPattern(), 0, 8, 0);
  mask.onPick = [qr](int i) {
    if (qr)
      qr->updateMaskPattern(i);
  };
  rows.push_back(mask);
  return rows;
}

}  // namespace barcode2d_section
