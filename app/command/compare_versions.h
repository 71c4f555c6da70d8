#pragma once

#include <QString>

namespace firmware_version {

// Every dot-separated segment read as a decimal integer (0 when it is none) and
// written back with at least three digits: "1.7.10" -> "001.007.010", "2..5" ->
// "002.000.005", "0010" -> "010".
QString padVersion(const QString &version);
// The text without the ASCII letters A-Z and a-z.
QString removeLetters(const QString &version);

// Orders two firmware version texts: letters are dropped, both are padded and the
// texts are compared. 1 when a sorts after b, 0 when they are equal, -1 when a sorts
// before b. Segments of more than three digits do not order numerically (1.1000
// sorts before 1.999) and a shorter text sorts first (1.2 before 1.2.0): callers
// gate features on exactly this order.
int compareVersions(const QString &a, const QString &b);

// The comparable form of a version text ("V1.2.10" -> "001.002.010").
QString comparableVersion(const QString &version);

}  // namespace firmware_version
