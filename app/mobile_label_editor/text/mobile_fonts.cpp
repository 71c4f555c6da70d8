/*
 * Registers substitutes for two Chinese font family names and expands family lists with them; the
 * expansion registers them first, so callers need no set-up.
 */
#include "mobile_label_editor/text/mobile_fonts.h"

#include <QFont>
#include <QStringList>

#include <mutex>

namespace mobile_fonts {
void installSubstitutions() {
  static std::once_flag once;
  std::call_once(once, [] {
    const QStringList targets{QString::fromLatin1(kCjkSansFamily), QStringLiteral("noto sans")};
    QFont::insertSubstitutions(QStringLiteral("思源黑体"), targets);
    QFont::insertSubstitutions(QStringLiteral("系统字体"), targets);
  });
}

QStringList resolvedFamilies(const QStringList &families) {
  installSubstitutions();
  QStringList resolved;
  for (const QString &family : families) {
    const QStringList substitutes = QFont::substitutes(family);
    // Substitutes take the place of the requested name. Both registered names share their targets,
    // hence the removal of duplicates.
    resolved.append(substitutes.isEmpty() ? QStringList{family} : substitutes);
  }
  resolved.removeDuplicates();
  return resolved;
}
}  // namespace mobile_fonts
