#pragma once

#include "label_editor/elements/one_dimensional/barcode1d_controller.h"

// Codabar: the data between a chosen start and stop letter.
class CodebarController : public Barcode1DController {
  Q_OBJECT

 public:
  CodebarController(LabelEditorController *editor, const QString &uuid);

  bool mod16Check() const { return _mod16Check; }
  bool showStartStopChar() const { return _showStartStopChar; }
  // Indexes into the options "A".."D"; a stored value is kept as it stands.
  int startChar() const { return _startChar; }
  int stopChar() const { return _stopChar; }
  static const QStringList &startCharOptions();
  static const QStringList &stopCharOptions();

  // The panel's setters: each takes an undo snapshot and stores its value unchecked.
  void updateStartChar(int index);
  void updateStopChar(int index);
  // Changes the text only: no re-encode.
  void updateShowStartStopChar(bool show);
  // Notifies through the resize of the re-encode only.
  void updateMod16Check(bool check);

  // Throws std::out_of_range for a start or stop index outside 0..3 (the encoding then
  // fails with that text).
  ZintRequest buildZintRequest() const override;
  QString displayHrtText() const override;

 protected:
  void writeSymbologyValues(nlohmann::ordered_json &values) const override;
  void readSymbologyValues(const nlohmann::ordered_json &values) override;

 private:
  bool _mod16Check = false;
  bool _showStartStopChar = false;
  int _startChar = 0;
  int _stopChar = 0;
};
