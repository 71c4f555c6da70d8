/*
 * Loads label documents into the editor, writes them back, and keeps auto-save and the recent list
 * in step with the current file. An open goes through _loadIntoNewTab, which makes the tab and
 * fills it inside the tab manager's exclusive canvas run, then through _afterOpened; if the load
 * fails, the tab is closed again. A save goes through _writeDocument and ends in _finishSave,
 * while writeToCurrentFile picks the path. The flags isSaving, isLoadingFile and isReadOnly and
 * the counter restoreDepth hold auto-save back. Coroutines that use the controller after a wait
 * keep a QPointer to it and test that first.
 */
#include "label_editor/editor/files_controller.h"

#include "core/clock.h"
#include "core/logger.h"
#include "core/preferences.h"
#include "core/sdk_log.h"
#include "core/timer.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/printer_profile.h"
#include "label_editor/services/data_linking_serialization.h"
#include "label_editor/services/globals_printer_profile.h"
#include "label_editor/services/rfid_password_codec.h"
#include "label_editor/services/rfid_serialization.h"
#include "label_editor/services/serialization_manager.h"
#include "label_editor/utils/barcode_editor.h"
#include "label_editor/utils/label_editor_interpret_file.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QPointer>

#include <cerrno>
#include <memory>
#include <vector>

namespace label_editor {

namespace files_controller_notices {

// The app-wide tip dialog of the file operations (code "0x000", the prompt look).
void showFileTip(const QString &message) {
  label_editor_notices::showTip(QStringLiteral("0x000"), true, message);
}

void showCount(const char *key, int count) {
  showFileTip(i18n::tr(QString::fromLatin1(key), {{QStringLiteral("n"), QString::number(count)}}));
}

// One probe for the whole process, empty until set. It is returned by reference so that
// setAppendProbe can assign to it.
FilesController::AppendProbe &installedAppendProbe() {
  static FilesController::AppendProbe probe;
  return probe;
}

// Append mode keeps the file's content, but it would create a missing file, so isFileWritable
// checks that the file exists before it comes here.
bool opensForAppending(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::Append))
    return false;
  file.close();
  return true;
}

}  // namespace files_controller_notices

FilesController::FilesController(LabelEditorController *editor, QObject *parent)
    : QObject(parent), _editor(editor) {
  // The stored list, there from the first screen (the welcome screen's recent rows) and
  // before the first open adds to it, so an open never stores a list of one.
  loadRecentFiles();
}

FilesController::~FilesController() = default;

// An empty path is not writable. A missing file counts as writable, so true does not prove that
// its folder accepts a new file.
bool FilesController::isFileWritable(const QString &path) {
  if (path.isEmpty())
    return false;
  if (!QFileInfo::exists(path))
    return true;
  if (const AppendProbe &probe = files_controller_notices::installedAppendProbe())
    return probe(path);
  return files_controller_notices::opensForAppending(path);
}

// An empty probe brings back the real attempt to open the file.
void FilesController::setAppendProbe(AppendProbe probe) {
  files_controller_notices::installedAppendProbe() = std::move(probe);
}

// Picks the language key for a failed save. A LabelFileWriteError carries the codes to tell the
// cases apart; another exception gets the general "saveFail". Denied access is tested before a
// full disk, so an error that matches both is shown as denied.
QString FilesController::saveFailureKey(const std::exception &error) {
  if (const auto *write = dynamic_cast<const LabelFileWriteError *>(&error)) {
    const int code = write->osError();
#ifdef Q_OS_WIN
    const bool denied = code == 1 || code == 5 || code == 13;
#else
    const bool denied = code == EPERM || code == EACCES;
#endif
    if (denied || write->fileError() == QFileDevice::PermissionsError)
      return QStringLiteral("saveFailNoPermission");
#ifdef Q_OS_WIN
    const bool full = code == 39 || code == 112;  // ERROR_HANDLE_DISK_FULL, ERROR_DISK_FULL
#else
    // A used-up quota (EDQUOT) is shown as a full disk too.
    const bool full = code == ENOSPC || code == EDQUOT;
#endif
    // Without the system's number, Qt's file engine names a full disk a resource error.
    if (full || (code == 0 && write->fileError() == QFileDevice::ResourceError))
      return QStringLiteral("saveFailDiskFull");
  }
  return QStringLiteral("saveFail");
}

