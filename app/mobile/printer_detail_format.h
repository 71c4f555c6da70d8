#pragma once

#include <QString>

#include "core/json_fwd.h"

// How the phone's printer details page writes the values it read from the printer.
struct PrinterDetailFormat {
  // The assistant token allowance a printer's balance is measured against.
  static constexpr double kTokenQuota = 3000000.0;

  // Part index of the value's text split at ","; "--" when the value is missing or
  // the index lies outside the parts. Parts are not trimmed.
  static QString csvField(const nlohmann::ordered_json *value, int index);
  // "a%~b%" from the first two parts; "--" when there are fewer than two.
  static QString leveledgeRange(const nlohmann::ordered_json *value);
  // The balance as a percentage of the quota, 0..100 (0 for a result that is no number).
  static double omiTokenPercent(double balance);
  // "1500.0K/3000K(50.0%)".
  static QString tokenText(qint64 balance, double percent);
  // 0: "203 dpi", 1: "300 dpi", anything else "600 dpi".
  static QString resolutionText(int tphDpi);
  // An integer as it is, a text parsed as an integer, else 0.
  static int tphDpiOf(const nlohmann::ordered_json *value);
  // The value's text: a string as it is, a number in its JSON form, empty for null.
  static QString textOf(const nlohmann::ordered_json *value);
};
