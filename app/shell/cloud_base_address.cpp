#include "shell/cloud_base_address.h"

#include "core/app_config.h"

#include <QHostAddress>
#include <QUrl>

namespace cloud_base_address {

QString configured() {
  return core::AppConfig::current()->value(QStringLiteral("cloudBaseUrl")).value_or(QString()).trimmed();
}

std::optional<QString> baseConfigurationError(const QString &address) {
  if (address.trimmed().isEmpty()) {
    return QStringLiteral("cloud base address is empty (setting cloudBaseUrl)");
  }
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
    return QStringLiteral("cloud base address needs a scheme and a host: ") + address;
  }
  const QString host = url.host().toLower();
  QHostAddress ip;
  if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")) ||
      (ip.setAddress(host) &&
       (ip.isLoopback() || ip == QHostAddress::AnyIPv4 || ip == QHostAddress::AnyIPv6))) {
    return QStringLiteral("cloud base address names the local machine: ") + address;
  }
  return std::nullopt;
}

}  // namespace cloud_base_address
