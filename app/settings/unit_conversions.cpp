#include "settings/unit_conversions.h"

#include "link/globals.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace unitConversions {

namespace {

struct Resolution {
  double dotsPerMm;
  double dotsPerInch;
};

// By print-head resolution index: the millimetre figures are the rounded ones the
// printer uses, not the resolution divided by 25.4.
constexpr std::array<Resolution, 3> kResolutions{{{8, 203}, {11.8, 300}, {23.6, 600}}};
constexpr double kMmPerInch = 25.4;

// An integer of a global map, or the fallback when the key holds none.
int mapInteger(const nlohmann::ordered_json &map, const char *key, int fallback) {
  if (!map.is_object()) {
    return fallback;
  }
  const auto it = map.find(key);
  if (it == map.end() || !it->is_number()) {
    return fallback;
  }
  return it->is_number_integer() ? it->get<int>() : int(it->get<double>());
}

int unitCode() {
  return mapInteger(globals::allProperty, "unit", 0);
}

const Resolution *resolution() {
  const int index = mapInteger(globals::printerSeries, "tphDpi", 0);
  return index >= 0 && index < int(kResolutions.size()) ? &kResolutions[size_t(index)] : nullptr;
}

QString fixed(double value, int decimals) {
  return QString::number(value, 'f', decimals);
}

double fixedNumber(double value, int decimals) {
  return fixed(value, decimals).toDouble();
}

bool imperialLength(int code) {
  return code == 1 || code == 3;
}

}  // namespace

QString unit() {
  const int code = unitCode();
  if (code == 0) {
    return QStringLiteral("mm");
  }
  return code == 1 ? QStringLiteral("inch") : QStringLiteral("dot");
}

QString unit1() {
  return imperialLength(unitCode()) ? QStringLiteral("inch") : QStringLiteral("mm");
}

QString showValue(double dots) {
  const Resolution *r = resolution();
  if (!r) {
    return {};
  }
  switch (unitCode()) {
    case 0:
      return fixed(dots / r->dotsPerMm, 1);
    case 1:
      return fixed(dots / r->dotsPerInch, 3);
    case 2:
    case 3:
      return fixed(std::round(dots), 0);
    default:
      return {};
  }
}

double showValueDouble(std::optional<double> dots) {
  return dots ? showDouble(showValue(*dots)) : 0.0;
}

double showDouble(const QString &text) {
  return text.toDouble();
}

QString dotValue(double value) {
  const Resolution *r = resolution();
  if (!r) {
    return {};
  }
  switch (unitCode()) {
    case 0:
      return QString::number(value * r->dotsPerMm, 'g', QLocale::FloatingPointShortest);
    case 1:
      return QString::number(value * r->dotsPerInch, 'g', QLocale::FloatingPointShortest);
    case 2:
    case 3:
      return fixed(std::round(value), 0);
    default:
      return {};
  }
}

double dotValueDouble(double value) {
  return dotValue(value).toDouble();
}

double showValueInch(double mm) {
  return imperialLength(unitCode()) ? fixedNumber(mm / kMmPerInch, 3) : fixedNumber(mm, 1);
}

double setMmValue(double value) {
  return imperialLength(unitCode()) ? fixedNumber(value * kMmPerInch, 1) : fixedNumber(value, 1);
}

QString convertValueByUnit(double mm) {
  return imperialLength(unitCode()) ? fixed(mm / kMmPerInch, 2) : fixed(mm, 1);
}

}  // namespace unitConversions
