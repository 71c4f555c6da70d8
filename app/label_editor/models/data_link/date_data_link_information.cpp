/*
 * Writes the current date or time as label text and keeps the link's settings, their JSON form and
 * the edit fields in step. A sample starts from the clock's instant, moves into the link's zone,
 * gains the offset of its type and is formatted in the region's locale. computeSample() takes its
 * pattern from the custom-format field, not from the settings, so after a change of type or format
 * refreshCustomFormatField() has to run before it. The change methods store an accepted value,
 * update the field that depends on it, recompute and then notify.
 */
#include "label_editor/models/data_link/date_data_link_information.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "label_editor/models/data_link/date_pattern_format.h"
#include "label_editor/models/printer_clock_format.h"

#include <QTimeZone>

#include <nlohmann/json.hpp>

#include <array>
#include <limits>
#include <stdexcept>

namespace date_link {

namespace {

// The position is the number saved as dateFormatType, so inserting or reordering entries would
// change what stored links print. Repeated patterns are separate choices: indexes 19, 22 and 23
// are all "yyyy" but have display names of their own. The last entry sits at the custom value's
// index.
const std::array<const char *, dateFormatCount> kDatePatterns{"yyyy年MM月dd日",
                                                              "yyyy-MM-dd",
                                                              "MM-dd-yy",
                                                              "dd-MM-yy",
                                                              "MMMM d, yyyy",
                                                              "EEEE, d MMMM, yyyy",
                                                              "d MMMM, yyyy",
                                                              "dd-MMM-yy",
                                                              "MMMM, yy",
                                                              "MMM, yy",
                                                              "D",
                                                              "yyMMdd",
                                                              "yyMM00",
                                                              "MM",
                                                              "M",
                                                              "MMMM",
                                                              "MMM",
                                                              "dd",
                                                              "d",
                                                              "yyyy",
                                                              "yy",
                                                              "yy",
                                                              "yyyy",
                                                              "yyyy",
                                                              "c",
                                                              "ww",
                                                              "w",
                                                              "EEEE",
                                                              "dd.MM.yy",
                                                              "yy-MM-dd",
                                                              "yyyy-MM-dd"};

// Bound to the stored timeFormatType in the same way. Index 5, "H:mm", is timeFormat6, the format
// a new link starts with.
const std::array<const char *, timeFormatCount> kTimePatterns{
    "H:mm:ss", "h:mm", "h:mm:ss", "h:mm:ss a", "H:mm a", "H:mm", "h:mm a", "H:mm:ss a", "hh",
    "h",       "HH",   "H",       "mm",        "m",      "ss",   "s",      "a",         "H:mm"};

const std::array<const char *, regionCount> kLocaleCodes{"zh_CN", "en_US", "en_GB", "de_DE",
                                                         "fr_FR", "ja_JP", "ko_KR", "en_IN",
                                                         "ru_RU", "en_CA", "es_ES", "cs_CZ"};

// In the order of Timezone. utc and gmt share 0, jst and kst share 9, so a search from the front
// finds utc and jst.
const std::array<int, timezoneCount> kOffsetHours{8, 0, -8, -5, 9, 0, 1, 5, -7, 9};

}  // namespace

// The enumeration can hold any int, hence the range check; a value outside the table gives an
// empty string. The patterns are read as UTF-8 because the first one contains Chinese characters.
QString formatString(DateFormatType format) {
  const int i = static_cast<int>(format);
  return i >= 0 && i < dateFormatCount ? QString::fromUtf8(kDatePatterns[size_t(i)]) : QString();
}

QString formatString(TimeFormatType format) {
  const int i = static_cast<int>(format);
  return i >= 0 && i < timeFormatCount ? QString::fromUtf8(kTimePatterns[size_t(i)]) : QString();
}

// Names count from one and values from zero: value 4 is "dateFormat5".
QString valueName(DateFormatType format) {
  return format == dateCustom ? QStringLiteral("dateCustom")
                              : QStringLiteral("dateFormat") + QString::number(static_cast<int>(format) + 1);
}

QString valueName(TimeFormatType format) {
  return format == timeCustom ? QStringLiteral("timeCustom")
                              : QStringLiteral("timeFormat") + QString::number(static_cast<int>(format) + 1);
}

QString displayName(DateFormatType format) {
  return i18n::tr(format == dateCustom ? QStringLiteral("custom") : valueName(format));
}

QString displayName(TimeFormatType format) {
  return i18n::tr(format == timeCustom ? QStringLiteral("custom") : valueName(format));
}

QString displayName(DateType type) {
  return i18n::tr(type == DateType::date ? QStringLiteral("dateTypeDate") : QStringLiteral("dateTypeTime"));
}

// There is no range check here; changeRegionByNum() and fromJson() check against regionCount
// before they store a region.
QString localeCode(Region region) {
  return QString::fromLatin1(kLocaleCodes[size_t(static_cast<int>(region))]);
}

int offsetHours(Timezone zone) {
  return kOffsetHours[size_t(static_cast<int>(zone))];
}

// Compared in seconds: 8 hours match a machine at 28800. A machine at a half-hour offset such as
// 19800 matches no entry.
bool isMachineTimezone(Timezone zone) {
  // The standard offset: a machine in summer time is still in its own zone.
  return offsetHours(zone) * 3600 == QTimeZone::systemTimeZone().standardTimeOffset(core::clock().now());
}

// For cet, noon UTC in July is 14:00 on a machine set to a central European zone with summer time,
// but 13:00 on a machine in another zone.
QDateTime momentIn(Timezone zone, const QDateTime &instant) {
  if (isMachineTimezone(zone))
    return instant.toTimeZone(QTimeZone::systemTimeZone());
  return instant.toTimeZone(QTimeZone(offsetHours(zone) * 3600));
}

Timezone machineTimezone() {
  for (int i = 0; i < timezoneCount; ++i)
    if (isMachineTimezone(static_cast<Timezone>(i)))
      return static_cast<Timezone>(i);
  return Timezone::china;
}

}  // namespace date_link

