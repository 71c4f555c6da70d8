#include "support/test_elements.h"

#include "label_editor/models/data_link/const_data_link_information.h"
#include "link/globals.h"

TestElement::TestElement(LabelEditorController *editor, const QString &uuid, LabelWidgetType kind,
                         bool withLink)
    : WidgetSpecificController(editor, uuid) {
  setLabelWidgetType(kind);
  updateName(kind.baseName(), false);
  if (withLink)
    editor->dataLinker()->addLinker(this, std::make_shared<ConstDataLinkInformation>());
}

nlohmann::ordered_json TestElement::returnCopyValues() const {
  return {{"uuid", uuid().toStdString()}, {"values", buildCommonCopyValues()}, {"type", "update"}};
}

void TestElement::updateAllValues(const nlohmann::ordered_json &values) {
  applyCommonValues(values);
  updateTextControllers();
  notifyListeners();
}

ScopedInterfaceLanguage::ScopedInterfaceLanguage(bool chinese) : _previous(globals::isNonChineseLanguage) {
  globals::isNonChineseLanguage = !chinese;
}

ScopedInterfaceLanguage::~ScopedInterfaceLanguage() {
  globals::isNonChineseLanguage = _previous;
}
