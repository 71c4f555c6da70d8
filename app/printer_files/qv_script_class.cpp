/*
 * Builds the script lists of the page, one from a local folder and one from the printer, and turns
 * a pressed row into the selection that a run uses. Local folders become a nested JSON tree kept
 * by the controller, printer files a flat list of names kept in the class, and both are turned
 * into rows on request. A successful listing resets the ticks of its side before the page is told
 * to draw again, and selecting on one side clears the other.
 */
#include "printer_files/qv_script_class.h"

#include "printer_files/files_transfer_ui.h"

#include "command/cmd_files.h"
#include "command/cmd_scripts_console.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "link/sdk_reply_value.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The static is created on first use and holds nothing until setCurrent fills it, so current() can
// return null.
std::shared_ptr<QvScriptClass> &currentScriptClass() {
  static std::shared_ptr<QvScriptClass> holder;
  return holder;
}

QString scriptBaseName(const QString &path) {
  QString normal = path;
  normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return normal.section(QLatin1Char('/'), -1);
}

QString scriptExtension(const QString &path) {
  const QString base = scriptBaseName(path);
  // The dot is searched in the last path part only and stays in the result: "run.test.py" gives
  // ".py", while "a.b/run" gives an empty string.
  const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : base.mid(dot);
}

}  // namespace

namespace qv_script {

std::shared_ptr<QvScriptClass> current() {
  return currentScriptClass();
}

void setCurrent(std::shared_ptr<QvScriptClass> scriptClass) {
  currentScriptClass() = std::move(scriptClass);
}

// The locator owns the controller. The first call creates it, and later calls find the same one.
QvScriptController &controller() {
  auto &locator = core::ServiceLocator::instance();
  if (QvScriptController *found = locator.tryFind<QvScriptController>()) {
    return *found;
  }
  return locator.put<QvScriptController>(std::make_unique<QvScriptController>());
}

// Only the last path part is tested, and ".py" may stand anywhere in it: "tool.pyc" passes,
// "lib.py/readme.txt" does not.
bool isPrinterScriptName(const QString &name) {
  return name.section(QLatin1Char('/'), -1).contains(QLatin1String(".py"));
}

}  // namespace qv_script

QvScriptClass::QvScriptClass(std::function<void()> changes)
    : stateChanges(std::move(changes)), controller(&qv_script::controller()) {}

void QvScriptClass::rebuild() {
  if (stateChanges) {
    stateChanges();
  }
}

QCoro::Task<> QvScriptClass::getPrinterFilePaths() {
  // The page may go while the printer answers; the class stays until the answer is in.
  std::shared_ptr<QvScriptClass> self = shared_from_this();
  // Everything is emptied before the wait, so old names do not stay on show. Without a connection
  // the lists remain empty and the page is still rebuilt.
  fileList = Json::array();
  controller->printerFileSelected().clear();
  printerScriptNames.clear();
  if (globals::isConnected) {
    auto asking = sdk_func::fileInquire(3);
    const SdkReplyValue answer = co_await std::move(asking);
    const Json *data = answer.get<Json>();
    if (data && data->is_object() && data->contains("fileList") && data->at("fileList").is_array()) {
      fileList = data->at("fileList");
      // A listing that arrived after a later one started is the one that counts, as
      // each listing empties the names before it waits.
      printerScriptNames.clear();
      for (const Json &record : fileList) {
        if (!record.is_object() || !record.contains("name") || !record.at("name").is_string()) {
          continue;
        }
        const QString name = QString::fromStdString(record.at("name").get<std::string>());
        if (printerScriptNames.contains(name) || !qv_script::isPrinterScriptName(name)) {
          continue;
        }
        printerScriptNames << name;
      }
      if (!printerScriptNames.isEmpty()) {
        // There is one tick per record, not per script: five records with two scripts give five
        // ticks. Rows are numbered by script, so their indexes stay within the list.
        controller->printerFileSelected() = QList<bool>(qsizetype(fileList.size()), false);
      }
    }
  }
  rebuild();
}

