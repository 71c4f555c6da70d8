/*
 * Turns times into day keys and back, and picks the text shown for a notice's field. Days are
 * keyed by local date, and parsing also accepts other spellings so that existing keys still sort.
 * A field's text is translated from its key and parameters when possible, with the stored text as
 * the fallback.
 */
#include "shell/notification_localization.h"

#include "i18n/app_localization.h"

#include <QLocale>

#include <nlohmann/json.hpp>

namespace {

QString notificationFieldText(const nlohmann::ordered_json &value) {
  if (value.is_null())
    return {};
  if (value.is_string())
    return QString::fromStdString(value.get<std::string>());
  return QString::fromStdString(value.dump());
}

}  // namespace

// The local date decides: 23:30 UTC falls on the next day in a zone two hours ahead.
QString NotificationLocalization::dateGroupKey(const QDateTime &time) {
  return time.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

// Spellings are tried in turn, from "2024-05-03" to "May 3, 2024"; the result is local midnight,
// and an unreadable key gives nullopt.
std::optional<QDateTime> NotificationLocalization::parseDateGroupKey(const QString &key) {
  QDate day = QDate::fromString(key, Qt::ISODate);
  if (!day.isValid()) {
    const QDateTime stamp = QDateTime::fromString(key, Qt::ISODate);
    if (stamp.isValid())
      day = stamp.toLocalTime().date();
  }
  if (!day.isValid()) {
    // English month names whatever the system locale; "d" takes no leading zero.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    day = english.toDate(key, QStringLiteral("MMM d, yyyy"));
  }
  if (!day.isValid())
    return std::nullopt;
  return QDateTime(day, QTime(0, 0));
}

// For "title" it reads "title", "titleKey" and "titleParams".
QString NotificationLocalization::resolveText(const nlohmann::ordered_json &entry, const QString &field,
                                              const Translate &translate) {
  if (!entry.is_object())
    return {};
  const std::string name = field.toStdString();
  const QString fallback = entry.contains(name) ? notificationFieldText(entry[name]) : QString();
  const auto key = entry.find(name + "Key");
  if (key == entry.end() || !key->is_string() || key->get<std::string>().empty() || !translate)
    return fallback;
  i18n::TextParams params;
  const auto given = entry.find(name + "Params");
  if (given != entry.end() && given->is_object()) {
    // Numbers become text here, so 3 is passed on as "3".
    for (auto it = given->begin(); it != given->end(); ++it)
      params.append(qMakePair(QString::fromStdString(it.key()), notificationFieldText(it.value())));
  }
  try {
    return translate(QString::fromStdString(key->get<std::string>()), params);
  } catch (...) {
    // Whatever the lookup throws, the row still shows its stored text.
    return fallback;
  }
}

QString NotificationLocalization::shownText(const nlohmann::ordered_json &entry, const QString &field) {
  return resolveText(entry, field, [](const QString &key, const i18n::TextParams &params) {
    return params.isEmpty() ? i18n::tr(key) : i18n::tr(key, params);
  });
}
