#pragma once

#include "label_editor/elements/two_dimensional/barcode2d_controller.h"

// QR Code, with its GS1 and HIBC forms; a square symbol. Prints natively as a "QR"
// line in standard mode, unrotated.
class QRCodeController : public SquareCode2DController {
  Q_OBJECT

 public:
  QRCodeController(LabelEditorController *editor, const QString &uuid);

  // 0 standard, 1 GS1, 2 HIBC.
  int encodingMode() const { return _encodingMode; }
  // 0 automatic, else the version 1..40.
  int versionNumber() const { return _versionNumber; }
  // 0 L, 1 M, 2 Q, 3 H.
  int correctLevel() const { return _correctLevel; }
  // The panel's entry: 0 automatic, 1..8 for masks 0..7.
  int maskPattern() const { return _maskPattern; }
  ui_widgets::TextModel *versionTextController() { return &_versionTextController; }

  void updateEncodingMode(int mode, bool undo = true);
  void updateVersionNumber(int version);
  void updateCorrectLevel(int level);
  void updateMaskPattern(int mask);

  ZintRequest buildZintRequest() const override;
  // The debug line written before each encoding.
  QString parameterLogLine() const;
  QString placeholderText() const override { return QStringLiteral("Generating QR Code..."); }
  zint::BarcodeResult generateBarcodeFromZint() override;
  // The parameters of the native line: 0,version,o0,r<x>,m2,g<level>,s<mask>.
  QString nativeParameters() const;
  QCoro::Task<QByteArray> generateNativeCommand() override;

 protected:
  void writeKindValues(nlohmann::ordered_json &values) const override;
  void readKindValues(const nlohmann::ordered_json &values) override;
  void fillKindFields(bool initial) override;

 private:
  int _encodingMode = 0;
  int _versionNumber = 0;
  int _correctLevel = 0;
  int _maskPattern = 0;
  ui_widgets::TextModel _versionTextController;
};
