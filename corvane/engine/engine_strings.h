#pragma once
// The English entries of the program's string table that the engine shows (the
// language libraries carry the same numbers). The resource build and the tests make the
// program's table from this list.

#include <cstdint>

namespace engine_strings {

struct Entry {
  std::uint32_t id;
  const char *text;
};

constexpr std::uint32_t kPrintingPreferences = 109;
// The silent command line's messages.
constexpr std::uint32_t kOperationFailed = 112;
constexpr std::uint32_t kFileMissing = 153;
constexpr std::uint32_t kNotATicket = 193;
constexpr std::uint32_t kTicketTooLong = 197;
constexpr std::uint32_t kPrinterNotThere = 198;
constexpr std::uint32_t kInstallRunFailed = 199;
constexpr std::uint32_t kPackageRefused = 200;
// What a failed run took back, and what it could not.
constexpr std::uint32_t kRunTakenBack = 190;
constexpr std::uint32_t kPrinterPutBack = 191;
constexpr std::uint32_t kDriverPutBack = 192;
constexpr std::uint32_t kRunNotAllTakenBack = 194;
constexpr std::uint32_t kFileNotPutBack = 195;
constexpr std::uint32_t kKeyNotPutBack = 196;
constexpr std::uint32_t kRestartNeeded = 166;
constexpr std::uint32_t kErrorOccurred = 171;
constexpr std::uint32_t kInstallPrinterFailed = 502;
// The title of the engine's warnings (the program's table holds it).
constexpr std::uint32_t kMessageTitle = 102;
// The post-install program's messages.
constexpr std::uint32_t kPostInstallFailed = 125;
constexpr std::uint32_t kSetEnvironmentFailed = 524;

extern const Entry kEnglish[];
extern const int kEnglishCount;

}  // namespace engine_strings
