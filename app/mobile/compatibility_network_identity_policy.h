#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/json_fwd.h"

// Which network endpoint a text or phone entry names, so that an address entered for a
// compatibility printer can be matched against what the network search found.
namespace CompatibilityNetworkIdentityPolicy {

// The dotted IPv4 address the value names ("IP : 192.168.001.010:9100" gives
// "192.168.1.10"), or empty.
QString networkEndpointIdentity(const nlohmann::ordered_json &value);
QString networkEndpointIdentity(const QString &text);
bool isSameNetworkEndpoint(const QString &a, const QString &b);
// True when an entry of the list that is no compatibility entry has the address's endpoint.
bool isNetworkSearchMatch(const QList<nlohmann::ordered_json> &list, const QString &address);
// The endpoints of "IP", "wifiIP" and "connection", in this order, without empty ones.
QStringList _networkEndpoints(const nlohmann::ordered_json &entry);
bool _isCompatibilityVirtualEntry(const nlohmann::ordered_json &entry);

}  // namespace CompatibilityNetworkIdentityPolicy