// Fills the editor's canvas from the file and returns true when the whole document was restored. A
// false result can leave the canvas cleared or half filled, so the callers that opened a tab for
// the load close it.
QCoro::Task<bool> FilesController::retrieveStateFromFile(QString path) {
  using Json = nlohmann::ordered_json;
  QPointer<FilesController> self(this);
  LabelEditorController *editor = _editor;
  const QString logPrefix = QStringLiteral("[FilesController.retrieveStateFromFile] ") + path;
  // Holds autoSaveTick back while the canvas is incomplete. A way out that left this set would
  // keep auto-save off until another load.
  isLoadingFile = true;
  isReadOnly = false;
  if (!QFileInfo::exists(path)) {
    isLoadingFile = false;
    files_controller_notices::showFileTip(i18n::tr(QStringLiteral("fileIncorrect")));
    co_return false;
  }
  int unreadablePasswords = 0;
  bool ok = true;
  try {
    const QString text = LabelFileRepository::readFileAsString(path);
    Json decoded = SerializationManager::decodeLabelJson(text.toStdString());
    if (!decoded.is_object())
      throw LabelDocumentFormatError("the document is not an object");
    const Json document = RfidPasswordCodec::decryptTree(std::move(decoded), &unreadablePasswords);

    // Clearing waits until the file is read, parsed and decrypted, so a file that fails there
    // leaves the present elements alone. From here on a failure no longer does.
    editor->clearLabelItems();
    editor->clearSelection();

    // This iterator points into document and is read again after the elements are loaded, so
    // document must stay alive and unchanged until then.
    const auto setting = document.find("labelsetting");
    if (setting == document.end() || !setting->is_object())
      throw LabelDocumentFormatError("the document's label settings are not a map");
    editor->updateLabelEditorSetting(*setting);
    // Repaired settings are logged and shown, but they do not fail the load.
    if (const QStringList repaired = editor->settingsManager()->lastNormalizedSettingKeys();
        !repaired.isEmpty()) {
      Logger::error(logPrefix + QStringLiteral(" labelsetting 非法字段已回落默认值: ") +
                    repaired.join(QStringLiteral(", ")));
      files_controller_notices::showFileTip(i18n::tr(QStringLiteral("labelSettingNormalized")));
    }

    // A missing or malformed section is passed over, unlike the label settings. Links are restored
    // before the elements, and rebindDataLinks() runs after them, when both sides are there.
    if (const auto linking = document.find("dataLinking"); linking != document.end() && linking->is_object())
      DataLinkingSerialization::deserializeDataLinking(*linking, *editor->dataLinker());

    Json entries = Json::array();
    // A missing or null list is a document without elements; a value of another type fails the
    // load.
    if (const auto found = document.find("widgetobjects"); found != document.end() && !found->is_null()) {
      if (!found->is_array())
        throw LabelDocumentFormatError("the document's elements are not a list");
      entries = *found;
    }
    int skipped = 0;
    int preserved = 0;
    for (const Json &entry : entries) {
      if (!entry.is_object())
        throw LabelDocumentFormatError("an element of the document is not a map");
      // Elements are restored in file order, each one finished before the next begins. An entry
      // that is not a map fails the whole load, even after earlier ones were restored.
      auto restore = BarcodeManager::generateWidgetFromFile(entry, editor);
      const WidgetLoadOutcome outcome = co_await std::move(restore);
      if (!self)
        co_return false;
      // Other outcomes are not counted. Of five entries with one dropped and two preserved,
      // skipped ends at 1 and preserved at 2, and two tips are shown.
      if (outcome == WidgetLoadOutcome::dropped)
        ++skipped;
      else if (outcome == WidgetLoadOutcome::preserved)
        ++preserved;
    }
    if (skipped > 0) {
      Logger::error(logPrefix + QStringLiteral(" 有 ") + QString::number(skipped) +
                    QStringLiteral(" 个组件无法还原且无法透传，已跳过"));
      files_controller_notices::showCount("widgetsSkippedOnLoad", skipped);
    }
    if (preserved > 0) {
      sdk_func::warning(logPrefix + QStringLiteral(" 有 ") + QString::number(preserved) +
                        QStringLiteral(" 个组件当前版本无法渲染，已按原样透传保留"));
      files_controller_notices::showCount("widgetsPreservedOnLoad", preserved);
    }

    // Positions stored from the label's corner move onto the canvas once it is laid
    // out: only the elements of this load, and only while they are still registered
    // (a tab switch right after the open must not move another document's elements).
    const auto relative = setting->find("coordsAreLabelRelative");
    // The type is checked before get<bool>(), so a flag stored as text or a number counts as unset
    // instead of throwing.
    if (relative != setting->end() && relative->is_boolean() && relative->get<bool>()) {
      // Weak pointers, so the delayed call does not keep a removed element alive.
      std::vector<std::weak_ptr<WidgetSpecificController>> loaded;
      for (const auto &element : editor->widgetManager()->labelItemsDisplay)
        loaded.push_back(element);
      QPointer<LabelEditorController> guarded(editor);
      core::clock().callAfter(0, editor, [guarded, loaded] {
        if (!guarded)
          return;
        const QPointF corner = guarded->settingsManager()->getLabelPosition();
        // A corner at (0, 0) would move nothing, so no change is signalled.
        if (corner.isNull())
          return;
        for (const auto &weak : loaded) {
          const auto element = weak.lock();
          if (!element || !guarded->widgetManager()->isRegistered(element.get()))
            continue;
          // With the corner at (120, 80), an element stored at (10, 5) ends at (130, 85).
          element->setXPos(element->xPos() + corner.x());
          element->setYPos(element->yPos() + corner.y());
        }
        emit guarded->changed();
      });
    }

    // Module widths were chosen for the resolution the document was made at.
    try {
      // Without a stored index, or with the one the editor already uses, the barcodes stay as they
      // are. The inner try keeps an error in this step from failing a document that is otherwise
      // loaded.
      const auto fileIndex = setting->contains("tphDpi")
                                 ? GlobalsPrinterProfile::normalizeDpiIndex(setting->at("tphDpi"))
                                 : std::nullopt;
      const int currentDpi = editor->tphDpi();
      if (fileIndex && *fileIndex != editor->tphDpiIndex())
        editor->rescaleBarcodes(currentDpi, PrinterProfile::dpiForIndex(*fileIndex));
    } catch (const std::exception &error) {
      Logger::error(QStringLiteral("tphDpi migration skipped: ") + QString::fromUtf8(error.what()) +
                    QLatin1Char('\n') + QStringLiteral("(no stack trace)"));
    }

    editor->rebindDataLinks();
    // Documents of the older form kept their workbook in a spreadsheet link.
    editor->dataLinker()->migrateLegacyExcelStateIfNeeded();
    if (const auto rfid = document.find("rfid"); rfid != document.end() && rfid->is_object())
      RFIDSerialization::deserializeRFID(*rfid, *editor->rfidDataLinking());
    editor->rememberSerializedSource(document);
    // Set after everything has loaded, so a failed load leaves the false from the start of this
    // method.
    isReadOnly = !isFileWritable(path);
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("retrieveStateFromFile failed: ") + QString::fromUtf8(error.what()));
    // The failure is carried past the check of self below, because the controller may be gone by
    // the time a wait ends in an error.
    ok = false;
  }
  if (!self)
    co_return false;
  isLoadingFile = false;
  if (!ok) {
    files_controller_notices::showFileTip(i18n::tr(QStringLiteral("fileIncorrect")));
    co_return false;
  }
  // A password that cannot be read loads as empty; the next save would write it so.
  if (unreadablePasswords > 0)
    files_controller_notices::showCount("rfidPasswordsUnreadable", unreadablePasswords);
  co_return true;
}

