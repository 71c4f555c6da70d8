// ReportListener on the desktop: the current USB printer's link lost (the printer was
// plugged out and back in, or unplugged) is made anew by a handshake on its port, or
// put to the user; never left "connected" over a link the printer no longer knows.
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "link/update_connect_info.h"
#include "transport/link_reconnect.h"
#include "transport/report_listener.h"
#include "transport/report_listener_links.h"

#include <exception>

namespace {

constexpr int kUsbRelinkAttempts = 3;
constexpr qint64 kUsbRelinkPauseMs = 2000;
constexpr qint64 kUsbRelinkIdleWaitMs = 8000;

void usbLinkInfo(int port, const QString &text) {
  sdk_func::info(QStringLiteral("[Desktop.usb] port ") + QString::number(port) + QLatin1Char(' ') + text);
}

}  // namespace

void ReportListener::handleDesktopUsbLinkLost(int port, const QString &reason) {
  if (!isDesktop() || globals::connectType != 0 || !globals::isConnected || globals::isConnecting) {
    return;
  }
  if (_recoveringUsbLink) {
    usbLinkInfo(port,
                QStringLiteral("link lost again (") + reason + QStringLiteral("), already making it anew"));
    return;
  }
  // A firmware upgrade restarts the printer itself and waits for it on its own.
  if (auto *src = sources(); src && src->upgradeLockHeld()) {
    usbLinkInfo(port,
                QStringLiteral("link lost during an upgrade (") + reason + QStringLiteral("), left to it"));
    return;
  }
  auto task = _recoverDesktopUsbLink(port, reason);
  Q_UNUSED(task);
}

QCoro::Task<> ReportListener::_recoverDesktopUsbLink(int port, QString reason) {
  auto alive = _alive;
  _recoveringUsbLink = true;
  usbLinkInfo(port, QStringLiteral("link lost (") + reason + QStringLiteral("): a new handshake"));
  bool ok = false;
  for (int attempt = 1; attempt <= kUsbRelinkAttempts && !ok; ++attempt) {
    if (attempt > 1) {
      co_await core::clock().delay(kUsbRelinkPauseMs);
      if (!*alive) {
        co_return;
      }
    }
    // The command that met the loss lets go of the link first.
    QCoro::Task<bool> idle =
        link_reconnect::waitForSdkCommandOrConnectionIdle(QStringLiteral("usbRelink"), kUsbRelinkIdleWaitMs);
    co_await idle;
    if (!*alive) {
      co_return;
    }
    if (globals::connectType != 0 || globals::currentUsbPort != port) {
      // Another printer became the current one meanwhile.
      _recoveringUsbLink = false;
      co_return;
    }
    try {
      std::function<QCoro::Task<bool>()> action = [] { return link_reconnect::connectPrinterSdkPack(); };
      QCoro::Task<bool> reconnecting = runExclusiveReconnect(QStringLiteral("0"), action);
      ok = co_await reconnecting;
    } catch (const std::exception &e) {
      usbLinkInfo(port, QStringLiteral("handshake failed: ") + QString::fromUtf8(e.what()));
    }
    if (!*alive) {
      co_return;
    }
  }
  _recoveringUsbLink = false;
  if (ok) {
    globals::isConnected = true;
    usbLinkInfo(port, QStringLiteral("link made anew"));
    if (auto *info = core::ServiceLocator::instance().tryFind<UpdateConnectInfo>()) {
      info->resumeStatusPoll();
    }
    update();
    co_return;
  }
  usbLinkInfo(port, QStringLiteral("no handshake: the user is asked"));
  _markDesktopLinkDown(QStringLiteral("0"), false);
  _showDesktopDisconnectDialog(QStringLiteral("0"));
}
