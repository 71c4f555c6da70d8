#pragma once

#include <QString>

#include <qcoro/qcorotask.h>
#include "core/json_fwd.h"

#include <memory>

namespace ui_widgets {

// The bottom busy-and-result panel of the window (the shell's lower progress panel).
class LowerPanel {
 public:
  virtual ~LowerPanel() = default;
  virtual void showLoading() = 0;
  virtual void operationDone(bool success) = 0;
};

// What the script page's icon row works on: the script page controller's fields, the
// printer-side script file list, the printer's file commands and the window's panel
// and tip. The script page and the shell implement it.
class ScriptPageServices {
 public:
  virtual ~ScriptPageServices() = default;

  // Selection source: 0 nothing, 1 a local file, 2 a printer file.
  virtual int selectionSource() const = 0;
  virtual void setSelectionSource(int source) = 0;
  virtual QString selectedLocalPath() const = 0;
  // {opened folder name: [file path, {subfolder name: [...]}, ...]}, subfolders first.
  virtual nlohmann::ordered_json localFileTree() const = 0;
  virtual void setLocalFileTree(const nlohmann::ordered_json &tree) = 0;
  virtual void setPreviewImagePath(const QString &path) = 0;
  virtual void clearPrinterSelectionFlags() = 0;
  // Sets the status text above the terminal and refreshes the page.
  virtual void updateData(const QString &status) = 0;

  // The printer's script files as {name, type} records and the selected one's index.
  virtual nlohmann::ordered_json printerFileList() const = 0;
  virtual int selectedPrinterFileIndex() const = 0;
  virtual void clearPrinterFileList() = 0;
  // Lists the printer's script files again (not awaited).
  virtual void getPrinterFilePaths() = 0;
  // Asks for a local folder and lists its scripts, reporting on the panel.
  virtual void getFilePathsNew(std::shared_ptr<LowerPanel> panel) = 0;

  // Deletes one file on the connected printer; true when the printer acknowledged.
  virtual QCoro::Task<bool> fileDeleteSingle(nlohmann::ordered_json file) = 0;

  virtual std::shared_ptr<LowerPanel> makeLowerPanel(const QString &message) = 0;
  // Shows a tip record (code, success icon, message) in the tip dialog.
  virtual void showTip(const QString &code, bool iconType, const QString &message) = 0;
};

}  // namespace ui_widgets