// During a save-as _saveAsTarget wins, as currentFilePath still names the old file. With neither
// path the write fails with an exception, so the caller cannot take it for a save.
QCoro::Task<void> FilesController::writeToCurrentFile(QString text) {
  const QString target = _saveAsTarget.value_or(currentFilePath);
  if (target.isEmpty())
    throw LabelFileWriteError("the document has no file");
  auto write = label_editor_interpret_file::writeToFile(target, text);
  co_await std::move(write);
}

// Must follow a successful load, which has set isReadOnly for this file. The path is stored before
// the timers start because their ticks read it. For a read-only file the auto-save timer runs too,
// but each tick returns at once.
void FilesController::_afterOpened(const QString &path) {
  currentFilePath = path;
  startAutoSaveTimer();
  startWatchdogTimer();
  addToRecentFiles(path);
  _editor->markDocumentSaved();
  _editor->setFileSaveStateKey(isReadOnly ? QStringLiteral("readOnlyFile") : QStringLiteral("saved"));
  emit changed();  // the document's file is another one, its save state perhaps not
}

// The tab is opened inside the exclusive run, just before the load, so the document goes into its
// own tab. With currentBeforeLoad the controller already names the new file while the load runs;
// otherwise _afterOpened sets it.
QCoro::Task<bool> FilesController::_loadIntoNewTab(QString path, bool currentBeforeLoad) {
  QPointer<FilesController> self(this);
  TabManager *tabs = _editor->tabManager();
  // The operation's task returns no value, so the result comes back through this shared flag. It
  // stays false if the load never ran.
  auto loaded = std::make_shared<bool>(false);
  auto operation =
      tabs->runCanvasExclusive([self, tabs, path, currentBeforeLoad, loaded]() -> QCoro::Task<void> {
        if (!self)
          co_return;
        tabs->openFileInTab(path);
        if (currentBeforeLoad)
          self->currentFilePath = path;
        auto load = self->retrieveStateFromFile(path);
        *loaded = co_await std::move(load);
      });
  co_await std::move(operation);
  co_return self &&*loaded;
}

