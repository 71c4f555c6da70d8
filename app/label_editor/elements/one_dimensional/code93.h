/*
 * Declares the Code 93 element, which adds a single stored switch to the shared linear barcode
 * behaviour and passes it on in the zint request.
 */
#pragma once

#include "label_editor/elements/one_dimensional/barcode1d_controller.h"

// Code 93; its check characters can be shown in the text.
class Code93Controller : public Barcode1DController {
  Q_OBJECT

 public:
  Code93Controller(LabelEditorController *editor, const QString &uuid);

  bool showCheckDigit() const { return _showCheckDigit; }
  void updateShowCheckDigit(bool show);

  ZintRequest buildZintRequest() const override;

 protected:
  void writeSymbologyValues(nlohmann::ordered_json &values) const override;
  void readSymbologyValues(const nlohmann::ordered_json &values) override;

 private:
  // Also the value taken when the stored entry lacks the key.
  bool _showCheckDigit = false;
};
