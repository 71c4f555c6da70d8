#pragma once

#include <QDate>
#include <QString>

// The text a spreadsheet shows for a number cell by its number format: dates, times,
// percentages, fixed decimals, grouped thousands, exponents and literal text, in the
// English names of months and days. A General (or integral "0") cell whose stored
// value is an integer longer than a double holds keeps its stored digits.
namespace xlsx_number_format {

// The last day a date serial may name (9999-12-31).
constexpr double kLastSerialDay = 2958466;

// The calendar day of a whole serial day in the workbook's date system. The 1900
// system counts a 29 February 1900 that never was; before it, its serials start one
// day later.
QDate serialDate(long long days, bool date1904);

// The format code of a built-in number format id; empty for General and ids without one.
QString builtInCode(int id);

// stored: the cell's value as the file holds it; value: that value read as a number.
QString format(const QString &stored, double value, const QString &code, bool date1904);

}  // namespace xlsx_number_format
