/*
 * Settles the name of a command file and writes it whole or not at all.
 */
#include "mobile_label_editor/print/mobile_print_command_export.h"

#include <QSaveFile>

namespace mobile_print_command_export {

QString commandFilePath(const QString &chosen) {
  const QString suffix = QStringLiteral(".txt");
  return chosen.endsWith(suffix, Qt::CaseSensitive) ? chosen : chosen + suffix;
}

bool writeCommandFile(const QString &path, const QByteArray &bytes, QString *error) {
  QSaveFile file(path);
  // A short write counts as a failure too, and the file at the path is replaced only once commit
  // succeeds.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    if (error)
      *error = file.errorString();
    file.cancelWriting();
    return false;
  }
  return true;
}

}  // namespace mobile_print_command_export
