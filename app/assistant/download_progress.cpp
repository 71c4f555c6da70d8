/*
 * Turns byte counts into megabyte text and a 0..1 fraction, and thins a stream of counts into
 * snapshots for a callback. A report is remembered first, then ends the run, is dropped or is
 * emitted; complete() builds the last snapshot from the remembered counts. Once the run is done,
 * later calls have no effect.
 */
#include "assistant/download_progress.h"

#include "core/clock.h"

#include <algorithm>

namespace download_progress {

QString formatMegabytes(qint64 bytes) {
  return QString::number(double(std::max<qint64>(0, bytes)) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

QString formatDownloadProgress(qint64 received, qint64 total) {
  const qint64 got = std::max<qint64>(0, received);
  if (total < 1) {
    return formatMegabytes(got);
  }
  // A total below what has arrived is raised to it: 3 MB received of a stated 2 MB reads "3.0 MB /
  // 3.0 MB".
  return formatMegabytes(got) + QStringLiteral(" / ") + formatMegabytes(std::max(total, got));
}

std::optional<double> downloadProgressFraction(qint64 received, qint64 total) {
  if (total <= 0) {
    return std::nullopt;
  }
  return std::clamp(double(std::max<qint64>(0, received)) / double(total), 0.0, 1.0);
}

}  // namespace download_progress

QString DownloadProgressSnapshot::toString() const {
  return QStringLiteral("DownloadProgressSnapshot(%1 / %2)").arg(received).arg(total);
}

DownloadProgressThrottle::DownloadProgressThrottle(
    std::function<void(const DownloadProgressSnapshot &)> onProgress, qint64 minIntervalMs, Clock clock)
    : _onProgress(std::move(onProgress)), _minIntervalMs(minIntervalMs), _clock(std::move(clock)) {
  if (!_clock) {
    const qint64 start = core::clock().nowMs();
    _clock = [start] { return core::clock().nowMs() - start; };
  }
}

void DownloadProgressThrottle::report(qint64 received, qint64 total) {
  if (_done) {
    return;
  }
  // Stored before the early returns, so complete() ends on the newest counts even when this report
  // is dropped.
  _received = received;
  _total = total;
  if (total > 0 && received == total) {
    complete();
    return;
  }
  const qint64 now = _clock();
  if (_lastEmitAt && now - *_lastEmitAt < _minIntervalMs) {
    return;
  }
  const DownloadProgressSnapshot snapshot{received, total};
  if (_lastSnapshot && *_lastSnapshot == snapshot) {
    return;
  }
  _emit(snapshot);
}

void DownloadProgressThrottle::complete() {
  if (_done) {
    return;
  }
  // Set before the callback runs, so a callback that calls report() or complete() cannot cause a
  // second final snapshot.
  _done = true;
  // 80 of 100 ends as 100 / 100; without a total, 500 of -1 ends as 500 / 500.
  const qint64 finalCount = _total < 1 ? _received : std::max(_total, _received);
  _emit({finalCount, finalCount});
}

void DownloadProgressThrottle::_emit(const DownloadProgressSnapshot &snapshot) {
  _lastEmitAt = _clock();
  _lastSnapshot = snapshot;
  if (_onProgress) {
    _onProgress(snapshot);
  }
}
