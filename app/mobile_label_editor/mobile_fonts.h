#pragma once

namespace mobile_fonts {
// The phone's default family names resolve to the installed CJK sans family. Safe to
// call often; the substitutions are made once.
void installSubstitutions();
// The family the phone's default names resolve to.
inline constexpr const char *kCjkSansFamily = "Noto Sans CJK SC";
}  // namespace mobile_fonts
