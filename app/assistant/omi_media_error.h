#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

namespace cloud {
struct HttpOutcome;
}

// Why a picture or a video of the assistant's answers could not be shown.
// tooLarge: a sound picture too large to decode here (it can still be saved).
enum class OmiMediaErrorType { network, timeout, notFound, server, corrupt, unknown, tooLarge };

// A media loading failure as the network and the picture decoder report it, in the
// kinds the classification tells apart.
struct OmiMediaFailure {
  enum class Kind { Status, TimedOut, Network, Other, TooLarge };
  Kind kind = Kind::Other;
  int status = 0;  // the HTTP status, for Kind::Status
  QString text;

  // A finished exchange that did not bring the media: its status, time-out, network
  // failure (host not found, refused, reset, remote closed, TLS handshake) or text.
  static OmiMediaFailure fromHttp(const cloud::HttpOutcome &outcome);
  // Bytes that do not decode as a picture.
  static OmiMediaFailure undecodable();
  // A picture whose header names a size too large to decode (the text says which).
  static OmiMediaFailure tooLargeToShow(const QString &text);
};

namespace omi_media_error {

// "OmiMediaErrorType.<name>", as the log lines write a type.
QString typeName(OmiMediaErrorType type);
// The rules on an error text (status pattern, network words, time-out, not found,
// decoder words); none when they say nothing.
std::optional<OmiMediaErrorType> classifyByText(const QString &text);
// A picture failure, classified and logged once as "<context>: <text> -> <type>".
OmiMediaErrorType classifyImageError(const OmiMediaFailure &failure, const QString &context);
// A video failure text; the probe and the network check decide what the text does not.
QCoro::Task<OmiMediaErrorType> classifyVideoError(QString error, QString context, QString url);
// Asks the server about the address (HEAD, else a one-byte GET; 5 s each): fallback
// when it answers 200–399, server from 500, notFound for other statuses, network or
// timeout when it cannot be reached; none for other addresses or failures.
QCoro::Task<std::optional<OmiMediaErrorType>> probeMediaUrl(QString url, OmiMediaErrorType fallback);
inline constexpr qint64 kProbeStepTimeoutMs = 5000;
// Whether either of the first two probe host names resolves, both at once, 2 s each.
QCoro::Task<bool> omiHasNetworkConnection();
inline constexpr qint64 kNetworkCheckTimeoutMs = 2000;
// Writes "[OmiMediaError] <message>" to the error log unless it is among the 8 last.
void logOmiMediaError(const QString &message);
// The display text of a type for a picture or a video.
QString omiMediaErrorMessage(OmiMediaErrorType type, bool isVideo);

}  // namespace omi_media_error
