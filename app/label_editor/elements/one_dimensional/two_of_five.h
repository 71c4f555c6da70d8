#pragma once

#include "label_editor/elements/one_dimensional/barcode1d_controller.h"

// The 2 of 5 symbologies: digits with an optional mod-10 check digit.
class TwoOfFiveController : public Barcode1DController {
  Q_OBJECT

 public:
  TwoOfFiveController(LabelEditorController *editor, const QString &uuid, int symbology);

  bool mod10Check() const { return _mod10Check; }
  // Notifies through the resize of the re-encode only.
  void updateMod10Check(bool check);

  ZintRequest buildZintRequest() const override;

 protected:
  void writeSymbologyValues(nlohmann::ordered_json &values) const override;
  void readSymbologyValues(const nlohmann::ordered_json &values) override;

 private:
  int _symbology;
  bool _mod10Check = false;
};

// Interleaved 2 of 5.
class CodeItfController : public TwoOfFiveController {
  Q_OBJECT

 public:
  CodeItfController(LabelEditorController *editor, const QString &uuid);
};

// Matrix (standard) 2 of 5.
class Matrix25Controller : public TwoOfFiveController {
  Q_OBJECT

 public:
  Matrix25Controller(LabelEditorController *editor, const QString &uuid);
};
