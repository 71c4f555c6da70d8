#pragma once

#include "http_read/bounded_reply.h"

#include <QString>
#include <QStringList>

// Where firmware packages may come from, and where a download is written first.
namespace firmware_download_policy {

// The largest package a download takes: far over any printer's firmware image, whose
// upgrade holds the whole package in one buffer on USB.
inline constexpr qint64 kMaxPackageBytes = qint64(256) << 20;
// The least rate a package download must keep, judged over each window of the bounded
// reader: a link far slower than any phone's or office's still brings the largest
// package within its deadline, and a peer that drips is given up within a window.
inline constexpr qint64 kLeastPackageBytesPerSecond = 16 * 1024;

// The deadline of one package download whose head must come within headMs: the cap
// at the least rate, past the head.
inline http_read::Deadline packageDeadline(qint64 headMs) {
  return http_read::Deadline::forTransfer(headMs, kMaxPackageBytes, kLeastPackageBytesPerSecond);
}

// The hosts packages may come from, lower-cased: the update server's host
// ("updateServerUrl") and the package host ("firmwarePackageHost", a host name or an
// address); either may be absent.
QStringList trustedFirmwareHosts();

// True for an HTTPS address on a trusted host. Plain HTTP is accepted only for a
// trusted loopback host, and only when "firmwareAllowLoopbackHttp" is "true" (a test
// setting); every other scheme, host or unparsable address is refused.
bool isTrustedFirmwareHost(const QString &address);

// The partial file a download is written to: path + ".part".
QString partPath(const QString &path);

}  // namespace firmware_download_policy
