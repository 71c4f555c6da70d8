/*
 * Splits the arguments into label files and a first unknown option, and builds the error text for
 * the latter.
 */
#include "runner/command_line.h"

#include "runner/command_line_usage.h"

#include <QDir>

namespace runner {

CommandLine parseCommandLine(const QStringList &arguments, const QString &startFolder) {
  CommandLine line;
  const QDir folder(startFolder);
  for (const QString &argument : arguments) {
    // Any leading dash marks an option, even a lone "-"; a file so named must be given as
    // "./-name". Files after an unknown option are still collected.
    if (argument.startsWith(QLatin1Char('-'))) {
      if (line.unknownOption.isEmpty()) {
        line.unknownOption = argument;
      }
      continue;
    }
    // An empty argument stays in its place: the application sees what was given.
    line.files << (argument.isEmpty() ? argument : QDir::cleanPath(folder.absoluteFilePath(argument)));
  }
  return line;
}

QString startFolder() {
  return QDir::currentPath();
}

QByteArray unknownOptionMessage(const QString &option) {
  return "zantor: unknown option '" + option.toLocal8Bit() + "'\n" + QByteArray(commandLineUsage());
}

}  // namespace runner
