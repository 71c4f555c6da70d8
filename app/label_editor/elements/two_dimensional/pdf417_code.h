/*
 * Declares the PDF417 element, which adds its mode, error correction, column, row and row height
 * settings to the shared 2D code behaviour. The setters change plain numbers, buildZintRequest
 * reads them for encoding, and parseBarcodeResult derives the box from the result. The write and
 * read pair carries the same numbers through stored entries.
 */
#pragma once

#include "label_editor/elements/two_dimensional/barcode2d_controller.h"

#include <QStringList>

// PDF417, with its HIBC and compact forms; rows heightRatio modules high. Always
// printed as a graphic.
class PDF417Controller : public Barcode2DController {
  Q_OBJECT

 public:
  PDF417Controller(LabelEditorController *editor, const QString &uuid);

  // 0 standard, 1 HIBC, 2 compact.
  int encodingMode() const { return _encodingMode; }
  // 0 automatic, else the error correction level secureLevel - 1.
  int secureLevel() const { return _secureLevel; }
  // 0 automatic, else 1..30; any other number is encoded as automatic.
  int cols() const { return _cols; }
  // 0 automatic, else 3..90. This is the count itself and not an index into rowsOptions, where "3"
  // stands at index 1.
  int rows() const { return _rows; }
  double heightRatio() const { return _heightRatio; }
  ui_widgets::TextModel *colsController() { return &_colsController; }
  ui_widgets::TextModel *rowsController() { return &_rowsController; }

  // The panel's choices.
  const QStringList &heightRatioOptions() const { return _heightRatioOptions; }
  const QStringList &colsOptions() const { return _colsOptions; }
  const QStringList &rowsOptions() const { return _rowsOptions; }
  // Here the index equals the secureLevel setting: entry 0 is "auto", entry 1 is level 0.
  const QStringList &secureLevelOptions() const { return _secureLevelOptions; }
  const QStringList &xDimensionOptions() const { return _xDimensionOptions; }

  void updateEncodingMode(int mode, bool undo = true);
  void updateSecure(int level);
  void updateCols(int cols);
  void updateRows(int rows);
  void updateHeightRatio(double ratio);

  ZintRequest buildZintRequest() const override;
  // The debug line written before each encoding.
  QString parameterLogLine() const;
  QString placeholderText() const override { return QStringLiteral("Generating PDF417..."); }
  void parseBarcodeResult(const zint::BarcodeResult &result) override;

 protected:
  void writeKindValues(nlohmann::ordered_json &values) const override;
  void readKindValues(const nlohmann::ordered_json &values) override;
  void fillKindFields(bool initial) override;

 private:
  int _encodingMode = 0;
  int _secureLevel = 0;
  int _cols = 0;
  int _rows = 0;
  // In modules per row, sent to zint as the request's height.
  double _heightRatio = 3.0;
  QStringList _heightRatioOptions;
  QStringList _colsOptions;
  QStringList _rowsOptions;
  QStringList _secureLevelOptions;
  QStringList _xDimensionOptions;
  ui_widgets::TextModel _colsController;
  ui_widgets::TextModel _rowsController;
};
