#include "mobile_label_editor/data/mobile_data_linker.h"

#include "mobile_label_editor/mobile_json_read.h"

#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::ordered_json;

bool isVerbatimKind(const std::string &type) {
  return type == "serial" || type == "dateTime" || type == "inputVariable" || type == "excel";
}
}  // namespace

MobileDataLinkerPtr MobileDataLinker::fromJson(const Json &map) {
  if (!map.is_object()) {
    throw MobileJsonTypeError(std::string("a data source is ") + map.type_name() + ", not a map");
  }
  const auto typeIt = map.find("type");
  std::string type;
  if (typeIt != map.end() && !typeIt->is_null()) {
    if (!typeIt->is_string()) {
      throw MobileJsonTypeError(std::string("\"type\" holds ") + typeIt->type_name() + ", not a text");
    }
    type = typeIt->get<std::string>();
  }
  if (type == "sharedVariable") {
    const QString name = mobile_json_read::strictText(map, "name");
    MobileDataLinkerPtr inner;
    const auto innerIt = map.find("internalLinker");
    if (innerIt != map.end() && !innerIt->is_null()) {
      inner = fromJson(*innerIt);
    } else {
      inner = std::make_shared<MobileConstLinker>();
    }
    return std::make_shared<MobileSharedVariableLinker>(name, std::move(inner));
  }
  if (isVerbatimKind(type)) {
    return std::make_shared<MobileVerbatimLinker>(map);
  }
  return std::make_shared<MobileConstLinker>(mobile_json_read::strictText(map, "constData"));
}

MobileDataLinkerPtr MobileDataLinker::fromDesktopJson(const Json &map) {
  if (!map.is_object()) {
    throw MobileJsonTypeError(std::string("a desktop link is ") + map.type_name() + ", not a map");
  }
  const auto typeIt = map.find("linkerType");
  if (typeIt == map.end() || !typeIt->is_string()) {
    return nullptr;
  }
  const std::string type = typeIt->get<std::string>();
  if (type == "Const") {
    return std::make_shared<MobileConstLinker>(mobile_json_read::strictText(map, "constData"));
  }
  if (type == "SharedVariable") {
    const QString name = mobile_json_read::strictText(map, "sharedVariableName");
    MobileDataLinkerPtr inner;
    const auto innerIt = map.find("internalLinkerInformation");
    if (innerIt != map.end() && innerIt->is_object()) {
      inner = fromDesktopJson(*innerIt);
    }
    if (!inner) {
      inner = std::make_shared<MobileConstLinker>();
    }
    return std::make_shared<MobileSharedVariableLinker>(name, std::move(inner));
  }
  // Serial, date-and-time, operator input and spreadsheet links come with their kinds.
  return nullptr;
}

Json MobileConstLinker::toJson() const {
  Json map = Json::object();
  map["type"] = "const";
  map["constData"] = constData.toStdString();
  return map;
}

MobileSharedVariableLinker::MobileSharedVariableLinker(QString name, MobileDataLinkerPtr internalLinker)
    : name(std::move(name)), internalLinker(std::move(internalLinker)) {
  if (!this->internalLinker) {
    this->internalLinker = std::make_shared<MobileConstLinker>();
  }
}

QString MobileSharedVariableLinker::getDisplayData(int pageIndex) const {
  return internalLinker->getDisplayData(pageIndex);
}

MobileDataLinkerPtr MobileSharedVariableLinker::copyWith() const {
  return std::make_shared<MobileSharedVariableLinker>(name, internalLinker->copyWith());
}

Json MobileSharedVariableLinker::toJson() const {
  Json map = Json::object();
  map["type"] = "sharedVariable";
  map["name"] = name.toStdString();
  map["internalLinker"] = internalLinker->toJson();
  return map;
}

MobileVerbatimLinker::MobileVerbatimLinker(const Json &map)
    : _type(QString::fromStdString(map.at("type").get<std::string>())), _map(std::make_unique<Json>(map)) {}

MobileVerbatimLinker::~MobileVerbatimLinker() = default;

MobileDataLinkerPtr MobileVerbatimLinker::copyWith() const {
  return std::make_shared<MobileVerbatimLinker>(*_map);
}

Json MobileVerbatimLinker::toJson() const {
  return *_map;
}

QString MobileVerbatimLinker::filePath() const {
  if (_type != QLatin1String("excel")) {
    return {};
  }
  return mobile_json_read::looseText(*_map, "filePath");
}

namespace mobile_data_linker {
QString resolveMobileLinkerData(const MobileDataLinkerList &linkers, int pageIndex) {
  QString joined;
  for (const auto &linker : linkers) {
    if (linker) {
      joined += linker->getDisplayData(pageIndex);
    }
  }
  return joined;
}
}  // namespace mobile_data_linker
