#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// Which platform a printer belongs to, read from its hardware version: only QV
// printers take this application's firmware packages.
enum class PrinterPlatform { qv, nonQv, unknown };

namespace printer_platform {

// Groups of decimal digits separated by single dots, nothing else.
inline constexpr auto kQvHardwareVersionPattern = "^[0-9]+(\\.[0-9]+)*$";
// Any ASCII letter anywhere.
inline constexpr auto kNonQvLetterPattern = "[A-Za-z]";

// The value as text (empty for null) without the control characters, blanks and
// DEL around it.
QString normalizeHardwareVersion(const nlohmann::ordered_json &value);
QString normalizeHardwareVersion(const QString &value);
// "hardwareVersion", else "hwVer": the first that is usable (not empty, not
// "nothing"); none when neither is or the value is not a map.
std::optional<QString> hardwareVersionField(const nlohmann::ordered_json &map);
PrinterPlatform platformFromHardwareVersion(const std::optional<QString> &value);
// Unknown platforms count as capable; only a known other platform is not.
bool isOtaCapablePlatform(const std::optional<QString> &value);

QString platformName(PrinterPlatform platform);

}  // namespace printer_platform
