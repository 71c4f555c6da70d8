#pragma once

#include "label_editor/elements/one_dimensional/barcode1d_controller.h"

// The EAN/UPC family (EAN-8, EAN-13, UPC-A, UPC-E, ISBN): an optional two- or five-digit
// add-on and guard bars that reach below the others.
class EanUpcController : public Barcode1DController {
  Q_OBJECT

 public:
  EanUpcController(LabelEditorController *editor, const QString &uuid, int symbology,
                   double missingGuardBarHeight = 5.0);

  // 0 none, 2 or 5 digits.
  int addDigitSupplement() const { return _addDigitSupplement; }
  // In modules.
  double guardBarHeight() const { return _guardBarHeight; }
  static const QStringList &guardBarHeightOptions();
  ui_widgets::TextModel *guardBarDescentController() { return &_guardBarDescent; }

  // The panel's setters; values are stored unchecked (the panel offers 0..20 and 0, 2, 5).
  void updateGuardBarHeight(double modules);
  void updateAddDigitSupplement(int digits, bool undo = true);

  // The data with "+" before its last n characters (before all of it when shorter)
  // for an add-on of n = 2 or 5; unchanged otherwise.
  static QString splitAddOn(const QString &data, int addDigitSupplement);

  ZintRequest buildZintRequest() const override;

 protected:
  void writeSymbologyValues(nlohmann::ordered_json &values) const override;
  void readSymbologyValues(const nlohmann::ordered_json &values) override;
  void fillSymbologyFields() override;

 private:
  int _symbology;
  double _missingGuardBarHeight;
  int _addDigitSupplement = 0;
  double _guardBarHeight = 5.0;
  ui_widgets::TextModel _guardBarDescent;
};

class CodeEan8Controller : public EanUpcController {
  Q_OBJECT
 public:
  CodeEan8Controller(LabelEditorController *editor, const QString &uuid);
};

class CodeEan13Controller : public EanUpcController {
  Q_OBJECT
 public:
  CodeEan13Controller(LabelEditorController *editor, const QString &uuid);
};

// A stored UPC-A entry without a guard bar height has none.
class CodeUpcAController : public EanUpcController {
  Q_OBJECT
 public:
  CodeUpcAController(LabelEditorController *editor, const QString &uuid);

  // UPC-A's name for the add-on setter (two or five digits alike).
  void updateAddTwoDigitSupplement(int digits, bool undo = true) { updateAddDigitSupplement(digits, undo); }
};

class CodeUpcEController : public EanUpcController {
  Q_OBJECT
 public:
  CodeUpcEController(LabelEditorController *editor, const QString &uuid);
};

class ISBNController : public EanUpcController {
  Q_OBJECT
 public:
  ISBNController(LabelEditorController *editor, const QString &uuid);
};
