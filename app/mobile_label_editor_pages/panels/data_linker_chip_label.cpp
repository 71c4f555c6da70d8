/*
 * Turns a data segment into its chip's caption by testing the linker's concrete type and joining a
 * word for the kind with a value. Typed text, names and columns go through clip on the way, while
 * dates and times do not.
 */
#include "mobile_label_editor_pages/panels/data_linker_chip_label.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>

namespace data_linker_chip_label {

namespace {
constexpr int kChipClipGraphemes = 8;

QString kindAndValue(const char *key, const QString &value) {
  return i18n::tr(QString::fromLatin1(key)) + QStringLiteral(": ") + value;
}
}  // namespace

QString clip(const QString &text) {
  QString shown = text;
  // Done before counting, so a line feed uses three of the eight places: "ab", a line feed and
  // "cd" make seven characters and stay uncut.
  shown.replace(QLatin1Char('\n'), QStringLiteral(" \u21B5 "));
  // Graphemes, so a flag or a letter with its combining accent counts once.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, shown);
  int graphemes = 0;
  qsizetype cut = -1;
  while (finder.toNextBoundary() != -1) {
    ++graphemes;
    if (graphemes == kChipClipGraphemes) {
      // The place to cut is noted at the eighth character but used once a ninth turns up:
      // "12345678" stays whole, "123456789" becomes "12345678...".
      cut = finder.position();
    } else if (graphemes > kChipClipGraphemes) {
      return shown.left(cut) + QStringLiteral("...");
    }
  }
  return shown;
}

QString excelLabel(const MobileExcelLinker &linker) {
  const QString column = clip(linker.columnDisplayName(linker.columnIndex));
  // Both import kinds are tested before the path, so they name the caption whatever filePath
  // holds.
  if (linker.isClipboardSnapshot()) {
    return kindAndValue("mobileImportClipboardTitle", column);
  }
  if (linker.isCsvSnapshot()) {
    return kindAndValue("mobileImportCsvTitle", column);
  }
  const QFileInfo file(linker.filePath);
  if (!linker.filePath.isEmpty() && !file.fileName().isEmpty()) {
    // Just the last suffix is dropped before clipping: "prices.v2.xlsx" with the column "Name"
    // gives "Excel: prices.v...:Name".
    return QStringLiteral("Excel: ") + clip(file.completeBaseName()) + QLatin1Char(':') + column;
  }
  return QStringLiteral("Excel: ") + i18n::tr(QStringLiteral("mobileLabelEditorNotSelected"));
}

QString mobileLinkerChipLabel(const MobileDataLinker *linker) {
  if (const auto *constant = dynamic_cast<const MobileConstLinker *>(linker)) {
    return kindAndValue("constData", clip(constant->constData));
  }
  if (const auto *serial = dynamic_cast<const MobileSerialLinker *>(linker)) {
    return kindAndValue("serial", clip(serial->serialData));
  }
  if (const auto *date = dynamic_cast<const MobileDateTimeLinker *>(linker)) {
    // Any stored kind but 1 is a date; the value is shown whole.
    return kindAndValue(date->dateType == 1 ? "dateTypeTime" : "dateTypeDate", date->getDisplayData(0));
  }
  if (const auto *input = dynamic_cast<const MobileInputLinker *>(linker)) {
    // An input without a variable name is captioned with its default value.
    return kindAndValue("inputData", clip(input->varName.isEmpty() ? input->defaultValue : input->varName));
  }
  if (const auto *shared = dynamic_cast<const MobileSharedVariableLinker *>(linker)) {
    return kindAndValue("sharedVariable", clip(shared->name));
  }
  if (const auto *excel = dynamic_cast<const MobileExcelLinker *>(linker)) {
    return excelLabel(*excel);
  }
  // A null linker ends here too, since dynamic_cast turns null into null.
  return i18n::tr(QStringLiteral("unknown"));
}

}  // namespace data_linker_chip_label
