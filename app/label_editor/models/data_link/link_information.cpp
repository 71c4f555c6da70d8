#include "label_editor/models/data_link/link_information.h"

#include "core/sdk_log.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/models/data_link/date_data_link_information.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/models/data_link/input_data_link_information.h"
#include "label_editor/models/data_link/mysql_link_information.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"

#include <QRandomGenerator>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace link_json {

namespace {
[[noreturn]] void throwLinkJsonType(const char *key, const char *expected) {
  throw std::invalid_argument(std::string("\"") + key + "\" is not " + expected);
}
}  // namespace

QString stringOr(const nlohmann::ordered_json &map, const char *key, const QString &fallback) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null())
    return fallback;
  if (!it->is_string())
    throwLinkJsonType(key, "a string");
  return QString::fromStdString(it->get<std::string>());
}

bool boolOr(const nlohmann::ordered_json &map, const char *key, bool fallback) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null())
    return fallback;
  if (!it->is_boolean())
    throwLinkJsonType(key, "a bool");
  return it->get<bool>();
}

std::optional<int> storedIndex(const nlohmann::ordered_json &map, const char *key, int count,
                               bool negativeIsError) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null())
    return std::nullopt;
  if (!it->is_number_integer())
    throwLinkJsonType(key, "an integer");
  const long long value = it->get<long long>();
  if (value < 0 && negativeIsError)
    throw std::invalid_argument(std::string("\"") + key + "\" is a negative index");
  if (value < 0 || value >= count)
    return std::nullopt;
  return int(value);
}

}  // namespace link_json

LinkInformation::LinkInformation(LinkerType type) : _linkerType(type) {}

LinkInformation::~LinkInformation() = default;

quint32 LinkInformation::identityNumber() const {
  if (_identity == 0)
    _identity = QRandomGenerator::global()->bounded(1u, 1u << 30);
  return _identity;
}

QString LinkInformation::stableId() const {
  if (_stableId)
    return *_stableId;
  return QString::number(identityNumber());
}

DataLinker *LinkInformation::dataLinker() const {
  return _dataLinker;
}
void LinkInformation::setDataLinker(DataLinker *linker) {
  _dataLinker = linker;
}
WidgetSpecificController *LinkInformation::ownerElement() const {
  return _ownerElement;
}
void LinkInformation::setOwnerElement(WidgetSpecificController *owner) {
  _ownerElement = owner;
}

QString LinkInformation::getLinkData(int) const {
  throw std::logic_error("getLinkData should be implemented by subclass");
}

void LinkInformation::resetPageIndex(int) {
  throw std::logic_error("resetPageIndex should be implemented by subclass");
}

nlohmann::ordered_json LinkInformation::toJson() const {
  nlohmann::ordered_json map = nlohmann::ordered_json::object();
  map["linkerType"] = linker_type::name(_linkerType).toStdString();
  map["isLinked"] = _isLinked;
  map["stableId"] = stableId().toStdString();
  return map;
}

void LinkInformation::readCommonJson(const nlohmann::ordered_json &map) {
  _isLinked = link_json::boolOr(map, "isLinked", true);
}

void LinkInformation::copyDataFrom(const LinkInformation &other) {
  _isLinked = other._isLinked;
}

void LinkInformation::changeIsLinked(bool value) {
  _isLinked = value;
  if (WidgetSpecificController *owner = _ownerElement) {
    owner->updateData(false);
    owner->markDocumentEdited();
  }
  notifyListeners();
}

void LinkInformation::removeLinker() {
  // The owner's list may hold the last reference; keep this link alive until it has
  // told its listeners.
  const std::shared_ptr<LinkInformation> keepAlive = weak_from_this().lock();
  if (WidgetSpecificController *owner = _ownerElement) {
    owner->removeLinkFromList(this);
    owner->updateData(false);
    owner->markDocumentEdited();
  }
  notifyListeners();
}

std::shared_ptr<LinkInformation> LinkInformation::createDefault(LinkerType type) {
  switch (type) {
    case LinkerType::Const:
      return std::make_shared<ConstDataLinkInformation>();
    case LinkerType::InputVariable:
      return std::make_shared<InputDataLinkInformation>();
    case LinkerType::SharedVariable:
      return std::make_shared<SharedVariableLinkInformation>();
    case LinkerType::MySQL:
      return std::make_shared<MySQLLinkInformation>();
    case LinkerType::DateTime:
      return std::make_shared<DateDataLinkInformation>();
    case LinkerType::Excel:
      return std::make_shared<ExcelLinkInformation>();
    case LinkerType::Serial:
      return std::make_shared<SerialDataLinkInformation>();
  }
  return nullptr;
}

std::shared_ptr<LinkInformation> LinkInformation::convertTo(LinkerType type) {
  if (type == _linkerType)
    return shared_from_this();
  std::shared_ptr<LinkInformation> link = createDefault(type);
  if (!link)
    return nullptr;
  link->_isLinked = _isLinked;
  link->_stableId = stableId();
  link->_ownerElement = _ownerElement;
  link->setDataLinker(_dataLinker);
  return link;
}

std::shared_ptr<LinkInformation> LinkInformation::createFromJson(const nlohmann::ordered_json &map) {
  if (!map.is_object())
    throw std::invalid_argument("a link is not a map");
  const auto kind = map.find("linkerType");
  if (kind == map.end() || kind->is_null())
    return nullptr;
  std::optional<LinkerType> type;
  if (kind->is_string()) {
    type = linker_type::fromName(QString::fromStdString(kind->get<std::string>()));
    if (!type)
      throw std::invalid_argument("unknown linkerType: " + kind->get<std::string>());
  } else if (kind->is_number_integer()) {
    type = linker_type::fromIndex(kind->get<long long>());
    if (!type)
      throw std::invalid_argument("linkerType index out of range: " + kind->dump());
  } else {
    throw std::invalid_argument("\"linkerType\" is neither a name nor an index");
  }

  std::shared_ptr<LinkInformation> link;
  switch (*type) {
    case LinkerType::Const:
      link = ConstDataLinkInformation::fromJson(map);
      break;
    case LinkerType::InputVariable:
      link = InputDataLinkInformation::fromJson(map);
      break;
    case LinkerType::SharedVariable:
      link = SharedVariableLinkInformation::fromJson(map);
      break;
    case LinkerType::DateTime:
      link = DateDataLinkInformation::fromJson(map);
      break;
    case LinkerType::Excel:
      link = ExcelLinkInformation::fromJson(map);
      break;
    case LinkerType::Serial:
      link = SerialDataLinkInformation::fromJson(map);
      break;
    case LinkerType::MySQL:
      // A placeholder without a source: dropped on load.
      sdk_func::warning(QStringLiteral("Unknown linkerType: ") + linker_type::textForm(*type));
      return nullptr;
  }
  if (map.contains("stableId")) {
    const auto &id = map.at("stableId");
    if (!id.is_string())
      throw std::invalid_argument("\"stableId\" is not a string");
    link->_stableId = QString::fromStdString(id.get<std::string>());
  }
  return link;
}
