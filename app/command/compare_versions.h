#pragma once

#include <QString>

namespace firmware_version {

// Orders two firmware version texts: letters are dropped, every dot-separated part
// is left-padded with zeros to three digits and the texts are compared. 1 when a
// sorts after b, 0 when they are equal, -1 when a sorts before b.
int compareVersions(const QString &a, const QString &b);

// The comparable form of a version text ("V1.2.10" -> "001.002.010").
QString comparableVersion(const QString &version);

}  // namespace firmware_version
