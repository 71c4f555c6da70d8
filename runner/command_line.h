#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's command line after the toolkit has taken its own options out: label
// documents to open, each named against the folder this start was made from, so a
// second start hands the running program (whose folder may be another) the file the
// user named. An option the program does not know is refused, as command-line
// programs do (--help and --version are answered before any of this).
namespace runner {

struct CommandLine {
  QStringList files;      // absolute paths, in the order given
  QString unknownOption;  // the first unknown option; empty when there is none
};

CommandLine parseCommandLine(const QStringList &arguments, const QString &startFolder);
// The folder this process was started from, against which the user named the files.
QString startFolder();

// The standard-error text for an unknown option (the program then ends with kExitUsage).
QByteArray unknownOptionMessage(const QString &option);

}  // namespace runner
