#pragma once
// The English entries of the program's string table that the start-up shows (the
// language libraries carry the same numbers), and the lookup of the whole built-in
// table (these and the engine's) for LoadResString.

#include <cstdint>

#include "engine/engine_strings.h"

namespace app_strings {

constexpr std::uint32_t kWizardTitle = 102;
constexpr std::uint32_t kSpoolerFailed = 122;
constexpr std::uint32_t kAdministratorNeeded = 173;
constexpr std::uint32_t kWizardNotShown = 189;
constexpr std::uint32_t kNothingUpgraded = 201;
constexpr std::uint32_t kLeftRunTakenBack = 230;
constexpr std::uint32_t kLeftRunRefused = 231;
constexpr std::uint32_t kOtherRunWaitedFor = 232;
constexpr std::uint32_t kOtherRunAsk = 233;
constexpr std::uint32_t kOtherRunUnknown = 234;
constexpr std::uint32_t kLeftRunTitle = 235;

extern const engine_strings::Entry kEnglish[];
extern const int kEnglishCount;

// The built-in English text of a number (the program's and the engine's); null when
// neither table has it.
const char *EnglishText(std::uint32_t id);

}  // namespace app_strings
