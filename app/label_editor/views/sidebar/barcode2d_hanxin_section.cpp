// The Han Xin's section: version, module size, correction level and mask.
#include "i18n/app_localization.h"
#include "label_editor/elements/two_dimensional/hanxin_code.h"
#include "label_editor/views/sidebar/barcode2d_section_rows.h"

namespace barcode2d_section {

std::vector<Row> hanxinRows(HanxinCodeController &code) {
  QPointer<HanxinCodeController> hanxin(&code);
  const QString automatic = i18n::tr(QStringLiteral("auto"));
  std::vector<Row> rows;

  const auto setVersion = [hanxin](int version) {
    if (hanxin)
      hanxin->updateVersionNumber(version);
  };
  ChoiceRow version;
  version.labelKey = QStringLiteral("version");
  version.entries = QStringList{automatic};
  for (int n = 1; n <= 84; ++n)
    version.entries << QString::number(n);
  version.shownEntry = entryIn(code.versionNumber(), 0, 84);
  version.typed = code.versionTextController();
  version.filterPattern = QStringLiteral("^(0|[1-9]|[1-7][0-9]|8[0-4])?$");
  version.onPick = setVersion;
  version.onTyped = typedSetter(0, 84, setVersion);
  rows.push_back(version);

  rows.push_back(moduleSizeRow(code, moduleSizeEntries(), QString::fromLatin1(kModuleSizePattern)));

  // Entry correctLevel: 0 automatic, 1..4 the levels; others encode as automatic.
  ChoiceRow level;
  level.labelKey = QStringLiteral("correctionLevel");
  level.entries = QStringList{automatic, "L (8%)", "M (15%)", "Q (23%)", "H (30%)"};
  level.shownEntry = entryIn(code.correctLevel(), 0, 4, 0);
  level.onPick = [hanxin](int i) {
    if (hanxin)
      hanxin->updateCorrectLevel(i);
  };
  rows.push_back(level);

  // Entry maskPattern + 1: "Auto" is -1, then the masks 0..3.
  ChoiceRow mask;
  mask.labelKey = QStringLiteral("maskPattern");
  mask.entries = QStringList{automatic, "0", "1", "2", "3"};
  mask.shownEntry = entryIn(code.maskPattern(), -1, 3, 0);
  mask.onPick = [hanxin](int i) {
    if (hanxin)
      hanxin->updateMaskPattern(i - 1);
  };
  rows.push_back(mask);
  return rows;
}

}  // namespace barcode2d_section
