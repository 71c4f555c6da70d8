/*
 * Converts millimetre lengths to the text of the chosen display unit and keeps that choice across
 * runs. The text functions build on displayValue, so they share one rounding. The preference
 * object passes loaded and chosen units through assign, the one place that changes the unit and
 * signals it.
 */
#include "mobile_label_editor/setup/editor_unit.h"

#include "core/exception_text.h"

#include "core/logger.h"
#include "core/preferences.h"

#include <cmath>
#include <exception>

namespace {}  // namespace

EditorUnit editor_unit::fromStorage(const std::optional<QString> &text) {
  if (text && *text == QLatin1String("inch")) {
    return EditorUnit::inch;
  }
  return EditorUnit::mm;
}

QString editor_unit::storageName(EditorUnit unit) {
  return unit == EditorUnit::inch ? QStringLiteral("inch") : QStringLiteral("mm");
}

// For inches, 50 mm is 1.9685..., times 1000 rounds to 1969, giving 1.969.
double EditorUnitConverter::displayValue(EditorUnit unit, double mm) {
  const double value = unit == EditorUnit::inch ? mm / MmPerInch : mm;
  if (!std::isfinite(value)) {
    return value;
  }
  const double factor = unit == EditorUnit::inch ? 1000.0 : 10.0;
  // std::round goes half away from zero; + 0.0 turns -0 into 0.
  return std::round(value * factor) / factor + 0.0;
}

QString EditorUnitConverter::displayText(EditorUnit unit, double mm) {
  return QString::number(displayValue(unit, mm), 'f', decimals(unit));
}

QString EditorUnitConverter::compactDisplayText(EditorUnit unit, double mm) {
  const double value = displayValue(unit, mm);
  // Wholeness is judged after rounding, so 49.96 mm shows as "50"; 12.7 mm in inches goes on as
  // "0.500" and is trimmed to "0.5".
  if (std::isfinite(value) && value == std::trunc(value)) {
    return QString::number(value, 'f', 0);
  }
  QString text = QString::number(value, 'f', decimals(unit));
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) {
      text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
      text.chop(1);
    }
  }
  return text;
}

EditorUnitPreference &EditorUnitPreference::instance() {
  static EditorUnitPreference *preference = new EditorUnitPreference();  // lives to the end
  return *preference;
}

void EditorUnitPreference::assign(EditorUnit unit) {
  // Signals only a real change, and sets the field first so that observers reading unit() get the
  // new value.
  if (unit != _unit) {
    _unit = unit;
    emit unitChanged();
  }
}

void EditorUnitPreference::load() {
  try {
    std::optional<QString> stored;
    if (core::preferences().contains(kPreferenceKey)) {
      stored = core::preferences().getString(kPreferenceKey);
    }
    assign(editor_unit::fromStorage(stored));
  } catch (...) {
    Logger::error(QStringLiteral("[EditorUnit] 读取显示单位偏好失败，回落毫米: ") +
                  core::exceptionText(std::current_exception()));
    assign(EditorUnit::mm);
  }
}

void EditorUnitPreference::setUnit(EditorUnit unit) {
  // Choosing the current unit neither signals nor writes to the store.
  if (unit == _unit) {
    return;
  }
  assign(unit);  // observers follow at once
  try {
    core::preferences().setString(kPreferenceKey, editor_unit::storageName(unit));
  } catch (...) {
    Logger::error(QStringLiteral("[EditorUnit] 保存显示单位偏好失败: ") +
                  core::exceptionText(std::current_exception()));
  }
}
