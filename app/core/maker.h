#pragma once

// Who makes the printers and this program: one place for the name the update
// library, the settings folder and the copyright lines use.
namespace core {

inline constexpr const char *kMakerName = "Zantor Electronics Co., Ltd.";
// "© 2026 Zantor Electronics Co., Ltd.": a name and a year, the same in every language.
inline constexpr const char *kCopyrightLine = "\u00A9 2026 Zantor Electronics Co., Ltd.";

}  // namespace core
