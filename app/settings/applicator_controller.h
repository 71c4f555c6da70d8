#pragma once

// The applicator settings: the working mode of the label applicator and, for each of
// its six modes, the delays, hold times, time-outs, switches and input-pin levels.
// The model holds the values as edited and as the printer reported them, writes every
// edit into the pending settings and keeps its one section in the settings
// controller's count of changed sections.

#include "core/text_model.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string_view>

namespace settings {

class UtilityFunctionController;

// What a setting is, which decides its type, its range and how it is read and sent.
enum class ApplicatorKind {
  TampPositionSensor,  // int choice 0..2
  LabelDelay,          // double in the display unit, sent in dots
  HoldTime,            // int ms, 0..3000
  DetectTimeout,       // int s, 0..300
  Switch,              // bool
  InputPinConfig,      // int, one 2-bit field per input pin
};

// One applicator setting: its printer property, its kind and the mode index whose
// panel shows it.
struct ApplicatorSetting {
  const char *key;
  ApplicatorKind kind;
  int mode;
};

inline constexpr int kApplicatorSettingCount = 48;
inline constexpr int kApplicatorModeCount = 8;

// The settings of the six modes in the order in which they are compared and read.
const std::array<ApplicatorSetting, kApplicatorSettingCount> &applicatorSettings();
// The position of a key in applicatorSettings(); -1 for a key that is not there.
int applicatorSettingIndex(std::string_view key);
// The input-pin configuration setting of a mode index 1..6; -1 for any other.
int applicatorPinSetting(int mode);

// One mode as the page lists it and as the printer numbers it.
struct ApplicatorMode {
  const char *textKey;  // null for the mode the page does not list
  int written;          // the printer's "applicatorMode" for this page index
  const char *prefix;   // the settings' key prefix; null for a mode without settings
};
const std::array<ApplicatorMode, kApplicatorModeCount> &applicatorModes();
// The printer value of a page index (0 for an index outside the table).
int applicatorModeToPrinter(int index);
// The page index of a printer value; none for a value the printer should not report.
std::optional<int> applicatorModeFromPrinter(int value);

// Pin label ("13".."19") to level (0 low, 1 high).
using PinLevels = QHash<QString, int>;

// The input pins in ascending order, and the bit offset of each pin's field.
const QList<int> &applicatorPins();
int applicatorPinOffset(int pin);

// Reads each pin's field out of a configuration into map: 0 and 1 set the level,
// 2 and 3 leave the pin as it was.
void parseInputPinConfig(int value, PinLevels &map);
// Builds a configuration from the levels; fields that belong to no pin are 01.
int parseMapToInt(const PinLevels &map);

class ApplicatorController : public QObject {
  Q_OBJECT

 public:
  // The registered settings controller is taken when there is one.
  explicit ApplicatorController(QObject *parent = nullptr);

  QList<bool> modeVisible = QList<bool>(kApplicatorModeCount, false);
  bool changed_Applicator = false;
  int applicatorMode = 0;
  int old_applicatorMode = 0;

  // A setting's current and reported value by key: ints and bools as numbers.
  double value(std::string_view key) const;
  double oldValue(std::string_view key) const;
  int intValue(std::string_view key) const { return int(value(key)); }
  bool switchValue(std::string_view key) const { return value(key) != 0; }

  // The text of a field setting (label delays, hold times, time-outs), made on first
  // use from the current value; null for a key of any other kind.
  ui_widgets::TextModel *textController(std::string_view key);
  // The levels the pin table of mode index 1..6 chooses; the current levels, which
  // nothing changes (the printer reports no live pin states).
  PinLevels &activeLevels(int mode);
  const PinLevels &currentLevels() const { return _currentLevels; }

  // --- Read-back ---
  // The refill's slice: the mode, every setting, then the baseline. Wrong types
  // throw std::invalid_argument as the other slices do.
  void refill(const nlohmann::ordered_json &allProperty);
  void update_applicatorMode(int printerValue);
  // A reported value as the current one (label delays already in the display unit).
  void updateSetting(std::string_view key, double reported);
  void init_old_ApplicatorController();
  // Every value and baseline back to its default; the pin tables keep their levels.
  void init_ApplicatorController();
  // Clears the changed flag (the shared count is reset by the caller).
  void initStatus_Applicator();
  void changeApplicatorMode(int index);
  void changeApplicatorWidgetHeight();

  // --- Edits (each re-runs the change rule) ---
  // A drop-down's report: "modified" is its opening and changes nothing.
  void onChange_applicatorMode(int index, const QString &text);
  void onChange_tampPositionSensor(std::string_view key, int index, const QString &text);
  // A field's whole text: label delays, hold times and time-outs.
  void onChanged_text(std::string_view key, const QString &text);
  void onChanged_switch(std::string_view key, std::optional<bool> on);
  void onChange_inputPin(int mode, int level, const QString &text, const std::optional<QString> &pin);
  // After a field lost the focus: its text becomes the value that will be sent, so a
  // hold time typed out of range shows the 0 it stands for.
  void showStoredValue(std::string_view key);

  void checkChanged_ApplicatorController();

 signals:
  void changed();

 private:
  UtilityFunctionController *settingsController();
  void store(int index, double value);
  void rewriteTexts();
  static QString valueText(int index, double value);

  QPointer<UtilityFunctionController> _settings;
  std::array<double, kApplicatorSettingCount> _values{};
  std::array<double, kApplicatorSettingCount> _old{};
  std::array<QPointer<ui_widgets::TextModel>, kApplicatorSettingCount> _texts{};
  std::array<PinLevels, 7> _activeLevels;  // by mode index; 0 unused
  PinLevels _currentLevels;
};

// The registered applicator controller; one is put into the locator when none is there.
ApplicatorController &applicatorController();

}  // namespace settings
