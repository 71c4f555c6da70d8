#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QAbstractSocket;

// The address rule of compatibility mode for older printers reached on their print
// port, and the reachability test of that port.
namespace compat_address_rule {

inline constexpr int CompatPort = 9100;
inline constexpr qint64 ProbeTimeoutMs = 3000;

// The trimmed text is four dot-separated parts, each 1 to 3 digits reading 0..255
// (leading zeros accepted).
bool isValidIpv4(const QString &text);
// The address that an accepted text names, every part in decimal without leading
// zeros ("192.168.001.010" names 192.168.1.10); empty when the rule refuses it. Socket
// parsers read a leading zero as octal, so only this form is tested, shown and stored.
QString normalisedIpv4(const QString &text);

// The address the network dialog opens with: the current one, else the last saved.
QString prefillAddress(const QString &current, const QStringList &saved);
// The resolution index read into 0..2, and its dots per inch ("203", "300", "600").
int clampDpiIndex(int index);
QString dpiText(int index);

// Makes the socket of a probe; tests hand in one that never connects.
using SocketFactory = std::function<std::unique_ptr<QAbstractSocket>()>;
// True when a TCP connection to port 9100 of the address opens within 3 s; the
// connection is closed at once. Any failure answers false.
QCoro::Task<bool> testCompatTcp(QString address, SocketFactory makeSocket = {});

}  // namespace compat_address_rule