QvScriptClass::Json QvScriptClass::_getFilePathsNew(const QString &folderPath, Json tree) {
  const QFileInfo folderInfo(folderPath);
  const QString key = folderInfo.fileName();
  QDir dir(folderPath);
  const QString canonical = folderInfo.canonicalFilePath();
  Json entries = Json::array();
  // A null result means the folder could not be listed; an empty folder gives its name with an
  // empty array instead.
  if (!dir.exists() || !dir.isReadable()) {
    sdk_func::warning(QStringLiteral("[qvscript] the folder cannot be listed: ") + folderPath);
    return Json();
  }
  if (!canonical.isEmpty() && _visitedFolders.contains(canonical)) {
    // A link back to a folder above: listing it again would never end.
    sdk_func::warning(QStringLiteral("[qvscript] the folder is already listed: ") + folderPath);
    return Json();
  }
  // The path stays in the set after this folder is done, so a second link to it elsewhere in the
  // tree is skipped too.
  _visitedFolders.insert(canonical);
  const QFileInfoList listing = dir.entryInfoList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
  for (const QFileInfo &entry : listing) {
    const QString name = entry.fileName();
    if (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('_'))) {
      continue;
    }
    if (entry.isDir()) {
      Json sub = _getFilePathsNew(entry.filePath(), Json::object());
      if (!sub.is_null()) {
        // Folders go to the front and files to the back. Reading a.py, sub1, b.py, sub2 gives
        // sub2, sub1, a.py, b.py.
        entries.insert(entries.begin(), std::move(sub));
      }
    } else if (entry.isFile()) {
      ++localFileCount;
      entries.push_back(entry.filePath().toStdString());
    }
  }
  tree[key.toStdString()] = std::move(entries);
  return tree;
}

// If the folder cannot be listed, the controller keeps its earlier tree and ticks, and the page is
// not rebuilt.
bool QvScriptClass::applyTree(const QString &folderPath) {
  localFileCount = 0;
  _visitedFolders.clear();
  Json tree = _getFilePathsNew(folderPath, Json::object());
  _visitedFolders.clear();
  if (tree.is_null()) {
    return false;
  }
  controller->setLocalFileTree(tree);
  // One tick per file in all folders; itemCounter later numbers the rows over the same files.
  controller->localFileSelected() = QList<bool>(localFileCount, false);
  rebuild();
  return true;
}

QCoro::Task<> QvScriptClass::getFilePathsNew(std::shared_ptr<file_management::TransferPanel> panel) {
  std::shared_ptr<QvScriptClass> self = shared_from_this();
  auto picking = file_management::transferUi().pickFolder();
  const std::optional<QString> folder = co_await std::move(picking);
  panel->showLoading();
  co_await core::clock().delay(500);
  // A cancelled dialog still passes through the loading state and then finishes the panel as
  // unsuccessful.
  if (!folder || folder->isEmpty()) {
    co_await core::clock().delay(100);
    panel->finish(false);
    co_return;
  }
  const bool listed = applyTree(*folder);
  co_await core::clock().delay(100);
  panel->finish(listed);
}

bool QvScriptClass::dragFilePaths(const QString &path) {
  if (!QFileInfo(path).isDir()) {
    return false;
  }
  return applyTree(path);
}

// Called with depth 2, files get depth 2, a subfolder's section 1 and the files in it 3.
// itemCounter runs on through the recursion, so each file's number is unique and follows row
// order.
std::vector<ScriptFileRow> QvScriptClass::_generateWidgetsFromFile(const Json &entries, int depth) {
  std::vector<ScriptFileRow> rows;
  for (const Json &entry : entries) {
    if (entry.is_string()) {
      const QString path = QString::fromStdString(entry.get<std::string>());
      rows.push_back(
          ScriptFileRow{ScriptFileRow::Kind::File, scriptBaseName(path), path, depth, itemCounter++, {}});
    } else if (entry.is_object() && !entry.empty()) {
      ScriptFileRow section;
      section.kind = ScriptFileRow::Kind::Section;
      section.title = QString::fromStdString(entry.begin().key());
      section.depth = depth - 1;
      section.children = _generateWidgetsFromFile(entry.begin().value(), depth + 1);
      rows.push_back(std::move(section));
    }
  }
  return rows;
}

