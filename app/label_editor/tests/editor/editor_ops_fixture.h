#pragma once

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "support/editor_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QStringList>

// An editor with elements of any kind placed by stored values, and readers of its
// registry and history.
class EditorOpsTest : public EditorFixture {
 protected:
  using Json = nlohmann::ordered_json;

  static Json placed(const QString &uuid, double x, double y, double w, double h, double rotation = 0) {
    return Json{{"uuid", uuid.toStdString()},
                {"values", {{"xPos", x}, {"yPos", y}, {"width", w}, {"height", h}, {"rotation", rotation}}}};
  }

  // A stand-in element of a kind (its controller class need not exist).
  TestElement *addKind(const QString &uuid, LabelWidgetType kind, double x = 1000, double y = 1000,
                       double w = 100, double h = 100, double rotation = 0) {
    auto element = std::make_shared<TestElement>(&editor, uuid, kind);
    return static_cast<TestElement *>(editor.addLabelItem(element, placed(uuid, x, y, w, h, rotation)));
  }
  TextWidgetController *addRealText(const QString &uuid, double x = 1000, double y = 1000) {
    auto element = std::make_shared<TextWidgetController>(&editor, uuid);
    Json entry = element->returnCopyValues();
    entry["values"]["xPos"] = x;
    entry["values"]["yPos"] = y;
    return static_cast<TextWidgetController *>(editor.addLabelItem(element, entry));
  }
  LineWidgetController *addLine(const QString &uuid, double x, double y, double w, double h) {
    // Placed by its fields: a stored line's anchor is read back by the line's own rules.
    auto element = std::make_shared<LineWidgetController>(&editor, uuid);
    editor.addLabelItem(element, element->returnCopyValues());
    element->setXPos(x);
    element->setYPos(y);
    element->setWidthValue(w);
    element->setHeightValue(h);
    return element.get();
  }

  WidgetManager &registry() { return *editor.widgetManager(); }
  UndoRedoController &history() { return *editor.undoRedoController(); }

  // The layer order, bottom first.
  QStringList layers() {
    QStringList ids;
    for (const auto &element : registry().labelItemsDisplay)
      ids.append(element->uuid());
    return ids;
  }
  QStringList undoTypes() {
    QStringList types;
    for (const UndoEntry &entry : history().undoList())
      types.append(entry.type());
    return types;
  }
  // A registry that agrees with itself: every layer entry is the registered object.
  bool registryConsistent() {
    if (registry().labelItems.size() != registry().labelItemsDisplay.size())
      return false;
    for (const auto &element : registry().labelItemsDisplay)
      if (!registry().isRegistered(element.get()))
        return false;
    return true;
  }
  // Starts a fresh document in a tab of its own, with an empty history.
  void openFreshTab() {
    editor.tabManager()->addTab();
    history().clear();
  }
  bool activeTabUnsaved() {
    const EditorTab *tab = editor.tabManager()->activeTab();
    return tab && tab->hasUnsavedChanges;
  }
};
