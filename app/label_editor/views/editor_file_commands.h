#pragma once

#include <QString>

#include <functional>
#include <memory>

class LabelEditorController;

namespace label_editor {

class FileOperationTips;

// The editor's file commands as the top bar, the file menu and the welcome screen start
// them: each hands the files controller a new bottom notice with its text 35 px above
// the bottom and runs without being awaited. An error that escapes the operation is
// logged and written to the error log.
namespace editor_file_commands {

// Open: the open dialog, with "retrievingFile".
void importFile(LabelEditorController &editor);
// Save or save as, with "saveFile".
void saveFile(LabelEditorController &editor, bool saveAs);
// A recent file: its tab, or a new one; a file that is gone leaves the recent list.
void openRecent(LabelEditorController &editor, const QString &path);

// Makes the notice for a text key (tests record them; empty: the bottom panel).
using TipsFactory = std::function<std::shared_ptr<FileOperationTips>(const QString &textKey)>;
void setTipsFactory(TipsFactory factory);

}  // namespace editor_file_commands

}  // namespace label_editor
