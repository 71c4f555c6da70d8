/*
 * Manages several documents that share one canvas: the active tab's document lives in the editor,
 * the others wait as JSON snapshots in their tabs. A switch stores the canvas in the old tab,
 * moves the active index and restores the new tab's snapshot. Switching, clearing and closing
 * queue on one task chain, so they do not overlap on the canvas. Each newer request raises
 * _restoreGeneration, which makes an older restore give up, and _restoringTabId marks a canvas
 * that may not match the active tab.
 */
#include "label_editor/editor/tab_manager.h"

#include "core/exception_text.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/files_controller.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/services/rfid_password_codec.h"
#include "label_editor/services/serialization_manager.h"
#include "label_editor/utils/label_editor_interpret_file.h"
#include "label_editor/utils/task_chain.h"

#include <nlohmann/json.hpp>

#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <coroutine>
#include <exception>

namespace {

void showTabSaveFailure() {
  label_editor_notices::showSaveFailure(i18n::tr(QStringLiteral("saveFail")));
}

}  // namespace

void TabManager::init(LabelEditorController *editor) {
  _editor = editor;
  _showWelcome = true;
  emit changed();
}

void TabManager::dismissWelcome() {
  if (!_showWelcome)
    return;
  _showWelcome = false;
  emit changed();
}

// The pointer leads into _tabs and holds only until the list changes, so it must not be kept
// across a wait. The clamp keeps the index inside a list that is not empty.
const EditorTab *TabManager::activeTab() const {
  if (_tabs.isEmpty())
    return nullptr;
  return &_tabs[std::clamp<int>(_activeIndex, 0, int(_tabs.size()) - 1)];
}

QString TabManager::activeTabId() const {
  const EditorTab *tab = activeTab();
  return tab ? tab->id : QString();
}

EditorTab *TabManager::tabById(const QString &id) {
  for (EditorTab &tab : _tabs)
    if (tab.id == id)
      return &tab;
  return nullptr;
}

int TabManager::indexOfId(const QString &id) const {
  for (int i = 0; i < _tabs.size(); ++i)
    if (_tabs[i].id == id)
      return i;
  return -1;
}

// True only when no restore is running or abandoned and no file is being loaded. Only then may the
// canvas be taken as the active tab's document.
bool TabManager::canvasIsTrustworthy() const {
  if (_restoringTabId || !_editor)
    return false;
  const label_editor::FilesController *files = _editor->computerFiles();
  return files->restoreDepth < 1 && !files->isLoadingFile;
}

void TabManager::_saveCurrentSnapshot() {
  // Storing a half-restored canvas would overwrite the tab's good snapshot. Skipping leaves the
  // earlier snapshot in place.
  if (_tabs.isEmpty() || !canvasIsTrustworthy())
    return;
  EditorTab &tab = _tabs[_activeIndex];
  tab.snapshot = _editor->serializeCurrentState();
  tab.canvasTransform = _editor->savedCanvasTransform;
}

// The tab is listed, active and its id returned at once, while the canvas is emptied later, when
// the chain reaches that step.
QString TabManager::addTab() {
  dismissWelcome();
  // Must come before _activeIndex moves, since the snapshot is stored in the tab at that index.
  if (!_tabs.isEmpty())
    _saveCurrentSnapshot();
  const int n = _untitledCounter++;
  EditorTab tab;
  tab.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  // The first untitled tab has no number and the second, with n = 1, becomes "Untitled 2".
  tab.title = n == 0 ? QStringLiteral("Untitled") : QStringLiteral("Untitled %1").arg(n + 1);
  _tabs.append(tab);
  _activeIndex = int(_tabs.size()) - 1;
  // A restore still running must stop before the canvas is emptied for the new
  // document, or it would go on filling it with the other tab's elements.
  const int generation = ++_restoreGeneration;
  emit changed();
  QPointer<TabManager> self(this);
  const QString id = tab.id;
  auto clearing = _serialize([self, generation, id]() -> QCoro::Task<void> {
    // Only while the new tab is still the one shown and nothing newer took over.
    if (!self || !self->_editor || generation != self->_restoreGeneration || self->activeTabId() != id)
      co_return;
    // A restore that the new tab cut short has left its id here. The canvas is emptied next and so
    // matches the active tab again.
    self->_restoringTabId.reset();
    self->_editor->clearAllStatus();
    label_editor::FilesController *files = self->_editor->computerFiles();
    files->currentFilePath.clear();
    files->isReadOnly = false;
    files->stopAutoSaveTimer();
    self->_editor->savedCanvasTransform.reset();
    self->_editor->canvasCommands.applyRestoredTransform();
    self->_editor->setFileSaveState(QString());
    emit self->changed();
  });
  (void)clearing;  // runs on the chain; nothing waits for it here
  return id;
}

