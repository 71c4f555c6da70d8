#pragma once

// What the script page's top bar and the page's opening do with the printer: run the
// selected script (a printer one by name, a local one copied over first), stop the
// running one, send the selected local file into the printer's user files, and read
// the printer's script-engine version. Outcomes go to the registered tip, cover and
// bottom-panel hooks.

#include <qcoro/qcorotask.h>
#include <QString>

class QvScriptController;

namespace qv_script {

// The file a run's picture is written to, below the working directory.
inline const QString kRunPictureName = QStringLiteral("/previewtest.png");
// How long the stop cover stays.
inline constexpr qint64 kStopCoverMs = 4000;
// The pause after an upload before its outcome is shown.
inline constexpr qint64 kUploadSettleMs = 1000;

// Runs the selected script; true when it ran. A failure shows "runQVScriptFailed".
QCoro::Task<bool> execute(QvScriptController &controller);
// Sends the close command under the "terminating" cover, which stays 4 s.
QCoro::Task<> shutdown();
// Sends the selected local file into the printer's user files (category 3).
QCoro::Task<bool> uploadFile(QvScriptController &controller);
// Asks the printer for its script-engine version while connected.
QCoro::Task<bool> getQVScriptVersion(QvScriptController &controller);

// Writes the Base64 picture of the last run to the working directory; the file's path,
// or empty when there is none or it could not be written.
QString writeRunPicture(const QString &base64);

}  // namespace qv_script