namespace {

// A missing or null key means no offset. Any other value that is not an integer, such as 1.5 or
// "3", throws instead of quietly counting as zero.
int dateLinkStoredOffset(const nlohmann::ordered_json &map, const char *key) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null())
    return 0;
  if (!it->is_number_integer())
    throw std::invalid_argument(std::string("\"") + key + "\" is not an integer");
  // Read into a wider type first, so that 3000000000 is recognised as too large instead of being
  // narrowed to a different int.
  const long long value = it->get<long long>();
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    throw std::invalid_argument(std::string("\"") + key + "\" is out of range");
  return int(value);
}

}  // namespace

// The zone already comes from its member initialiser. The field is filled before the sample is
// computed, since the sample reads its pattern from there.
DateDataLinkInformation::DateDataLinkInformation()
    : LinkInformation(LinkerType::DateTime), _currentDateTime(core::clock().now().toLocalTime()) {
  refreshCustomFormatField();
  computeSample();
}

// One custom text serves both types: if the date and time formats are both custom, changing the
// type keeps the same pattern. Custom is tested first because the tables hold an ordinary pattern
// at that index too.
QString DateDataLinkInformation::patternInForce() const {
  if (_dateType == DateType::date)
    return _dateFormatType == date_link::dateCustom ? _customFormat
                                                    : date_link::formatString(_dateFormatType);
  return _timeFormatType == date_link::timeCustom ? _customFormat : date_link::formatString(_timeFormatType);
}

// The field shows a table format's pattern as well, while _customFormat stays untouched. With
// "dd/MM" as the custom text, picking dateFormat5 shows "MMMM d, yyyy", and picking custom again
// brings "dd/MM" back.
void DateDataLinkInformation::refreshCustomFormatField() {
  const QString pattern = patternInForce();
  if (_customFormatTextController.text() != pattern)
    _customFormatTextController.setText(pattern);
}

