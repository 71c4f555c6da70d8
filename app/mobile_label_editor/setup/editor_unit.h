#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The label editors' display units, in this order. Lengths are always kept in
// millimetres; the unit changes only the texts.
enum class EditorUnit { mm, inch };

namespace editor_unit {
// The first unit whose name ("mm", "inch") equals text exactly; mm otherwise.
EditorUnit fromStorage(const std::optional<QString> &text);
QString storageName(EditorUnit unit);
}  // namespace editor_unit

// Millimetres as the editors show them: 1 decimal in millimetres, 3 in inches,
// rounded half away from zero.
class EditorUnitConverter {
 public:
  static constexpr double MmPerInch = 25.4;
  static int decimals(EditorUnit unit) { return unit == EditorUnit::inch ? 3 : 1; }
  static double displayValue(EditorUnit unit, double mm);
  // Exactly 1 (mm) or 3 (inch) decimals: 50 mm is "50.0" or "1.969".
  static QString displayText(EditorUnit unit, double mm);
  // Without decimals when whole; else trailing zeros (and then the point) dropped.
  static QString compactDisplayText(EditorUnit unit, double mm);
};

// The display unit shared by the label editors, kept in the preferences store. Screens
// that show lengths read unit() and follow unitChanged.
class EditorUnitPreference : public QObject {
  Q_OBJECT

 public:
  static inline const QString kPreferenceKey = QStringLiteral("label_editor_display_unit");

  static EditorUnitPreference &instance();

  EditorUnit unit() const { return _unit; }
  // Sets the unit for every editor at once and stores it; a failed write is logged and
  // the new unit stays in effect.
  void setUnit(EditorUnit unit);
  // Reads the stored unit; mm when there is none, it is unknown or it cannot be read.
  void load();

 signals:
  void unitChanged();

 private:
  void assign(EditorUnit unit);
  EditorUnit _unit = EditorUnit::mm;
};
