#pragma once

#include "label_editor/elements/one_dimensional/barcode1d_controller.h"

// The data as the printer's own Code 39 holds it (upper case), or none for data
// outside the Code 39 set.
std::optional<QString> code39PrinterData(const QString &data);

// Code 39; its text shows the "*" start and stop characters only when asked.
class Code39Controller : public Barcode1DController {
  Q_OBJECT

 public:
  Code39Controller(LabelEditorController *editor, const QString &uuid);

  bool mod43Check() const { return _mod43Check; }
  bool showStartStopChar() const { return _showStartStopChar; }

  // The panel's setters, each with an undo snapshot; the start/stop switch changes the
  // text only (no re-encode).
  void updateMod43Check(bool check);
  void updateShowStartStopChar(bool show);

  ZintRequest buildZintRequest() const override;
  QString displayHrtText() const override;
  // The printer's own Code 39 (wide bar the module size times the ratio, truncated);
  // with the mod 43 check, which the printer does not add, a graphic.
  QCoro::Task<QByteArray> generateNativeCommand() override;
  std::optional<QString> printerLineData() const override;
  bool hasHrtCapture() const override { return true; }

 protected:
  void writeSymbologyValues(nlohmann::ordered_json &values) const override;
  void readSymbologyValues(const nlohmann::ordered_json &values) override;

 private:
  bool _mod43Check = false;
  bool _showStartStopChar = false;
};
