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
  // Markers are looked for in the label only: a command's address or version ("http://10.0.0.5/...",
  // "V2.4") holds numbers with full stops too, and must go out whole.
  const qsizetype command = option.indexOf(QLatin1String("#appCmd"));
  const QString label = command < 0 ? option : option.left(command);
  const QStringList pieces = label.split(marker);
  if (pieces.size() < 2) {
    return option;
  }
  // A second marker ends the reply, command and all.
  const QString tail = pieces.size() == 2 && command >= 0 ? option.mid(command) : QString();
  return (pieces.at(1) + tail).trimmed();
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
