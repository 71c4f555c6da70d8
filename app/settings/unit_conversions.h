#pragma once

#include <QString>

#include <optional>

// Conversions between the numbers the printer keeps (lengths in millimetres,
// distances in dots) and the numbers the settings pages show, in the unit of the
// printer's "unit" setting and at the resolution of its "tphDpi". Both are read from
// the global maps at every call; nothing is kept between calls.
namespace unitConversions {

// The unit word beside a dot distance: "mm" (code 0 and no unit held), "inch" (1),
// "dot" (2, 3 and any other code).
QString unit();
// The unit word beside a length: "inch" for codes 1 and 3, "mm" otherwise.
QString unit1();

// Printer dots as display text; "" for an unknown unit or resolution.
QString showValue(double dots);
// 0 when absent, else showValue parsed back.
double showValueDouble(std::optional<double> dots);
// A text of showValue as a number (0 when it is not one).
double showDouble(const QString &text);
// A display value as printer dots; "" for an unknown unit or resolution.
QString dotValue(double value);
double dotValueDouble(double value);
// A printer length in millimetres as a display length, and back.
double showValueInch(double mm);
double setMmValue(double value);
// Millimetres as text in the display length unit with the phone's precision.
QString convertValueByUnit(double mm);

}  // namespace unitConversions