// Const so that getLinkData() can call it; the result goes into the mutable _sampleText.
void DateDataLinkInformation::computeSample() const {
  const auto shifted = [this] {
    // Reads the clock on each call and does not use _currentDateTime. A date takes only the day
    // offset, a time only hours and minutes, so offsets kept for the other type have no effect.
    QDateTime moment = date_link::momentIn(_timezone, core::clock().now().toUTC());
    if (_dateType == DateType::date)
      return moment.addDays(_dateOffsetDays);
    // The signs add up: -1 hour and 30 minutes give -3600 + 1800, half an hour back. The qint64
    // casts matter because 596524 hours times 3600 no longer fits an int.
    return moment.addSecs(qint64(_timeOffsetHours) * 3600 + qint64(_timeOffsetMinutes) * 60);
  };
  const QLocale locale(date_link::localeCode(_region));
  // QLocale turns a code it cannot resolve into the C locale; the region's conventions are then
  // unavailable and the fallback below is used.
  const bool localeKnown = locale.language() != QLocale::C;
  std::optional<QString> text;
  if (localeKnown)
    text = date_pattern::format(shifted(), _customFormatTextController.text(), locale);
  // Also reached when the pattern itself cannot be written. The fallback is a fixed pattern in the
  // default locale; should that fail too, the sample is empty.
  if (!text) {
    const QString fallback =
        _dateType == DateType::date ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("HH:mm");
    text = date_pattern::format(shifted(), fallback, QLocale());
  }
  _sampleText = text.value_or(QString());
}

// Only a field whose text differs is set. The comparison is on text, so a field reading "007" for
// the value 7 is rewritten as "7".
void DateDataLinkInformation::showOffsets() {
  const auto show = [](ui_widgets::TextModel &field, int value) {
    const QString text = QString::number(value);
    if (field.text() != text)
      field.setText(text);
  };
  show(_dateOffsetDaysTextController, _dateOffsetDays);
  show(_timeOffsetHoursTextController, _timeOffsetHours);
  show(_timeOffsetMinutesTextController, _timeOffsetMinutes);
}

// The page index plays no part, as the text depends on the moment of the call: two calls on either
// side of midnight can give different dates. An unlinked object returns empty text and leaves the
// last sample alone.
QString DateDataLinkInformation::getLinkData(int) const {
  if (!isLinked())
    return {};
  computeSample();
  return _sampleText;
}

void DateDataLinkInformation::resetPageIndex(int) {
  computeSample();
  notifyListeners();
}

void DateDataLinkInformation::setCurrentDateTime(const QDateTime &moment) {
  _currentDateTime = moment;
  computeSample();
}

void DateDataLinkInformation::changeDateTypeByNum(int n) {
  // Not a cast of n: the picker counts time as 0, while DateType::date is 0 in the enumeration and
  // in the JSON form.
  _dateType = n == 0 ? DateType::time : DateType::date;
  refreshCustomFormatField();
  computeSample();
  notifyListeners();
}

// The index is checked against the table of the current type. 20 is a date format, but with time
// in force it is past the 18 entries and changes nothing.
void DateDataLinkInformation::changeFormatByIndex(int index) {
  if (_dateType == DateType::date && index >= 0 && index < date_link::dateFormatCount)
    _dateFormatType = DateFormatType{index};
  else if (_dateType == DateType::time && index >= 0 && index < date_link::timeFormatCount)
    _timeFormatType = TimeFormatType{index};
  refreshCustomFormatField();
  computeSample();
  notifyListeners();
}

void DateDataLinkInformation::changeRegionByNum(int index) {
  if (index < 0 || index >= date_link::regionCount)
    return;
  _region = static_cast<Region>(index);
  computeSample();
  notifyListeners();
}

