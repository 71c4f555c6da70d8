/*
 * Builds a table of capture-free lambdas that forward to transport_func, so the table holds no
 * state of its own and every copy of it acts on the same sessions and hooks.
 */
#include "transport/connected_printer_list.h"
#include "transport/eth_sessions.h"
#include "transport/report_listener.h"
#include "transport/status_port.h"

// The supervision's transport calls bound to the Ethernet data sessions and the
// status port.
ReportListenerTransport defaultReportListenerTransport() {
  ReportListenerTransport t;
  // Not a coroutine itself: the callee's task goes straight to the caller, who awaits it for the
  // bool.
  t.teardownEthSession = [](QString ip) { return transport_func::teardownEthSession(ip); };
  t.invalidateEthSocket = [](const QString &ip) { transport_func::invalidateEthSocket(ip); };
  t.reapStatusPortQuietly = [](const QString &ip) { transport_func::reapStatusPortQuietly(ip); };
  t.hasActiveEthSession = [](const QString &ip) { return transport_func::hasActiveEthSession(ip); };
  t.hasStatusPort = [](const QString &ip) { return transport_func::hasStatusPort(ip); };
  t.firstStatusSocketOf = [](const QString &ip) -> QObject * {
    return transport_func::firstStatusSocketOf(ip);
  };
  // There is one shared variable behind this, so installing a hook replaces the one set before,
  // even if another listener set it.
  t.setActiveLinkLostHook = [](std::function<void(const QString &, const QString &)> hook) {
    transport_func::activeLinkLostHook = std::move(hook);
  };
  t.setUsbLinkLostHook = [](transport_func::UsbLinkLostHook hook) {
    transport_func::setUsbLinkLostHook(std::move(hook));
  };
  t.setBleLinkLostHook = [](transport_func::BleLinkLostHook hook) {
    transport_func::setBleLinkLostHook(std::move(hook));
  };
  return t;
}
