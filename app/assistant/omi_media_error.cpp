/*
 * Finds out why a picture or video could not be shown and gives the reason as one type, a log line
 * and a translated message. Pictures arrive as an OmiMediaFailure built from the HTTP outcome or
 * the decoder and are classified at once. Videos bring only an error text, so classifyVideoError
 * tries the text rules first, then asks the server, then checks the network, stopping at the first
 * step that gives an answer. Both paths log through one shared list of recent messages that
 * suppresses repeats.
 */
#include "assistant/omi_media_error.h"

#include "cloud/http_exchange.h"
#include "cloud/internet_check.h"
#include "core/sdk_log.h"
#include "http_read/bounded_reply.h"
#include "i18n/app_localization.h"

#include <QNetworkReply>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

// Plain substring search: the text must already be lower-cased and the words written in lower
// case, or they never match.
bool containsAny(const QString &lower, std::initializer_list<const char *> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](const char *word) { return lower.contains(QLatin1String(word)); });
}

bool looksLikeNetworkIssue(const QString &lower) {
  return containsAny(
      lower, {"socketexception", "failed host lookup", "unknownhostexception", "network is unreachable",
              "connection refused", "connection reset", "-1009", "-1004", "-1003"});
}

bool looksLikeDecodeIssue(const QString &lower) {
  return containsAny(lower, {"invalid image data", "could not instantiate image codec",
                             "unrecognizedinputformat", "parserexception", "decoder", "mediacodec"});
}

// None means the status alone does not settle the type. For example 503 gives server and 410 gives
// notFound, while 401 or 429 gives none and leaves the decision to the caller.
std::optional<OmiMediaErrorType> fromStatus(int status) {
  if (status >= 500) {
    return OmiMediaErrorType::server;
  }
  if (status == 403 || status == 404 || status == 410) {
    return OmiMediaErrorType::notFound;
  }
  return std::nullopt;
}

// Time-outs are not in this list because HttpOutcome reports them as a failure kind of its own.
bool isNetworkError(int error) {
  switch (QNetworkReply::NetworkError(error)) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::SslHandshakeFailedError:
      return true;
    default:
      return false;
  }
}

QStringList &recentLogs() {
  static QStringList recent;
  return recent;
}

bool isWebAddress(const QUrl &url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// One status request of the probe; a failure that tells something is given as a type.
struct StatusAnswer {
  // At most one of the two is set. Both empty means the exchange failed without a usable cause,
  // which probeMediaUrl treats as a reason to try GET after HEAD.
  std::optional<int> status;
  std::optional<OmiMediaErrorType> failure;
};

QCoro::Task<StatusAnswer> requestStatus(QByteArray method, QUrl url) {
  QNetworkRequest request(url);
  http_read::markAddressFromOutside(request);
  if (method == "GET") {
    // Only the status matters here, so the GET asks for the first byte instead of the whole media.
    request.setRawHeader("range", "bytes=0-0");
  }
  // The body is read and dropped; a server that ignores the range sends little before the cap.
  auto asking =
      cloud::exchange(method, request, {}, nullptr, omi_media_error::kProbeStepTimeoutMs, 64 * 1024);
  const cloud::HttpOutcome outcome = co_await std::move(asking);
  switch (outcome.failure) {
    case cloud::HttpOutcome::Failure::None:
      co_return StatusAnswer{outcome.status > 0 ? std::optional<int>(outcome.status) : std::nullopt, {}};
    // A body over the 64 KiB cap still came with a status, and that is all the probe needs, so
    // this counts as an answer.
    case cloud::HttpOutcome::Failure::ReplyTooLarge:
      co_return StatusAnswer{outcome.status > 0 ? std::optional<int>(outcome.status) : std::nullopt, {}};
    case cloud::HttpOutcome::Failure::TimedOut:
      co_return StatusAnswer{{}, OmiMediaErrorType::timeout};
    case cloud::HttpOutcome::Failure::Socket:
    case cloud::HttpOutcome::Failure::Transport:
      if (isNetworkError(outcome.networkError)) {
        co_return StatusAnswer{{}, OmiMediaErrorType::network};
      }
      co_return StatusAnswer{};
  }
  co_return StatusAnswer{};
}

}  // namespace

