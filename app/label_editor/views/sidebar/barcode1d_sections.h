#pragma once

#include <QStringList>

class Barcode1DController;
class Barcode1DSectionBuilder;

// The section under "Additional Parameters" of each linear symbology, top to bottom,
// from the code's fields as they are now; every section ends with the module-size row
// and "Expand from Center".
namespace barcode1d_sections {

void build(Barcode1DController &code, Barcode1DSectionBuilder &builder);

// Code 128's forced code sets: "Auto", then sets A to C (item i is codeSetMode i).
QStringList code128CodeSets();
// ITF-14's border widths "0" to "16" (item i is i).
QStringList itf14BorderWidths();

// The typed entries' rules.
inline const char *const kGuardBarFilter =
    "^((20(\\.0{0,2})?)|([0-9](\\.\\d{0,2})?)|(1[0-9](\\.\\d{0,2})?))?$";
inline const char *const kBorderWidthFilter = "^(?:1[0-6]|[0-9])?$";

// What a typed guard bar descent or border width, once submitted, hands the code: an
// unreadable text nothing; the descent as read, the width clamped to 0..16.
void submitGuardBarHeight(Barcode1DController &code, const QString &typed);
void submitBorderWidth(Barcode1DController &code, const QString &typed);

}  // namespace barcode1d_sections
