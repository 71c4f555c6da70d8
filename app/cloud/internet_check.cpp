#include "cloud/internet_check.h"

#include "cloud/first_outcome.h"

#include "core/app_config.h"
#include "core/clock.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QRegularExpression>

namespace internet_check {

namespace {

class SystemHostResolver : public HostResolver {
 public:
  int lookUp(const QString &host, std::function<void(QList<QHostAddress>)> done) override {
    return QHostInfo::lookupHost(
        host, QCoreApplication::instance(), [done = std::move(done)](const QHostInfo &info) {
          done(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>());
        });
  }
  void abort(int id) override { QHostInfo::abortHostLookup(id); }
};

std::unique_ptr<HostResolver> &resolverSlot() {
  static std::unique_ptr<HostResolver> slot;
  return slot;
}

}  // namespace

std::unique_ptr<HostResolver> makeSystemResolver() {
  return std::make_unique<SystemHostResolver>();
}

HostResolver &resolver() {
  if (!resolverSlot()) {
    resolverSlot() = makeSystemResolver();
  }
  return *resolverSlot();
}

void setResolver(std::unique_ptr<HostResolver> replacement) {
  resolverSlot() = std::move(replacement);
}

QStringList probeHosts() {
  const QString setting =
      core::AppConfig::current()->value(QStringLiteral("internetProbeHosts")).value_or(QString());
  return setting.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
}

QCoro::Task<bool> isOnline(QStringList hosts, qint64 probeTimeoutMs) {
  for (const QString &host : hosts) {
    if (!QHostAddress(host).isNull()) {
      continue;
    }
    cloud::FirstOutcome<bool> answered;
    const int id = resolver().lookUp(
        host, [settle = answered.settler()](QList<QHostAddress> addresses) { settle(!addresses.isEmpty()); });
    const core::TimerId timer =
        core::clock().callAfter(probeTimeoutMs, nullptr, [settle = answered.settler()] { settle(false); });
    const bool online = co_await answered.wait();
    core::clock().cancel(timer);
    if (!online) {
      resolver().abort(id);
    }
    if (online) {
      co_return true;
    }
  }
  co_return false;
}

}  // namespace internet_check
