/*
 * Works out the text of a date or time source from the clock seam, and reads and writes its
 * fields. The fields are plain ints stored as they come, even outside the tables of date_link;
 * getDisplayData checks each index when it uses it and puts a fallback in its place. New sources
 * take their region and format from the interface language through MobileDateDefaults, stored ones
 * from fromFields.
 */
#include "mobile_label_editor/data/mobile_date_time_linker.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "label_editor/models/data_link/date_data_link_information.h"
#include "label_editor/models/data_link/date_pattern_format.h"
#include "mobile_label_editor/data/mobile_linker_fields.h"
#include "mobile_label_editor/mobile_json_read.h"

#include <nlohmann/json.hpp>

#include <QLocale>
#include <QTimeZone>

namespace {
using Json = nlohmann::ordered_json;

// Has to pass before an int is cast to one of the table types; count itself is already outside.
bool dateTimeIndexIn(int index, int count) {
  return index >= 0 && index < count;
}
}  // namespace

MobileDateDefaults MobileDateDefaults::forLanguageCode(const std::optional<QString> &code) {
  if (code == QStringLiteral("zh")) {
    return {0, 0};
  }
  if (code == QStringLiteral("es")) {
    return {10, 1};
  }
  if (code == QStringLiteral("cs")) {
    return {11, 1};
  }
  // Also the answer when there is no code: an empty optional equals none of the strings above.
  // Codes must be bare and in lower case, as currentLanguageCode gives them.
  return {1, 1};
}

std::optional<QString> MobileDateDefaults::currentLanguageCode() {
  QString code;
  if (const auto *localization = i18n::registeredLocalization()) {
    code = localization->languageCode();
  } else {
    code = QLocale::system().name();
  }
  // "zh_CN" and "zh-Hans" name the language "zh".
  code = code.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
  // The plain "C" locale is named "C", which says nothing about a language.
  if (code.isEmpty() || code == QLatin1String("c")) {
    return std::nullopt;
  }
  return code;
}

std::shared_ptr<MobileDateTimeLinker> MobileDateTimeLinker::withUiLocaleDefaults() {
  const auto defaults = MobileDateDefaults::forLanguageCode(MobileDateDefaults::currentLanguageCode());
  auto linker = std::make_shared<MobileDateTimeLinker>(defaults.region, defaults.dateFormatType);
  linker->timezone = int(date_link::machineTimezone());
  return linker;
}

QString MobileDateTimeLinker::getDisplayData(int) const {
  const qint64 nowMs = core::clock().nowMs();
  const bool isTime = dateType != 0;
  const int zone = dateTimeIndexIn(timezone, date_link::timezoneCount) ? timezone : 0;
  // The moment stays marked as UTC and is moved by whole hours, so its fields read as the zone's
  // wall clock, with no daylight saving. With an offset of 8, 20:00 UTC reads as 04:00 the next
  // day.
  QDateTime moment = QDateTime::fromMSecsSinceEpoch(nowMs, QTimeZone::utc())
                         .addSecs(qint64(date_link::offsetHours(Timezone(zone))) * 3600);
  if (isTime) {
    // Hours and minutes are added with their own signs: -1 hour and 30 minutes is -3600 + 1800,
    // half an hour back. The date offset plays no part for a time, nor the time offsets for a
    // date.
    moment = moment.addSecs(qint64(timeOffsetHours) * 3600 + qint64(timeOffsetMinutes) * 60);
  } else {
    moment = moment.addDays(dateOffsetDays);
  }

  QString pattern;
  if (isTime) {
    const int index = dateTimeIndexIn(timeFormatType, date_link::timeFormatCount) ? timeFormatType : 5;
    // The custom pattern counts only when the custom format is chosen and the text is not empty;
    // otherwise the table's own pattern for the index is used.
    pattern = TimeFormatType{index} == date_link::timeCustom && !customFormat.isEmpty()
                  ? customFormat
                  : date_link::formatString(TimeFormatType{index});
  } else {
    const int index = dateTimeIndexIn(dateFormatType, date_link::dateFormatCount) ? dateFormatType : 0;
    pattern = DateFormatType{index} == date_link::dateCustom && !customFormat.isEmpty()
                  ? customFormat
                  : date_link::formatString(DateFormatType{index});
  }
  const int regionIndex = dateTimeIndexIn(region, date_link::regionCount) ? region : 0;
  const QLocale locale(date_link::localeCode(Region(regionIndex)));

  // A day offset can carry the date outside what QDateTime holds: that fails like a
  // pattern that cannot be written.
  if (moment.isValid()) {
    if (auto text = date_pattern::format(moment, pattern, locale)) {
      return *text;
    }
  }
  // The last resort shows the device's local time, without the zone or the offset, in a fixed
  // pattern, so a label never fails over its date.
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(nowMs);
  return QLocale().toString(local, isTime ? QStringLiteral("HH:mm") : QStringLiteral("yyyy-MM-dd"));
}

Json MobileDateTimeLinker::toJson() const {
  Json map = Json::object();
  map["type"] = "dateTime";
  map["dateType"] = dateType;
  map["region"] = region;
  map["dateFormatType"] = dateFormatType;
  map["timeFormatType"] = timeFormatType;
  map["customFormat"] = customFormat.toStdString();
  map["timezone"] = timezone;
  map["dateOffsetDays"] = dateOffsetDays;
  map["timeOffsetHours"] = timeOffsetHours;
  map["timeOffsetMinutes"] = timeOffsetMinutes;
  return map;
}

// Serves both fromJson and fromDesktopJson, so the two kinds of map must keep the same key names.
// The time format falls back to 5, as the field and getDisplayData do.
std::shared_ptr<MobileDateTimeLinker> MobileDateTimeLinker::fromFields(const Json &map) {
  using mobile_linker_fields::readInt;
  auto linker =
      std::make_shared<MobileDateTimeLinker>(readInt(map, "region", 0), readInt(map, "dateFormatType", 0));
  linker->dateType = readInt(map, "dateType", 0);
  linker->timeFormatType = readInt(map, "timeFormatType", 5);
  linker->customFormat = mobile_json_read::strictText(map, "customFormat");
  linker->timezone = readInt(map, "timezone", 0);
  linker->dateOffsetDays = readInt(map, "dateOffsetDays", 0);
  linker->timeOffsetHours = readInt(map, "timeOffsetHours", 0);
  linker->timeOffsetMinutes = readInt(map, "timeOffsetMinutes", 0);
  return linker;
}
