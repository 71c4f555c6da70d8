#pragma once

#include "mobile_label_editor/data/mobile_data_linker.h"

// The state of a serial's reset rule; the data-source panels explain the last three.
enum class MobileSerialResetValidation {
  inactive,
  valid,
  incomplete,
  invalidCharacters,
  resetValueAboveThreshold
};

// A serial number counting from record to record: the trailing run of characters of
// its character set is the counter, the rest a fixed prefix. Counters have any length.
class MobileSerialLinker final : public MobileDataLinker {
 public:
  QString type() const override { return QStringLiteral("serial"); }
  QString getDisplayData(int pageIndex = 0) const override;
  MobileDataLinkerPtr copyWith() const override { return std::make_shared<MobileSerialLinker>(*this); }
  nlohmann::ordered_json toJson() const override;

  // The fields of a "serial" map (phone snapshot or desktop link alike).
  static std::shared_ptr<MobileSerialLinker> fromFields(const nlohmann::ordered_json &map);

  MobileSerialResetValidation resetValidation() const;
  // The digits in order; a character's position is its value.
  QString characterSet() const;

  QString serialData = QStringLiteral("12345678");
  int step = 1;
  // 0 counts up, anything else down.
  int stepMode = 0;
  // 0 digits, 1 letters, 2 digits and letters, 3 hexadecimal, 4 customSerialChars.
  int serialDataType = 0;
  QString customSerialChars = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  bool isUpperCase = true;
  bool enableReset = false;
  QString resetThreshold;
  QString resetValue;
};
