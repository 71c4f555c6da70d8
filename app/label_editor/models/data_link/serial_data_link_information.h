#pragma once

#include "core/text_model.h"
#include "label_editor/models/data_link/link_information.h"

#include <QStringList>

// The enumerations of the serial link; each order is the index the JSON form stores.
enum class StepMode { increment = 0, decrement };
enum class SerialDataType { number = 0, letter, numberAndLetter, hex, user_defined };
// The number advances with every new label record (the only action).
enum class SerialAction { printANewLabel = 0 };

namespace serial_link {

inline constexpr int stepModeCount = 2;
inline constexpr int serialDataTypeCount = 5;
inline constexpr int serialActionCount = 1;

// The default set of the user-defined type.
QString defaultCustomSerialChars();
// The set each built-in type counts in, in upper or lower case; the user-defined
// type gives its own set back unchanged.
QString characterSet(SerialDataType type, bool upperCase, const QString &customSerialChars);

// The pickers' translation keys in index order.
QStringList serialDataTypeKeys();
QStringList stepModeKeys();
QStringList serialActionKeys();

}  // namespace serial_link

// Numbers labels: the start value's counting part (its trailing run of characters of
// the set in force) advanced by record index × step, counted in the set's base with
// integers of any size, optionally wrapping once to a reset value past a threshold.
// After a print job the start value moves on to the first record not printed.
class SerialDataLinkInformation : public LinkInformation {
  Q_OBJECT

 public:
  SerialDataLinkInformation();

  const QString &serialData() const { return _serialData; }
  int step() const { return _step; }
  StepMode stepMode() const { return _stepMode; }
  SerialDataType serialDataType() const { return _serialDataType; }
  SerialAction serialAction() const { return _serialAction; }
  const QString &customSerialChars() const { return _customSerialChars; }
  bool isUpperCase() const { return _isUpperCase; }
  bool enableReset() const { return _enableReset; }
  const QString &resetThreshold() const { return _resetThreshold; }
  const QString &resetValue() const { return _resetValue; }

  ui_widgets::TextModel *stepTextController() { return &_stepTextController; }
  ui_widgets::TextModel *serialDataTextController() { return &_serialDataTextController; }
  ui_widgets::TextModel *resetThresholdTextController() { return &_resetThresholdTextController; }
  ui_widgets::TextModel *resetValueTextController() { return &_resetValueTextController; }
  // Its text is the set that counting uses.
  ui_widgets::TextModel *serialCharsTextController() { return &_serialCharsTextController; }

  void changeSerialData(const QString &text);
  void changeStep(int step);
  // 0 increment, 1 decrement, anything else nothing; tells no listener.
  void changeStepModeByNum(int n);
  // 0..4 pick the type, anything else keeps it; refills the set field and notifies.
  void changeSerialDataTypeByNum(int n);
  void changeUpperCase(bool on);
  // Shows the set in the set field whatever the type.
  void changeCustomSerialChars(const QString &text);
  void changeEnableReset(bool on);
  void changeResetThreshold(const QString &text);
  void changeResetValue(const QString &text);
  void changeSerialAction(SerialAction action);
  // The set field from the type and case.
  void updateSerialCharsDisplay();

  static std::shared_ptr<SerialDataLinkInformation> fromJson(const nlohmann::ordered_json &map);

  QString getLinkData(int pageIndex) const override;
  nlohmann::ordered_json toJson() const override;
  void copyDataFrom(const LinkInformation &other) override;
  // When linked, the value of that record becomes the start value.
  void resetPageIndex(int pageIndex) override;

 protected:
  // The serial text of record n (linked or not). A subclass that takes its numbers from
  // elsewhere supplies them here.
  virtual QString valueOfRecord(int n) const;
  // The computation itself; failures come back as the start value with a warning.
  QString computeValueOfRecord(int n) const;

 private:
  void showFields();

  QString _serialData = QStringLiteral("12345678");
  int _step = 1;
  StepMode _stepMode = StepMode::increment;
  SerialDataType _serialDataType = SerialDataType::number;
  SerialAction _serialAction = SerialAction::printANewLabel;
  QString _customSerialChars;
  bool _isUpperCase = true;
  bool _enableReset = false;
  QString _resetThreshold;
  QString _resetValue;
  ui_widgets::TextModel _stepTextController;
  ui_widgets::TextModel _serialDataTextController;
  ui_widgets::TextModel _resetThresholdTextController;
  ui_widgets::TextModel _resetValueTextController;
  ui_widgets::TextModel _serialCharsTextController;
};