void TabManager::markUnsaved() {
  if (_tabs.isEmpty())
    return;
  EditorTab &tab = _tabs[_activeIndex];
  // Returning early keeps each further edit of an already unsaved document from sending the signal
  // again.
  if (tab.hasUnsavedChanges)
    return;
  tab.hasUnsavedChanges = true;
  emit changed();
}

// Takes the current tail as its predecessor and puts its own link in its place before it waits, so
// actions run in the order of the calls. An action must not await another _serialize() call: that
// one would queue behind the action itself and neither could end.
QCoro::Task<void> TabManager::_serialize(std::function<QCoro::Task<void>()> action) {
  std::shared_ptr<TaskChainLink> previous = _chainTail;
  auto mine = std::make_shared<TaskChainLink>();
  _chainTail = mine;
  auto task = TaskChainLink::runAfter(std::move(previous), std::move(mine), std::move(action));
  co_await std::move(task);
}

QCoro::Task<void> TabManager::runCanvasExclusive(std::function<QCoro::Task<void>()> action) {
  QPointer<TabManager> self(this);
  auto task = _serialize([self, action = std::move(action)]() -> QCoro::Task<void> {
    // The exception is held back so that the restore mark is cleared after a failed action too;
    // then it goes on to the caller.
    std::exception_ptr failure;
    try {
      auto inner = action();
      co_await std::move(inner);
    } catch (...) {
      failure = std::current_exception();
    }
    if (self)
      self->_restoringTabId.reset();
    if (failure)
      std::rethrow_exception(failure);
  });
  co_await std::move(task);
}

bool TabManager::sameFile(const QString &a, const QString &b) {
  if (a == b)
    return true;
  if (a.isEmpty() || b.isEmpty())
    return false;
  const QString canonicalA = QFileInfo(a).canonicalFilePath();
  const QString canonicalB = QFileInfo(b).canonicalFilePath();
  // canonicalFilePath() resolves links and ".." parts but is empty for a file that does not exist.
  // Without the empty test, two different missing files would count as the same one.
  return !canonicalA.isEmpty() && canonicalA == canonicalB;
}

int TabManager::indexOfFile(const QString &path) const {
  for (int i = 0; i < _tabs.size(); ++i)
    if (_tabs[i].filePath && sameFile(*_tabs[i].filePath, path))
      return i;
  return -1;
}

// Only makes a tab for the path and makes it active; the file's content is not read here. A file
// that already has a tab is switched to instead, so it is not opened twice.
void TabManager::openFileInTab(const QString &path) {
  dismissWelcome();
  if (const int existing = indexOfFile(path); existing >= 0) {
    auto switching = switchTab(existing);
    (void)switching;  // runs on the chain; nothing waits for it here
    return;
  }
  // Makes a restore that is still running give up, as the canvas is now meant for the new tab.
  ++_restoreGeneration;
  _saveCurrentSnapshot();
  EditorTab tab;
  tab.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  tab.title = QFileInfo(path).fileName();
  tab.filePath = path;
  _tabs.append(tab);
  _activeIndex = int(_tabs.size()) - 1;
  emit changed();
}

void TabManager::updateActiveTabFile(const QString &path) {
  if (_tabs.isEmpty())
    return;
  EditorTab &tab = _tabs[_activeIndex];
  tab.filePath = path;
  tab.title = QFileInfo(path).fileName();
  tab.hasUnsavedChanges = false;
  emit changed();
}

void TabManager::setActiveTabUnsaved(bool unsaved) {
  if (_tabs.isEmpty() || _tabs[_activeIndex].hasUnsavedChanges == unsaved)
    return;
  _tabs[_activeIndex].hasUnsavedChanges = unsaved;
  emit changed();
}