QCoro::Task<void> FilesController::openFileDirectly(QString path) {
  QPointer<FilesController> self(this);
  // A file that is gone also leaves the recent list, so its row does not fail again.
  if (!QFileInfo::exists(path)) {
    removeRecentFile(path);
    files_controller_notices::showFileTip(i18n::tr(QStringLiteral("fileIncorrect")));
    co_return;
  }
  TabManager *tabs = _editor->tabManager();
  // A file that is already open is switched to and not read again.
  if (const int existing = tabs->indexOfFile(path); existing >= 0) {
    auto switching = tabs->switchTab(existing);
    co_await std::move(switching);
    co_return;
  }
  auto load = _loadIntoNewTab(path, false);
  const bool loaded = co_await std::move(load);
  if (!self)
    co_return;
  if (loaded) {
    _afterOpened(path);
    co_return;
  }
  // The load has already told the user, so what remains is to drop the recent entry and close the
  // tab made for the file, which is expected to be the active one.
  removeRecentFile(path);
  auto closing = tabs->closeTab(tabs->activeIndex());
  co_await std::move(closing);
}

// Returns true when the picked document was loaded or was already open. A cancelled dialog, a
// missing dialog object and a file with another extension all end in false, and tips still gets
// operationDone after its showLoading.
QCoro::Task<bool> FilesController::importStateFromFile(std::shared_ptr<FileOperationTips> tips) {
  QPointer<FilesController> self(this);
  QStringList picked;
  if (_dialogs) {
    auto asking = _dialogs->openLabelFiles();
    picked = co_await std::move(asking);
  }
  co_await core::clock().delay(dialogSettleMs);
  if (!self)
    co_return false;
  if (tips)
    tips->showLoading();
  bool result = false;
  // The flow opens one document: the first of several picked.
  const QString path = picked.isEmpty() ? QString() : picked.first();
  // The extension is compared in lower case, so "A.ZNTE" is accepted.
  if (!path.isEmpty() && path.toLower().endsWith(QStringLiteral(".znte"))) {
    TabManager *tabs = _editor->tabManager();
    if (const int existing = tabs->indexOfFile(path); existing >= 0) {
      auto switching = tabs->switchTab(existing);
      co_await std::move(switching);
      result = true;
    } else {
      auto load = _loadIntoNewTab(path, true);
      result = co_await std::move(load);
      if (!self)
        co_return false;
      if (result) {
        _afterOpened(path);
        emit changed();
      } else {
        auto closing = tabs->closeTab(tabs->activeIndex());
        co_await std::move(closing);
      }
    }
  }
  if (tips)
    tips->operationDone(result);
  co_return result;
}

