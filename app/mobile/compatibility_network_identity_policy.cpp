/*
 * Reduces texts and phone entries to a plain IPv4 address so that differently written endpoints
 * can be compared. The JSON overload turns its value into text first, and the comparison and the
 * list search both rest on the result of the text overload. An empty result means that no address
 * was found, and it never counts as a match.
 */
#include "mobile/compatibility_network_identity_policy.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace CompatibilityNetworkIdentityPolicy {

namespace {

QString valueText(const nlohmann::ordered_json &value) {
  if (value.is_null()) {
    return {};
  }
  if (value.is_string()) {
    return QString::fromStdString(value.get<std::string>());
  }
  // Numbers, objects and other kinds are taken as their JSON text, which the address pattern then
  // rejects.
  return QString::fromStdString(value.dump());
}

}  // namespace

QString networkEndpointIdentity(const nlohmann::ordered_json &value) {
  return networkEndpointIdentity(valueText(value));
}

QString networkEndpointIdentity(const QString &given) {
  static const QRegularExpression caption(QStringLiteral("^IP\\s*:?\\s*"),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  static const QRegularExpression shape(QStringLiteral("^(\\d{1,3}(?:\\.\\d{1,3}){3})(?::\\d+)?$"));
  QString text = given.trimmed();
  text.remove(caption);
  text.remove(blanks);
  const QRegularExpressionMatch match = shape.match(text);
  if (!match.hasMatch()) {
    return {};
  }
  QStringList parts;
  for (const QString &part : match.captured(1).split(QLatin1Char('.'))) {
    bool ok = false;
    const int number = part.toInt(&ok);
    // The pattern lets through three digits such as 256, so the range is checked here; one bad
    // part empties the whole result.
    if (!ok || number > 255) {
      return {};
    }
    parts << QString::number(number);  // leading zeros go
  }
  return parts.join(QLatin1Char('.'));
}

bool isSameNetworkEndpoint(const QString &a, const QString &b) {
  const QString identity = networkEndpointIdentity(a);
  // Without the empty test two texts that hold no address would compare as equal.
  return !identity.isEmpty() && identity == networkEndpointIdentity(b);
}

QStringList _networkEndpoints(const nlohmann::ordered_json &entry) {
  QStringList endpoints;
  if (!entry.is_object()) {
    return endpoints;
  }
  for (const char *key : {"IP", "wifiIP", "connection"}) {
    const auto it = entry.find(key);
    if (it == entry.end()) {
      continue;
    }
    const QString identity = networkEndpointIdentity(*it);
    if (!identity.isEmpty()) {
      endpoints << identity;
    }
  }
  return endpoints;
}

bool _isCompatibilityVirtualEntry(const nlohmann::ordered_json &entry) {
  if (!entry.is_object()) {
    return false;
  }
  const auto old = entry.find("isOldPrinter");
  if (old != entry.end() && old->is_boolean() && old->get<bool>()) {
    return true;
  }
  const auto uid = entry.find("uid");
  return uid != entry.end() && valueText(*uid).startsWith(QLatin1String("compat:"));
}

bool isNetworkSearchMatch(const QList<nlohmann::ordered_json> &list, const QString &address) {
  const QString identity = networkEndpointIdentity(address);
  if (identity.isEmpty()) {
    return false;
  }
  for (const nlohmann::ordered_json &entry : list) {
    // A compatibility entry is the address itself, not a printer the search found.
    if (!_isCompatibilityVirtualEntry(entry) && _networkEndpoints(entry).contains(identity)) {
      return true;
    }
  }
  return false;
}

}  // namespace CompatibilityNetworkIdentityPolicy