// The target is remembered by id, because tabs may be moved or closed before the chain reaches the
// switch. After quick switches to tabs 1, 2 and 3, the queued ones for 1 and 2 find a newer
// generation and return, and only 3 is restored.
QCoro::Task<void> TabManager::switchTab(int index) {
  if (index < 0 || index >= _tabs.size() || index == _activeIndex)
    co_return;
  const int generation = ++_restoreGeneration;
  const QString targetId = _tabs[index].id;
  QPointer<TabManager> self(this);
  auto task = _serialize([self, targetId, generation]() -> QCoro::Task<void> {
    if (!self || generation != self->_restoreGeneration)
      co_return;
    const int target = self->indexOfId(targetId);
    // This request has already made older restores give up. If its own tab is gone or already
    // active, nobody else would refill the canvas, so the active tab is restored here.
    if (target < 0 || target == self->_activeIndex) {
      auto repair = self->_repairAbandonedRestore(generation);
      co_await std::move(repair);
      co_return;
    }
    // The order matters: the canvas still shows the old tab, so it is stored before the index
    // moves to the new one.
    self->_saveCurrentSnapshot();
    self->_activeIndex = target;
    auto restore = self->_restoreSnapshot(targetId, generation);
    co_await std::move(restore);
    if (self)
      emit self->changed();
  });
  try {
    co_await std::move(task);
  } catch (const std::exception &error) {
    sdk_func::error(QStringLiteral("[TabManager] 标签切换/画布恢复失败"), QString::fromUtf8(error.what()));
  }
}

// Does nothing unless an abandoned restore left its mark. It runs inside a chain action and
// therefore calls _restoreSnapshot() directly and not switchTab().
QCoro::Task<void> TabManager::_repairAbandonedRestore(int generation) {
  if (!_restoringTabId)
    co_return;
  if (_tabs.isEmpty()) {
    _restoringTabId.reset();
    co_return;
  }
  QPointer<TabManager> self(this);
  auto restore = _restoreSnapshot(_tabs[_activeIndex].id, generation);
  co_await std::move(restore);
  if (self)
    emit self->changed();
}

QCoro::Task<void> TabManager::_restoreSnapshot(QString tabId, int generation) {
  QPointer<TabManager> self(this);
  QPointer<LabelEditorController> editor = _editor;
  const EditorTab *found = tabById(tabId);
  if (!editor || !found)
    co_return;
  // The restore's own copy: the tab may change or go while the restore waits.
  std::optional<nlohmann::ordered_json> snapshot = found->snapshot;
  const std::optional<QString> file = found->filePath;
  // Set before the canvas is touched, so no snapshot is taken from it while it is being filled.
  _restoringTabId = tabId;
  label_editor::FilesController *files = editor->computerFiles();
  files->beginTabRestore();
  files->currentFilePath = file.value_or(QString());
  files->isReadOnly = false;
  std::exception_ptr failure;
  try {
    // A tab without a snapshot is shown as an empty canvas.
    if (!snapshot) {
      editor->clearAllStatus();
    } else {
      // The editor gets a test for giving up: it turns true when the manager is gone or a newer
      // request has raised the generation.
      auto restore = editor->restoreFromSnapshot(std::move(*snapshot), [self, generation] {
        return !self || self->_restoreGeneration != generation;
      });
      co_await std::move(restore);
    }
    // A restore that was overtaken must not set the transform, timer or save state, as these now
    // belong to another tab.
    if (self && editor && generation == self->_restoreGeneration) {
      // Looked up again, because the pointer from before the wait may no longer be valid.
      const EditorTab *tab = self->tabById(tabId);
      editor->savedCanvasTransform = tab ? tab->canvasTransform : std::nullopt;
      editor->canvasCommands.applyRestoredTransform();
      files->isReadOnly = file && !label_editor::FilesController::isFileWritable(*file);
      if (file)
        files->restartAutoSaveTimer();
      else
        files->stopAutoSaveTimer();
      // The save state says what the document shown is: read-only, unsaved, saved in
      // its file, or never saved (no text).
      QString state;
      // The first match wins: a read-only document with unsaved edits shows as read-only.
      if (files->isReadOnly)
        state = QStringLiteral("readOnlyFile");
      else if (tab && tab->hasUnsavedChanges)
        state = QStringLiteral("changeUnsaved");
      else if (file)
        state = QStringLiteral("saved");
      if (state.isEmpty())
        editor->setFileSaveState(QString());
      else
        editor->setFileSaveStateKey(state);
    }
  } catch (...) {
    // Kept until the files controller has been told that the restore ended, then thrown on.
    failure = std::current_exception();
  }
  if (editor)
    editor->computerFiles()->endTabRestore();
  // An abandoned restore leaves its id: the canvas stays untrusted until repaired.
  if (self && generation == self->_restoreGeneration)
    self->_restoringTabId.reset();
  if (failure)
    std::rethrow_exception(failure);
}

