/*
 * Decides which typed texts count as an IPv4 address, brings them to one form and probes the
 * compatibility port over TCP. The probe passes its address through the normalising step, which
 * rests on the validity check, so a refused text becomes a null host and answers false before a
 * socket is made. A probe can end by connection, socket error or timer; all three settle one
 * shared outcome, and the first to arrive counts.
 */
#include "mobile_settings/compat_address_rule.h"

#include "core/clock.h"
#include "core/completion.h"
#include "mobile/compatibility_network_identity_policy.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <optional>

namespace compat_address_rule {

bool isValidIpv4(const QString &text) {
  const QStringList parts = text.trimmed().split(QLatin1Char('.'));
  if (parts.size() != 4)
    return false;
  for (const QString &part : parts) {
    // Empty parts come from texts such as "10..0.1". The cap of three digits also keeps toInt() at
    // 999 or less, so it cannot overflow.
    if (part.isEmpty() || part.size() > 3)
      return false;
    for (const QChar c : part)
      if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        return false;
    if (part.toInt() > 255)
      return false;
  }
  return true;
}

QString normalisedIpv4(const QString &text) {
  if (!isValidIpv4(text))
    return {};
  // One form of an endpoint for the whole of compatibility mode.
  return CompatibilityNetworkIdentityPolicy::networkEndpointIdentity(text.trimmed());
}

QString prefillAddress(const QString &current, const QStringList &saved) {
  if (!current.isEmpty())
    return current;
  return saved.isEmpty() ? QString() : saved.last();
}

int clampDpiIndex(int index) {
  // An index outside the table is pulled to its nearest end: -1 reads as 0, and 7 reads as 2,
  // which dpiText() shows as "600".
  return std::clamp(index, 0, 2);
}

QString dpiText(int index) {
  static const char *const dpis[] = {"203", "300", "600"};
  return QString::fromLatin1(dpis[clampDpiIndex(index)]);
}

QCoro::Task<bool> testCompatTcp(QString address, SocketFactory makeSocket) {
  try {
    const QHostAddress host(normalisedIpv4(address));
    if (host.isNull())
      co_return false;
    std::unique_ptr<QAbstractSocket> socket = makeSocket ? makeSocket() : std::make_unique<QTcpSocket>();
    auto outcome = std::make_shared<std::optional<bool>>();
    core::Completion done;
    auto settle = [outcome, done](bool value) mutable {
      if (!outcome->has_value())
        outcome->emplace(value);
      done.complete();
    };
    QObject::connect(socket.get(), &QAbstractSocket::connected, [settle]() mutable { settle(true); });
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, [settle]() mutable { settle(false); });
    const core::TimerId timer =
        core::clock().callAfter(ProbeTimeoutMs, socket.get(), [settle]() mutable { settle(false); });
    socket->connectToHost(host, quint16(CompatPort));
    co_await done;
    // When the socket answered first, the timer is still pending and has to be withdrawn.
    core::clock().cancel(timer);
    // The wait may have ended inside one of the socket's signals: it goes later.
    QAbstractSocket *raw = socket.release();
    // Disconnected before abort(), so that closing the socket cannot call settle again.
    raw->disconnect();
    raw->abort();
    raw->deleteLater();
    co_return outcome->value_or(false);
  } catch (...) {
    co_return false;
  }
}

}  // namespace compat_address_rule
