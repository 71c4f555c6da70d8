#include "label_editor/models/data_link/input_data_link_information.h"

#include <nlohmann/json.hpp>

InputDataLinkInformation::InputDataLinkInformation()
    : LinkInformation(LinkerType::InputVariable), _defaultValueTextController(_defaultValue) {}

void InputDataLinkInformation::changevarName(const QString &name) {
  _varName = name;
  _varNameTextController.setText(name);
  notifyListeners();
}

void InputDataLinkInformation::changeDefaultValue(const QString &value) {
  _defaultValue = value;
  _defaultValueTextController.setText(value);
  notifyListeners();
}

std::shared_ptr<InputDataLinkInformation> InputDataLinkInformation::fromJson(
    const nlohmann::ordered_json &map) {
  auto link = std::make_shared<InputDataLinkInformation>();
  link->readCommonJson(map);
  link->_varName = link_json::stringOr(map, "varName", QString());
  link->_defaultValue = link_json::stringOr(map, "defaultValue", QString());
  link->_varNameTextController.setText(*link->_varName);
  link->_defaultValueTextController.setText(link->_defaultValue);
  return link;
}

QString InputDataLinkInformation::getLinkData(int) const {
  return isLinked() ? _defaultValue : QString();
}

nlohmann::ordered_json InputDataLinkInformation::toJson() const {
  nlohmann::ordered_json map = LinkInformation::toJson();
  map["varName"] =
      _varName ? nlohmann::ordered_json(_varName->toStdString()) : nlohmann::ordered_json(nullptr);
  map["defaultValue"] = _defaultValue.toStdString();
  return map;
}

void InputDataLinkInformation::copyDataFrom(const LinkInformation &other) {
  LinkInformation::copyDataFrom(other);
  if (const auto *input = qobject_cast<const InputDataLinkInformation *>(&other)) {
    _varName = input->_varName;
    _defaultValue = input->_defaultValue;
    _varNameTextController.setText(_varName.value_or(QString()));
    _defaultValueTextController.setText(_defaultValue);
  }
}

void InputDataLinkInformation::resetPageIndex(int) {
  notifyListeners();
}
