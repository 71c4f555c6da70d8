#pragma once

#include "label_editor/elements/two_dimensional/barcode2d_controller.h"

// Han Xin Code; a square symbol, always printed as a graphic.
class HanxinCodeController : public SquareCode2DController {
  Q_OBJECT

 public:
  HanxinCodeController(LabelEditorController *editor, const QString &uuid);

  // 0 automatic, else the version 1..84.
  int versionNumber() const { return _versionNumber; }
  // 0 automatic, else the level 1..4.
  int correctLevel() const { return _correctLevel; }
  // -1 automatic, else the mask 0..3.
  int maskPattern() const { return _maskPattern; }
  ui_widgets::TextModel *versionTextController() { return &_versionTextController; }

  void updateVersionNumber(int version);
  void updateCorrectLevel(int level);
  void updateMaskPattern(int mask);

  ZintRequest buildZintRequest() const override;
  // The debug line written before each encoding.
  QString parameterLogLine() const;
  QString placeholderText() const override { return QStringLiteral("Generating Han Xin Code..."); }
  zint::BarcodeResult generateBarcodeFromZint() override;

 protected:
  void writeKindValues(nlohmann::ordered_json &values) const override;
  void readKindValues(const nlohmann::ordered_json &values) override;
  void fillKindFields(bool initial) override;

 private:
  int _versionNumber = 0;
  int _correctLevel = 0;
  int _maskPattern = -1;
  ui_widgets::TextModel _versionTextController;
};
