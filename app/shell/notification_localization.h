#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>

#include "i18n/text_fill.h"

// Day keys of the filed notifications and the display texts of a notification made
// with translation keys, so that such a notice follows the current language.
namespace NotificationLocalization {

// The local day of time as "yyyy-MM-dd".
QString dateGroupKey(const QDateTime &time);

// The local midnight of a day key: an ISO date, else strictly "MMM d, yyyy" in
// English; none for anything else.
std::optional<QDateTime> parseDateGroupKey(const QString &key);

// A translation: key and its parameters to text; an exception counts as a failure.
using Translate = std::function<QString(const QString &key, const i18n::TextParams &params)>;

// The text of field ("title", "description", "buttonTitle"): translated from
// field + "Key" with field + "Params" when that key is a non-empty text, else the
// producer's own text under field ("" without one).
QString resolveText(const nlohmann::ordered_json &entry, const QString &field, const Translate &translate);

// resolveText in the application's language of the moment: what every list of notices
// and the pop-up card show, so that a notice filed before a language change follows it.
QString shownText(const nlohmann::ordered_json &entry, const QString &field);

}  // namespace NotificationLocalization
