#pragma once

#include <qcoro/qcorotask.h>

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// Whether the computer reaches the internet, judged by resolving well-known host
// names before an issue report is sent.
namespace internet_check {

// Name resolution as the check uses it; tests put a stand-in in its place.
class HostResolver {
 public:
  virtual ~HostResolver() = default;
  // Starts resolving host; done receives the addresses (empty on failure). Gives an id
  // for abort.
  virtual int lookUp(const QString &host, std::function<void(QList<QHostAddress>)> done) = 0;
  virtual void abort(int id) = 0;
};

// The system's resolver (QHostInfo).
std::unique_ptr<HostResolver> makeSystemResolver();

// The resolver the check uses: a test's, else the system's.
HostResolver &resolver();
void setResolver(std::unique_ptr<HostResolver> replacement);

inline constexpr qint64 kProbeTimeoutMs = 3000;

// The probe names (setting "internetProbeHosts", names separated by commas or blanks).
QStringList probeHosts();

// An address literal "resolves" to itself without any network: it proves nothing.
bool isAddressLiteral(const QString &host);

// Resolves host, for at most timeoutMs on the clock seam: none when it gave an
// address, else why not ("no address", "timed out after 3000 ms").
QCoro::Task<std::optional<QString>> lookUpFailure(QString host, qint64 timeoutMs = kProbeTimeoutMs);

// Tries the hosts in turn, each for at most probeTimeoutMs on the clock seam: the first
// that resolves to an address ends the check as online. Address literals are skipped:
// they "resolve" without any network.
QCoro::Task<bool> isOnline(QStringList hosts, qint64 probeTimeoutMs = kProbeTimeoutMs);

}  // namespace internet_check
