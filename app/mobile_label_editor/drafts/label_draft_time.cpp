/*
 * Turns microseconds since the epoch into ISO-style local time and back. The text written carries
 * no zone and is read back as local time, so a round trip relies on the device keeping its time
 * zone. Parsing accepts more forms than are written, and gives none for text it cannot read.
 */
#include "mobile_label_editor/drafts/label_draft_time.h"

#include <QDateTime>
#include <QRegularExpression>

namespace label_draft_time {

QString format(qint64 microsecondsSinceEpoch) {
  // Floor division, so a time before 1970 keeps a positive sub-millisecond part.
  qint64 ms = microsecondsSinceEpoch / 1000;
  qint64 micro = microsecondsSinceEpoch % 1000;
  // For -1 the division gives ms 0 and micro -1, corrected to -1 and 999.
  if (micro < 0) {
    micro += 1000;
    --ms;
  }
  QString text =
      QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  if (micro != 0) {
    text += QStringLiteral("%1").arg(micro, 3, 10, QLatin1Char('0'));
  }
  return text;
}

std::optional<qint64> parse(const QString &text) {
  static const QRegularExpression kIso(QStringLiteral(
      R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?(Z|z|[+-]\d{2}(?::?\d{2})?)?$)"));
  const auto match = kIso.match(text.trimmed());
  if (!match.hasMatch()) {
    return std::nullopt;
  }
  const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
  // Padded or cut to six digits: "5" becomes 500000, and "1234567" becomes 123456.
  const QString fraction = (match.captured(7) + QStringLiteral("000000")).left(6);
  const int micro = fraction.toInt();
  const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
                   micro / 1000);
  // The pattern checks only digits, so a month of 13 is rejected here.
  if (!date.isValid() || !time.isValid()) {
    return std::nullopt;
  }
  const QString zone = match.captured(8);
  QDateTime when;
  if (zone.isEmpty()) {
    when = QDateTime(date, time, Qt::LocalTime);
  } else if (zone.compare(QStringLiteral("z"), Qt::CaseInsensitive) == 0) {
    when = QDateTime(date, time, Qt::UTC);
  } else {
    // "+05:30" becomes "+0530", giving 19800 seconds; "+05" has no minutes and gives 18000.
    const QString digits = QString(zone).remove(QLatin1Char(':'));
    const int hours = digits.mid(1, 2).toInt();
    const int minutes = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    when = QDateTime(date, time, Qt::OffsetFromUTC, sign * (hours * 3600 + minutes * 60));
  }
  if (!when.isValid()) {
    return std::nullopt;
  }
  // QTime holds whole milliseconds, so the remaining microseconds are added here.
  return when.toMSecsSinceEpoch() * 1000 + micro % 1000;
}

}  // namespace label_draft_time