// The log gets the error's own text; the save state and the notice get the translated message.
void FilesController::_reportSaveFailure(const char *logPrefix, const std::exception &error) {
  Logger::error(QString::fromLatin1(logPrefix) + QString::fromUtf8(error.what()));
  const QString message = i18n::tr(saveFailureKey(error));
  _editor->setFileSaveState(message);
  label_editor_notices::showSaveFailure(message);
}

QCoro::Task<bool> FilesController::saveLabelEditorFile(std::shared_ptr<FileOperationTips> tips, bool saveAs) {
  QPointer<FilesController> self(this);
  // A read-only document cannot go back to its file, so a plain save asks for a new place as well.
  if (currentFilePath.isEmpty() || saveAs || isReadOnly) {
    auto asking = _saveAs(std::move(tips));
    co_return co_await std::move(asking);
  }
  auto write = _writeDocument(tips, std::nullopt);
  const bool written = co_await std::move(write);
  if (!self || !written)
    co_return false;
  _finishSave(currentFilePath, tips);
  co_return true;
}

// Returns true when the save succeeded and the controller still exists. A failure is reported here
// in full, while the success is left to _finishSave, so callers must not report a failure again.
QCoro::Task<bool> FilesController::_writeDocument(std::shared_ptr<FileOperationTips> tips,
                                                  std::optional<QString> target) {
  QPointer<FilesController> self(this);
  if (tips)
    tips->showLoading();
  // The editor's save takes no path, so the target waits in this member for writeToCurrentFile. It
  // is cleared after success and failure alike; left set, it would send later saves to that file.
  _saveAsTarget = target;
  try {
    auto save = _editor->saveLabelEditorFile();
    co_await std::move(save);
  } catch (const std::exception &error) {
    if (!self)
      co_return false;
    _saveAsTarget.reset();
    _reportSaveFailure("Save failed: ", error);
    if (tips)
      tips->operationDone(false);
    co_return false;
  }
  if (self)
    _saveAsTarget.reset();
  co_return bool(self);
}

void FilesController::_finishSave(const QString &path, const std::shared_ptr<FileOperationTips> &tips) {
  _editor->tabManager()->updateActiveTabFile(path);
  _editor->markDocumentSaved();
  _editor->setFileSaveStateKey(QStringLiteral("saved"));
  if (tips)
    tips->operationDone(true);
}

