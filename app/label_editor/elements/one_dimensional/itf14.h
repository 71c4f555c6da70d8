#pragma once

#include "label_editor/elements/one_dimensional/barcode1d_controller.h"

// ITF-14 with its box or bearer bars.
class CodeItf14Controller : public Barcode1DController {
  Q_OBJECT

 public:
  CodeItf14Controller(LabelEditorController *editor, const QString &uuid);

  // 0 a box around the symbol, 1 bearer bars above and below.
  int borderType() const { return _borderType; }
  // In modules; a stored value is kept as it stands.
  int borderWidth() const { return _borderWidth; }
  ui_widgets::TextModel *borderWidthController() { return &_borderWidthController; }

  static constexpr int kBorderWidthUpperBound = 16;
  void updateBorderType(int type, bool undo = true);
  // Clamped to 0..16.
  void updateBorderWidth(int width);

  ZintRequest buildZintRequest() const override;

 protected:
  void writeSymbologyValues(nlohmann::ordered_json &values) const override;
  void readSymbologyValues(const nlohmann::ordered_json &values) override;
  void fillSymbologyFields() override;

 private:
  int _borderType = 0;
  int _borderWidth = 5;
  ui_widgets::TextModel _borderWidthController;
};
