#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

#include <functional>
#include <optional>

// The printer calls that the status state and the link supervision make of the
// command layer above the transports: open the session, read the device
// information, wait for an idle command channel, compare script versions. The command
// layer fills one LinkReconnect and registers it in core::ServiceLocator at start-up;
// an unset call fails with a log line (false), never a pretended success.
struct LinkReconnect {
  std::function<QCoro::Task<bool>()> connectPrinterSdkPack;
  std::function<QCoro::Task<bool>()> getAllInfo;
  std::function<bool()> isSdkCommandOrConnectionBusy;
  std::function<QCoro::Task<bool>(QString label, qint64 timeoutMs)> waitForSdkCommandOrConnectionIdle;
  // 1 when a sorts after b, 0 when equal, -1 before.
  std::function<int(const QString &a, const QString &b)> compareVersions;
};

namespace link_reconnect {

QCoro::Task<bool> connectPrinterSdkPack();
QCoro::Task<bool> getAllInfo();
bool isSdkCommandOrConnectionBusy();
QCoro::Task<bool> waitForSdkCommandOrConnectionIdle(QString label, qint64 timeoutMs);
// Unset: null and a log line.
std::optional<int> compareVersions(const QString &a, const QString &b);

}  // namespace link_reconnect
