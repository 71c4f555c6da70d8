#pragma once

#include "label_editor/elements/one_dimensional/barcode1d_controller.h"

// Whether the printer's own Code 128 of the type ("1", "1A", "1B", "1C") takes the
// data as it stands: the printer refuses the line otherwise and prints no bars.
bool code128PrinterTypeHolds(const QString &type, const QString &data);

// Code 128, with its GS1-128 and HIBC forms and a forced code set.
class Code128Controller : public Barcode1DController {
  Q_OBJECT

 public:
  Code128Controller(LabelEditorController *editor, const QString &uuid);

  // 0 plain Code 128, 1 GS1-128, 2 HIBC Code 128.
  int encodingMode() const { return _encodingMode; }
  // 0 automatic, 1..3 code set A, B, C.
  int codeSetMode() const { return _codeSetMode; }
  bool gs1ParensMode() const { return _gs1ParensMode; }

  // The panel's setters; the same value is stored again (a snapshot and a re-encode).
  void updateEncodingMode(int mode, bool undo = true);
  void updateCodeSetMode(int index);
  void updateGs1ParensMode(bool on);

  ZintRequest buildZintRequest() const override;
  // Plain Code 128 prints as the printer's own barcode of the code set (narrow bar the
  // module size, wide three modules) where that type holds the data; otherwise, and
  // GS1-128 and HIBC always, as a graphic.
  QCoro::Task<QByteArray> generateNativeCommand() override;
  // The printer's barcode type of the code set: "1" automatic, "1A", "1B", "1C".
  QString printerTypeText() const;
  std::optional<QString> printerLineData() const override;
  bool hasHrtCapture() const override { return true; }

 protected:
  void writeSymbologyValues(nlohmann::ordered_json &values) const override;
  void readSymbologyValues(const nlohmann::ordered_json &values) override;

 private:
  int _encodingMode = 0;
  int _codeSetMode = 0;
  bool _gs1ParensMode = false;
};
