// The Han Xin's section: version, module size, correction level and mask.
#include "i18n/app_localization.h"
#include "label_editor/elements/two_dimensional/hanxin_code.h"
#include "label_editor/views/sidebar/barcode2d_section_rows.h"

namespace barcode2d_section {

std::vector<Row> hanxinRows(HanxinCodeController &code) {
  const QString automatic = i18n::tr(QStringLiteral("auto"));
  QStringList versions{automatic};
  for (int n = 1; n <= 84; ++n)
    versions << QString::number(n);
  const auto setMask = onElement(code, &HanxinCodeController::updateMaskPattern);
  return {
      typedRow(QStringLiteral("version"), versions, entryIn(code.versionNumber(), 0, 84),
               code.versionTextController(), QStringLiteral("^(0|[1-9]|[1-7][0-9]|8[0-4])?$"), 0, 84,
               onElement(code, &HanxinCodeController::updateVersionNumber)),
      moduleSizeRow(code, moduleSizeEntries(), QString::fromLatin1(kModuleSizePattern)),
      // Entry correctLevel: 0 automatic, 1..4 the levels; others encode as automatic.
      pickedRow(QStringLiteral("correctionLevel"), {automatic, "L (8%)", "M (15%)", "Q (23%)", "H (30%)"},
                entryIn(code.correctLevel(), 0, 4, 0),
                onElement(code, &HanxinCodeController::updateCorrectLevel)),
      // Entry maskPattern + 1: "Auto" is -1, then the masks 0..3.
      pickedRow(QStringLiteral("maskPattern"), {automatic, "0", "1", "2", "3"},
                entryIn(code.maskPattern(), -1, 3, 0), [setMask](int i) { setMask(i - 1); }),
  };
}

}  // namespace barcode2d_section
