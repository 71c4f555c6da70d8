#pragma once

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"

#include <nlohmann/json.hpp>

#include <memory>

// Element classes of the tests: the common controller with a kind and a first constant
// link, as the real element classes set themselves up (the most derived class numbers
// the description, so that it compares with elements of its own class).
class TestElement : public WidgetSpecificController {
  Q_OBJECT

 public:
  TestElement(LabelEditorController *editor, const QString &uuid, LabelWidgetType kind, bool withLink = true);

  nlohmann::ordered_json returnCopyValues() const override;
  void updateAllValues(const nlohmann::ordered_json &values) override;

  int updateDataCalls = 0;
  void updateData(bool undo = true) override {
    ++updateDataCalls;
    WidgetSpecificController::updateData(undo);
  }
};

class TestTextElement : public TestElement {
  Q_OBJECT
 public:
  TestTextElement(LabelEditorController *editor, const QString &uuid, bool withLink = true)
      : TestElement(editor, uuid, LabelWidgetType::text, withLink) {
    initializeDescriptionIndex();
  }
};

class TestCode128Element : public TestElement {
  Q_OBJECT
 public:
  TestCode128Element(LabelEditorController *editor, const QString &uuid)
      : TestElement(editor, uuid, LabelWidgetType::code128) {
    initializeDescriptionIndex();
  }
};

// Sets the interface language flag for a test and puts it back.
class ScopedInterfaceLanguage {
 public:
  explicit ScopedInterfaceLanguage(bool chinese);
  ~ScopedInterfaceLanguage();

 private:
  bool _previous;
};
