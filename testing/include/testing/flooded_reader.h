#pragma once

// Drives a reader of HTTP answers against a flood peer as a program whose interface
// thread stalls would: the reader starts, then the interface thread stops handling
// events until the peer stalls. The peer holds its answer until the events have
// stopped, so every byte of it arrives while the interface thread sleeps: a round of
// events that ran on past the request would let the reader take the body up to its
// cap and end before the stall was measured. Only a reply whose read buffer is bounded
// keeps its network thread from reading on meanwhile, so without that bound the peer
// gets past the limit in every run; then the events run again until the reader ends,
// which only its byte cap makes it do before the peer is past the limit.
#include "testing/event_pump.h"
#include "testing/http_flood_peer.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>

#include <chrono>
#include <functional>
#include <thread>

namespace testing_support {

struct FloodedReaderRun {
  bool stalledUnderLimit = false;  // the peer stalled before the limit while no event ran
  bool done = false;               // the reader ended before the peer got past the limit
  qint64 sentWhenStalled = 0;
};

inline FloodedReaderRun runAgainstFlood(HttpFloodPeer &peer, const std::function<bool()> &done,
                                        qint64 limitBytes) {
  FloodedReaderRun run;
  // Up to the request, whose answer waits; no event runs from its release on.
  peer.holdAnswers();
  const int before = peer.requestsReceived();
  const int ended = peer.connectionsEnded();
  processEventsUntil([&] { return done() || peer.requestsReceived() > before; }, 20000);
  peer.releaseAnswers();
  // Only a hung run waits this long: a loaded machine may keep the peer's thread from a
  // core for seconds, and the loop ends as soon as the peer stalls, or the reader hangs
  // up, which fails the run at once.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!peer.stalled() && peer.bodyBytesSent() <= limitBytes && peer.connectionsEnded() == ended &&
         std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  run.sentWhenStalled = peer.bodyBytesSent();
  run.stalledUnderLimit = peer.stalled() && run.sentWhenStalled <= limitBytes;
  processEventsUntil([&] { return done() || peer.bodyBytesSent() > limitBytes; }, 120000);
  run.done = done();
  return run;
}

// How far past a cap a peer may get while the reader is bounded: the client's read
// buffer and a few pieces of a streaming reader (8 MiB), and what the kernel takes
// into the reader's socket before it stops reading, which it grows up to its receive
// limit (net.ipv4.tcp_rmem's last figure) while the reader keeps up.
inline qint64 floodMargin() {
  qint64 kernel = 6 * 1024 * 1024;
  QFile limits(QStringLiteral("/proc/sys/net/ipv4/tcp_rmem"));
  if (limits.open(QIODevice::ReadOnly)) {
    const QList<QByteArray> figures = limits.readAll().simplified().split(' ');
    bool ok = false;
    const qint64 most = figures.value(2).toLongLong(&ok);
    if (ok && most > 0) {
      kernel = most;
    }
  }
  return 8 * 1024 * 1024 + kernel;
}

// A loopback address of the test's own.
inline QHostAddress ownFloodAddress() {
  QRandomGenerator *random = QRandomGenerator::global();
  return QHostAddress(QStringLiteral("127.%1.%2.%3")
                          .arg(random->bounded(1, 255))
                          .arg(random->bounded(0, 256))
                          .arg(random->bounded(1, 255)));
}

}  // namespace testing_support
