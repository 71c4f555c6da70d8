#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>

class QvScriptController;

// The printer's script commands ("#QVScript;" texts, raw on the data link under the
// command lock): copy a script to the printer, run one with its console streamed
// into the script page, stop the running one.
namespace sdk_func {

// Flipped after every script answer shown on the console.
inline bool qvscriptRefresh = false;

// Runs a script; true when its final answer arrived and reported success, false on a
// busy lock, a failed send, no answer in 10 minutes (the session is then
// reconnected) or an error answer.
QCoro::Task<bool> QvscriptRunFile(QString scriptName, QvScriptController *controller);
// Copies a local script file to the printer, streaming its notes into the registered
// QvScriptController; flag goes as the last field (1 or 0).
QCoro::Task<bool> QvscriptUpdateFile(QString localPath, bool flag = true);
// Stops the running script: sent without the lock and without awaiting an answer.
QCoro::Task<bool> QvscriptClose();

// "(" as "/(" and ")" as "/)".
QString escapeScriptName(const QString &name);
// Whether a script name can travel in a script command: its fields are cut at ";"
// and the text ends at a line break, and neither has an escape.
bool scriptNameFitsCommand(const QString &name);
// The command texts.
QByteArray qvscriptRunCommand(qint64 seq, const QString &scriptName);
QByteArray qvscriptUpdateCommand(qint64 seq, const QString &localPath, const QByteArray &bytes, bool flag);
QByteArray qvscriptCloseCommand(qint64 seq);
// The console text of a record's terminal text: the prompt, then the text with every
// line feed as "\n\r\r" and the printer's script folder removed.
QString qvscriptConsoleText(const QString &terminalText);

}  // namespace sdk_func
