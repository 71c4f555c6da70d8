#pragma once

#include <QString>

#include <qcoro/qcorotask.h>
#include "core/json_fwd.h"

namespace ui_widgets {

class ScriptPageServices;

// The display texts that the script page's deletion and folder opening show.
struct ScriptFileTexts {
  QString deleteText;      // tooltip of the delete icon, "Delete"
  QString openFolder;      // tooltip of the folder icon, "Open Folder"
  QString retrievingFile;  // panel while a folder is listed, "Retrieving Files"
  QString deleteSuccess;   // panel while a printer file is deleted, "Deleting Success"
  QString deleteFail;      // tip when the printer refuses, "File deleted failed"
};

// What happened to a delete request.
enum class ScriptDeleteOutcome { Nothing, LocalDeleted, LocalFailed, PrinterDeleted, PrinterFailed };

namespace script_file_deletion {

// The status text after a deletion.
inline const char *const RunningStatus = "Running...";
// The tip code of a failed printer-side deletion.
inline const char *const DeleteFailCode = "0x004";

// Removes path from the opened folder's own entry list (the first value of the tree);
// files in subfolders stay. True when it was there.
bool removeTopLevelEntry(nlohmann::ordered_json &tree, const QString &path);

// Deletes the selected script file: a local one from the disk, a printer one through
// the printer's file command. No confirmation is asked.
QCoro::Task<ScriptDeleteOutcome> deleteFile(ScriptPageServices &services, ScriptFileTexts texts);

// Opens a local folder of scripts, with a bottom panel while it is listed.
void openFolder(ScriptPageServices &services, const ScriptFileTexts &texts);

}  // namespace script_file_deletion
}  // namespace ui_widgets