// Takes a function instead of a pointer because the dialogs may disappear during a wait; it is
// asked again before each question. Returns nothing for a cancelled dialog, an empty path or a
// refused overwrite.
QCoro::Task<std::optional<QString>> chooseLabelSavePath(std::function<FileOperationDialogs *()> dialogs) {
  std::optional<QString> chosen;
  if (FileOperationDialogs *asking = dialogs()) {
    auto choosing = asking->saveLabelLocation(QStringLiteral("Label"));
    chosen = co_await std::move(choosing);
  }
  if (!chosen || chosen->isEmpty())
    co_return std::nullopt;
  QString path = *chosen;
  // "Box" becomes "Box.znte", while "Box.ZNTE" stays as typed and skips the second question.
  if (!path.toLower().endsWith(QStringLiteral(".znte"))) {
    path += QStringLiteral(".znte");
    // The dialog asked about the name without the extension; this one is new to it.
    if (QFileInfo::exists(path)) {
      // Starts as a refusal, so an existing file is not replaced when there is nobody left to ask.
      bool overwrite = false;
      if (FileOperationDialogs *asking = dialogs()) {
        auto confirming = asking->confirm(i18n::tr(QStringLiteral("fileExistsOverwrite")));
        overwrite = co_await std::move(confirming);
      }
      if (!overwrite)
        co_return std::nullopt;
    }
  }
  co_return path;
}

QCoro::Task<bool> FilesController::_saveAs(std::shared_ptr<FileOperationTips> tips) {
  QPointer<FilesController> self(this);
  // Yields null once the controller is gone, which chooseLabelSavePath treats as no answer.
  auto choosing = chooseLabelSavePath([self]() { return self ? self->_dialogs.get() : nullptr; });
  const std::optional<QString> chosen = co_await std::move(choosing);
  if (!self || !chosen)
    co_return false;
  const QString path = *chosen;
  co_await core::clock().delay(dialogSettleMs);
  if (!self)
    co_return false;
  // The document goes to the new file first; the editor, its auto-save and the recent
  // list move to it only once the write succeeded, so a failed write leaves no empty
  // file behind and points nothing at one.
  auto write = _writeDocument(tips, path);
  const bool written = co_await std::move(write);
  if (!self || !written)
    co_return false;
  currentFilePath = path;
  // The new file has just been written. With the old flag still set, autoSaveTick would go on
  // skipping this document.
  isReadOnly = false;
  startAutoSaveTimer();
  startWatchdogTimer();
  emit changed();
  addToRecentFiles(path);
  _finishSave(path, tips);
  co_return true;
}

QCoro::Task<void> FilesController::autoSaveTick() {
  // No tick saves during another auto-save, a load or a tab restore, when the canvas may not match
  // the current file.
  if (isSaving || isLoadingFile || restoreDepth > 0 || isReadOnly)
    co_return;
  // A file deleted or moved away since the last save is not created again.
  if (currentFilePath.isEmpty() || !QFileInfo::exists(currentFilePath))
    co_return;
  TabManager *tabs = _editor->tabManager();
  if (const EditorTab *tab = tabs->activeTab(); tab && !tab->hasUnsavedChanges)
    co_return;
  QPointer<FilesController> self(this);
  isSaving = true;
  tabs->setActiveTabUnsaved(false);
  _editor->setFileSaveState(QStringLiteral("Saving..."));
  try {
    auto save = _editor->saveLabelEditorFile();
    co_await std::move(save);
    if (self) {
      _editor->markDocumentSaved();
      _editor->setFileSaveStateKey(QStringLiteral("saved"));
    }
  } catch (const std::exception &error) {
    if (self) {
      // The mark cleared before the write is set again, so the document still counts as changed.
      // The timer stops so that the same failure is not reported at every interval; the watchdog
      // starts it again while the file exists.
      tabs->setActiveTabUnsaved(true);
      stopAutoSaveTimer();
      _reportSaveFailure("Auto-save failed: ", error);
    }
  }
  if (self)
    isSaving = false;
}

// Leaves a running timer alone, so the watchdog can call this on each of its ticks without putting
// off the next save.
void FilesController::startAutoSaveTimer() {
  if (!isAutoSaveRunning())
    restartAutoSaveTimer();
}

void FilesController::restartAutoSaveTimer() {
  // Created and connected once, on first use. Connecting on every call would run several saves for
  // one timeout.
  if (!_autoSaveTimer) {
    _autoSaveTimer = std::make_unique<core::Timer>();
    _autoSaveTimer->setInterval(autoSaveIntervalMs);
    connect(_autoSaveTimer.get(), &core::Timer::timeout, this, [this] {
      auto tick = autoSaveTick();
      (void)tick;  // the saving flag keeps ticks from overlapping
    });
  }
  _autoSaveTimer->start();
}

