/*
 * Derives the speed, darkness and separate-mode choices the phone offers from the connected
 * printer's series record. The speed and darkness functions throw when a field is present but not
 * a whole number, while the mode list treats such a series code as unknown.
 */
#include "mobile_settings/printer_speed_range.h"

#include "link/globals.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace printer_speed_range {

namespace {

// Accepts 3 and 3.0 as 3; gives nothing for 3.5, for 3000000000, which exceeds INT_MAX, or for
// strings and booleans.
std::optional<int> wholeNumber(const nlohmann::ordered_json &value) {
  if (value.is_number_integer()) {
    // Large unsigned values are tested in their own type, because 18446744073709551615 read as
    // signed would become -1 and pass the range check.
    if (value.is_number_unsigned()) {
      const auto whole = value.get<std::uint64_t>();
      return whole <= std::uint64_t(INT_MAX) ? std::optional<int>(int(whole)) : std::nullopt;
    }
    const auto whole = value.get<std::int64_t>();
    return whole >= INT_MIN && whole <= INT_MAX ? std::optional<int>(int(whole)) : std::nullopt;
  }
  if (value.is_number_float()) {
    const double real = value.get<double>();
    if (std::isfinite(real) && std::trunc(real) == real && std::abs(real) < 1e9) {
      return static_cast<int>(real);
    }
  }
  return std::nullopt;
}

// A cutter or peeler is fitted when the model names one.
bool namesModel(const nlohmann::ordered_json &series, const char *key) {
  // The key is tested before indexing, as operator[] on a const JSON object requires it to exist.
  if (!series.is_object() || !series.contains(key) || !series[key].is_string()) {
    return false;
  }
  const QString model = QString::fromStdString(series[key].get<std::string>()).trimmed().toUpper();
  return !model.isEmpty() && model != QStringLiteral("NONE") && model != QStringLiteral("--");
}

int maxSpeedFor(int code, int dpi, int width) {
  // Rows: series 0..6; columns: tphDpi 0, 1, any other.
  static constexpr int kTable[7][3] = {{18, 14, 7},  {10, 8, 5}, {18, 14, 6}, {16, 12, 6},
                                       {18, 18, 18}, {10, 8, 5}, {18, 18, 18}};
  if (code >= 0 && code <= 6) {
    // Series 3 with tphDpi 1 gives 12; with tphDpi 2, or a negative value, it uses the last column
    // and gives 6.
    return kTable[code][dpi == 0 ? 0 : dpi == 1 ? 1 : 2];
  }
  switch (code) {
    case 7:
      return width == 2 ? 6 : 12;
    case 8:
      return 6;
    case 9:
      return 4;
    default:
      return 18;
  }
}

}  // namespace

// The fallback covers only an absent key or a record that is not an object; a present null throws.
int seriesInt(const nlohmann::ordered_json &series, const char *key, int fallback) {
  if (!series.is_object() || !series.contains(key)) {
    return fallback;
  }
  if (const auto whole = wholeNumber(series[key])) {
    return *whole;
  }
  throw std::invalid_argument(std::string("printerSeries \"") + key +
                              "\" is not a whole number: " + series[key].dump());
}

PrinterSpeedRange mobilePrinterSpeedRange() {
  const auto &series = globals::printerSeries;
  const int code = seriesInt(series, "printerSeries", 0);
  const int dpi = seriesInt(series, "tphDpi", 0);
  const int width = seriesInt(series, "maxPrintWidth", 1);
  // An empty record gives 0.5 and 18; series 9 gives 2.0 and 4.
  return PrinterSpeedRange{code == 8 || code == 9 ? 2.0 : 0.5,
                           static_cast<double>(maxSpeedFor(code, dpi, width))};
}

PrinterDarknessRange mobilePrinterDarknessRange() {
  const int code = seriesInt(globals::printerSeries, "printerSeries", 0);
  if (code == 8 || code == 9) {
    return PrinterDarknessRange{20.0, 1.0};
  }
  return PrinterDarknessRange{};
}

QList<int> mobilePrinterSeparateModeValues(const nlohmann::ordered_json &series) {
  int code = -1;
  if (series.is_object() && series.contains("printerSeries")) {
    // Here -1 stands for an unknown code: it matches no series below, so only the model names can
    // add modes.
    code = wholeNumber(series["printerSeries"]).value_or(-1);
  }
  QList<int> modes{0, 1};
  if (namesModel(series, "cutterModel")) {
    modes << 2;
  }
  if (code != 8 && code != 9 && namesModel(series, "peelerModel")) {
    modes << 3;
  }
  // Series 4 with a cutter named and no peeler gives 0, 1, 2, 4; series 8 never gets mode 3, even
  // when a peeler is named.
  if (code == 4 || code == 6) {
    modes << 4;
  }
  return modes;
}

}  // namespace printer_speed_range
