#pragma once

#include "label_editor/elements/two_dimensional/barcode2d_controller.h"

#include <QStringList>

// Data Matrix, with its GS1 and HIBC forms, a fixed or automatic size and the
// rectangular extension sizes. Prints natively as a "DX" line when square on
// automatic size in standard mode, unrotated.
class DataMatrixController : public Barcode2DController {
  Q_OBJECT

 public:
  DataMatrixController(LabelEditorController *editor, const QString &uuid);

  int encodingMode() const { return _encodingMode; }
  // 0 automatic, else zint's size number 1..48.
  int versionNumber() const { return _versionNumber; }
  bool forceSquare() const { return _forceSquare; }
  bool enableDmre() const { return _enableDmre; }
  // "auto" (in the language of the moment the element was made), then the 48 sizes.
  const QStringList &versionOptions() const { return _versionOptions; }
  ui_widgets::TextModel *versionTextController() { return &_versionTextController; }
  // The 48 size texts, rows * columns and the size number.
  static const QStringList &sizeTexts();

  void updateEncodingMode(int mode, bool undo = true);
  void updateVersionNumber(int version);
  void updateForceSquare(bool on);
  void updateDmre(bool on);

  ZintRequest buildZintRequest() const override;
  QString placeholderText() const override { return QStringLiteral("Generating DataMatrix..."); }
  void parseBarcodeResult(const zint::BarcodeResult &result) override;
  bool nativeAllowed() const;
  QCoro::Task<QByteArray> generateNativeCommand() override;

 protected:
  void writeKindValues(nlohmann::ordered_json &values) const override;
  void readKindValues(const nlohmann::ordered_json &values) override;
  void fillKindFields(bool initial) override;

 private:
  int _encodingMode = 0;
  int _versionNumber = 0;
  bool _forceSquare = true;
  bool _enableDmre = false;
  QStringList _versionOptions;
  ui_widgets::TextModel _versionTextController;
};
