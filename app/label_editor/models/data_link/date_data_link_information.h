#pragma once

#include "core/text_model.h"
#include "label_editor/models/data_link/link_information.h"

#include <QDateTime>
#include <QStringList>

// The enumerations of the date link; each order is the index the JSON form stores.
enum class DateType { date = 0, time };
enum class Region {
  china = 0,
  usa,
  uk,
  germany,
  france,
  japan,
  korea,
  india,
  russia,
  canada,
  spain,
  czechia
};
// Fixed offsets from UTC in whole hours, without daylight saving. ist is five whole
// hours ahead, not five and a half: stored documents and printed labels rely on it.
enum class Timezone { china = 0, utc, pst, est, jst, gmt, cet, ist, mst, kst };
// dateFormat1..dateFormat30 are 0..29, dateCustom 30.
enum class DateFormatType : int {};
// timeFormat1..timeFormat17 are 0..16, timeCustom 17.
enum class TimeFormatType : int {};

namespace date_link {

inline constexpr int regionCount = 12;
inline constexpr int timezoneCount = 10;
inline constexpr int dateFormatCount = 31;
inline constexpr int timeFormatCount = 18;
inline constexpr DateFormatType dateCustom{30};
inline constexpr TimeFormatType timeCustom{17};
inline constexpr DateFormatType dateFormat(int n) {
  return DateFormatType{n - 1};
}  // dateFormatN
inline constexpr TimeFormatType timeFormat(int n) {
  return TimeFormatType{n - 1};
}  // timeFormatN

// The patterns of the tables.
QString formatString(DateFormatType format);
QString formatString(TimeFormatType format);
// The value's name ("dateFormat5", "timeCustom"), and its translated display name
// (key of that name; the custom values use "custom").
QString valueName(DateFormatType format);
QString valueName(TimeFormatType format);
QString displayName(DateFormatType format);
QString displayName(TimeFormatType format);
QString displayName(DateType type);
// "zh_CN", "en_US", ...
QString localeCode(Region region);
// The zone's standard offset.
int offsetHours(Timezone zone);
// The zone of the table whose standard offset is this machine's standard offset now
// (utc before gmt); china, the table's first, when none is. A new date link starts on
// it.
Timezone machineTimezone();
// Whether the zone is this machine's: the same standard offset, summer time aside.
bool isMachineTimezone(Timezone zone);
// The instant in the zone: the machine's own zone by its rules (summer time on the
// day it is), any other at its fixed offset.
QDateTime momentIn(Timezone zone, const QDateTime &instant);

}  // namespace date_link

// The current date or time, moved into a fixed zone and by an offset, written with a
// pattern in a region's conventions; computed afresh every time it is asked for. With
// the printer clock on, the label carries the printer's own clock field instead and
// this link keeps the format to what that clock can show.
class DateDataLinkInformation : public LinkInformation {
  Q_OBJECT

 public:
  DateDataLinkInformation();

  DateType dateType() const { return _dateType; }
  bool usePrinterClock() const { return _usePrinterClock; }
  Region region() const { return _region; }
  DateFormatType dateFormatType() const { return _dateFormatType; }
  TimeFormatType timeFormatType() const { return _timeFormatType; }
  const QString &customFormat() const { return _customFormat; }
  Timezone timezone() const { return _timezone; }
  int dateOffsetDays() const { return _dateOffsetDays; }
  int timeOffsetHours() const { return _timeOffsetHours; }
  int timeOffsetMinutes() const { return _timeOffsetMinutes; }
  const QString &sampleText() const { return _sampleText; }
  const QDateTime &currentDateTime() const { return _currentDateTime; }
  // The moment the format list's examples show; the sample is computed afresh, and
  // no listener hears of it.
  void setCurrentDateTime(const QDateTime &moment);

  ui_widgets::TextModel *customFormatTextController() { return &_customFormatTextController; }
  ui_widgets::TextModel *dateOffsetDaysTextController() { return &_dateOffsetDaysTextController; }
  ui_widgets::TextModel *timeOffsetHoursTextController() { return &_timeOffsetHoursTextController; }
  ui_widgets::TextModel *timeOffsetMinutesTextController() { return &_timeOffsetMinutesTextController; }

  // The pickers' setters, with the index the operator picked. The date-type picker
  // lists time first: 0 is time, anything else date.
  void changeDateTypeByNum(int n);
  // Out-of-range indices keep the format but still refresh and notify.
  void changeFormatByIndex(int index);
  // Out-of-range indices do nothing at all.
  void changeRegionByNum(int index);
  void changeTimezoneByNum(int index);
  void changeCustomFormat(const QString &text);
  void changeDateOffsetDays(int days);
  void changeTimeOffsetHours(int hours);
  void changeTimeOffsetMinutes(int minutes);
  // On: keeps the date and time formats to those the printer clock shows.
  void changeUsePrinterClock(bool on);

  int getCurrentFormatIndex() const;
  int getCurrentRegionIndex() const;
  int getCurrentTimezoneIndex() const;
  // The picker's entries: examples of currentDateTime in each pattern, "custom" for the
  // custom entry, the display name where a pattern cannot be written.
  QStringList getCurrentFormatDisplayNames() const;
  // The pattern in force: the custom pattern for a custom format, else the format's.
  QString patternInForce() const;

  static std::shared_ptr<DateDataLinkInformation> fromJson(const nlohmann::ordered_json &map);

  QString getLinkData(int pageIndex) const override;
  nlohmann::ordered_json toJson() const override;
  void copyDataFrom(const LinkInformation &other) override;
  void resetPageIndex(int pageIndex) override;

 private:
  void refreshCustomFormatField();
  void computeSample() const;
  void showOffsets();

  DateType _dateType = DateType::date;
  bool _usePrinterClock = false;
  Region _region = Region::china;
  DateFormatType _dateFormatType = date_link::dateFormat(1);
  TimeFormatType _timeFormatType = date_link::timeFormat(6);
  QString _customFormat;
  Timezone _timezone = date_link::machineTimezone();
  int _dateOffsetDays = 0;
  int _timeOffsetHours = 0;
  int _timeOffsetMinutes = 0;
  mutable QString _sampleText;
  QDateTime _currentDateTime;
  ui_widgets::TextModel _customFormatTextController;
  ui_widgets::TextModel _dateOffsetDaysTextController{QStringLiteral("0")};
  ui_widgets::TextModel _timeOffsetHoursTextController{QStringLiteral("0")};
  ui_widgets::TextModel _timeOffsetMinutesTextController{QStringLiteral("0")};
};
