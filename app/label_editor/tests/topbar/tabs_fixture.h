#pragma once

#include "files/file_flows_fixture.h"
#include "label_editor/editor/tab_manager.h"
#include "label_editor/editor/undo_redo_controller.h"
#include "label_editor/editor/widget_manager.h"

#include <QSignalSpy>

// The file flows' editor with a scripted close question and a dialog context, as the
// tab bar installs them.
class TabsFixture : public FileFlowsFixture {
 protected:
  using Answer = TabManager::UnsavedCloseAnswer;

  TabsFixture() {
    tabs()->setUnsavedCloseQuestion([this]() -> QCoro::Task<Answer> {
      ++questionsAsked;
      co_return answer;
    });
    tabs()->setContextGetter([this]() -> QObject * { return &context; });
  }
  ~TabsFixture() override {
    tabs()->setUnsavedCloseQuestion({});
    tabs()->setContextGetter({});
  }

  QStringList titles() {
    QStringList list;
    for (const EditorTab &tab : tabs()->tabs())
      list << tab.title;
    return list;
  }
  int elementCount() { return int(editor.widgetManager()->labelItemsDisplay.size()); }
  // A document file holding text elements with these uuids.
  QString documentWith(const QString &name, const QStringList &uuids) {
    Json entries = Json::array();
    double x = 4000;
    for (const QString &uuid : uuids)
      entries.push_back(textEntry(uuid, x += 50, 4000));
    const QString file = path(name);
    writeDocument(file, document({{"labelWidth", 50.0}}, entries));
    return file;
  }
  // An untitled tab with that many text elements.
  void untitledWith(int count, const QString &prefix = QStringLiteral("e")) {
    tabs()->addTab();
    for (int i = 0; i < count; ++i)
      addText(prefix + QString::number(i), 4000 + 10 * i, 4000);
  }

  Answer answer = Answer::Cancel;
  int questionsAsked = 0;
  QObject context;
};
