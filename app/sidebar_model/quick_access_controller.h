#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

// One settings function of the printer settings page: its index (0..32), the
// translation key of its title and the settings sub-menu that holds its section.
struct SettingsFunction {
  int index;
  const char *titleKey;
  int group;
};

// The 33 settings functions, by index.
const std::array<SettingsFunction, 33> &settingsFunctions();

// The settings functions the user marked with a star: kept under the preference
// "quickAccess" as decimal texts in the order added, shown in index order by the
// sidebar's panel and on the settings cards.
class QuickAccessController : public QObject {
  Q_OBJECT

 public:
  static constexpr int FunctionCount = 33;
  static inline const QString PreferenceKey = QStringLiteral("quickAccess");

  explicit QuickAccessController(QObject *parent = nullptr);

  // True when the function is in quick access; the settings cards flip entries of
  // this very list before they call save or delete.
  QList<bool> quickAccessFlags = QList<bool>(FunctionCount, false);
  // The function a jump from quick access opened last (nothing clears them).
  QList<bool> highlightFlags = QList<bool>(FunctionCount, false);
  // The titles in index order, in the language of the last onInit.
  QStringList functionTitles;

  // Translates the titles, clears the flags and reads the preference again (also
  // after a change of language).
  void onInit();
  // Sets the flag of every stored index; notifies only when the preference exists.
  void initQuickAccess();
  // Adds a function (once) to the stored list.
  void saveQuickAccess(int index);
  // Removes every stored copy of a function; nothing when the preference is absent.
  void deleteQuickAccess(int index);
  void update_animateValue(int index);

  // The stored list, entries that are not a decimal index 0..32 left out.
  static QList<int> storedIndices();

 signals:
  void changed();

 private:
  static void store(const QList<int> &indices);
};

namespace globals {
// The registered quick-access controller (null before the start-up registers it).
QuickAccessController *quickAccessController();
}  // namespace globals
