/*
 * Judges whether the internet is reachable by looking up host names in turn until one yields an
 * address. Each lookup races a timer: both callbacks settle the same FirstOutcome, and the
 * coroutine goes on with whichever came first. The resolver lives in one process-wide slot, which
 * resolver() fills with the QHostInfo one when it is empty.
 */
#include "cloud/internet_check.h"

#include "cloud/first_outcome.h"

#include "core/app_config.h"
#include "core/clock.h"

#include <algorithm>

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QRegularExpression>

namespace internet_check {

namespace {

class SystemHostResolver : public HostResolver {
 public:
  int lookUp(const QString &host, std::function<void(QList<QHostAddress>)> done) override {
    // The application object is the context: the callback runs in its thread and is dropped if
    // that object is gone.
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
  // Destroys the previous resolver, so references from resolver() end here; a null replacement
  // brings the system's back on the next use.
  resolverSlot() = std::move(replacement);
}

QStringList probeHosts() {
  const QString setting =
      core::AppConfig::current()->value(QStringLiteral("internetProbeHosts")).value_or(QString());
  return setting.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
}

bool isAddressLiteral(const QString &host) {
  return !QHostAddress(host).isNull();
}

QCoro::Task<std::optional<QString>> lookUpFailure(QString host, qint64 timeoutMs) {
  using Failure = std::optional<QString>;
  cloud::FirstOutcome<Failure> answered;
  // The settlers share ownership of the state, so a callback that arrives after this coroutine has
  // finished finds it settled and does nothing.
  const int id = resolver().lookUp(host, [settle = answered.settler()](QList<QHostAddress> addresses) {
    const bool found =
        std::any_of(addresses.begin(), addresses.end(), [](const QHostAddress &a) { return !a.isNull(); });
    settle(found ? Failure() : Failure(QStringLiteral("no address")));
  });
  const core::TimerId timer =
      core::clock().callAfter(timeoutMs, nullptr, [settle = answered.settler(), timeoutMs] {
        settle(Failure(QStringLiteral("timed out after %1 ms").arg(timeoutMs)));
      });
  const Failure failure = co_await answered.wait();
  core::clock().cancel(timer);
  if (failure) {
    resolver().abort(id);
  }
  co_return failure;
}

QCoro::Task<bool> isOnline(QStringList hosts, qint64 probeTimeoutMs) {
  for (const QString &host : hosts) {
    if (isAddressLiteral(host)) {
      continue;
    }
    // The waits add up: three names that all time out at 3000 ms take about 9 seconds.
    if (!(co_await lookUpFailure(host, probeTimeoutMs))) {
      co_return true;
    }
  }
  co_return false;
}

}  // namespace internet_check
