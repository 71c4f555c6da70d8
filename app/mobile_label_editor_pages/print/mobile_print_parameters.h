#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class MobileLabelContentEditorController;
class PrintAndPreviewController;

// The print parameters of the phone print screen and where each one lives: print mode,
// handling mode and start record here; quantity, copies, speed, darkness, offsets and
// media type in the desktop settings behind the print controller; all of them in the
// phone document's print settings, written after every change. Unless the printer is an
// old one or printed in compatibility mode, the printer-side ones are also queued in
// globals::setProperty for the printer.
//
// clang-format off
// | row | control | values | on change |
// |---|---|---|---|
// | print method | drop-down | 0 thermal, 1 thermal transfer | printMode here and on the print controller; "printMode" |
// | label handling | drop-down | the offered modes | separateType; "labelSeparateType"; an index outside the list is ignored |
// | print direction | drop-down | 0 forward, 1 reverse | document and desktop editor printDirection; "printDirection" |
// | quantity | number, min 0, step 1 | rounded | print controller printAmount (below 1: unchanged) |
// | start record | number, only with a spreadsheet | rounded, 1..count | startRecord; quantity at most the records left |
// | copies | number, min 0, step 1 | rounded | print controller copies (below 1: unchanged) |
// | speed | drop-down | 0.5, 1 ... 6 | print controller printSpeed; "printSpeed" as the printer's value (0 for 0.5) |
// | darkness | darkness field | 0..the printer's maximum (20 for series 8 and 9, else 30) | clamped into printDensity; "printDarkness" |
// | top offset | number, min -99 | step 1 | updatePrintOffsetTop |
// | left offset | number, min -99 | step 1 | updatePrintOffsetLeft |
// clang-format on
class MobilePrintParameters {
 public:
  explicit MobilePrintParameters(MobileLabelContentEditorController &document);

  int printMode() const { return _printMode; }
  int separateType() const { return _separateType; }
  int startRecord() const { return _startRecord; }
  // The document's print direction (0 forward, 1 reverse).
  int printDirection() const;
  const QList<int> &separateModeValues() const { return _separateModeValues; }

  // The handling modes the current printer offers (globals::printerSeries).
  void _buildSeparateModeValues();
  static QString _separateModeLabel(int mode);
  QStringList _separateModeItems() const;
  // The mode's position among the offered ones; 0 when it is not offered.
  int _findSeparateModeIndex(int mode) const;

  // The darkness limit of the current printer.
  static double darknessMaximum();
  static double _clampPrintDensity(double value);
  int _paperMediaType() const;
  // The largest record count of the spreadsheet sources of the shapes and the RFID
  // content; 0 without one.
  int _excelRecordCount() const;
  // The start record is at or past the last record (the notice under the field).
  bool startRecordExhausted() const;

  void _applyStoredPrintSettingsToPreview(PrintAndPreviewController &print);
  void _autoSetPrintAmount(PrintAndPreviewController &print);
  void _syncPreviewParametersIntoPrintCommand(PrintAndPreviewController &print);
  void _persistPreviewParametersToMobile(PrintAndPreviewController &print);

  // The rows' changes; each ends with the document's print settings written.
  void changePrintMode(PrintAndPreviewController &print, int index);
  void changeSeparateMode(PrintAndPreviewController &print, int index);
  void changeDirection(PrintAndPreviewController &print, int index);
  void changeQuantity(PrintAndPreviewController &print, double value);
  void changeStartRecord(PrintAndPreviewController &print, double value);
  void changeCopies(PrintAndPreviewController &print, double value);
  void changeSpeed(PrintAndPreviewController &print, int optionIndex);
  void changeDarkness(PrintAndPreviewController &print, double value);
  void changeTopOffset(PrintAndPreviewController &print, double value);
  void changeLeftOffset(PrintAndPreviewController &print, double value);

 private:
  // Queued for the printer, unless it is an old printer or printed in compatibility mode.
  static void queueForPrinter(const char *key, double value);
  static void queueForPrinter(const char *key, int value);

  MobileLabelContentEditorController &_document;
  int _printMode = 0;
  int _separateType = 1;
  int _startRecord = 1;
  QList<int> _separateModeValues{0, 1};
};
