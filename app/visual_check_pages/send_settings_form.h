#pragma once

#include "visual_check/plc_service.h"

#include <QString>

#include <optional>

namespace visual_check {

class TopbarState;

// The send settings dialog's working copy, taken when it opens: switches as they are,
// numbers as decimal text. Nothing but the master switch leaves it before Confirmed.
struct SendSettingsForm {
  bool sendEnabled = false;
  QString printerId;
  QString eqId;
  QString sendAddress;
  bool plcEnabled = true;
  QString plcIp;
  QString plcPort;
  bool heartbeatEnabled = true;
  QString heartbeatIntervalMs;
  PlcValueType valueType = PlcValueType::short16;
  bool continuousNgEnabled = true;
  QString continuousNgThreshold;
  bool windowNgEnabled = true;
  QString windowMinutes;
  QString windowFailThreshold;

  static constexpr int MinHeartbeatMs = 100;
  static constexpr int MaxHeartbeatMs = 600000;
  static constexpr int MinAlarmSetting = 1;
  static constexpr int MaxAlarmSetting = 9999;

  static SendSettingsForm fromState(const TopbarState &state);
  // A whole decimal number (a sign allowed), or none.
  static std::optional<int> wholeNumber(const QString &text);
  // The text as a whole number, else the current value; then clamped.
  static int numberOr(const QString &text, int current, int min, int max);
};

}  // namespace visual_check
