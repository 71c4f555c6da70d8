#pragma once

#include "cloud_sim/cloud_simulator.h"

#include <nlohmann/json.hpp>

#include <QStringList>

// The "query" of every chat question the fake cloud has received, in order.
inline QStringList chatQueriesOf(cloud_sim::CloudSimulator &sim) {
  QStringList out;
  for (const auto &request : sim.requestsTo(QStringLiteral("/api/omi/chat"))) {
    const auto body = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
    if (body.is_object() && body.contains("query") && body["query"].is_string()) {
      out << QString::fromStdString(body["query"].get<std::string>());
    }
  }
  return out;
}