void DateDataLinkInformation::changeTimezoneByNum(int index) {
  if (index < 0 || index >= date_link::timezoneCount)
    return;
  _timezone = static_cast<Timezone>(index);
  computeSample();
  notifyListeners();
}

// The text is needed in both places: toJson() saves _customFormat, while computeSample() reads the
// field.
void DateDataLinkInformation::changeCustomFormat(const QString &text) {
  _customFormat = text;
  if (_customFormatTextController.text() != text)
    _customFormatTextController.setText(text);
  computeSample();
  notifyListeners();
}

void DateDataLinkInformation::changeDateOffsetDays(int days) {
  _dateOffsetDays = days;
  showOffsets();
  computeSample();
  notifyListeners();
}

void DateDataLinkInformation::changeTimeOffsetHours(int hours) {
  _timeOffsetHours = hours;
  showOffsets();
  computeSample();
  notifyListeners();
}

void DateDataLinkInformation::changeTimeOffsetMinutes(int minutes) {
  _timeOffsetMinutes = minutes;
  showOffsets();
  computeSample();
  notifyListeners();
}

void DateDataLinkInformation::changeUsePrinterClock(bool on) {
  _usePrinterClock = on;
  if (on) {
    // Custom is ruled out before the lookup, because formatString() would return the table's entry
    // at the custom index and the wrong pattern would be judged. Both formats are tested whatever
    // the current type, since changeDateTypeByNum() switches between them without a test. The
    // replacements are "yyyy-MM-dd" and "H:mm:ss"; turning the clock off does not bring the
    // earlier formats back.
    if (_dateFormatType == date_link::dateCustom ||
        !printer_clock_format::resolvePrinterClockFormat(PrinterClockKind::date,
                                                         date_link::formatString(_dateFormatType)))
      _dateFormatType = date_link::dateFormat(2);
    if (_timeFormatType == date_link::timeCustom ||
        !printer_clock_format::resolvePrinterClockFormat(PrinterClockKind::time,
                                                         date_link::formatString(_timeFormatType)))
      _timeFormatType = date_link::timeFormat(1);
  }
  refreshCustomFormatField();
  computeSample();
  notifyListeners();
}

// Counts within the current type's table, so it matches the positions in
// getCurrentFormatDisplayNames().
int DateDataLinkInformation::getCurrentFormatIndex() const {
  return _dateType == DateType::date ? static_cast<int>(_dateFormatType) : static_cast<int>(_timeFormatType);
}

int DateDataLinkInformation::getCurrentRegionIndex() const {
  return static_cast<int>(_region);
}

int DateDataLinkInformation::getCurrentTimezoneIndex() const {
  return static_cast<int>(_timezone);
}

QStringList DateDataLinkInformation::getCurrentFormatDisplayNames() const {
  const QLocale locale(date_link::localeCode(_region));
  QStringList names;
  const auto entry = [&](bool custom, const QString &pattern, const QString &displayName) {
    if (custom) {
      names.append(i18n::tr(QStringLiteral("custom")));
      return;
    }
    // The examples show _currentDateTime as it is, without the link's zone or offsets, so they can
    // differ from the sample.
    const std::optional<QString> example = date_pattern::format(_currentDateTime, pattern, locale);
    names.append(example.value_or(displayName));
  };
  if (_dateType == DateType::date) {
    for (int i = 0; i < date_link::dateFormatCount; ++i) {
      const DateFormatType format{i};
      entry(format == date_link::dateCustom, date_link::formatString(format), date_link::displayName(format));
    }
  } else {
    for (int i = 0; i < date_link::timeFormatCount; ++i) {
      const TimeFormatType format{i};
      entry(format == date_link::timeCustom, date_link::formatString(format), date_link::displayName(format));
    }
  }
  return names;
}

