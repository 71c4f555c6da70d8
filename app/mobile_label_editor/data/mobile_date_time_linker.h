#pragma once

#include "mobile_label_editor/data/mobile_data_linker.h"

#include <optional>

// The region and date format a new date source starts with, by interface language.
struct MobileDateDefaults {
  int region = 1;
  int dateFormatType = 1;

  static MobileDateDefaults forLanguageCode(const std::optional<QString> &code);
  // The language of the registered interface localisation, else of the device locale;
  // none when neither gives one.
  static std::optional<QString> currentLanguageCode();
};

// The current date or time in a fixed zone, moved by an offset and written with a
// pattern in a region's conventions; "now" comes from the clock seam.
class MobileDateTimeLinker final : public MobileDataLinker {
 public:
  MobileDateTimeLinker(int region, int dateFormatType) : region(region), dateFormatType(dateFormatType) {}
  QString type() const override { return QStringLiteral("dateTime"); }
  // The record is ignored.
  QString getDisplayData(int pageIndex = 0) const override;
  MobileDataLinkerPtr copyWith() const override { return std::make_shared<MobileDateTimeLinker>(*this); }
  nlohmann::ordered_json toJson() const override;

  // The fields of a "dateTime" map; a stored linker without region or format takes 0.
  static std::shared_ptr<MobileDateTimeLinker> fromFields(const nlohmann::ordered_json &map);
  // A new date source with the interface language's region and date format, in this
  // machine's zone (UTC+8 when the table has none with its offset).
  static std::shared_ptr<MobileDateTimeLinker> withUiLocaleDefaults();

  // 0 a date, anything else a time.
  int dateType = 0;
  int region;
  int dateFormatType;
  int timeFormatType = 5;
  QString customFormat;
  int timezone = 0;
  int dateOffsetDays = 0;
  int timeOffsetHours = 0;
  int timeOffsetMinutes = 0;
};