QCoro::Task<bool> TabManager::closeTab(int index) {
  if (index < 0 || index >= _tabs.size())
    co_return false;
  auto closing = _closeTabObject(_tabs[index].id);
  co_return co_await std::move(closing);
}

QCoro::Task<bool> TabManager::closeTabById(QString id) {
  if (indexOfId(id) < 0)
    co_return false;
  auto closing = _closeTabObject(id);
  co_return co_await std::move(closing);
}

QCoro::Task<void> TabManager::closeOtherTabs(int index) {
  if (index < 0 || index >= _tabs.size())
    co_return;
  const QString keep = _tabs[index].id;
  // Ids are collected first, since indexes shift with each removal. A tab that refuses to close
  // stays open and the loop goes on with the next.
  QStringList others;
  for (int i = int(_tabs.size()) - 1; i >= 0; --i)
    if (_tabs[i].id != keep)
      others << _tabs[i].id;
  QPointer<TabManager> self(this);
  for (const QString &id : others) {
    auto closing = _closeTabObject(id);
    co_await std::move(closing);
    if (!self)
      co_return;
  }
}

QCoro::Task<void> TabManager::closeAllTabs() {
  QStringList ids;
  for (int i = int(_tabs.size()) - 1; i >= 0; --i)
    ids << _tabs[i].id;
  QPointer<TabManager> self(this);
  for (const QString &id : ids) {
    auto closing = _closeTabObject(id);
    co_await std::move(closing);
    if (!self)
      co_return;
  }
}

// Queues the close on the chain and turns any exception into false. The id stays in _closingIds
// until the end, so a second close of the same tab is refused while the first waits or asks.
QCoro::Task<bool> TabManager::_closeTabObject(QString tabId) {
  const EditorTab *listed = tabById(tabId);
  if (!listed || _closingIds.contains(tabId))
    co_return false;
  const QString title = listed->title;
  _closingIds.insert(tabId);
  QPointer<TabManager> self(this);
  auto closed = std::make_shared<bool>(false);
  auto task = _serialize([self, tabId, closed]() -> QCoro::Task<void> {
    if (!self || !self->tabById(tabId))
      co_return;
    auto inner = self->_closeTabInner(tabId);
    *closed = co_await std::move(inner);
  });
  try {
    co_await std::move(task);
  } catch (...) {
    sdk_func::error(QStringLiteral("[TabManager._closeTabObject] 关闭标签失败: ") + title,
                    core::exceptionText(std::current_exception()));
    *closed = false;
  }
  if (!self)
    co_return false;
  _closingIds.remove(tabId);
  // The tab was already marked as closing but is still listed, so the mark is taken back.
  if (EditorTab *stayed = tabById(tabId); stayed && stayed->isClosing) {
    stayed->isClosing = false;
    emit changed();
  }
  co_return *closed;
}

bool TabManager::isTabReadOnly(const EditorTab &tab) {
  return tab.filePath && !label_editor::FilesController::isFileWritable(*tab.filePath);
}

// For the active tab the canvas decides, since its snapshot may be out of date. Other tabs are
// judged by whether their snapshot has a non-empty "widgetobjects" list.
bool TabManager::_hasContent(const EditorTab &tab) const {
  if (!_tabs.isEmpty() && tab.id == _tabs[_activeIndex].id)
    return _editor && !_editor->widgetManager()->labelItemsDisplay.empty();
  if (!tab.snapshot)
    return false;
  const auto entries = tab.snapshot->find("widgetobjects");
  return entries != tab.snapshot->end() && entries->is_array() && !entries->empty();
}

