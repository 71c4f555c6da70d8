#include "label_editor/editor/data_linker.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"

DataLinker::DataLinker(LabelEditorController *editor, QObject *parent) : QObject(parent), _editor(editor) {}

DataLinker::~DataLinker() = default;

void DataLinker::markDocumentChanged() {
  if (_editor)
    _editor->markDocumentDirty();
}

void DataLinker::addLinker(WidgetSpecificController *element, std::shared_ptr<LinkInformation> link) {
  if (!element || !link)
    return;
  link->setOwnerElement(element);
  _editingLinker = link;
  element->appendDataLinker(std::move(link));
  markDocumentChanged();
}

void DataLinker::addSharedLinker(std::shared_ptr<SharedVariableLinkInformation> link) {
  if (!link)
    return;
  sharedLinkers.push_back(std::move(link));
  markDocumentChanged();
  emit changed();
}

std::shared_ptr<SharedVariableLinkInformation> DataLinker::getSharedLinker(const QString &name) const {
  for (const auto &link : sharedLinkers)
    if (link->sharedVariableName() == name)
      return link;
  return nullptr;
}

void DataLinker::removeAllLinkers() {
  sharedLinkers.clear();
  sharedExcelFilePath.clear();
  excelUseFirstRowAsHeader = true;
  currentRecordIndex = 0;
  sharedSelectedRowsBySheet.clear();
  emit changed();
}