void FilesController::stopAutoSaveTimer() {
  if (_autoSaveTimer)
    _autoSaveTimer->stop();
}

bool FilesController::isAutoSaveRunning() const {
  return _autoSaveTimer && _autoSaveTimer->isActive();
}

void FilesController::startWatchdogTimer() {
  if (isWatchdogRunning())
    return;
  if (!_watchdogTimer) {
    _watchdogTimer = std::make_unique<core::Timer>();
    _watchdogTimer->setInterval(watchdogIntervalMs);
    connect(_watchdogTimer.get(), &core::Timer::timeout, this, &FilesController::_onWatchdog);
  }
  _watchdogTimer->start();
}

bool FilesController::isWatchdogRunning() const {
  return _watchdogTimer && _watchdogTimer->isActive();
}

// Makes auto-save follow the file on disk: it stops when the file disappears, as with a removed
// drive, and starts again when the file is back. Read-only documents are left as they are.
void FilesController::_onWatchdog() {
  if (isReadOnly)
    return;
  if (!currentFilePath.isEmpty() && QFileInfo::exists(currentFilePath))
    startAutoSaveTimer();
  else
    stopAutoSaveTimer();
}

// Returns the depth before the call: 0 for the outermost restore, 1 for one nested in it.
// Auto-save stays off until each begin has had its endTabRestore.
int FilesController::beginTabRestore() {
  return restoreDepth++;
}

void FilesController::endTabRestore() {
  // A surplus call is ignored; a negative depth would let a later restore run with auto-save on.
  if (restoreDepth > 0)
    --restoreDepth;
}

// Loads into the present canvas, without a new tab, timers or a saved mark; openFileDirectly does
// those.
QCoro::Task<bool> FilesController::openFile(QString path) {
  QPointer<FilesController> self(this);
  auto load = retrieveStateFromFile(path);
  const bool opened = co_await std::move(load);
  if (!self)
    co_return false;
  if (opened) {
    currentFilePath = path;
    addRecentFile(path);
  } else {
    removeRecentFile(path);
  }
  co_return opened;
}

// An error from the save goes on to whoever awaits this; nothing is reported here.
QCoro::Task<void> FilesController::saveFile() {
  QPointer<FilesController> self(this);
  // Copied before the wait, since currentFilePath may name another document by the time the save
  // ends.
  const QString path = currentFilePath;
  auto save = _editor->saveLabelEditorFile();
  co_await std::move(save);
  if (self)
    self->addRecentFile(path);
}

// Signals a change even when the stored list could not be read, so views refresh either way.
void FilesController::loadRecentFiles() {
  try {
    recentFiles = _repository.loadRecentFiles();
  } catch (const core::PreferencesError &error) {
    // A list stored as another type starts empty.
    Logger::warning(QStringLiteral("recent files not loaded: ") + QString::fromUtf8(error.what()));
  }
  emit changed();
}

void FilesController::addToRecentFiles(const QString &path) {
  if (path.isEmpty())
    return;
  recentFiles = _repository.addToRecentFiles(recentFiles, path);
  emit changed();
}

void FilesController::addRecentFile(const QString &path) {
  addToRecentFiles(path);
}

void FilesController::removeRecentFile(const QString &path) {
  // The repository hands back the new list, which replaces the one held here.
  recentFiles = _repository.removeFromRecentFiles(recentFiles, path);
  emit changed();
}

DirectoryScanResult FilesController::listLabelFolder(const QString &root) {
  DirectoryScanResult result =
      _repository.listAllFiles(root, nlohmann::ordered_json::object(), QStringLiteral(".znte"));
  // Adds up over calls: scans that find 3 and then 4 files raise the total by 7.
  fileTotal += result.fileCount;
  return result;
}

}  // namespace label_editor
