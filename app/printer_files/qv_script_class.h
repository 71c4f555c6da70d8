#pragma once

// One visit of the script page: the printer's script list, the tree of an opened local
// folder, the rows of both file panels and what a click on a row selects. The state it
// changes lives in the registered QvScriptController; the page hands in its rebuild
// (stateChanges) and the preview hands in its reload (updateImg).

#include <qcoro/qcorotask.h>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <vector>

class QvScriptController;

namespace file_management {
class TransferPanel;
}

// A row of a script file panel: a file row (with its index among the file rows, in
// display order) or a folder section with the rows of its entries.
struct ScriptFileRow {
  enum class Kind { File, Section };
  Kind kind = Kind::File;
  QString title;  // the base name
  QString path;   // the full path (file rows)
  int depth = 0;  // file rows: indent depth (x 12 px); sections: indent level
  int index = -1;
  std::vector<ScriptFileRow> children;
};

class QvScriptClass : public std::enable_shared_from_this<QvScriptClass> {
 public:
  using Json = nlohmann::ordered_json;

  // The icon of every file row.
  static inline const QString kFileIcon = QStringLiteral("assets/pages/qv_script/fileIcon.svg");
  // The picture a script shows until it has run: resource and the file it is written to.
  static inline const QString kLoadingPicture = QStringLiteral(":/assets/pages/qv_script/loadingError.jpg");
  static inline const QString kScriptPictureName = QStringLiteral("/test.png");

  // Takes the registered QvScriptController (one is registered when none is).
  explicit QvScriptClass(std::function<void()> stateChanges);

  QStringList printerScriptNames;
  int localFileCount = 0;
  std::function<void()> stateChanges;
  int itemCounter = 0;
  std::function<void(const QString &)> updateImg;
  QvScriptController *controller;
  Json fileList = Json::array();
  int selectedPrinterIndex = 0;
  bool terminalVisible = true;
  bool terminalMaximized = false;

  // Lists the printer's scripts again (category 3 of its files) and rebuilds the page.
  QCoro::Task<> getPrinterFilePaths();
  // Lets the user pick a local folder and lists it, reporting on panel.
  QCoro::Task<> getFilePathsNew(std::shared_ptr<file_management::TransferPanel> panel);
  // Lists a folder dropped on the page; false (nothing changed) when it cannot be listed.
  bool dragFilePaths(const QString &path);
  // Fills tree with the folder's entries under its base name: subfolders first, in
  // the reverse of the listing's order, then the files; names starting with "." or
  // "_" are left out. A folder that cannot be listed is logged and left out.
  Json _getFilePathsNew(const QString &folderPath, Json tree);

  // The rows of the printer panel and of the local panel.
  std::vector<ScriptFileRow> generateWidgetsFromPrinter();
  std::vector<ScriptFileRow> generateWidgetsFromFileNew();

  // A click on a local file row and on a printer script row.
  void btnPressed(int index, const QString &path);
  void btnPressed2(int index, const QString &path);
  // The record of fileList that the selected printer row names, or null.
  Json selectedPrinterRecord() const;

  void cleanPrinterFilePaths();

 private:
  bool applyTree(const QString &folderPath);
  std::vector<ScriptFileRow> _generateWidgetsFromFile(const Json &entries, int depth);
  // Ticks row index of the panel of source (1 local, 2 printer), unticks the other
  // panel and names the file in the status text.
  void selectRow(int source, int index, const QString &path);
  // Reloads the preview and rebuilds the page after a selection.
  void showSelection();
  // Writes the placeholder picture and makes it the preview.
  void showScriptPicture();
  void rebuild();

  QSet<QString> _visitedFolders;
};

namespace qv_script {

// The script page's class of the current visit (the shell's connection controller
// holds it), or null before the page opened once.
std::shared_ptr<QvScriptClass> current();
void setCurrent(std::shared_ptr<QvScriptClass> scriptClass);

// The registered QvScriptController; one is registered when none is.
QvScriptController &controller();

// True when the last "/"-separated part of a printer file name contains ".py".
bool isPrinterScriptName(const QString &name);

}  // namespace qv_script
