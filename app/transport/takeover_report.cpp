#include "transport/takeover_report.h"

namespace takeover_report {

bool isTakeoverReport(const QString &errorMsg) {
  return errorMsg.contains(QStringLiteral("another utility connect"));
}

void KeptTakeover::reported(bool takeover, const QString &ip, QObject *session, const QString &hostname) {
  _kept = takeover && session && !hostname.isEmpty();
  _ip = _kept ? ip : QString();
  _session = _kept ? session : nullptr;
  _hostname = _kept ? hostname : QString();
}

void KeptTakeover::linkMadeAnew(const QString &ip) {
  if (_kept && _ip == ip)
    reported(false, {}, nullptr, {});
}

std::optional<QString> KeptTakeover::otherClientFor(const QString &ip, const QObject *session) const {
  // A link that has gone away since (its session destroyed) is no longer the one lost.
  if (!_kept || _ip != ip || !_session)
    return std::nullopt;
  if (session && session != _session.data())
    return std::nullopt;
  return _hostname;
}

}  // namespace takeover_report