std::vector<ScriptFileRow> QvScriptClass::generateWidgetsFromPrinter() {
  itemCounter = 0;
  std::vector<ScriptFileRow> rows;
  for (const QString &name : printerScriptNames) {
    rows.push_back(
        ScriptFileRow{ScriptFileRow::Kind::File, scriptBaseName(name), name, 2, itemCounter++, {}});
  }
  return rows;
}

std::vector<ScriptFileRow> QvScriptClass::generateWidgetsFromFileNew() {
  itemCounter = 0;
  const Json &tree = controller->localFileTree();
  if (!tree.is_object() || tree.empty() || !tree.begin().value().is_array()) {
    return {};
  }
  // The chosen folder gets no section of its own; the rows start with what it contains.
  return _generateWidgetsFromFile(tree.begin().value(), 2);
}

void QvScriptClass::showScriptPicture() {
  const QString target = globals::workingDirectory + kScriptPictureName;
  QFile source(kLoadingPicture);
  QSaveFile out(target);
  if (!source.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
      out.write(source.readAll()) < 0 || !out.commit()) {
    sdk_func::warning(QStringLiteral("[qvscript] the script picture could not be written: ") + target);
  }
  controller->setPreviewImagePath(target);
  if (updateImg) {
    updateImg(target);
  }
}

void QvScriptClass::selectRow(int source, int index, const QString &path) {
  QList<bool> &chosen = source == 1 ? controller->localFileSelected() : controller->printerFileSelected();
  QList<bool> &other = source == 1 ? controller->printerFileSelected() : controller->localFileSelected();
  other.fill(false);
  for (qsizetype i = 0; i < chosen.size(); ++i) {
    // An index outside the list leaves every tick off.
    chosen[i] = i == index;
  }
  controller->setFileSource(source);
  controller->updateData(scriptBaseName(path));
}

void QvScriptClass::showSelection() {
  if (updateImg) {
    updateImg(controller->previewImagePath());
  }
  rebuild();
}

void QvScriptClass::btnPressed(int index, const QString &path) {
  if (index == -1) {
    return;
  }
  selectRow(1, index, path);
  // The path is stored whatever the extension, so a file that cannot be run can still be uploaded.
  controller->setSelectedFilePath(path);
  const QString extension = scriptExtension(path);
  if (extension == QLatin1String(".png")) {
    controller->setPreviewImagePath(path);
    controller->setCanRun(false);
  } else if (extension == QLatin1String(".py")) {
    controller->setCanRun(true);
    // The main-menu record stays at the script page's entry, so that a printer switch
    // lists the printer's scripts again rather than the files page's category.
    showScriptPicture();
  } else {
    controller->setCanRun(false);
  }
  showSelection();
}

void QvScriptClass::btnPressed2(int index, const QString &path) {
  if (index == -1) {
    return;
  }
  selectedPrinterIndex = index;
  selectRow(2, index, path);
  // A name such as "tool.pyc" is listed by isPrinterScriptName but may not run, as this test wants
  // the exact extension.
  if (scriptExtension(path) == QLatin1String(".py")) {
    controller->setCanRun(true);
    controller->setSelectedFilePath(path);
    showScriptPicture();
  } else {
    controller->setCanRun(false);
  }
  showSelection();
}

QvScriptClass::Json QvScriptClass::selectedPrinterRecord() const {
  if (selectedPrinterIndex < 0 || selectedPrinterIndex >= printerScriptNames.size()) {
    return Json();
  }
  // The index counts script names, while fileList holds other files too, so the record has to be
  // found by name.
  const std::string name = printerScriptNames[selectedPrinterIndex].toStdString();
  for (const Json &record : fileList) {
    if (record.is_object() && record.value("name", std::string()) == name) {
      return record;
    }
  }
  return Json();
}

void QvScriptClass::cleanPrinterFilePaths() {
  // With the names gone, selectedPrinterRecord returns null whatever index is still stored.
  printerScriptNames.clear();
  controller->printerFileSelected().clear();
}
