#include "label_editor/editor/tab_manager.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/utils/task_chain.h"

#include <nlohmann/json.hpp>

#include <QFileInfo>

#include <algorithm>
#include <coroutine>
#include <exception>
#include <vector>

void TabManager::init(LabelEditorController *editor) {
  _editor = editor;
  _showWelcome = true;
  emit changed();
}

const EditorTab *TabManager::activeTab() const {
  for (const EditorTab &tab : _tabs)
    if (tab.id == _activeTabId)
      return &tab;
  return nullptr;
}

EditorTab *TabManager::activeTabMutable() {
  for (EditorTab &tab : _tabs)
    if (tab.id == _activeTabId)
      return &tab;
  return nullptr;
}

QString TabManager::addTab(const QString &title) {
  // The tab left keeps its document.
  ++_restoreGeneration;
  _saveCurrentSnapshot();
  EditorTab tab;
  tab.id = QStringLiteral("tab-%1").arg(_nextTabNumber++);
  tab.title = title;
  _tabs.append(tab);
  _activeTabId = tab.id;
  _showWelcome = false;
  if (_editor) {
    _editor->clearAllStatus();
    _editor->computerFiles()->currentFilePath.clear();
    _editor->computerFiles()->isReadOnly = false;
    _editor->setFileSaveState(QString());
  }
  emit changed();
  return tab.id;
}

void TabManager::markUnsaved() {
  EditorTab *tab = activeTabMutable();
  if (!tab || tab->hasUnsavedChanges)
    return;
  tab->hasUnsavedChanges = true;
  emit changed();
}

QCoro::Task<void> TabManager::_serialize(std::function<QCoro::Task<void>()> action) {
  std::shared_ptr<TaskChainLink> previous = _chainTail;
  auto mine = std::make_shared<TaskChainLink>();
  _chainTail = mine;
  auto task = TaskChainLink::runAfter(std::move(previous), std::move(mine), std::move(action));
  co_await std::move(task);
}

QCoro::Task<void> TabManager::runCanvasExclusive(std::function<QCoro::Task<void>()> action) {
  auto task = _serialize(std::move(action));
  co_await std::move(task);
}

int TabManager::activeIndex() const {
  for (int i = 0; i < _tabs.size(); ++i)
    if (_tabs[i].id == _activeTabId)
      return i;
  return -1;
}

bool TabManager::sameFile(const QString &a, const QString &b) {
  if (a == b)
    return true;
  if (a.isEmpty() || b.isEmpty())
    return false;
  const QString canonicalA = QFileInfo(a).canonicalFilePath();
  const QString canonicalB = QFileInfo(b).canonicalFilePath();
  return !canonicalA.isEmpty() && canonicalA == canonicalB;
}

int TabManager::indexOfFile(const QString &path) const {
  for (int i = 0; i < _tabs.size(); ++i)
    if (_tabs[i].filePath && sameFile(*_tabs[i].filePath, path))
      return i;
  return -1;
}

void TabManager::_saveCurrentSnapshot() {
  EditorTab *tab = activeTabMutable();
  if (!tab || !_editor)
    return;
  label_editor::FilesController *files = _editor->computerFiles();
  // A half-loaded or half-restored canvas is no snapshot of its tab.
  if (files->isLoadingFile || files->restoreDepth > 0)
    return;
  tab->snapshot = _editor->serializeCurrentState();
  tab->canvasTransform = _editor->savedCanvasTransform;
}

void TabManager::openFileInTab(const QString &path) {
  _showWelcome = false;
  if (const int existing = indexOfFile(path); existing >= 0) {
    auto switching = switchTab(existing);
    (void)switching;  // runs on the chain; nothing waits for it here
    return;
  }
  ++_restoreGeneration;
  _saveCurrentSnapshot();
  EditorTab tab;
  tab.id = QStringLiteral("tab-%1").arg(_nextTabNumber++);
  tab.title = QFileInfo(path).completeBaseName();
  tab.filePath = path;
  _tabs.append(tab);
  _activeTabId = tab.id;
  emit changed();
}

