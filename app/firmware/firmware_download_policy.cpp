/*
 * Decides whether a package address may be downloaded from, by comparing its host with the hosts
 * named in the configuration. The host list is rebuilt on each call, and the scheme is judged only
 * after the host has matched. With no host configured, every address is refused.
 */
#include "firmware/firmware_download_policy.h"

#include "core/app_config.h"

#include <QHostAddress>
#include <QUrl>

namespace {

// The lower-cased host of a setting that holds a host name or a whole address.
QString downloadPolicyHostOf(const QString &setting) {
  const QString text = setting.trimmed();
  if (text.isEmpty()) {
    return {};
  }
  if (text.contains(QLatin1String("://"))) {
    return QUrl(text, QUrl::StrictMode).host().toLower();
  }
  return text.toLower();
}

bool downloadPolicyIsLoopback(const QString &host) {
  if (host == QLatin1String("localhost")) {
    return true;
  }
  // Parses literal addresses only: a name other than "localhost" gives a null address and is not
  // looked up.
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

}  // namespace

namespace firmware_download_policy {

QStringList trustedFirmwareHosts() {
  const std::shared_ptr<const core::AppConfig> config = core::AppConfig::current();
  QStringList hosts;
  for (const QString &key : {QStringLiteral("updateServerUrl"), QStringLiteral("firmwarePackageHost")}) {
    const QString host = downloadPolicyHostOf(config->value(key).value_or(QString()));
    // Both settings may name the same host, which is then listed once.
    if (!host.isEmpty() && !hosts.contains(host)) {
      hosts.append(host);
    }
  }
  return hosts;
}

bool isTrustedFirmwareHost(const QString &address) {
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid()) {
    return false;
  }
  const QString scheme = url.scheme().toLower();
  const QString host = url.host().toLower();
  // The whole host must match, so a subdomain of a listed host is refused.
  if (host.isEmpty() || !trustedFirmwareHosts().contains(host)) {
    return false;
  }
  if (scheme == QLatin1String("https")) {
    return true;
  }
  if (scheme != QLatin1String("http") || !downloadPolicyIsLoopback(host)) {
    return false;
  }
  const std::optional<QString> allowed =
      core::AppConfig::current()->value(QStringLiteral("firmwareAllowLoopbackHttp"));
  // An absent setting refuses plain HTTP.
  return allowed && allowed->trimmed().toLower() == QLatin1String("true");
}

QString partPath(const QString &path) {
  return path + QStringLiteral(".part");
}

}  // namespace firmware_download_policy