OmiMediaFailure OmiMediaFailure::fromHttp(const cloud::HttpOutcome &outcome) {
  OmiMediaFailure failure;
  failure.text = outcome.errorText;
  switch (outcome.failure) {
    case cloud::HttpOutcome::Failure::None:
      // A completed exchange is recorded by its status, whatever that is; classifyImageError later
      // turns 404 into notFound and a status that fromStatus does not know into unknown.
      failure.kind = Kind::Status;
      failure.status = outcome.status;
      failure.text = QStringLiteral("HTTP request failed, statusCode: %1").arg(outcome.status);
      break;
    case cloud::HttpOutcome::Failure::TimedOut:
      failure.kind = Kind::TimedOut;
      failure.text = QStringLiteral("timed out");
      break;
    case cloud::HttpOutcome::Failure::Socket:
    case cloud::HttpOutcome::Failure::Transport:
      failure.kind = isNetworkError(outcome.networkError) ? Kind::Network : Kind::Other;
      break;
    case cloud::HttpOutcome::Failure::ReplyTooLarge:
      // Too big to be a picture of an answer: treated as one that cannot be decoded.
      return undecodable();
  }
  return failure;
}

OmiMediaFailure OmiMediaFailure::tooLargeToShow(const QString &text) {
  OmiMediaFailure failure;
  failure.kind = Kind::TooLarge;
  failure.text = text;
  return failure;
}

OmiMediaFailure OmiMediaFailure::undecodable() {
  OmiMediaFailure failure;
  failure.kind = Kind::Other;
  // The wording matters: looksLikeDecodeIssue searches for exactly this phrase, which is how a
  // failure of Kind::Other ends up as corrupt.
  failure.text = QStringLiteral("invalid image data");
  return failure;
}

