/*
 * Carries the print settings between the document, the print controller and the properties queued
 * in globals::setProperty, and holds the print mode, separate type and start record itself.
 * Loading goes from the document to the controller; a change goes the other way, limited first,
 * then set on the controller or here, queued where the setting has a property, and finally written
 * back to the document with all the others. The list of separate modes must be built before the
 * stored settings are loaded, since the stored type is checked against it. Old printers and
 * compatibility mode get no queued properties.
 */
#include "mobile_label_editor_pages/print/mobile_print_parameters.h"

#include "core/logger.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/models/editor_print_settings.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_excel_start_record.h"
#include "mobile_settings/printer_speed_range.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Every data source of the shapes, then of the RFID content.
template <class Visit>
void forEachLinker(const MobileLabelContentEditorController &document, Visit visit) {
  for (const auto &shape : document.document().shapes())
    if (shape)
      for (const auto &linker : shape->dataLinkers)
        if (linker)
          visit(*linker);
  for (const auto &linker : document.codes().rfidDataLinkers())
    if (linker)
      visit(*linker);
}

// NaN and infinity become 0, and the clamp comes before the rounding so that the result fits an
// int. Halves go away from zero: 2.5 gives 3, -2.5 gives -3.
int rounded(double value) {
  return std::isfinite(value) ? int(std::lround(std::clamp(value, -1e9, 1e9))) : 0;
}

}  // namespace

MobilePrintParameters::MobilePrintParameters(MobileLabelContentEditorController &document)
    : _document(document) {}

int MobilePrintParameters::printDirection() const {
  return _document.document().printDirection();
}

void MobilePrintParameters::_buildSeparateModeValues() {
  _separateModeValues = printer_speed_range::mobilePrinterSeparateModeValues(globals::printerSeries);
}

// Mode 0 and every number outside 1 to 4 get the standard label.
QString MobilePrintParameters::_separateModeLabel(int mode) {
  switch (mode) {
    case 1:
      return i18n::tr(QStringLiteral("mobilePrintTearOffMode"));
    case 2:
      return i18n::tr(QStringLiteral("mobilePrintCutterMode"));
    case 3:
      return i18n::tr(QStringLiteral("mobilePrintPeelingMode"));
    case 4:
      return i18n::tr(QStringLiteral("mobilePrintRollbackMode"));
    default:
      return i18n::tr(QStringLiteral("mobilePrintStandardMode"));
  }
}

QStringList MobilePrintParameters::_separateModeItems() const {
  QStringList items;
  for (const int mode : _separateModeValues)
    items << _separateModeLabel(mode);
  return items;
}

// indexOf gives -1 for a mode that is not in the list, which becomes the first entry: in a list of
// 0, 1, 3, mode 3 is at index 2 and mode 2 falls back to index 0.
int MobilePrintParameters::_findSeparateModeIndex(int mode) const {
  return std::max(0, int(_separateModeValues.indexOf(mode)));
}

// Reading the printer's range may throw; the general maximum then stands in, so the darkness row
// can still be shown.
double MobilePrintParameters::darknessMaximum() {
  try {
    return printer_speed_range::mobilePrinterDarknessRange().maxDarkness;
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("[PRINT] printer series unreadable"), QString::fromUtf8(error.what()));
    return EditorPrintSettings::maxDarkness;
  }
}

double MobilePrintParameters::_clampPrintDensity(double value) {
  return EditorPrintSettings::normalizeDarkness(value, EditorPrintSettings::defaultDarkness,
                                                darknessMaximum());
}

int MobilePrintParameters::_paperMediaType() const {
  return _document.document().isContinuousPaper() ? 1 : 0;
}

// The RFID content is counted along with the shapes, because a spreadsheet may be used there
// alone. The callers take 0 as no spreadsheet.
int MobilePrintParameters::_excelRecordCount() const {
  MobileDataLinkerList all;
  for (const auto &shape : _document.document().shapes())
    if (shape)
      all.insert(all.end(), shape->dataLinkers.begin(), shape->dataLinkers.end());
  all.insert(all.end(), _document.codes().rfidDataLinkers().begin(),
             _document.codes().rfidDataLinkers().end());
  return mobile_excel_start_record::maxExcelRecordCount(all);
}

// True from the last record on: with 5 records, start 4 gives false and 5 gives true.
bool MobilePrintParameters::startRecordExhausted() const {
  const int count = _excelRecordCount();
  return count > 0 && _startRecord >= count;
}

