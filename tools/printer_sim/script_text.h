#pragma once

#include "printer_sim/persona.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The printer's script-language texts: "#QVScript;" + fields separated by ";" +
// "#End\n". Commands come from the host, answers go back unframed.
namespace printer_sim::script {

struct Command {
  QByteArray word;           // "check", "run", "update", "close", "ping", ...
  QByteArray seq;            // the sequence field, as sent
  QList<QByteArray> fields;  // the fields after the sequence, without the end marker
  QByteArray payload;        // "update": the file bytes
};

// Nothing when the text is not a script command.
std::optional<Command> parse(const QByteArray &text, const QByteArray &payload = {});

// The host escapes "(" and ")" in script names as "/(" and "/)".
QString unescapeName(const QByteArray &name);

// The answer to "check" in the printer's layout (long or short).
QByteArray checkReply(const QByteArray &seq, const Persona &persona, int status);
// The same answer with its status field left empty: a malformed answer.
QByteArray checkReplyWithoutStatus(const QByteArray &seq, const Persona &persona);
// One piece of console output while a script runs.
QByteArray terminalUpdate(const QByteArray &word, const QByteArray &seq, const QString &text);
// The final answer of a run or update: three values, the preview picture in Base64,
// its MD5 and the console text.
QByteArray finalReply(const QByteArray &word, const QByteArray &seq, const int (&values)[3],
                      const QByteArray &imageBase64, const QString &terminalText);
QByteArray errorReply(const QByteArray &seq, int code, const QString &text);

}  // namespace printer_sim::script
