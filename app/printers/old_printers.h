#pragma once

#include <QString>
#include <QStringList>

// The maker's older models: they speak only the older command set, so no protocol
// session is opened with them and the label editor takes its compatibility paths.
class OldPrinters {
 public:
  // The names as the printers and their drivers report them: every older series in
  // the resolution forms its drivers use, then the bare model names.
  static const QStringList &names();

  // Trimmed, each run of white space one blank, upper case.
  static QString normalize(const QString &name);

  // True when the name, normalised, is one of names(), normalised. An empty name is
  // unknown, not older: a printer that reports no model is not taken off the framed
  // protocol for it.
  static bool isOldPrinter(const QString &name);
};