// The document is only read here. A value corrected on the way, such as a print mode of 5 taken as
// 1, reaches the document with the next persist.
void MobilePrintParameters::_applyStoredPrintSettingsToPreview(PrintAndPreviewController &print) {
  _printMode = std::clamp(_document.document().printMode(), 0, 1);
  _separateType = _document.document().labelSeparateType();
  // A type the current printer does not offer is replaced by the first one it does, or by 0 when
  // the list is empty.
  if (!_separateModeValues.contains(_separateType))
    _separateType = _separateModeValues.isEmpty() ? 0 : _separateModeValues.front();
  print.setPrintMode(_printMode);
  print.setMediaType(_paperMediaType());
  print.setPrintAmount(_document.document().printAmount());
  print.setCopies(_document.document().printCopies());
  print.setPrintSpeed(EditorPrintSettings::normalizeSpeed(_document.document().printSpeed()));
  print.setPrintDensity(_clampPrintDensity(_document.document().printDensity()));
  print.updatePrintOffsetTop(QString::number(_document.document().offsetTop()));
  print.updatePrintOffsetLeft(QString::number(_document.document().offsetLeft()));
  const int count = _excelRecordCount();
  // The file may have fewer records than when the start was stored: 12 with 8 records becomes 8.
  // Without records the start is 1.
  _startRecord = count > 0 ? std::clamp(_document.document().excelStartRecord(), 1, count) : 1;
}

// Has to run after the stored settings are loaded, as that would overwrite the amount set here.
void MobilePrintParameters::_autoSetPrintAmount(PrintAndPreviewController &print) {
  // The image with the most pages decides: images of 3 and 5 pages give 5.
  int pages = 0;
  for (const auto &shape : _document.document().shapes())
    if (shape && shape->type == MobileShapeType::image)
      pages = std::max(pages, int(shape->pdfPages.size()));
  bool spreadsheet = false;
  forEachLinker(_document, [&spreadsheet](const MobileDataLinker &linker) {
    const MobileExcelLinker *excel = mobile_excel_start_record::excelLinkerOf(linker);
    if (!excel)
      return;
    spreadsheet = true;
    QStringList rows;
    for (const int row : excel->selectedRows)
      rows << QString::number(row);
    Logger::debug(QStringLiteral("[PRINT] auto amount Excel source: file=") + excel->fileName() +
                  QStringLiteral(" sheet=") + excel->sheetName + QStringLiteral(" rows=") +
                  rows.join(QLatin1Char(',')) + QStringLiteral(" rowCount=") +
                  QString::number(excel->rowCount()));
  });
  // A spreadsheet wins over the page count. With neither a spreadsheet nor more than one page, the
  // amount loaded from the document stays.
  if (spreadsheet) {
    print.setPrintAmount(1);
    Logger::debug(QStringLiteral("[PRINT] Excel source detected; default print amount=1"));
  } else if (pages > 1) {
    print.setPrintAmount(pages);
    Logger::debug(QStringLiteral("[PRINT] auto amount set to ") + QString::number(pages));
  }
}

// The values come from the controller and from the fields here, not from a new load, so changes
// made since loading are kept. Media type and direction are the exceptions: they are taken from
// the document.
void MobilePrintParameters::_syncPreviewParametersIntoPrintCommand(PrintAndPreviewController &print) {
  print.setPrintMode(_printMode);
  if (!(globals::isOldPrinter || globals::compatibilityMode)) {
    globals::setProperty["printMode"] = _printMode;
    globals::setProperty["isPrintModeUsePrintCommand"] = false;
    globals::setProperty["labelSeparateType"] = _separateType;
  }
  print.setMediaType(_paperMediaType());
  LabelEditorController::instance().setPrintDirection(_document.document().printDirection());
  print.setPrintSpeed(print.printSpeed());
  print.setPrintDensity(print.printDensity());
  print.setPrintAmount(print.printAmount());
  print.setCopies(print.copies());
  print.updatePrintOffsetTop(QString::number(print.offsetTop()));
  print.updatePrintOffsetLeft(QString::number(print.offsetLeft()));
  // Last, so that the document receives what the controller holds after all the setters have run.
  _persistPreviewParametersToMobile(print);
}

void MobilePrintParameters::_persistPreviewParametersToMobile(PrintAndPreviewController &print) {
  MobileLabelContentEditorController &d = _document;
  // Opening the screen writes the same values back: only a real change marks the
  // document as edited.
  const auto same = [](double a, double b) { return std::abs(a - b) < 1e-9; };
  // Compared before the update below, which overwrites the old values. Whole numbers must match
  // exactly, the fractional ones within the tolerance. Print direction is not among them;
  // changeDirection marks that change itself.
  const bool changed =
      d.document().excelStartRecord() != _startRecord || d.document().labelSeparateType() != _separateType ||
      d.document().printMode() != _printMode || !same(d.document().offsetLeft(), print.offsetLeft()) ||
      !same(d.document().offsetTop(), print.offsetTop()) ||
      d.document().printAmount() != print.printAmount() || d.document().printCopies() != print.copies() ||
      !same(d.document().printDensity(), print.printDensity()) ||
      !same(d.document().printSpeed(), print.printSpeed());
  d.document().updatePrintSettings(_startRecord, _separateType, print.offsetLeft(), print.offsetTop(),
                                   print.printAmount(), print.copies(), print.printDensity(), _printMode,
                                   print.printSpeed(), changed);
}

