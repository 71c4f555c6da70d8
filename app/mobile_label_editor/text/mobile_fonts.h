#pragma once

#include <QStringList>

namespace mobile_fonts {
// The phone's default family names resolve to the installed CJK sans family. Safe to
// call often; the substitutions are made once.
void installSubstitutions();
// The families with each substituted name replaced by its substitutes: a family
// list (QFont::setFamilies) is matched name by name without the substitutions.
QStringList resolvedFamilies(const QStringList &families);
// The family the phone's default names resolve to.
inline constexpr const char *kCjkSansFamily = "Noto Sans CJK SC";
}  // namespace mobile_fonts
