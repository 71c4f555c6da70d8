#include "settings/applicator_controller.h"

#include "settings/refill_values.h"
#include "settings/unit_conversions.h"
#include "settings/utility_function_controller.h"

#include "core/service_locator.h"
#include "link/globals.h"

#include <QDebug>
#include <QLocale>

#include <nlohmann/json.hpp>

namespace settings {

namespace applicator_tables {

using K = ApplicatorKind;

constexpr std::array<ApplicatorSetting, kApplicatorSettingCount> kSettings{{
    {"singleTouchTampPositionSensor", K::TampPositionSensor, 1},
    {"singleTouchLabelTakingDelay", K::LabelDelay, 1},
    {"singleTouchLabelBlowingDelay", K::LabelDelay, 1},
    {"singleTouchLabelBlowingHold", K::LabelDelay, 1},
    {"singleTouchTouchOnHoldTime", K::HoldTime, 1},
    {"singleTouchProductDetectTimeout", K::DetectTimeout, 1},
    {"singleTouchTampHeadAirHolesInspection", K::Switch, 1},
    {"singleTouchPrintUponProductArrival", K::Switch, 1},
    {"singleTouchInputPinActiveCfg", K::InputPinConfig, 1},
    {"doubleTouchTampPositionSensor", K::TampPositionSensor, 2},
    {"doubleTouchLabelTakingDelay", K::LabelDelay, 2},
    {"doubleTouchLabelBlowingDelay", K::LabelDelay, 2},
    {"doubleTouchLabelBlowingHold", K::LabelDelay, 2},
    {"doubleTouchTouchOnHoldTime", K::HoldTime, 2},
    {"doubleTouchProductDetectTimeout", K::DetectTimeout, 2},
    {"doubleTouchTampHeadAirHolesInspection", K::Switch, 2},
    {"doubleTouchPrintUponProductArrival", K::Switch, 2},
    {"doubleTouchInputPinActiveCfg", K::InputPinConfig, 2},
    {"tripleTouchTampPositionSensor", K::TampPositionSensor, 3},
    {"tripleTouchLabelTakingDelay", K::LabelDelay, 3},
    {"tripleTouchLabelBlowingDelay", K::LabelDelay, 3},
    {"tripleTouchLabelBlowingHold", K::LabelDelay, 3},
    {"tripleTouchTouchOnHoldTime", K::HoldTime, 3},
    {"tripleTouchProductDetectTimeout", K::DetectTimeout, 3},
    {"tripleTouchTampHeadAirHolesInspection", K::Switch, 3},
    {"tripleTouchAutoAdjustTamp", K::Switch, 3},
    {"tripleTouchPrintUponProductArrival", K::Switch, 3},
    {"tripleTouchInputPinActiveCfg", K::InputPinConfig, 3},
    {"blowOnLabelTakingDelay", K::LabelDelay, 4},
    {"blowOnLabelBlowingDelay", K::LabelDelay, 4},
    {"blowOnLabelBlowingHold", K::LabelDelay, 4},
    {"blowOnHoldTime", K::HoldTime, 4},
    {"blowOnProductDetectTimeout", K::DetectTimeout, 4},
    {"blowOnTampHeadAirHolesInspection", K::Switch, 4},
    {"blowOnPrintUponProductArrival", K::Switch, 4},
    {"blowOnInputPinActiveCfg", K::InputPinConfig, 4},
    {"singleBlowTampPositionSensor", K::TampPositionSensor, 5},
    {"singleBlowLabelTakingDelay", K::LabelDelay, 5},
    {"singleBlowLabelBlowingDelay", K::LabelDelay, 5},
    {"singleBlowLabelBlowingHold", K::LabelDelay, 5},
    {"singleBlowBlowOnHoldTime", K::HoldTime, 5},
    {"singleBlowProductDetectTimeout", K::DetectTimeout, 5},
    {"singleBlowTampHeadAirHolesInspection", K::Switch, 5},
    {"singleBlowTampInPlaceFirst", K::Switch, 5},
    {"singleBlowPrintUponProductArrival", K::Switch, 5},
    {"singleBlowInputPinActiveCfg", K::InputPinConfig, 5},
    {"wipeOnProductDetectTimeout", K::DetectTimeout, 6},
    {"wipeOnInputPinActiveCfg", K::InputPinConfig, 6},
}};

// Page index to the printer's numbering. Printer value 4 (double-cylinder blow-on) is
// listed under none; 8 (dual-servo triple-cylinder) has no entry on the page.
constexpr std::array<ApplicatorMode, kApplicatorModeCount> kModes{{
    {"DEF_LANG_NONE", 0, nullptr},
    {"DEF_LANG_SINGLE_AIR_CYLINDER_TOUCH_ON", 1, "singleTouch"},
    {"DEF_LANG_DOUBLE_AIR_CYLINDER_TOUCH_ON", 3, "doubleTouch"},
    {"DEF_LANG_TRIPLE_AIR_CYLINDER_TOUCH_ON", 6, "tripleTouch"},
    {"DEF_LANG_AIR_CYLINDER_BLOW_ON", 7, "blowOn"},
    {"DEF_LANG_SINGLE_AIR_CYLINDER_BLOW_ON", 2, "singleBlow"},
    {"DEF_LANG_WIPE_ON", 5, "wipeOn"},
    {nullptr, 8, nullptr},
}};

struct PinOffset {
  int pin;
  int offset;
};
constexpr std::array<PinOffset, 7> kPinOffsets{
    {{13, 0}, {14, 2}, {15, 20}, {16, 18}, {17, 8}, {18, 6}, {19, 4}}};

// Every field 01, the pins' fields included, before the pins are written.
constexpr quint32 kPinConfigBase = 0x55555555u;

constexpr double kMaxHoldTime = 3000;
constexpr double kMaxDetectTimeout = 300;

bool isTextKind(ApplicatorKind kind) {
  return kind == K::LabelDelay || kind == K::HoldTime || kind == K::DetectTimeout;
}

QString pinLabel(int pin) {
  return QString::number(pin);
}

PinLevels lowPins() {
  PinLevels levels;
  for (const PinOffset &p : kPinOffsets) {
    levels.insert(pinLabel(p.pin), 0);
  }
  return levels;
}

// An integer field's text: a whole number within [0, max], else 0.
double boundedInteger(const QString &text, double max) {
  bool ok = false;
  const int parsed = text.toInt(&ok);
  return ok && parsed >= 0 && parsed <= max ? parsed : 0;
}

}  // namespace applicator_tables

using applicator_tables::K;

const std::array<ApplicatorSetting, kApplicatorSettingCount> &applicatorSettings() {
  return applicator_tables::kSettings;
}

int applicatorSettingIndex(std::string_view key) {
  for (int i = 0; i < kApplicatorSettingCount; ++i) {
    if (key == applicator_tables::kSettings[size_t(i)].key) {
      return i;
    }
  }
  return -1;
}

int applicatorPinSetting(int mode) {
  for (int i = 0; i < kApplicatorSettingCount; ++i) {
    const ApplicatorSetting &s = applicator_tables::kSettings[size_t(i)];
    if (s.mode == mode && s.kind == K::InputPinConfig) {
      return i;
    }
  }
  return -1;
}

const std::array<ApplicatorMode, kApplicatorModeCount> &applicatorModes() {
  return applicator_tables::kModes;
}

int applicatorModeToPrinter(int index) {
  return index >= 0 && index < kApplicatorModeCount ? applicator_tables::kModes[size_t(index)].written : 0;
}

std::optional<int> applicatorModeFromPrinter(int value) {
  if (value == 4) {
    return 0;
  }
  for (int i = 0; i < kApplicatorModeCount; ++i) {
    if (applicator_tables::kModes[size_t(i)].written == value) {
      return i;
    }
  }
  return std::nullopt;
}

const QList<int> &applicatorPins() {
  static const QList<int> pins{13, 14, 15, 16, 17, 18, 19};
  return pins;
}

int applicatorPinOffset(int pin) {
  for (const auto &p : applicator_tables::kPinOffsets) {
    if (p.pin == pin) {
      return p.offset;
    }
  }
  return -1;
}

void parseInputPinConfig(int value, PinLevels &map) {
  for (const auto &p : applicator_tables::kPinOffsets) {
    const int field = (value >> p.offset) & 3;  // arithmetic shift: the sign is kept
    if (field == 0 || field == 1) {
      map[applicator_tables::pinLabel(p.pin)] = field;
    }
  }
}

int parseMapToInt(const PinLevels &map) {
  quint32 bits = applicator_tables::kPinConfigBase;
  for (const auto &p : applicator_tables::kPinOffsets) {
    const quint32 level = quint32(map.value(applicator_tables::pinLabel(p.pin), 0)) & 3u;
    bits = (bits & ~(3u << p.offset)) | (level << p.offset);
  }
  return int(bits);
}

ApplicatorController::ApplicatorController(QObject *parent) : QObject(parent), _settings(controller()) {
  for (PinLevels &levels : _activeLevels) {
    levels = applicator_tables::lowPins();
  }
  _currentLevels = applicator_tables::lowPins();
}

UtilityFunctionController *ApplicatorController::settingsController() {
  // A settings controller registered after this model (or in place of one that went).
  if (!_settings) {
    _settings = controller();
  }
  return _settings;
}

double ApplicatorController::value(std::string_view key) const {
  const int i = applicatorSettingIndex(key);
  return i < 0 ? 0 : _values[size_t(i)];
}

double ApplicatorController::oldValue(std::string_view key) const {
  const int i = applicatorSettingIndex(key);
  return i < 0 ? 0 : _old[size_t(i)];
}

QString ApplicatorController::valueText(int index, double value) {
  return applicator_tables::kSettings[size_t(index)].kind == K::LabelDelay ? decimalText(value)
                                                                           : QString::number(qint64(value));
}

ui_widgets::TextModel *ApplicatorController::textController(std::string_view key) {
  const int i = applicatorSettingIndex(key);
  if (i < 0 || !applicator_tables::isTextKind(applicator_tables::kSettings[size_t(i)].kind)) {
    return nullptr;
  }
  auto &slot = _texts[size_t(i)];
  if (!slot) {
    slot = new ui_widgets::TextModel(valueText(i, _values[size_t(i)]), this);
  }
  return slot;
}

PinLevels &ApplicatorController::activeLevels(int mode) {
  return _activeLevels[size_t(mode >= 1 && mode <= 6 ? mode : 0)];
}

// --- Read-back ---

void ApplicatorController::refill(const nlohmann::ordered_json &all) {
  if (const auto mode = refill_values::integerOf(all, "applicatorMode")) {
    update_applicatorMode(*mode);
  }
  for (const ApplicatorSetting &s : applicator_tables::kSettings) {
    switch (s.kind) {
      case K::LabelDelay:
        updateSetting(s.key, unitConversions::showValueDouble(refill_values::realOf(all, s.key)));
        break;
      case K::Switch:
        if (const auto on = refill_values::booleanOf(all, s.key)) {
          updateSetting(s.key, *on ? 1 : 0);
        }
        break;
      default:
        if (const auto number = refill_values::integerOf(all, s.key)) {
          updateSetting(s.key, *number);
        }
        break;
    }
  }
  changeApplicatorWidgetHeight();
  init_old_ApplicatorController();
}

void ApplicatorController::update_applicatorMode(int printerValue) {
  if (const auto index = applicatorModeFromPrinter(printerValue)) {
    applicatorMode = *index;
  } else {
    qDebug().noquote() << "applicatorMode:"
                       << QStringLiteral("no page mode for printer value %1").arg(printerValue);
  }
  emit changed();
}

void ApplicatorController::updateSetting(std::string_view key, double reported) {
  const int i = applicatorSettingIndex(key);
  if (i < 0) {
    return;
  }
  const ApplicatorSetting &s = applicator_tables::kSettings[size_t(i)];
  _values[size_t(i)] = reported;
  if (auto *text = _texts[size_t(i)].data()) {
    text->setText(valueText(i, reported));
  }
  if (s.kind == K::InputPinConfig) {
    parseInputPinConfig(int(reported), activeLevels(s.mode));
  }
  emit changed();
}

void ApplicatorController::rewriteTexts() {
  for (int i = 0; i < kApplicatorSettingCount; ++i) {
    if (auto *text = _texts[size_t(i)].data()) {
      text->setText(valueText(i, _values[size_t(i)]));
    }
  }
}

void ApplicatorController::init_old_ApplicatorController() {
  old_applicatorMode = applicatorMode;
  _old = _values;
  changed_Applicator = false;
  rewriteTexts();
  emit changed();
}

void ApplicatorController::init_ApplicatorController() {
  changed_Applicator = false;
  applicatorMode = old_applicatorMode = 0;
  changeApplicatorWidgetHeight();
  _values.fill(0);
  _old.fill(0);
  rewriteTexts();
}

void ApplicatorController::initStatus_Applicator() {
  changed_Applicator = false;
}

void ApplicatorController::changeApplicatorMode(int index) {
  modeVisible = QList<bool>(kApplicatorModeCount, false);
  if (index >= 0 && index < kApplicatorModeCount) {
    modeVisible[index] = true;
  }
  emit changed();
}

void ApplicatorController::changeApplicatorWidgetHeight() {
  changeApplicatorMode(applicatorMode);
  emit changed();
}

// --- Edits ---

namespace applicator_tables {

void writePending(const char *key, const nlohmann::ordered_json &value) {
  if (!globals::setProperty.is_object()) {
    globals::setProperty = nlohmann::ordered_json::object();
  }
  globals::setProperty[key] = value;
}

// Removes a key of this section that is pending with a value.
void removeProperties(const char *key) {
  if (!globals::setProperty.is_object()) {
    return;
  }
  const auto it = globals::setProperty.find(key);
  if (it != globals::setProperty.end() && !it->is_null()) {
    globals::setProperty.erase(it);
  }
}

bool checkChange(double current, double baseline, const char *key) {
  if (current == baseline) {
    return true;
  }
  qDebug().noquote() << QStringLiteral("结果不同:") << current << QStringLiteral(" 旧值:") << baseline
                     << QStringLiteral(" param:") << key;
  return false;
}

}  // namespace applicator_tables

void ApplicatorController::store(int index, double value) {
  _values[size_t(index)] = value;
}

void ApplicatorController::onChange_applicatorMode(int index, const QString &text) {
  if (text == QLatin1String("modified") || index < 0 || index >= kApplicatorModeCount) {
    return;
  }
  applicatorMode = index;
  changeApplicatorWidgetHeight();
  applicator_tables::writePending("applicatorMode", applicatorModeToPrinter(index));
  checkChanged_ApplicatorController();
}

void ApplicatorController::onChange_tampPositionSensor(std::string_view key, int index, const QString &text) {
  const int i = applicatorSettingIndex(key);
  if (text == QLatin1String("modified") || i < 0 ||
      applicator_tables::kSettings[size_t(i)].kind != K::TampPositionSensor) {
    return;
  }
  store(i, index);
  applicator_tables::writePending(applicator_tables::kSettings[size_t(i)].key, index);
  checkChanged_ApplicatorController();
}

void ApplicatorController::onChanged_text(std::string_view key, const QString &text) {
  const int i = applicatorSettingIndex(key);
  if (i < 0) {
    return;
  }
  const ApplicatorSetting &s = applicator_tables::kSettings[size_t(i)];
  switch (s.kind) {
    case K::LabelDelay: {
      bool ok = false;
      const double parsed = text.toDouble(&ok);
      store(i, ok ? parsed : 0.0);
      // At a resolution the conversion does not know there is no dot value: the key
      // keeps what was pending rather than taking a made-up number.
      const QString dots = unitConversions::dotValue(_values[size_t(i)]);
      if (!dots.isEmpty()) {
        applicator_tables::writePending(s.key, dots.toDouble());
      }
      break;
    }
    case K::HoldTime:
      store(i, applicator_tables::boundedInteger(text, applicator_tables::kMaxHoldTime));
      applicator_tables::writePending(s.key, int(_values[size_t(i)]));
      break;
    case K::DetectTimeout:
      store(i, applicator_tables::boundedInteger(text, applicator_tables::kMaxDetectTimeout));
      applicator_tables::writePending(s.key, int(_values[size_t(i)]));
      break;
    default:
      return;
  }
  checkChanged_ApplicatorController();
}

void ApplicatorController::onChanged_switch(std::string_view key, std::optional<bool> on) {
  const int i = applicatorSettingIndex(key);
  if (i < 0 || applicator_tables::kSettings[size_t(i)].kind != K::Switch) {
    return;
  }
  const bool value = on.value_or(false);
  store(i, value ? 1 : 0);
  applicator_tables::writePending(applicator_tables::kSettings[size_t(i)].key, value);
  checkChanged_ApplicatorController();
}

void ApplicatorController::onChange_inputPin(int mode, int level, const QString &text,
                                             const std::optional<QString> &pin) {
  const int i = applicatorPinSetting(mode);
  if (text == QLatin1String("modified") || !pin || i < 0 || !activeLevels(mode).contains(*pin)) {
    return;
  }
  PinLevels &levels = activeLevels(mode);
  levels[*pin] = level;
  store(i, parseMapToInt(levels));
  applicator_tables::writePending(applicator_tables::kSettings[size_t(i)].key, int(_values[size_t(i)]));
  checkChanged_ApplicatorController();
}

void ApplicatorController::showStoredValue(std::string_view key) {
  const int i = applicatorSettingIndex(key);
  if (i < 0) {
    return;
  }
  const ApplicatorKind kind = applicator_tables::kSettings[size_t(i)].kind;
  if (kind != K::HoldTime && kind != K::DetectTimeout) {
    return;
  }
  if (auto *text = textController(key)) {
    text->setText(valueText(i, _values[size_t(i)]));
  }
}

void ApplicatorController::checkChanged_ApplicatorController() {
  bool equal = applicator_tables::checkChange(applicatorMode, old_applicatorMode, "applicatorMode");
  for (int i = 0; equal && i < kApplicatorSettingCount; ++i) {
    equal = applicator_tables::checkChange(_values[size_t(i)], _old[size_t(i)],
                                           applicator_tables::kSettings[size_t(i)].key);
  }
  UtilityFunctionController *settings = settingsController();
  if (!equal) {
    if (!changed_Applicator) {
      changed_Applicator = true;
      if (settings) {
        settings->addOne();
      }
    }
  } else {
    applicator_tables::removeProperties("applicatorMode");
    for (const ApplicatorSetting &s : applicator_tables::kSettings) {
      applicator_tables::removeProperties(s.key);
    }
    if (changed_Applicator) {
      changed_Applicator = false;
      if (settings) {
        settings->subtractOne();
      }
    }
  }
  emit changed();
  if (settings) {
    settings->update();
  }
}

ApplicatorController &applicatorController() {
  auto &locator = core::ServiceLocator::instance();
  if (auto *found = locator.tryFind<ApplicatorController>()) {
    return *found;
  }
  return locator.put<ApplicatorController>(std::make_unique<ApplicatorController>());
}

}  // namespace settings