void MobilePrintParameters::queueForPrinter(const char *key, double value) {
  if (!(globals::isOldPrinter || globals::compatibilityMode))
    globals::setProperty[key] = value;
}

// Separate from the double version so that a mode or direction is assigned as a whole number.
void MobilePrintParameters::queueForPrinter(const char *key, int value) {
  if (!(globals::isOldPrinter || globals::compatibilityMode))
    globals::setProperty[key] = value;
}

// The index is the mode itself. One outside 0 and 1, such as -1 for no choice, leaves everything
// as it was.
void MobilePrintParameters::changePrintMode(PrintAndPreviewController &print, int index) {
  if (index < 0 || index > 1)
    return;
  _printMode = index;
  print.setPrintMode(index);
  queueForPrinter("printMode", index);
  _persistPreviewParametersToMobile(print);
}

// The index is a position in the offered modes: with 0, 1, 3 offered, index 2 selects mode 3.
void MobilePrintParameters::changeSeparateMode(PrintAndPreviewController &print, int index) {
  if (index < 0 || index >= _separateModeValues.size())
    return;
  _separateType = _separateModeValues[index];
  queueForPrinter("labelSeparateType", _separateType);
  _persistPreviewParametersToMobile(print);
}

void MobilePrintParameters::changeDirection(PrintAndPreviewController &print, int index) {
  if (index < 0 || index > 1)
    return;
  // Read before the setter, after which the old direction is gone.
  const bool changed = _document.document().printDirection() != index;
  _document.document().setPrintDirection(index);
  LabelEditorController::instance().setPrintDirection(index);
  queueForPrinter("printDirection", index);
  _persistPreviewParametersToMobile(print);
  if (changed)
    _document.document().setHasUnsavedChanges(true);
}

// Rounded to a whole number, with negatives raised to 0: 2.6 gives 3, -4 gives 0.
void MobilePrintParameters::changeQuantity(PrintAndPreviewController &print, double value) {
  print.setPrintAmount(std::max(0, rounded(value)));
  _persistPreviewParametersToMobile(print);
}

void MobilePrintParameters::changeStartRecord(PrintAndPreviewController &print, double value) {
  const int count = _excelRecordCount();
  const int start = std::clamp(rounded(value), 1, std::max(count, 1));
  _startRecord = start;
  // Records left, counting the start itself: 10 records from start 8 leave 3, so an amount of 5
  // drops to 3 and one of 2 stays. Moving the start back does not raise the amount again. Without
  // records the amount is not touched.
  const int remaining = std::max(count - start + 1, 1);
  if (count >= 1)
    print.setPrintAmount(std::min(print.printAmount(), remaining));
  _persistPreviewParametersToMobile(print);
}

void MobilePrintParameters::changeCopies(PrintAndPreviewController &print, double value) {
  print.setCopies(std::max(0, rounded(value)));
  _persistPreviewParametersToMobile(print);
}

// The controller and the document keep the speed as listed, while the printer's property takes the
// converted SDK value.
void MobilePrintParameters::changeSpeed(PrintAndPreviewController &print, int optionIndex) {
  if (optionIndex < 0 || optionIndex >= int(std::size(EditorPrintSettings::speedOptions)))
    return;
  const double speed = EditorPrintSettings::speedOptions[optionIndex];
  print.setPrintSpeed(speed);
  queueForPrinter("printSpeed", EditorPrintSettings::speedToSdkValue(speed));
  _persistPreviewParametersToMobile(print);
}

// The limited value, not the one entered, goes to the controller, the printer's property and the
// document.
void MobilePrintParameters::changeDarkness(PrintAndPreviewController &print, double value) {
  const double darkness = _clampPrintDensity(value);
  print.setPrintDensity(darkness);
  queueForPrinter("printDarkness", darkness);
  _persistPreviewParametersToMobile(print);
}

// The offset passes through text, and QString::number keeps six significant digits by default:
// 1.2345678 is handed over as 1.23457. Offsets are not queued as a printer property.
void MobilePrintParameters::changeTopOffset(PrintAndPreviewController &print, double value) {
  print.updatePrintOffsetTop(QString::number(value));
  _persistPreviewParametersToMobile(print);
}

void MobilePrintParameters::changeLeftOffset(PrintAndPreviewController &print, double value) {
  print.updatePrintOffsetLeft(QString::number(value));
  _persistPreviewParametersToMobile(print);
}