namespace omi_media_error {

QString typeName(OmiMediaErrorType type) {
  // Indexed by the enumerator's value, so the names must stay in the order of OmiMediaErrorType
  // and a new enumerator needs its entry at the same position.
  static const char *names[] = {"network", "timeout", "notFound", "server", "corrupt", "unknown", "tooLarge"};
  return QStringLiteral("OmiMediaErrorType.") + QLatin1String(names[int(type)]);
}

std::optional<OmiMediaErrorType> classifyByText(const QString &text) {
  const QString lower = text.toLower();
  if (lower.isEmpty()) {
    return std::nullopt;
  }
  static const QRegularExpression statusPattern(
      QStringLiteral("(?:response code:?|http error|status(?: code)?:?)\\s*(\\d{3})"));
  const QRegularExpressionMatch match = statusPattern.match(lower);
  if (match.hasMatch()) {
    // A status that decides nothing does not end the search: "http error 404" returns notFound
    // here, but "http error 401" goes on to the word rules below.
    if (const std::optional<OmiMediaErrorType> type = fromStatus(match.captured(1).toInt())) {
      return type;
    }
  }
  // Network words come before the time-out words, so "SocketException: connection timed out" is
  // classified as network, not timeout.
  if (looksLikeNetworkIssue(lower)) {
    return OmiMediaErrorType::network;
  }
  if (containsAny(lower, {"timed out", "timeout", "-1001"})) {
    return OmiMediaErrorType::timeout;
  }
  if (containsAny(lower, {"-1100", "filenotfound"})) {
    return OmiMediaErrorType::notFound;
  }
  if (looksLikeDecodeIssue(lower)) {
    return OmiMediaErrorType::corrupt;
  }
  return std::nullopt;
}

OmiMediaErrorType classifyImageError(const OmiMediaFailure &failure, const QString &context) {
  OmiMediaErrorType type = OmiMediaErrorType::unknown;
  switch (failure.kind) {
    case OmiMediaFailure::Kind::Status:
      type = fromStatus(failure.status).value_or(OmiMediaErrorType::unknown);
      break;
    case OmiMediaFailure::Kind::TimedOut:
      type = OmiMediaErrorType::timeout;
      break;
    case OmiMediaFailure::Kind::Network:
      type = OmiMediaErrorType::network;
      break;
    case OmiMediaFailure::Kind::TooLarge:
      type = OmiMediaErrorType::tooLarge;
      break;
    // Only here does the text decide. Network words win over decoder words, and a text with
    // neither stays unknown.
    case OmiMediaFailure::Kind::Other: {
      const QString lower = failure.text.toLower();
      type = looksLikeNetworkIssue(lower)  ? OmiMediaErrorType::network
             : looksLikeDecodeIssue(lower) ? OmiMediaErrorType::corrupt
                                           : OmiMediaErrorType::unknown;
      break;
    }
  }
  logOmiMediaError(context + QStringLiteral(": ") + failure.text + QStringLiteral(" -> ") + typeName(type));
  return type;
}

// The strings are taken by value because the coroutine still uses them after it has been
// suspended.
QCoro::Task<OmiMediaErrorType> classifyVideoError(QString error, QString context, QString url) {
  std::optional<OmiMediaErrorType> type = classifyByText(error);
  if (!type) {
    // Corrupt is the fallback because a server that answers normally for the address leaves the
    // content itself as the likely cause.
    auto probing = probeMediaUrl(url, OmiMediaErrorType::corrupt);
    type = co_await std::move(probing);
  }
  // Still open when the address is not http or https, or when the probe failed without a clear
  // cause; being offline then explains the failure, otherwise it stays unknown.
  if (!type) {
    auto checking = omiHasNetworkConnection();
    const bool online = co_await std::move(checking);
    type = online ? OmiMediaErrorType::unknown : OmiMediaErrorType::network;
  }
  logOmiMediaError(context + QStringLiteral(": ") + error + QStringLiteral(" -> ") + typeName(*type));
  co_return *type;
}

QCoro::Task<std::optional<OmiMediaErrorType>> probeMediaUrl(QString url, OmiMediaErrorType fallback) {
  const QUrl address(url);
  // Local files and other schemes return none without sending a request.
  if (!isWebAddress(address)) {
    co_return std::nullopt;
  }
  auto heading = requestStatus("HEAD", address);
  StatusAnswer answer = co_await std::move(heading);
  // A time-out or network failure on HEAD ends the probe, so GET is not spent on a server that
  // could not be reached.
  if (answer.failure) {
    co_return answer.failure;
  }
  // 405 and 501 say that the server does not support HEAD, not that the media is missing, so GET
  // gets to decide.
  if (!answer.status || *answer.status == 405 || *answer.status == 501) {
    auto getting = requestStatus("GET", address);
    answer = co_await std::move(getting);
    if (answer.failure) {
      co_return answer.failure;
    }
  }
  if (!answer.status) {
    co_return std::nullopt;
  }
  const int status = *answer.status;
  if (status >= 200 && status <= 399) {
    co_return fallback;
  }
  if (status >= 500) {
    co_return OmiMediaErrorType::server;
  }
  // Reached by any status outside 200 to 399 and below 500: 302 has already returned the fallback
  // and 503 server, while 401 or 404 ends here.
  co_return OmiMediaErrorType::notFound;
}

QCoro::Task<bool> omiHasNetworkConnection() {
  // mid() returns what there is when fewer than two hosts are configured, so the second lookup is
  // optional.
  const QStringList hosts = internet_check::probeHosts().mid(0, 2);
  if (hosts.isEmpty()) {
    co_return false;
  }
  // Both at once: the answer comes within one time limit.
  auto first = internet_check::lookUpFailure(hosts.at(0), kNetworkCheckTimeoutMs);
  std::optional<QCoro::Task<std::optional<QString>>> second;
  if (hosts.size() > 1) {
    second.emplace(internet_check::lookUpFailure(hosts.at(1), kNetworkCheckTimeoutMs));
  }
  const std::optional<QString> firstFailure = co_await std::move(first);
  // The lookup reports a failure text, so an empty result means that the name resolved.
  bool online = !firstFailure;
  if (second) {
    const std::optional<QString> secondFailure = co_await std::move(*second);
    online = online || !secondFailure;
  }
  co_return online;
}

void logOmiMediaError(const QString &message) {
  QStringList &recent = recentLogs();
  // A repeat is dropped without moving up in the list, so a message is written again once eight
  // newer, different ones have pushed it out.
  if (recent.contains(message)) {
    return;
  }
  recent.append(message);
  if (recent.size() > 8) {
    recent.removeFirst();
  }
  sdk_func::error(QStringLiteral("[OmiMediaError] ") + message);
}

QString omiMediaErrorMessage(OmiMediaErrorType type, bool isVideo) {
  switch (type) {
    case OmiMediaErrorType::network:
      return i18n::tr(QStringLiteral("mediaErrorNetwork"));
    case OmiMediaErrorType::timeout:
      return i18n::tr(QStringLiteral("mediaErrorTimeout"));
    case OmiMediaErrorType::server:
      return i18n::tr(QStringLiteral("mediaErrorServer"));
    case OmiMediaErrorType::notFound:
      return i18n::tr(isVideo ? QStringLiteral("videoErrorNotFound") : QStringLiteral("imageErrorNotFound"));
    case OmiMediaErrorType::corrupt:
      return i18n::tr(isVideo ? QStringLiteral("videoErrorCorrupt") : QStringLiteral("imageErrorCorrupt"));
    case OmiMediaErrorType::tooLarge:
      return i18n::tr(QStringLiteral("imageErrorTooLarge"));
    // Unknown leaves the switch and shares the final return, which still tells video from picture.
    case OmiMediaErrorType::unknown:
      break;
  }
  return i18n::tr(isVideo ? QStringLiteral("videoErrorUnknown") : QStringLiteral("imageErrorUnknown"));
}

}  // namespace omi_media_error
