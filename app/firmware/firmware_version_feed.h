#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>

#include <optional>

// The update server's version file: where it is and one bounded fetch of it.
namespace firmware_version_feed {

// A server that takes the request and never finishes the answer ends the fetch after
// this long (the check's loading cover cannot be closed by the user).
inline constexpr qint64 kVersionFileLimitMs = 20000;
// A version file names a few packages: a longer answer is no version file.
inline constexpr qint64 kMaxVersionFileBytes = 2 * 1024 * 1024;

struct VersionFileReply {
  std::optional<int> status;  // the response status; none when no answer came
  QByteArray body;
  QString error;          // not empty: the exchange failed (no answer, time-out, broken body)
  bool tooLarge = false;  // the body passed the fetch's cap (error then says so)
};

// "updateServerUrl" of the configuration + "/release/version.json"; empty when no
// update server is configured.
QString versionFileUrl();

// GETs the version file. Only an address the firmware download policy trusts is
// asked (https; plain http only where the policy allows it); redirects are not
// followed. The whole exchange ends after limitMs on the application clock; a body
// longer than kMaxVersionFileBytes fails it.
QCoro::Task<VersionFileReply> fetchVersionFile(QString address, qint64 limitMs = kVersionFileLimitMs);

// The same fetch with separate limits: the answer's head must come within headMs, then
// no gap between two pieces of the body may last longer than gapMs, and the whole
// exchange ends after totalMs; a body longer than maxBytes fails the fetch as soon as
// its bytes arrive.
struct FetchLimits {
  qint64 headMs = kVersionFileLimitMs;
  qint64 gapMs = kVersionFileLimitMs;
  qint64 maxBytes = kMaxVersionFileBytes;
  qint64 totalMs = 3 * kVersionFileLimitMs;
};
QCoro::Task<VersionFileReply> fetchVersionFile(QString address, FetchLimits limits);

}  // namespace firmware_version_feed
