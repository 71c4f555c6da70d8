#include "assistant/omi_option_text.h"

#include "i18n/app_localization.h"

#include <QRegularExpression>
#include <QStringList>

QString omiOptionLabel(const QString &option) {
  const qsizetype at = option.indexOf(QLatin1String("#appCmd"));
  return at < 0 ? option : option.left(at);
}

QString omiOptionReply(const QString &option) {
  static const QRegularExpression marker(QStringLiteral("\\d+\\.\\s*"));
  const QStringList pieces = option.split(marker);
  return pieces.size() >= 2 ? pieces.at(1).trimmed() : option;
}

std::optional<OmiPermissionChoice> omiPermissionChoice(const QString &option) {
  static const std::pair<const char *, OmiPermissionChoice> choices[] = {
      {"allowThisTime", OmiPermissionChoice::allowThisTime},
      {"allowAlways", OmiPermissionChoice::allowAlways},
      {"denyThisTime", OmiPermissionChoice::denyThisTime},
      {"denyAlways", OmiPermissionChoice::denyAlways},
  };
  for (const auto &[key, choice] : choices) {
    if (option == i18n::tr(QString::fromLatin1(key))) {
      return choice;
    }
  }
  return std::nullopt;
}
