#pragma once

#include "label_editor/editor/editor_tab.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class LabelEditorController;
class TaskChainLink;

// The editor's open documents. Here: binding to the editor, the welcome flag, the
// active tab, adding a tab and marking the active one unsaved; tabs for files,
// switching (snapshot of the tab left, restore of the tab shown), closing a tab and
// the one-at-a-time chain of canvas operations.
class TabManager : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Binds to the editor and turns the welcome screen on.
  void init(LabelEditorController *editor);
  LabelEditorController *editor() const { return _editor; }

  bool showWelcome() const { return _showWelcome; }
  const QList<EditorTab> &tabs() const { return _tabs; }
  // The active tab, or none.
  const EditorTab *activeTab() const;
  const QString &activeTabId() const { return _activeTabId; }

  // Opens an empty document in a new tab and makes it active: the editor is reset to a
  // new document and the welcome screen goes. Returns the tab's id.
  QString addTab(const QString &title);
  // Marks the active tab unsaved; nothing without one or when it already is.
  void markUnsaved();

  int activeIndex() const;
  // The index of the tab showing the file, or -1. Two spellings of one existing file
  // (a relative part, a symbolic link) name the same tab; a path with no file there
  // matches its exact text only.
  int indexOfFile(const QString &path) const;
  static bool sameFile(const QString &a, const QString &b);
  // A new active tab for the file (title: its base name, clean), after a snapshot of
  // the tab left; a tab already showing the file is switched to instead. The caller
  // fills the canvas.
  void openFileInTab(const QString &path);
  // The active tab's file and title (base name), clean; notifies.
  void updateActiveTabFile(const QString &path);
  // Sets or clears the active tab's unsaved flag.
  void setActiveTabUnsaved(bool unsaved);
  // Shows another tab on the chain: the active one's snapshot is taken, the target's
  // restored. Indexes out of range or the active one: nothing.
  QCoro::Task<void> switchTab(int index);
  // Removes the tab at the index on the chain (no question: the caller knows it is
  // clean); the neighbour is shown. False for an index out of range.
  QCoro::Task<bool> closeTab(int index);
  // Runs a canvas operation of another part on the chain, after every earlier one.
  QCoro::Task<void> runCanvasExclusive(std::function<QCoro::Task<void>()> action);
  // The restore generation: raised by every switch and open, so a restore still
  // running learns it was overtaken.
  int restoreGeneration() const { return _restoreGeneration; }

 signals:
  void changed();

 private:
  EditorTab *activeTabMutable();
  void _saveCurrentSnapshot();
  QCoro::Task<void> _restoreTab(QString tabId, int generation);
  QCoro::Task<void> _serialize(std::function<QCoro::Task<void>()> action);

  QPointer<LabelEditorController> _editor;
  bool _showWelcome = false;
  QList<EditorTab> _tabs;
  QString _activeTabId;
  int _nextTabNumber = 1;
  int _restoreGeneration = 0;
  std::shared_ptr<TaskChainLink> _chainTail;
};
