#pragma once

#include "core/json_fwd.h"

#include <QList>
#include <QString>

// What the connected printer's series allows on the phone: the print speed range, the
// darkness limit and step, and the label separation modes. Read from
// globals::printerSeries (the separation modes from the map given). A series entry
// that is present but not a whole number (an integral real such as 4.0 counts as 4) is
// a type error for the speed rule: std::invalid_argument.
namespace printer_speed_range {

struct PrinterSpeedRange {
  double minSpeed = 0.5;
  double maxSpeed = 18.0;
};

struct PrinterDarknessRange {
  double maxDarkness = 30.0;
  double darknessStep = 0.1;
};

PrinterSpeedRange mobilePrinterSpeedRange();
PrinterDarknessRange mobilePrinterDarknessRange();
// The labelSeparateType values the printer offers, ascending: 0 standard, 1 tear-off,
// 2 cutter, 3 peeler, 4 rewind.
QList<int> mobilePrinterSeparateModeValues(const nlohmann::ordered_json &series);

// The whole number held under key of a series map: fallback when absent, an integral
// real as its integer; anything else throws std::invalid_argument.
int seriesInt(const nlohmann::ordered_json &series, const char *key, int fallback);

}  // namespace printer_speed_range
