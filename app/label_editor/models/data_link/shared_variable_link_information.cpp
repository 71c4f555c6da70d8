/*
 * Gives a named variable its value by passing page requests on to a wrapped link, which starts as
 * a constant link and can be replaced. The name gates the value: without one, or while unlinked,
 * the text is empty. The DataLinker travels from this link to the wrapped one, either when it is
 * set here or when a wrapped link arrives without one.
 */
#include "label_editor/models/data_link/shared_variable_link_information.h"

#include "label_editor/models/data_link/const_data_link_information.h"

#include <nlohmann/json.hpp>

SharedVariableLinkInformation::SharedVariableLinkInformation()
    : LinkInformation(LinkerType::SharedVariable), _internal(std::make_shared<ConstDataLinkInformation>()) {}

void SharedVariableLinkInformation::setInternalLinkerInformation(std::shared_ptr<LinkInformation> link) {
  _internal = std::move(link);
  if (_internal && dataLinker() && !_internal->dataLinker())
    _internal->setDataLinker(dataLinker());
}

// A null linker goes to the base class only, so the wrapped link keeps the one it has; a non-null
// one replaces the wrapped link's.
void SharedVariableLinkInformation::setDataLinker(DataLinker *linker) {
  LinkInformation::setDataLinker(linker);
  if (linker && _internal)
    _internal->setDataLinker(linker);
}

void SharedVariableLinkInformation::updateSharedVariableName(const QString &name) {
  _sharedVariableName = name;
  _sharedVariableNameController.setText(name);
  notifyListeners();
}

std::shared_ptr<SharedVariableLinkInformation> SharedVariableLinkInformation::fromJson(
    const nlohmann::ordered_json &map) {
  auto link = std::make_shared<SharedVariableLinkInformation>();
  link->readCommonJson(map);
  link->_sharedVariableName = link_json::stringOr(map, "sharedVariableName", QString());
  const auto inner = map.find("internalLinkerInformation");
  if (inner != map.end() && inner->is_object()) {
    std::shared_ptr<LinkInformation> wrapped = LinkInformation::createFromJson(*inner);
    // A nested shared variable is dropped, as is a null result, and the constant link from the
    // constructor stays.
    if (wrapped && wrapped->linkerType() != LinkerType::SharedVariable)
      link->setInternalLinkerInformation(std::move(wrapped));
  }
  return link;
}

QString SharedVariableLinkInformation::getLinkData(int pageIndex) const {
  if (!isLinked() || _sharedVariableName.isEmpty() || !_internal)
    return QString();
  return _internal->getLinkData(pageIndex);
}

nlohmann::ordered_json SharedVariableLinkInformation::toJson() const {
  nlohmann::ordered_json map = LinkInformation::toJson();
  map["sharedVariableName"] = _sharedVariableName.toStdString();
  // Null is not an object, so fromJson reads it back as the default constant link.
  map["internalLinkerInformation"] = _internal ? _internal->toJson() : nlohmann::ordered_json(nullptr);
  return map;
}

void SharedVariableLinkInformation::copyDataFrom(const LinkInformation &other) {
  LinkInformation::copyDataFrom(other);
  const auto *shared = qobject_cast<const SharedVariableLinkInformation *>(&other);
  if (!shared)
    return;
  _sharedVariableName = shared->_sharedVariableName;
  _sharedVariableNameController.setText(_sharedVariableName);
  // Both links hold the same wrapped object after this, so an owner it already has is kept.
  std::shared_ptr<LinkInformation> wrapped = shared->_internal;
  if (wrapped && !wrapped->ownerElement())
    wrapped->setOwnerElement(ownerElement());
  setInternalLinkerInformation(std::move(wrapped));
}

void SharedVariableLinkInformation::resetPageIndex(int pageIndex) {
  if (!isLinked())
    return;
  if (_internal)
    _internal->resetPageIndex(pageIndex);
  notifyListeners();
}

void SharedVariableLinkInformation::resetForSharedExcelFileChange() {
  if (_internal)
    _internal->resetForSharedExcelFileChange();
}
