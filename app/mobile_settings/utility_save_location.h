#pragma once

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// Where the phone settings page stores a settings file: the file dialog of the
// screens module, reached through a chooser it installs (this module has no Widgets).
namespace utility_save_location {

// Asks the user where to save, starting at the suggested path; none when cancelled.
using Chooser = std::function<QCoro::Task<std::optional<QString>>(QString suggestedPath)>;
void setChooser(Chooser chooser);
// The installed chooser's answer; none, with a log line, when no chooser is installed.
QCoro::Task<std::optional<QString>> choose(QString suggestedPath);

// "<model>_<yyyyMMdd_HHmmss>.zntu"; "printer" for an empty model, every character
// outside [A-Za-z0-9._-] of the model replaced by "_" (a model is the printer's word,
// never a path).
QString suggestedFileName(const QString &model, const QDateTime &when);
// The suggested file in the user's documents folder.
QString suggestedPath(const QString &model, const QDateTime &when);

}  // namespace utility_save_location
