#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// The date and time patterns of the date link, written with the month, weekday and
// AM/PM names of a locale: y year, M month (MMMM long name, MMM short name, MM two
// digits), d day, D day of year, E weekday (EEEE long, shorter counts short), c weekday
// number (Sunday 0), w ISO week, H hour 0-23, h hour 1-12, m minute, s second, a AM/PM
// marker, 'quoted' literals ('' is one quote). Other characters are literal; any other
// ASCII letter makes the pattern unusable (none).
namespace date_pattern {

std::optional<QString> format(const QDateTime &moment, const QString &pattern, const QLocale &locale);

}  // namespace date_pattern
