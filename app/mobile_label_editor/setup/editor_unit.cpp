#include "mobile_label_editor/setup/editor_unit.h"

#include "core/logger.h"
#include "core/preferences.h"

#include <cmath>
#include <exception>

namespace {
EditorUnit g_editorUnit = EditorUnit::mm;

QString editorUnitErrorText(const std::exception_ptr &error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception &e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}
}  // namespace

EditorUnit editor_unit::fromStorage(const std::optional<QString> &text) {
  if (text && *text == QLatin1String("inch")) {
    return EditorUnit::inch;
  }
  return EditorUnit::mm;
}

QString editor_unit::storageName(EditorUnit unit) {
  return unit == EditorUnit::inch ? QStringLiteral("inch") : QStringLiteral("mm");
}

EditorUnit EditorUnitPreference::unit() {
  return g_editorUnit;
}

EditorUnitPreference &EditorUnitPreference::notifier() {
  static EditorUnitPreference *instance = new EditorUnitPreference();  // lives to the end
  return *instance;
}

void EditorUnitPreference::assign(EditorUnit unit) {
  if (g_editorUnit == unit) {
    return;
  }
  g_editorUnit = unit;
  emit notifier().unitChanged();
}

QCoro::Task<> EditorUnitPreference::load() {
  std::exception_ptr failure;
  try {
    co_await core::preferences().whenOpen();
    const QString key = QString::fromLatin1(StorageKey);
    std::optional<QString> stored;
    if (core::preferences().contains(key)) {
      stored = core::preferences().getString(key);
    }
    assign(editor_unit::fromStorage(stored));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    Logger::error(QStringLiteral("[EditorUnit] 读取显示单位偏好失败，回落毫米: ") +
                  editorUnitErrorText(failure));
    assign(EditorUnit::mm);
  }
}

void EditorUnitPreference::set(EditorUnit unit) {
  if (g_editorUnit == unit) {
    return;
  }
  assign(unit);
  try {
    core::preferences().setString(QString::fromLatin1(StorageKey), editor_unit::storageName(unit));
  } catch (...) {
    Logger::error(QStringLiteral("[EditorUnit] 保存显示单位偏好失败: ") +
                  editorUnitErrorText(std::current_exception()));
  }
}

double EditorUnitConverter::displayValue(EditorUnit unit, double mm) {
  const double factor = unit == EditorUnit::inch ? 1000.0 : 10.0;
  const double value = unit == EditorUnit::inch ? mm / MmPerInch : mm;
  return std::round(value * factor) / factor;  // std::round: halves away from zero
}

QString EditorUnitConverter::displayText(EditorUnit unit, double mm) {
  return QString::number(displayValue(unit, mm), 'f', decimals(unit));
}
