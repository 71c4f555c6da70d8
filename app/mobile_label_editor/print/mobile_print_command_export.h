#pragma once

#include <QByteArray>
#include <QString>

// Writing the printer commands of a phone label to a file the user chose.
namespace mobile_print_command_export {

// The path with ".txt" appended unless it already ends with it (case-sensitive: "a.TXT"
// becomes "a.TXT.txt").
QString commandFilePath(const QString &chosen);
// Writes the bytes through a temporary file renamed over the old one: a failed write
// leaves the old file (or none) and gives the error's text.
bool writeCommandFile(const QString &path, const QByteArray &bytes, QString *error);

}  // namespace mobile_print_command_export
