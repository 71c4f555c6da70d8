/*
 * Forwards each call to the matching std::function of the LinkReconnect found through
 * core::ServiceLocator. The lookup is repeated for every call, so an object registered later is
 * picked up without a restart. A missing object or an empty function is logged and answered with
 * false or nullopt.
 */
#include "transport/link_reconnect.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"

namespace link_reconnect {
namespace {

LinkReconnect *hooks() {
  return core::ServiceLocator::instance().tryFind<LinkReconnect>();
}

void missing(const char *name) {
  sdk_func::error(QStringLiteral("[ReportListener] ") + QString::fromLatin1(name) +
                  QStringLiteral(" is not available"));
}

}  // namespace

QCoro::Task<bool> connectPrinterSdkPack() {
  auto *h = hooks();
  if (!h || !h->connectPrinterSdkPack) {
    missing("connectPrinterSdkPack");
    co_return false;
  }
  // The task sits in a named local, so it lives in the coroutine frame until the await has its
  // result.
  QCoro::Task<bool> connecting = h->connectPrinterSdkPack();
  const bool ok = co_await connecting;
  co_return ok;
}

QCoro::Task<bool> getAllInfo() {
  auto *h = hooks();
  if (!h || !h->getAllInfo) {
    missing("getAllInfo");
    co_return false;
  }
  QCoro::Task<bool> reading = h->getAllInfo();
  const bool ok = co_await reading;
  co_return ok;
}

bool isSdkCommandOrConnectionBusy() {
  auto *h = hooks();
  if (!h || !h->isSdkCommandOrConnectionBusy) {
    missing("isSdkCommandOrConnectionBusy");
    // Without the hook the answer reads as not busy; the log line is the only sign that nothing
    // was checked.
    return false;
  }
  return h->isSdkCommandOrConnectionBusy();
}

QCoro::Task<bool> waitForSdkCommandOrConnectionIdle(QString label, qint64 timeoutMs) {
  auto *h = hooks();
  if (!h || !h->waitForSdkCommandOrConnectionIdle) {
    missing("waitForSdkCommandOrConnectionIdle");
    co_return false;
  }
  QCoro::Task<bool> waiting = h->waitForSdkCommandOrConnectionIdle(label, timeoutMs);
  const bool ok = co_await waiting;
  co_return ok;
}

std::optional<int> compareVersions(const QString &a, const QString &b) {
  auto *h = hooks();
  if (!h || !h->compareVersions) {
    missing("compareVersions");
    // nullopt keeps "could not compare" apart from 0, which means equal versions.
    return std::nullopt;
  }
  return h->compareVersions(a, b);
}

}  // namespace link_reconnect
