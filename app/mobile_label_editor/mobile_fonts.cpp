/*
 * Makes two Chinese family names resolve to the CJK sans family first and noto sans second.
 * Concurrent first callers wait until both are registered.
 */
#include "mobile_label_editor/mobile_fonts.h"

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
}  // namespace mobile_fonts
