#pragma once

#include "label_editor/editor/editor_tab.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class LabelEditorController;
class TaskChainLink;

namespace label_editor {
class FileOperationTips;
}

// The editor's open documents: the tab list in bar order, the active tab, the welcome
// flag; new untitled tabs, tabs for files, switching (snapshot of the tab left, restore
// of the tab shown), closing with the save question, reordering, saving all before the
// program ends. Every operation that rebuilds the canvas runs on one chain of tasks, one
// at a time; the restore generation lets a later request abandon an earlier restore.
class TabManager : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The answer to the question asked before an unsaved document's tab is closed.
  enum class UnsavedCloseAnswer { SaveAs, Discard, Cancel };
  using UnsavedCloseQuestion = std::function<QCoro::Task<UnsavedCloseAnswer>()>;
  // The screen the tab bar stands in while it is shown; none once it has gone.
  using ContextGetter = std::function<QObject *()>;
  // The bottom panel of a file command, made from the text key it shows.
  using FileTipsFactory = std::function<std::shared_ptr<label_editor::FileOperationTips>(const QString &key)>;

  static constexpr qint64 closeAnimationMs = 180;

  // Binds to the editor and turns the welcome screen on.
  void init(LabelEditorController *editor);
  LabelEditorController *editor() const { return _editor; }

  bool showWelcome() const { return _showWelcome; }
  // Clears the welcome flag and notifies, if it was set.
  void dismissWelcome();
  const QList<EditorTab> &tabs() const { return _tabs; }
  // The active tab, or none.
  const EditorTab *activeTab() const;
  QString activeTabId() const;
  int activeIndex() const { return _tabs.isEmpty() ? -1 : _activeIndex; }
  int untitledCounter() const { return _untitledCounter; }
  bool isClosingTab(const QString &id) const { return _closingIds.contains(id); }
  // The tab whose snapshot is being put on the canvas (kept when abandoned).
  const std::optional<QString> &restoringTabId() const { return _restoringTabId; }
  // No restore is under way or abandoned, and no document is being read.
  bool canvasIsTrustworthy() const;

  // Opens an empty document in a new tab titled "Untitled", "Untitled 2", ... and makes
  // it active at once; the canvas is emptied on the chain, after a running restore has
  // stopped. Returns the tab's id.
  QString addTab();
  // Marks the active tab unsaved; notifies only when the flag turns on.
  void markUnsaved();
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

  // Shows another tab on the chain. Indexes out of range or the active one: nothing.
  QCoro::Task<void> switchTab(int index);
  // Closes a tab, saving or asking first; false when it stays open or is not there.
  QCoro::Task<bool> closeTab(int index);
  QCoro::Task<bool> closeTabById(QString id);
  // Closes every tab but the one at the index, last first.
  QCoro::Task<void> closeOtherTabs(int index);
  // Closes every tab, last first, going on after a tab that stays open.
  QCoro::Task<void> closeAllTabs();
  // Moves a tab; the active document stays active.
  void reorderTab(int from, int to);

  // True when some tab with a file is unsaved, or an untitled tab has content.
  bool hasAnyUnsavedChanges() const;
  // Writes every unsaved tab (a new name is asked for untitled and read-only ones).
  // False when a write failed (the tab stays unsaved) or a save dialog was cancelled.
  QCoro::Task<bool> saveAllUnsavedFileTabs();

  // Runs a canvas operation of another part on the chain, after every earlier one; the
  // canvas counts as trustworthy again when it has finished.
  QCoro::Task<void> runCanvasExclusive(std::function<QCoro::Task<void>()> action);
  // Raised by every switch, open and close that restores a tab, and by addTab.
  int restoreGeneration() const { return _restoreGeneration; }

  // The tab bar's screen: saving from the close question, and the editor's save or save
  // as, run only while it gives one.
  void setContextGetter(ContextGetter getter) { _contextGetter = std::move(getter); }
  QObject *dialogContext() const { return _contextGetter ? _contextGetter() : nullptr; }
  // The question asked before an untitled document with content, or an unsaved
  // read-only one, is closed. Without one the close is cancelled.
  void setUnsavedCloseQuestion(UnsavedCloseQuestion question) { _unsavedQuestion = std::move(question); }
  void setFileTipsFactory(FileTipsFactory factory) { _fileTips = std::move(factory); }

 signals:
  void changed();

 private:
  EditorTab *tabById(const QString &id);
  int indexOfId(const QString &id) const;
  void _saveCurrentSnapshot();
  bool _hasContent(const EditorTab &tab) const;
  static bool isTabReadOnly(const EditorTab &tab);
  QCoro::Task<void> _restoreSnapshot(QString tabId, int generation);
  QCoro::Task<void> _repairAbandonedRestore(int generation);
  QCoro::Task<void> _serialize(std::function<QCoro::Task<void>()> action);
  QCoro::Task<bool> _closeTabObject(QString tabId);
  QCoro::Task<bool> _closeTabInner(QString tabId);
  // Writes the tab's snapshot to its file; false (logged) when that failed or the tab
  // has no file or no snapshot.
  // Shows the tab (when it is not the active one) and saves it under a new name.
  QCoro::Task<void> _saveAsFromQuestion(QString tabId);
  QCoro::Task<bool> _writeSnapshotToFile(QString tabId);
  QCoro::Task<bool> _saveSnapshotAs(QString tabId);
  static QString snapshotText(const nlohmann::ordered_json &snapshot);

  QPointer<LabelEditorController> _editor;
  bool _showWelcome = true;
  QList<EditorTab> _tabs;
  int _activeIndex = 0;
  int _untitledCounter = 0;
  int _restoreGeneration = 0;
  std::optional<QString> _restoringTabId;
  QSet<QString> _closingIds;
  std::shared_ptr<TaskChainLink> _chainTail;
  ContextGetter _contextGetter;
  UnsavedCloseQuestion _unsavedQuestion;
  FileTipsFactory _fileTips;
};