// Starts from a new link, so a key that yields no index leaves that setting at its default.
// Members are set directly and the fields and sample are brought up to date once at the end.
std::shared_ptr<DateDataLinkInformation> DateDataLinkInformation::fromJson(
    const nlohmann::ordered_json &map) {
  auto link = std::make_shared<DateDataLinkInformation>();
  link->readCommonJson(map);
  if (const auto type = link_json::storedIndex(map, "dateType", 2, false))
    link->_dateType = static_cast<DateType>(*type);
  const auto clock = map.find("usePrinterClock");
  // Anything but a stored true, a number or a string included, reads as off.
  link->_usePrinterClock = clock != map.end() && clock->is_boolean() && clock->get<bool>();
  if (const auto region = link_json::storedIndex(map, "region", date_link::regionCount, false))
    link->_region = static_cast<Region>(*region);
  if (const auto format = link_json::storedIndex(map, "dateFormatType", date_link::dateFormatCount, false))
    link->_dateFormatType = DateFormatType{*format};
  if (const auto format = link_json::storedIndex(map, "timeFormatType", date_link::timeFormatCount, false))
    link->_timeFormatType = TimeFormatType{*format};
  link->_customFormat = link_json::stringOr(map, "customFormat", QString());
  // A stored link keeps its zone; one stored without it was written when china was
  // every link's zone.
  const auto zone = link_json::storedIndex(map, "timezone", date_link::timezoneCount, false);
  // The assignment is needed even without a stored zone, because the constructor has already put
  // the machine's zone there.
  link->_timezone = zone ? static_cast<Timezone>(*zone) : Timezone::china;
  link->_dateOffsetDays = dateLinkStoredOffset(map, "dateOffsetDays");
  link->_timeOffsetHours = dateLinkStoredOffset(map, "timeOffsetHours");
  link->_timeOffsetMinutes = dateLinkStoredOffset(map, "timeOffsetMinutes");
  link->showOffsets();
  link->refreshCustomFormatField();
  link->computeSample();
  return link;
}

// Enumerations are saved as their indexes, which fromJson() checks against the same tables. The
// sample and _currentDateTime are left out, since both are set again on loading.
nlohmann::ordered_json DateDataLinkInformation::toJson() const {
  nlohmann::ordered_json map = LinkInformation::toJson();
  map["dateType"] = static_cast<int>(_dateType);
  map["usePrinterClock"] = _usePrinterClock;
  map["region"] = static_cast<int>(_region);
  map["dateFormatType"] = static_cast<int>(_dateFormatType);
  map["timeFormatType"] = static_cast<int>(_timeFormatType);
  map["customFormat"] = _customFormat.toStdString();
  map["timezone"] = static_cast<int>(_timezone);
  map["dateOffsetDays"] = _dateOffsetDays;
  map["timeOffsetHours"] = _timeOffsetHours;
  map["timeOffsetMinutes"] = _timeOffsetMinutes;
  return map;
}

// The common part is copied from any kind of link; the cast gives null for another kind, and the
// date settings then stay as they were. _currentDateTime is not copied.
void DateDataLinkInformation::copyDataFrom(const LinkInformation &other) {
  LinkInformation::copyDataFrom(other);
  const auto *date = qobject_cast<const DateDataLinkInformation *>(&other);
  if (!date)
    return;
  _dateType = date->_dateType;
  _usePrinterClock = date->_usePrinterClock;
  _region = date->_region;
  _dateFormatType = date->_dateFormatType;
  _timeFormatType = date->_timeFormatType;
  _customFormat = date->_customFormat;
  _timezone = date->_timezone;
  _dateOffsetDays = date->_dateOffsetDays;
  _timeOffsetHours = date->_timeOffsetHours;
  _timeOffsetMinutes = date->_timeOffsetMinutes;
  _customFormatTextController.setText(_customFormat);
  showOffsets();
  // Runs after the formats are copied: if a table format is in force, its pattern replaces the
  // custom text just set, and the sample below is written with the right one.
  refreshCustomFormatField();
  computeSample();
}
