/*
 * Turns raw JSON values of a printer into the texts and numbers of the details page. The functions
 * keep no state and take pointers, so a caller can pass nullptr for a key it did not find and gets
 * a placeholder or 0 back. The text functions rest on textOf, which brings strings and numbers to
 * one form first.
 */
#include "printer_detail_format.h"

#include <QStringList>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

QString PrinterDetailFormat::textOf(const nlohmann::ordered_json *value) {
  if (value == nullptr || value->is_null())
    return {};
  if (value->is_string())
    return QString::fromStdString(value->get<std::string>());
  // A string is handled above because dump() would put quotes round it.
  return QString::fromStdString(value->dump());
}

QString PrinterDetailFormat::csvField(const nlohmann::ordered_json *value, int index) {
  if (value == nullptr || value->is_null())
    return QStringLiteral("--");
  // split keeps empty parts: "5,,7" gives an empty text for index 1, not "--".
  const QStringList parts = textOf(value).split(u',');
  if (index < 0 || index >= parts.size())
    return QStringLiteral("--");
  return parts.at(index);
}

QString PrinterDetailFormat::leveledgeRange(const nlohmann::ordered_json *value) {
  if (value == nullptr || value->is_null())
    return QStringLiteral("--");
  const QStringList parts = textOf(value).split(u',');
  if (parts.size() < 2)
    return QStringLiteral("--");
  return parts.at(0) + QStringLiteral("%~") + parts.at(1) + u'%';
}

double PrinterDetailFormat::omiTokenPercent(double balance) {
  const double percent = balance / kTokenQuota * 100.0;
  // clamp would pass a NaN through, as its comparisons with NaN are false.
  if (std::isnan(percent))
    return 0.0;
  return std::clamp(percent, 0.0, 100.0);
}

QString PrinterDetailFormat::tokenText(qint64 balance, double percent) {
  // The 3000K is written out here, so it has to change together with kTokenQuota.
  return QString::number(double(balance) / 1000.0, 'f', 1) + QStringLiteral("K/3000K(") +
         QString::number(percent, 'f', 1) + QStringLiteral("%)");
}

QString PrinterDetailFormat::resolutionText(int tphDpi) {
  if (tphDpi == 0)
    return QStringLiteral("203 dpi");
  if (tphDpi == 1)
    return QStringLiteral("300 dpi");
  return QStringLiteral("600 dpi");
}

// Spaces round a text are dropped, so " 1 " gives 1; a fraction such as 1.0 gives 0.
int PrinterDetailFormat::tphDpiOf(const nlohmann::ordered_json *value) {
  if (value == nullptr)
    return 0;
  if (value->is_number_integer())
    return value->get<int>();
  if (!value->is_string())
    return 0;
  bool ok = false;
  const int parsed = QString::fromStdString(value->get<std::string>()).trimmed().toInt(&ok);
  return ok ? parsed : 0;
}