// Works in three steps: save a writable file's edits without asking, ask where edits have no
// writable file, then remove the tab and show a neighbour. The tab is looked up again after waits,
// as it may have gone.
QCoro::Task<bool> TabManager::_closeTabInner(QString tabId) {
  QPointer<TabManager> self(this);
  const EditorTab *tab = tabById(tabId);
  if (!tab)
    co_return false;
  const bool readOnly = isTabReadOnly(*tab);
  if (tab->filePath && !readOnly && tab->hasUnsavedChanges) {
    const QString path = *tab->filePath;
    bool written = false;
    // The editor can save only what is on the canvas. Other tabs, and an active one whose canvas
    // is not trustworthy, are written from their snapshot.
    if (tabId == activeTabId() && canvasIsTrustworthy()) {
      try {
        auto save = _editor->saveLabelEditorFile();
        co_await std::move(save);
        written = true;
      } catch (const std::exception &error) {
        sdk_func::error(QStringLiteral("[TabManager._closeTabInner] 保存失败: ") + path,
                        QString::fromUtf8(error.what()));
      }
    } else {
      auto write = _writeSnapshotToFile(tabId);
      written = co_await std::move(write);
    }
    if (!self || !self->tabById(tabId))
      co_return false;
    // The edits exist only in this tab: it stays open, unsaved.
    if (!written) {
      showTabSaveFailure();
      co_return false;
    }
    self->tabById(tabId)->hasUnsavedChanges = false;
  }
  tab = tabById(tabId);
  // An untitled tab with elements or a read-only file with edits leads to the question; an empty
  // untitled tab closes without one.
  if ((!tab->filePath && _hasContent(*tab)) || (readOnly && tab->hasUnsavedChanges)) {
    // Cancel is the default, so without a question function the tab stays open and nothing is
    // lost.
    UnsavedCloseAnswer answer = UnsavedCloseAnswer::Cancel;
    if (_unsavedQuestion) {
      auto asking = _unsavedQuestion();
      answer = co_await std::move(asking);
    }
    if (!self || !self->tabById(tabId))
      co_return false;
    if (answer == UnsavedCloseAnswer::Cancel)
      co_return false;
    if (answer == UnsavedCloseAnswer::SaveAs) {
      // Not awaited: a switch to the tab queues behind this close on the chain.
      if (self->dialogContext()) {
        auto saving = self->_saveAsFromQuestion(tabId);
        (void)saving;
      }
      co_return false;
    }
  }
  tabById(tabId)->isClosing = true;
  emit changed();
  co_await core::clock().delay(closeAnimationMs);
  if (!self)
    co_return false;
  // The list may have been reordered during the delay, so the position is taken afresh from the
  // id.
  const int at = indexOfId(tabId);
  if (at < 0)
    co_return false;
  // Read before the removal, after which _activeIndex may point to another tab.
  const QString previousActive = activeTabId();
  _tabs.removeAt(at);
  if (_tabs.isEmpty()) {
    _activeIndex = 0;
    if (_editor) {
      _editor->clearAllStatus();
      _editor->computerFiles()->currentFilePath.clear();
      _editor->computerFiles()->isReadOnly = false;
      _editor->computerFiles()->stopAutoSaveTimer();
      _editor->setFileSaveState(QString());
    }
    _showWelcome = true;
  } else if (previousActive == tabId) {
    // The right neighbour has moved into the freed place: closing B of A, B, C at index 1 shows C.
    // Closing C at index 2 gives min(2, 1) = 1, which is B.
    _activeIndex = std::min<int>(at, int(_tabs.size()) - 1);
    const int generation = ++_restoreGeneration;
    // Called directly, because this code already runs on the chain.
    auto restore = _restoreSnapshot(_tabs[_activeIndex].id, generation);
    co_await std::move(restore);
    if (!self)
      co_return true;
  } else {
    // Another tab was closed, so the active one is found by id: if tab 0 goes while 2 is active,
    // the index becomes 1.
    const int follow = indexOfId(previousActive);
    _activeIndex = follow >= 0 ? follow : std::min<int>(_activeIndex, int(_tabs.size()) - 1);
  }
  emit changed();
  co_return true;
}

QCoro::Task<void> TabManager::_saveAsFromQuestion(QString tabId) {
  QPointer<TabManager> self(this);
  // The save takes the document on the canvas, so the tab has to be switched to and restored
  // first.
  if (const int index = indexOfId(tabId); index >= 0 && tabId != activeTabId()) {
    auto switching = switchTab(index);
    co_await std::move(switching);
    if (!self)
      co_return;
  }
  if (!_editor)
    co_return;
  auto tips = _fileTips ? _fileTips(QStringLiteral("saveFile")) : nullptr;
  auto saving = _editor->computerFiles()->saveLabelEditorFile(std::move(tips), true);
  co_await std::move(saving);
}

void TabManager::reorderTab(int from, int to) {
  const int count = int(_tabs.size());
  // A tab that is being closed cannot be moved.
  if (from == to || from < 0 || from >= count || to < 0 || to >= count ||
      _closingIds.contains(_tabs[from].id))
    return;
  _tabs.move(from, to);
  // The active index follows its tab. Moving 0 to 2 with 1 active makes it 0; moving 3 to 1 with 2
  // active makes it 3.
  if (from == _activeIndex)
    _activeIndex = to;
  else if (from < _activeIndex && _activeIndex <= to)
    --_activeIndex;
  else if (to <= _activeIndex && _activeIndex < from)
    ++_activeIndex;
  emit changed();
}

