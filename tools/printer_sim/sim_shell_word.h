#pragma once

#include <QString>

#include <optional>

namespace printer_sim {

// The word a POSIX shell reads from "'" + sent + "'", the way the printer puts a
// deleted file's name into its command line. None when the text does not stay one
// literal word: a quote the host did not write as '\'' ends the quoting, and what
// follows (blanks, ";", "$(", backticks, globs, a second quoting) would run as shell
// syntax on a real printer.
std::optional<QString> shellWordOfQuotedName(const QString &sent);

}  // namespace printer_sim
