#pragma once
// Numbers of the wizard's own strings in the program's string table (the language
// libraries carry the same numbers).

#include <cstdint>

namespace wizard_strings {

constexpr std::uint32_t kYes = 103;
constexpr std::uint32_t kNo = 104;

constexpr std::uint32_t kProcessIncomplete = 114;
constexpr std::uint32_t kInstallingDrivers = 115;
constexpr std::uint32_t kUpgradingDrivers = 116;
constexpr std::uint32_t kRemovingDrivers = 117;
constexpr std::uint32_t kPleaseWait = 118;
constexpr std::uint32_t kCannotContinue = 119;
constexpr std::uint32_t kUnplugToRemove = 130;
constexpr std::uint32_t kRestartSystem = 165;
constexpr std::uint32_t kRestartNeeded = 166;
constexpr std::uint32_t kInstalledColumnText = 328;
constexpr std::uint32_t kAvailableColumnText = 329;

}  // namespace wizard_strings