bool TabManager::hasAnyUnsavedChanges() const {
  for (const EditorTab &tab : _tabs) {
    if (tab.filePath && tab.hasUnsavedChanges)
      return true;
    // An untitled tab counts by its content, whatever its unsaved flag says.
    if (!tab.filePath && _hasContent(tab))
      return true;
  }
  return false;
}

// Passwords are encrypted only in the resulting text; the snapshot in the tab is not changed.
QString TabManager::snapshotText(const nlohmann::ordered_json &snapshot) {
  return QString::fromStdString(
      SerializationManager::encodeLabelJson(RfidPasswordCodec::encryptTree(snapshot)));
}

QCoro::Task<bool> TabManager::_writeSnapshotToFile(QString tabId) {
  const EditorTab *tab = tabById(tabId);
  if (!tab || !tab->filePath || !tab->snapshot)
    co_return false;
  // A file that went away is written anew at its path: the edits must land somewhere.
  const QString path = *tab->filePath;
  try {
    auto write = label_editor_interpret_file::writeToFile(path, snapshotText(*tab->snapshot));
    co_await std::move(write);
  } catch (...) {
    sdk_func::error(QStringLiteral("[TabManager._writeSnapshotToFile] 写回快照失败: ") + path,
                    core::exceptionText(std::current_exception()));
    co_return false;
  }
  co_return true;
}

// Returns false both for a dismissed dialog and for a failed write. The tab takes over the new
// path, title and saved state only after the write has succeeded.
QCoro::Task<bool> TabManager::_saveSnapshotAs(QString tabId) {
  QPointer<TabManager> self(this);
  auto choosing = label_editor::chooseLabelSavePath(
      [self]() { return self && self->_editor ? self->_editor->computerFiles()->dialogs() : nullptr; });
  const std::optional<QString> chosen = co_await std::move(choosing);
  if (!self || !chosen)
    co_return false;
  const QString path = *chosen;
  const EditorTab *tab = tabById(tabId);
  if (!tab || !tab->snapshot)
    co_return false;
  try {
    // The per-file writer goes through a temporary file, so a failed write leaves no
    // empty or half file at the chosen path.
    auto write = label_editor_interpret_file::writeToFile(path, snapshotText(*tab->snapshot));
    co_await std::move(write);
  } catch (...) {
    sdk_func::error(QStringLiteral("[TabManager._saveSnapshotAs] 另存快照失败: ") + path,
                    core::exceptionText(std::current_exception()));
    co_return false;
  }
  if (!self)
    co_return false;
  if (EditorTab *saved = tabById(tabId)) {
    saved->filePath = path;
    saved->title = QFileInfo(path).fileName();
    saved->hasUnsavedChanges = false;
  }
  co_return true;
}

QCoro::Task<bool> TabManager::saveAllUnsavedFileTabs() {
  QPointer<TabManager> self(this);
  // Brings the active tab's snapshot up to date, because everything below is written from
  // snapshots.
  _saveCurrentSnapshot();
  bool anyWritten = false;
  bool allWritten = true;
  QStringList ids;
  for (const EditorTab &tab : _tabs)
    ids << tab.id;
  for (const QString &id : ids) {
    const EditorTab *tab = tabById(id);
    if (!tab)
      continue;
    const bool readOnly = isTabReadOnly(*tab);
    // A failed write here does not stop the loop, so the other tabs are still saved. A Save As
    // that is dismissed or fails ends it at once with false.
    if (tab->filePath && !readOnly && tab->hasUnsavedChanges) {
      auto write = _writeSnapshotToFile(id);
      const bool written = co_await std::move(write);
      if (!self)
        co_return false;
      if (EditorTab *done = tabById(id); done && written) {
        done->hasUnsavedChanges = false;
        anyWritten = true;
      } else {
        // The tab keeps its unsaved flag, so the program is not ended over lost edits.
        allWritten = false;
      }
    } else if ((readOnly && tab->hasUnsavedChanges) || (!tab->filePath && _hasContent(*tab))) {
      if (!tab->snapshot)
        continue;
      auto saving = _saveSnapshotAs(id);
      const bool saved = co_await std::move(saving);
      if (!self)
        co_return false;
      if (!saved) {
        if (anyWritten)
          emit changed();
        co_return false;
      }
      anyWritten = true;
    }
  }
  if (anyWritten)
    emit changed();
  if (!allWritten)
    showTabSaveFailure();
  co_return allWritten;
}
