// DataLinker's shared variables across the document: a variable's name is carried by
// every element link bound to it, so a rename or a delete walks the elements first.
#include "label_editor/editor/data_linker.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"

namespace {

// The element's shared-variable links of that name, in order.
std::vector<std::shared_ptr<SharedVariableLinkInformation>> linksNamed(
    const WidgetSpecificController &element, const QString &name) {
  std::vector<std::shared_ptr<SharedVariableLinkInformation>> found;
  for (const auto &link : element.dataLinkers())
    if (auto shared = std::dynamic_pointer_cast<SharedVariableLinkInformation>(link))
      if (shared->sharedVariableName() == name)
        found.push_back(std::move(shared));
  return found;
}

}  // namespace

DataLinker::SharedNameProblem DataLinker::checkSharedVariableName(
    const QString &typed, const SharedVariableLinkInformation *variable) const {
  const QString name = typed.trimmed();
  if (name.isEmpty())
    return SharedNameProblem::empty;
  for (const auto &other : sharedLinkers)
    if (other.get() != variable && other->sharedVariableName() == name)
      return SharedNameProblem::taken;
  return SharedNameProblem::none;
}

bool DataLinker::renameSharedVariable(SharedVariableLinkInformation &variable, const QString &typed) {
  if (checkSharedVariableName(typed, &variable) != SharedNameProblem::none)
    return false;
  const QString name = typed.trimmed();
  const QString old = variable.sharedVariableName();
  if (name == old)
    return true;
  if (_editor) {
    // A copy: a link's listeners may change the list.
    const auto elements = _editor->widgetManager()->labelItemsDisplay;
    for (const auto &element : elements)
      for (const auto &link : linksNamed(*element, old))
        link->updateSharedVariableName(name);
  }
  variable.updateSharedVariableName(name);
  // No undo entry, but a closed or auto-saved tab must not lose the new name.
  markDocumentChanged();
  emit changed();
  return true;
}

void DataLinker::deleteSharedVariable(std::shared_ptr<SharedVariableLinkInformation> variable) {
  if (!variable)
    return;
  const QString name = variable->sharedVariableName();
  if (_editor) {
    const auto elements = _editor->widgetManager()->labelItemsDisplay;
    for (const auto &element : elements) {
      const auto links = linksNamed(*element, name);
      for (const auto &link : links)
        element->removeDataLinker(link.get());
      if (!links.empty())
        element->updateData(false);
    }
  }
  removeSharedLinker(variable.get());
}
