/*
 * Keeps the user's starred settings functions in step between the stored preference and the flags
 * the interface reads. The stored list is the basis: saving and deleting read it again, change it,
 * write it back and then emit changed(). onInit() is the full reset, as it clears the flags before
 * loading, while initQuickAccess() only sets them. Preference errors are logged and not passed on
 * to the caller.
 */
#include "sidebar_model/quick_access_controller.h"

#include "core/preferences.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"

#include <algorithm>

namespace {

// The entries must stay in index order without gaps, because the titles are appended in table
// order and then looked up by position. The size has to agree with FunctionCount.
constexpr std::array<SettingsFunction, 33> kSettingsFunctions{{
    {0, "DEF_LANG_PRINT_MODE", 0},
    {1, "DEF_LANG_SENSORTYPE_MEDIATYPE", 0},
    {2, "DEF_LANG_DARKNESS", 0},
    {3, "DEF_LANG_PRINT_DIRECTION", 0},
    {4, "DEF_LANG_PRINT_SPEED", 0},
    {5, "DEF_LANG_BACKFEED_SPEED", 0},
    {6, "DEF_LANG_CALIBRATION_AND_REGISTRATION_TITLE", 0},
    {7, "DEF_LANG_PRINTED_LABEL_HANDLING_TITLE", 0},
    {8, "DEF_LANG_SERIAL_PORT_SPACE", 1},
    {9, "DEF_LANG_GENERAL_IO", 1},
    {10, "DEF_LANG_LAN", 1},
    {11, "DEF_LANG_WIFI", 1},
    {12, "DEF_LANG_WIRELESS", 1},
    {13, "DEF_LANG_BLUETOOTH", 1},
    {14, "DEF_LANG_RFID_SETTING", 2},
    {15, "DEF_LANG_REGISTRATION_ACCURACY", 3},
    {16, "PrintOffset", 3},
    {17, "DEF_LANG_FEED_OFFSET_TITLE", 3},
    {18, "DEF_LANG_SENSOR_SIGNAL_STRENGTH_TITLE", 3},
    {19, "DEF_LANG_PRINT_HEAD_PRESSURE", 3},
    {20, "DEF_LANG_RESET", 3},
    {21, "DEF_LANG_UNIT_SETTINGS", 3},
    {22, "DEF_LANG_LANGUAGES", 3},
    {23, "DEF_LANG_PROGRAMMING_LANGUAGE_TITLE", 3},
    {24, "DEF_LANG_MEDIA_ROLL_DIAMETER_TITLE", 3},
    {25, "DEF_LANG_OUTSIDE_OF_RIBBON_ROLL", 3},
    {26, "DEF_LANG_DEPTH_CALIBRATION_TITLE", 3},
    {27, "DEF_LANG_FEED_MAX_LENGTH_TITLE", 3},
    {28, "DEF_LANG_APPLICATOR_SETTINGS_TITLE", 3},
    {29, "DEF_LANG_PREFERENCE", 4},
    {30, "DEF_LANG_LABEL_FORMATS", 4},
    {31, "sendingArea", 5},
    {32, "receivingArea", 5},
}};

bool quickAccessInRange(int index) {
  return index >= 0 && index < QuickAccessController::FunctionCount;
}

}  // namespace

const std::array<SettingsFunction, 33> &settingsFunctions() {
  return kSettingsFunctions;
}

QuickAccessController::QuickAccessController(QObject *parent) : QObject(parent) {}

void QuickAccessController::onInit() {
  functionTitles.clear();
  for (const SettingsFunction &f : kSettingsFunctions)
    functionTitles << i18n::tr(QString::fromLatin1(f.titleKey));
  // initQuickAccess() only switches flags on, so without this reset functions that have left the
  // stored list would stay marked. The highlight flags are left as they are.
  quickAccessFlags = QList<bool>(FunctionCount, false);
  initQuickAccess();
}

QList<int> QuickAccessController::storedIndices() {
  QList<int> indices;
  QStringList stored;
  try {
    stored = core::preferences().getStringList(PreferenceKey);
  } catch (const core::PreferencesError &e) {
    sdk_func::warning(QStringLiteral("[quickAccess] stored list unreadable: ") + QString::fromUtf8(e.what()));
    return indices;
  }
  for (const QString &text : stored) {
    // Only what this controller writes: plain decimal digits.
    const bool digits = !text.isEmpty() && text.size() <= 2 &&
                        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
    const int index = digits ? text.toInt() : -1;
    if (quickAccessInRange(index))
      indices << index;
  }
  return indices;
}

void QuickAccessController::store(const QList<int> &indices) {
  QStringList texts;
  for (int i : indices)
    texts << QString::number(i);
  try {
    core::preferences().setStringList(PreferenceKey, texts);
  } catch (const core::PreferencesError &e) {
    // The flags changed by the caller stay as they are when writing fails, so they can differ from
    // the preference until the next load.
    sdk_func::warning(QStringLiteral("[quickAccess] list not stored: ") + QString::fromUtf8(e.what()));
  }
}

void QuickAccessController::initQuickAccess() {
  // Returns before the signal: without a stored list nothing is set and listeners are not told.
  if (!core::preferences().contains(PreferenceKey))
    return;
  for (int i : storedIndices())
    quickAccessFlags[i] = true;
  emit changed();
}

void QuickAccessController::saveQuickAccess(int index) {
  QList<int> indices = storedIndices();
  // An index already stored keeps its place. With "4" and "x" stored, saving 9 writes "4" and "9",
  // as the unreadable entry was dropped on reading.
  if (quickAccessInRange(index) && !indices.contains(index))
    indices << index;
  for (int i : indices)
    quickAccessFlags[i] = true;
  store(indices);
  emit changed();
}

void QuickAccessController::deleteQuickAccess(int index) {
  if (!core::preferences().contains(PreferenceKey))
    return;
  QList<int> indices = storedIndices();
  // removeAll() also takes out repeated copies, which storedIndices() does not filter.
  indices.removeAll(index);
  // The range check guards the access to the flags; an index outside it matches nothing in the
  // filtered list either.
  if (quickAccessInRange(index))
    quickAccessFlags[index] = false;
  store(indices);
  emit changed();
}

void QuickAccessController::update_animateValue(int index) {
  if (!quickAccessInRange(index))
    return;
  highlightFlags[index] = true;
  emit changed();
}

namespace globals {

QuickAccessController *quickAccessController() {
  return core::ServiceLocator::instance().tryFind<QuickAccessController>();
}

}  // namespace globals
