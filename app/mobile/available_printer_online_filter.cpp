/*
 * Merges a fresh scan with the earlier printer list and checks by TCP connection whether a printer
 * still answers. Candidates go in first and claim their keys and addresses; earlier entries not
 * matched by the scan are then kept directly or after a successful probe. Probes overlap in time,
 * but their results are taken in list order, so the outcome does not depend on which finishes
 * first. The phone variant supplies the rules for keys, addresses and which entries to probe.
 */
#include "mobile/available_printer_online_filter.h"

#include "core/clock.h"
#include "core/completion.h"
#include "mobile/printer_connection_state.h"

#include <QHostAddress>
#include <QSet>
#include <QTcpSocket>

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace {

// Takes both arguments by value so the coroutine's frame owns them while suspended. Awaiting
// inside the try turns a failure at any stage of the probe into false, so one bad probe cannot end
// the whole merge.
QCoro::Task<bool> probeSafely(std::function<QCoro::Task<bool>(nlohmann::ordered_json)> probe,
                              nlohmann::ordered_json entry) {
  try {
    const bool reachable = co_await probe(std::move(entry));
    co_return reachable;
  } catch (...) {
    co_return false;
  }
}

}  // namespace

QCoro::Task<AvailablePrinterOnlineFilter::EntryList> AvailablePrinterOnlineFilter::reconcile(
    EntryList candidates, std::function<bool(const Entry &)> shouldProbe,
    std::function<QString(const Entry &)> keyOf, std::function<QString(const Entry &)> addressOf,
    EntryList previous, std::function<QCoro::Task<bool>(Entry)> probe) {
  EntryList result;
  QSet<QString> seenKeys;
  QSet<QString> seenAddresses;
  // True when the entry may still go in: an empty key or address always, each only once.
  auto firstOf = [&](const Entry &entry) {
    const QString key = keyOf(entry);
    const QString address = addressOf(entry);
    if ((!key.isEmpty() && seenKeys.contains(key)) ||
        (!address.isEmpty() && seenAddresses.contains(address))) {
      return false;
    }
    if (!key.isEmpty()) {
      seenKeys.insert(key);
    }
    if (!address.isEmpty()) {
      seenAddresses.insert(address);
    }
    return true;
  };
  QSet<QString> candidateKeys;
  QSet<QString> candidateAddresses;
  for (const Entry &candidate : candidates) {
    // Recorded even for a candidate that firstOf turns away, since the scan saw it all the same.
    candidateKeys.insert(keyOf(candidate));
    if (const QString address = addressOf(candidate); !address.isEmpty()) {
      candidateAddresses.insert(address);
    }
    if (firstOf(candidate)) {
      result.append(candidate);
    }
  }
  EntryList toProbe;
  for (const Entry &entry : previous) {
    if (candidateKeys.contains(keyOf(entry)) || candidateAddresses.contains(addressOf(entry))) {
      continue;  // found again by this scan, or something else answers there now
    }
    if (!shouldProbe(entry)) {
      // Added during this pass, which places unprobed entries ahead of the network ones collected
      // below.
      if (firstOf(entry)) {
        result.append(entry);
      }
      continue;
    }
    toProbe.append(entry);
  }
  // Started together (tasks run at once), then collected in order.
  std::vector<QCoro::Task<bool>> probes;
  probes.reserve(toProbe.size());
  for (const Entry &entry : toProbe) {
    probes.push_back(probeSafely(probe, entry));
  }
  for (qsizetype i = 0; i < toProbe.size(); ++i) {
    // Since the probes already run, the total wait is about that of the slowest one, not their
    // sum.
    const bool reachable = co_await std::move(probes[i]);
    // Reachability is tested first, so an offline entry does not claim a key or address that a
    // later online one shares.
    if (reachable && firstOf(toProbe[i])) {
      result.append(toProbe[i]);
    }
  }
  co_return result;
}

QCoro::Task<AvailablePrinterOnlineFilter::EntryList> AvailablePrinterOnlineFilter::reconcilePhoneEntries(
    EntryList candidates, EntryList previous, std::function<QCoro::Task<bool>(Entry)> probe) {
  // Named before the wait: this compiler destroys function objects made inside an
  // awaited call's arguments twice.
  std::function<bool(const Entry &)> overNetwork = [](const Entry &e) {
    return PrinterConnectionState::connectTypeOf(e) == 1;
  };
  std::function<QString(const Entry &)> keyOf = [](const Entry &e) {
    return PrinterConnectionState::_connectionKey(e);
  };
  std::function<QString(const Entry &)> addressOf = [](const Entry &e) {
    return PrinterConnectionState::linkAddress(e);
  };
  EntryList result = co_await reconcile(std::move(candidates), overNetwork, keyOf, addressOf,
                                        std::move(previous), std::move(probe));
  co_return result;
}

QCoro::Task<bool> AvailablePrinterPortProbe::isReachable(QString host, int port) {
  auto socket = std::make_unique<QTcpSocket>();
  // Shared with the callbacks, which hold copies of the pointer. The failure handlers write only
  // when it is empty, so a timeout or error cannot overturn a connection already made.
  auto outcome = std::make_shared<std::optional<bool>>();
  core::Completion done;
  QObject::connect(socket.get(), &QTcpSocket::connected, [outcome, done]() mutable {
    outcome->emplace(true);
    done.complete();
  });
  QObject::connect(socket.get(), &QTcpSocket::errorOccurred, [outcome, done]() mutable {
    if (!outcome->has_value()) {
      outcome->emplace(false);
    }
    done.complete();
  });
  // Bounds the wait when the host neither accepts nor refuses, as with a device that is switched
  // off.
  const core::TimerId timer = core::clock().callAfter(kTimeoutMs, socket.get(), [outcome, done]() mutable {
    if (!outcome->has_value()) {
      outcome->emplace(false);
    }
    done.complete();
  });
  // QHostAddress parses a numeric address and does no name lookup.
  socket->connectToHost(QHostAddress(host), static_cast<quint16>(port));
  co_await done;
  core::clock().cancel(timer);
  // The wait may have ended inside one of the socket's signals: it goes later.
  QTcpSocket *raw = socket.release();
  // Handlers are detached before abort, so closing the socket cannot call back into a probe that
  // has finished.
  raw->disconnect();
  raw->abort();
  raw->deleteLater();
  co_return outcome->value_or(false);
}
