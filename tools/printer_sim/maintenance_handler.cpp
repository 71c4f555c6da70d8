// The printer's maintenance command: the inquiry of its tasks, the interval of one
// part and the record of a service, which also lands in the printer's log file.
#include "printer_sim/command_handlers.h"
#include "printer_sim/printer_state.h"

#include "core/clock.h"
#include "core/outside_json.h"

namespace printer_sim {

namespace {

constexpr int kMaintenanceOk = 200;
constexpr int kMaintenanceBadRequest = 400;
constexpr int kMaintenanceNotFound = 404;

const QString kMaintenanceLogName = QStringLiteral("config/maintenance/maintenanceLogs.json");

double maintenancePrintLength(const Json &allInfo) {
  const auto it = allInfo.find("printLength");
  if (it == allInfo.end()) {
    return 0;
  }
  if (it->is_number()) {
    return it->get<double>();
  }
  return it->is_string() ? QString::fromStdString(it->get<std::string>()).toDouble() : 0;
}

// The part of the command's task and part in tasks, or none.
Json *maintenancePart(Json &tasks, const Json &taskEnum, const Json &partEnum) {
  for (Json &task : tasks) {
    if (!task.is_object() || task.value("taskEnum", Json()) != taskEnum || !task.contains("partList")) {
      continue;
    }
    for (Json &part : task["partList"]) {
      if (part.is_object() && part.value("partEnum", Json()) == partEnum) {
        return &part;
      }
    }
  }
  return nullptr;
}

}  // namespace

ReplyBody CommandHandlers::maintenance(const Json &request, const Json &data, const QByteArray &, qsizetype) {
  const std::string fun = data.value("fun", std::string());
  const Json taskEnum = data.value("taskEnum", Json());
  if (fun == "inq") {
    const double now = maintenancePrintLength(_state.allInfo());
    Json list = Json::array();
    for (Json task : _state.maintenanceTasks()) {
      if (taskEnum != Json(-1) && task.value("taskEnum", Json()) != taskEnum) {
        continue;
      }
      for (Json &part : task["partList"]) {
        part["nowPrintDistance"] = now;
      }
      list.push_back(std::move(task));
    }
    return {replyJson(request, "maintenance", kMaintenanceOk, Json{{"taskList", std::move(list)}}), {}};
  }
  if (fun == "set") {
    const Json partList = data.value("partList", Json::array());
    bool found = !partList.empty();
    _state.changeMaintenanceTasks([&](Json &tasks) {
      for (const Json &wanted : partList) {
        Json *part = maintenancePart(tasks, taskEnum, wanted.value("partEnum", Json()));
        if (!part) {
          found = false;
          continue;
        }
        (*part)["intervalLen"] = wanted.value("intervalLen", Json(0));
        (*part)["intervalDate"] = wanted.value("intervalDate", Json(0));
      }
    });
    if (!found) {
      return {replyJson(request, "maintenance", kMaintenanceNotFound, nullptr, "no such part"), {}};
    }
    return {replyJson(request, "maintenance", kMaintenanceOk, nullptr), {}};
  }
  if (fun == "reset") {
    const double now = maintenancePrintLength(_state.allInfo());
    bool found = false;
    _state.changeMaintenanceTasks([&](Json &tasks) {
      if (Json *part = maintenancePart(tasks, taskEnum, data.value("partEnum", Json()))) {
        (*part)["lastResetDate"] = data.value("lastResetDate", Json(0));
        (*part)["lastResetPrintDistance"] = now;
        found = true;
      }
    });
    if (!found) {
      return {replyJson(request, "maintenance", kMaintenanceNotFound, nullptr, "no such part"), {}};
    }
    const QString logName = _state.persona().configRoot + kMaintenanceLogName;
    Json log = Json::object();
    if (const auto file = _state.file(0, logName)) {
      Json parsed =
          core::parseOutsideJson(std::string_view(file->content.constData(), size_t(file->content.size())));
      if (!parsed.is_discarded() && parsed.is_object()) {
        log = std::move(parsed);
      }
    }
    if (!log.contains("log") || !log["log"].is_array()) {
      log["log"] = Json::array();
    }
    Json entry = Json::object();
    entry["taskEnum"] = taskEnum;
    entry["lastResetDate"] = data.value("lastResetDate", Json(0));
    entry["operatorName"] = data.value("operatorName", Json(""));
    for (const char *key : {"contactInfo", "annotation"}) {
      if (data.contains(key)) {
        entry[key] = data[key];
      }
    }
    log["log"].push_back(std::move(entry));
    _state.putFile(0, logName, QByteArray::fromStdString(log.dump()),
                   core::clock().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return {replyJson(request, "maintenance", kMaintenanceOk, nullptr), {}};
  }
  return {replyJson(request, "maintenance", kMaintenanceBadRequest, nullptr, "unknown fun"), {}};
}

}  // namespace printer_sim