void TabManager::updateActiveTabFile(const QString &path) {
  EditorTab *tab = activeTabMutable();
  if (!tab)
    return;
  tab->filePath = path;
  tab->title = QFileInfo(path).completeBaseName();
  tab->hasUnsavedChanges = false;
  emit changed();
}

void TabManager::setActiveTabUnsaved(bool unsaved) {
  if (EditorTab *tab = activeTabMutable())
    tab->hasUnsavedChanges = unsaved;
}

QCoro::Task<void> TabManager::switchTab(int index) {
  if (index < 0 || index >= _tabs.size() || index == activeIndex())
    co_return;
  const int generation = ++_restoreGeneration;
  const QString targetId = _tabs[index].id;
  QPointer<TabManager> self(this);
  auto task = _serialize([self, targetId, generation]() -> QCoro::Task<void> {
    if (!self || generation != self->_restoreGeneration)
      co_return;
    bool listed = false;
    for (const EditorTab &tab : self->_tabs)
      listed = listed || tab.id == targetId;
    if (!listed || targetId == self->_activeTabId)
      co_return;
    self->_saveCurrentSnapshot();
    self->_activeTabId = targetId;
    auto restore = self->_restoreTab(targetId, generation);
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

QCoro::Task<void> TabManager::_restoreTab(QString tabId, int generation) {
  QPointer<TabManager> self(this);
  QPointer<LabelEditorController> editor = _editor;
  if (!editor)
    co_return;
  std::optional<nlohmann::ordered_json> snapshot;
  std::optional<QString> file;
  for (const EditorTab &tab : _tabs)
    if (tab.id == tabId) {
      snapshot = tab.snapshot;
      file = tab.filePath;
    }
  label_editor::FilesController *files = editor->computerFiles();
  files->beginTabRestore();
  files->currentFilePath = file.value_or(QString());
  files->isReadOnly = false;
  std::exception_ptr failure;
  try {
    if (!snapshot) {
      editor->clearAllStatus();
    } else {
      auto restore = editor->restoreFromSnapshot(
          *snapshot, [self, generation] { return !self || self->_restoreGeneration != generation; });
      co_await std::move(restore);
    }
    if (self && editor && generation == self->_restoreGeneration) {
      for (const EditorTab &tab : self->_tabs)
        if (tab.id == tabId)
          editor->savedCanvasTransform = tab.canvasTransform;
      editor->canvasCommands.applyRestoredTransform();
      files->isReadOnly = file && !label_editor::FilesController::isFileWritable(*file);
      if (file)
        files->restartAutoSaveTimer();
      else
        files->stopAutoSaveTimer();
      editor->setFileSaveState(files->isReadOnly ? i18n::tr(QStringLiteral("readOnlyFile")) : QString());
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (editor)
    editor->computerFiles()->endTabRestore();
  if (failure)
    std::rethrow_exception(failure);
}

QCoro::Task<bool> TabManager::closeTab(int index) {
  if (index < 0 || index >= _tabs.size())
    co_return false;
  const QString tabId = _tabs[index].id;
  QPointer<TabManager> self(this);
  bool closed = false;
  auto task = _serialize([self, tabId, &closed]() -> QCoro::Task<void> {
    if (!self)
      co_return;
    int at = -1;
    for (int i = 0; i < self->_tabs.size(); ++i)
      if (self->_tabs[i].id == tabId)
        at = i;
    if (at < 0)
      co_return;
    const bool wasActive = tabId == self->_activeTabId;
    self->_tabs.removeAt(at);
    closed = true;
    if (self->_tabs.isEmpty()) {
      self->_activeTabId.clear();
      self->_showWelcome = true;
      if (self->_editor) {
        self->_editor->clearAllStatus();
        self->_editor->computerFiles()->currentFilePath.clear();
        self->_editor->computerFiles()->stopAutoSaveTimer();
      }
    } else if (wasActive) {
      const int neighbour = std::min<int>(at, int(self->_tabs.size()) - 1);
      self->_activeTabId = self->_tabs[neighbour].id;
      const int generation = ++self->_restoreGeneration;
      auto restore = self->_restoreTab(self->_activeTabId, generation);
      co_await std::move(restore);
    }
    if (self)
      emit self->changed();
  });
  co_await std::move(task);
  co_return closed;
}
