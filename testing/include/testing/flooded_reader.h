#pragma once

// Drives a reader of HTTP answers against a flood peer as a program whose interface
// thread stalls would: the reader starts, then the interface thread stops handling
// events until the peer stalls. Only a reply whose read buffer is bounded keeps its
// network thread from reading on meanwhile, so without that bound the peer gets past
// the limit in every run; then the events run again until the reader ends, which only
// its byte cap makes it do before the peer is past the limit.
#include "testing/event_pump.h"
#include "testing/http_flood_peer.h"

#include <QCoreApplication>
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

inline FloodedReaderRun runAgainstFlood(const HttpFloodPeer &peer, const std::function<bool()> &done,
                                        qint64 limitBytes) {
  FloodedReaderRun run;
  // Up to the request: the body is sent from then on, with no event run to take it.
  const int before = peer.requestsReceived();
  processEventsUntil([&] { return done() || peer.requestsReceived() > before; }, 20000);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!peer.stalled() && peer.bodyBytesSent() <= limitBytes && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  run.sentWhenStalled = peer.bodyBytesSent();
  run.stalledUnderLimit = peer.stalled() && run.sentWhenStalled <= limitBytes;
  processEventsUntil([&] { return done() || peer.bodyBytesSent() > limitBytes; }, 120000);
  run.done = done();
  return run;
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
