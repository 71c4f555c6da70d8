#include "transport/report_listener_links.h"
#include <nlohmann/json.hpp>

#include <algorithm>

QString entryText(const nlohmann::ordered_json &entry, const char *key) {
  if (!entry.is_object() || !entry.contains(key) || entry[key].is_null()) {
    return {};
  }
  const auto &v = entry[key];
  return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
}

namespace {

// Every "IP", every ":" and every blank taken out.
QString cleanedAddress(QString text) {
  text.remove(QStringLiteral("IP"));
  text.remove(QLatin1Char(':'));
  text.erase(std::remove_if(text.begin(), text.end(), [](QChar c) { return c.isSpace(); }), text.end());
  return text;
}

bool isBluetoothEntry(const nlohmann::ordered_json &entry) {
  bool ok = false;
  const int type = entryText(entry, "connectType").trimmed().toInt(&ok);
  return ok && type == 2;
}

}  // namespace

QString phonePrinterAddress(const nlohmann::ordered_json &entry) {
  // A caption that is present wins, even an empty one; only the bare "IP :" of an
  // entry without address falls through to the other fields.
  if (entry.is_object() && entry.contains("connection") && !entry["connection"].is_null()) {
    const QString connection = entryText(entry, "connection");
    if (connection.trimmed() != QLatin1String("IP :")) {
      return isBluetoothEntry(entry) ? QStringLiteral("Bluetooth") : cleanedAddress(connection);
    }
  }
  for (const char *key : {"wifiIP", "IP"}) {
    const QString value = entryText(entry, key);
    if (!value.isEmpty()) {
      return cleanedAddress(value);
    }
  }
  return QStringLiteral("Unknown");
}
