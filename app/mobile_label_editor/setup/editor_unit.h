#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>

#include <optional>

// The unit lengths are shown and typed in on the phone editors. Lengths are always
// kept in millimetres; the unit changes only the texts.
enum class EditorUnit { mm, inch };

namespace editor_unit {
// The first unit whose name ("mm", "inch") equals text exactly; mm otherwise.
EditorUnit fromStorage(const std::optional<QString> &text);
QString storageName(EditorUnit unit);
}  // namespace editor_unit

// The one display unit of the phone editors, kept in the preferences. Screens that
// show lengths read unit() and follow unitChanged of notifier().
class EditorUnitPreference : public QObject {
  Q_OBJECT

 public:
  static constexpr const char *StorageKey = "label_editor_display_unit";

  static EditorUnit unit();
  // Reads the stored choice; mm when there is none or it cannot be read.
  static QCoro::Task<> load();
  // Changes the unit at once (observers follow) and stores it; a failed write is logged
  // and the new unit stays in effect.
  static void set(EditorUnit unit);
  // Emits unitChanged after every change of the unit.
  static EditorUnitPreference &notifier();

 signals:
  void unitChanged();

 private:
  EditorUnitPreference() = default;
  static void assign(EditorUnit unit);
};

// Millimetre values as the display unit shows them.
class EditorUnitConverter {
 public:
  static constexpr double MmPerInch = 25.4;
  static int decimals(EditorUnit unit) { return unit == EditorUnit::inch ? 3 : 1; }
  // The value in the unit, rounded half away from zero to the unit's decimals.
  static double displayValue(EditorUnit unit, double mm);
  // displayValue written with exactly the unit's decimals: 50 mm is "50.0" or "1.969".
  static QString displayText(EditorUnit unit, double mm);
};
