#include "transport/report_listener_links.h"
#include <nlohmann/json.hpp>

QString entryText(const nlohmann::ordered_json &entry, const char *key) {
  if (!entry.is_object() || !entry.contains(key) || entry[key].is_null()) {
    return {};
  }
  const auto &v = entry[key];
  return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
}

QString phonePrinterAddress(const nlohmann::ordered_json &entry) {
  QString connection = entryText(entry, "connection").trimmed();
  if (connection.startsWith(QStringLiteral("IP :"))) {
    connection = connection.mid(4).trimmed();
  }
  if (!connection.isEmpty()) {
    return entryText(entry, "connectType") == QLatin1String("2") ? QStringLiteral("Bluetooth") : connection;
  }
  for (const char *key : {"wifiIP", "IP"}) {
    const QString v = entryText(entry, key).trimmed();
    if (!v.isEmpty()) {
      return v;
    }
  }
  return QStringLiteral("Unknown");
}
