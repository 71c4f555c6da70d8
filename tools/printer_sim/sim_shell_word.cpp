#include "printer_sim/sim_shell_word.h"

namespace printer_sim {

namespace {

// Characters a shell acts on outside quotes: separators, expansions, redirections,
// globs and the other quotes. A name reaching any of them unquoted has broken out.
bool isShellSyntax(QChar c) {
  static const QString syntax = QStringLiteral(" \t\n;&|<>()$`\"*?[]{}~#=%!");
  return syntax.contains(c);
}

}  // namespace

std::optional<QString> shellWordOfQuotedName(const QString &sent) {
  const QString line = QLatin1Char('\'') + sent + QLatin1Char('\'');
  QString word;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line.at(i);
    if (quoted) {
      if (c == QLatin1Char('\'')) {
        quoted = false;
      } else {
        word += c;
      }
      continue;
    }
    if (c == QLatin1Char('\'')) {
      quoted = true;
    } else if (c == QLatin1Char('\\')) {
      if (++i >= line.size()) {
        return std::nullopt;
      }
      if (line.at(i) != QLatin1Char('\n')) {  // a backslash and line feed join lines
        word += line.at(i);
      }
    } else if (isShellSyntax(c)) {
      return std::nullopt;
    } else {
      word += c;
    }
  }
  if (quoted) {
    return std::nullopt;  // the shell would wait for the closing quote
  }
  return word;
}

}  // namespace printer_sim
