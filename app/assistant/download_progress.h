#pragma once

#include <QString>

#include <functional>
#include <optional>

// Progress of a media download, thinned out for a notice: at most one snapshot every
// 200 ms and only when it changed, then always one final snapshot.
namespace download_progress {
// The count in megabytes with one decimal and " MB"; a negative count counts as 0.
QString formatMegabytes(qint64 bytes);
// "<received> / <total>" in megabytes (the larger of the two as the total), or the
// received megabytes alone without a total.
QString formatDownloadProgress(qint64 received, qint64 total);
// received / total clamped to 0..1; none without a total.
std::optional<double> downloadProgressFraction(qint64 received, qint64 total);
}  // namespace download_progress

struct DownloadProgressSnapshot {
  qint64 received = 0;
  qint64 total = 0;  // 0 or less: the size is not known

  QString label() const { return download_progress::formatDownloadProgress(received, total); }
  std::optional<double> fraction() const {
    return download_progress::downloadProgressFraction(received, total);
  }
  QString toString() const;
  bool operator==(const DownloadProgressSnapshot &) const = default;
};

class DownloadProgressThrottle {
 public:
  using Clock = std::function<qint64()>;  // elapsed milliseconds
  // Without a clock, the time since the throttle was made on the program's clock.
  explicit DownloadProgressThrottle(std::function<void(const DownloadProgressSnapshot &)> onProgress,
                                    qint64 minIntervalMs = 200, Clock clock = {});

  void report(qint64 received, qint64 total);
  // The download ended: the final snapshot, once.
  void complete();
  bool done() const { return _done; }

 private:
  void _emit(const DownloadProgressSnapshot &snapshot);

  std::function<void(const DownloadProgressSnapshot &)> _onProgress;
  qint64 _minIntervalMs;
  Clock _clock;
  qint64 _received = 0;
  qint64 _total = -1;
  std::optional<qint64> _lastEmitAt;
  std::optional<DownloadProgressSnapshot> _lastSnapshot;
  bool _done = false;
};
