#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class CheckboxRow;
class CoalescedRefresh;
class DataEnterArea;
class DataLinker;
class LabelEditorDropDown;
class LinkStepper;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class SerialDataLinkInformation;

// The serial-number panel of the data-link dialogs: the character set and its case,
// the direction, the step, when it advances, the reset rule and the start value of
// one serial link, edited in place. The set row and the reset row follow the link's
// notifications; a new character-set type refreshes the whole panel.
class SerialDataTypeOverlay : public QWidget {
  Q_OBJECT

 public:
  explicit SerialDataTypeOverlay(DataLinker &dataLinker, QWidget *parent = nullptr);
  ~SerialDataTypeOverlay() override;

  // The input class of the reset fields for a set: "[]" (nothing) for an empty set,
  // else the set's characters with every character that is special inside a class
  // or in a pattern escaped.
  static QString validCharsPattern(const QString &chars);
  // Whether text consists of characters of the class only (the reset fields' filter).
  static bool matchesCharClass(const QString &pattern, const QString &text);

  SerialDataLinkInformation *currentLinker() const { return _link.get(); }

  // Runs the refresh of the set and reset rows now.
  void refresh();

  LabelEditorDropDown *typePicker() const { return _typePicker; }
  QLineEdit *charsField() const { return _chars; }
  CheckboxRow *upperCaseRow() const { return _upperCase; }
  LabelEditorDropDown *stepModePicker() const { return _stepMode; }
  LinkStepper *stepStepper() const { return _step; }
  LabelEditorDropDown *actionPicker() const { return _action; }
  CheckboxRow *resetRow() const { return _reset; }
  QLabel *thresholdLabel() const { return _thresholdLabel; }
  QLabel *resetValueLabel() const { return _resetValueLabel; }
  QLineEdit *thresholdField() const { return _threshold; }
  QLineEdit *resetValueField() const { return _resetValue; }
  DataEnterArea *dataArea() const { return _dataArea; }
  // The class the reset fields accept now.
  const QString &resetFieldPattern() const { return _resetPattern; }

 private:
  void refreshSetRow();
  void refreshResetRow();

  QPointer<DataLinker> _dataLinker;
  std::shared_ptr<SerialDataLinkInformation> _link;
  CoalescedRefresh *_rowsRefresh = nullptr;
  QString _resetPattern;

  QVBoxLayout *_column = nullptr;
  LabelEditorDropDown *_typePicker = nullptr;
  QWidget *_setRow = nullptr;
  QLineEdit *_chars = nullptr;
  CheckboxRow *_upperCase = nullptr;
  LabelEditorDropDown *_stepMode = nullptr;
  LinkStepper *_step = nullptr;
  LabelEditorDropDown *_action = nullptr;
  QWidget *_resetLine = nullptr;
  CheckboxRow *_reset = nullptr;
  QLabel *_thresholdLabel = nullptr;
  QLabel *_resetValueLabel = nullptr;
  QLineEdit *_threshold = nullptr;
  QLineEdit *_resetValue = nullptr;
  DataEnterArea *_dataArea = nullptr;
};
