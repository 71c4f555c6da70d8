#include "cloud_pages/email_format.h"

#include <QRegularExpression>

namespace cloud_pages {

bool isEmailFormat(const QString &trimmedEmail) {
  // "\w" spelled out in ASCII: the class of the pattern is meant without Unicode letters.
  static const QRegularExpression pattern(
      QStringLiteral("^[A-Za-z0-9_.-]+@([A-Za-z0-9_-]+\\.)+[A-Za-z0-9_-]{2,4}$"));
  return pattern.match(trimmedEmail).hasMatch();
}

}  // namespace cloud_pages
