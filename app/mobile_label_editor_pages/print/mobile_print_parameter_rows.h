#pragma once

#include <QWidget>

#include <functional>

class LabelEditorDropdown;
class MobilePrintParameters;
class MobilePrintRow;
class NumberInputWidget;
class PrintAndPreviewController;
class PrintDarknessField;
class QLabel;

// The print screen's ten parameter rows over MobilePrintParameters and the print
// controller: print method, label handling, print direction, quantity, start record
// (only with a spreadsheet, with the exhausted notice under it), copies, speed,
// darkness and the two offsets. Every change goes through the parameters, then
// onChanged (the screen rebuilds, and with it these rows).
class MobilePrintParameterRows : public QWidget {
  Q_OBJECT

 public:
  MobilePrintParameterRows(MobilePrintParameters &parameters, std::function<void()> onChanged,
                           QWidget *parent = nullptr);

  // Shows the values of the parameters and of print's settings; none: nothing to show.
  void refresh(PrintAndPreviewController *print);

  LabelEditorDropdown *printMode() const { return _mode; }
  LabelEditorDropdown *separateMode() const { return _separate; }
  LabelEditorDropdown *direction() const { return _direction; }
  LabelEditorDropdown *speed() const { return _speed; }
  NumberInputWidget *quantity() const { return _quantity; }
  NumberInputWidget *startRecord() const { return _start; }
  NumberInputWidget *copies() const { return _copies; }
  NumberInputWidget *topOffset() const { return _top; }
  NumberInputWidget *leftOffset() const { return _left; }
  PrintDarknessField *darkness() const { return _darkness; }
  MobilePrintRow *startRecordRow() const { return _startRow; }
  MobilePrintRow *darknessRow() const { return _darknessRow; }
  QLabel *exhaustedNotice() const { return _exhausted; }

 private:
  // Runs change on the parameters with the print controller shown, then onChanged.
  void apply(const std::function<void(PrintAndPreviewController &)> &change);

  MobilePrintParameters &_parameters;
  std::function<void()> _onChanged;
  PrintAndPreviewController *_print = nullptr;
  LabelEditorDropdown *_mode = nullptr;
  LabelEditorDropdown *_separate = nullptr;
  LabelEditorDropdown *_direction = nullptr;
  LabelEditorDropdown *_speed = nullptr;
  NumberInputWidget *_quantity = nullptr;
  NumberInputWidget *_start = nullptr;
  NumberInputWidget *_copies = nullptr;
  NumberInputWidget *_top = nullptr;
  NumberInputWidget *_left = nullptr;
  PrintDarknessField *_darkness = nullptr;
  MobilePrintRow *_startRow = nullptr;
  MobilePrintRow *_darknessRow = nullptr;
  QLabel *_exhausted = nullptr;
};
