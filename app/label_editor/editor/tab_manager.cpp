#include "label_editor/editor/tab_manager.h"

#include "label_editor/editor/label_editor_controller.h"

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
  EditorTab tab;
  tab.id = QStringLiteral("tab-%1").arg(_nextTabNumber++);
  tab.title = title;
  _tabs.append(tab);
  _activeTabId = tab.id;
  _showWelcome = false;
  if (_editor)
    _editor->clearAllStatus();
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
