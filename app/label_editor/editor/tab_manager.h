#pragma once

#include "label_editor/editor/editor_tab.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class LabelEditorController;

// The editor's open documents. Here: binding to the editor, the welcome flag, the
// active tab, adding a tab and marking the active one unsaved.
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

 signals:
  void changed();

 private:
  EditorTab *activeTabMutable();

  QPointer<LabelEditorController> _editor;
  bool _showWelcome = false;
  QList<EditorTab> _tabs;
  QString _activeTabId;
  int _nextTabNumber = 1;
};
