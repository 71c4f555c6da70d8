#pragma once

#include <QString>

#include <optional>

// The text form of a draft's change time in its index: local time without a zone,
// "yyyy-MM-ddTHH:mm:ss.zzz" and three more digits when the microseconds are not zero.
// QDateTime keeps milliseconds only, so the microseconds are written and read here.
namespace label_draft_time {

QString format(qint64 microsecondsSinceEpoch);
// Reads ISO 8601 (local time without a zone, "Z" or an offset; the date alone is
// midnight); none for anything else.
std::optional<qint64> parse(const QString &text);

}  // namespace label_draft_time
