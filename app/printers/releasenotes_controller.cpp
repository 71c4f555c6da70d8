#include "printers/releasenotes_controller.h"

#include "core/app_config.h"
#include "core/outside_json.h"
#include "http_read/bounded_reply.h"
#include "link/globals.h"

#include <QDebug>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QVariant>

#include <nlohmann/json.hpp>

namespace {

QString releaseNoteText(const nlohmann::ordered_json &note, const char *key) {
  if (!note.is_object()) {
    return {};
  }
  const auto it = note.find(key);
  return it != note.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

}  // namespace

Releasenotescontroller::Releasenotescontroller(QObject *parent)
    : QObject(parent),
      _document(std::make_unique<nlohmann::ordered_json>(nlohmann::ordered_json::object())) {}

Releasenotescontroller::~Releasenotescontroller() = default;

QUrl Releasenotescontroller::serverUrl() const {
  if (_serverUrl) {
    return *_serverUrl;
  }
  const std::optional<QString> configured =
      core::AppConfig::current()->value(QStringLiteral("updateServerUrl"));
  return configured ? QUrl(*configured) : QUrl();
}

bool Releasenotescontroller::isAcceptedServer(const QUrl &url) {
  if (!url.isValid() || url.host().isEmpty()) {
    return false;
  }
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https")) {
    return true;
  }
  return scheme == QLatin1String("http") && QHostAddress(url.host()).isLoopback();
}

QList<ReleaseNote> Releasenotescontroller::notesFrom(const nlohmann::ordered_json &array) {
  QList<ReleaseNote> notes;
  if (!array.is_array()) {
    return notes;
  }
  for (const auto &note : array) {
    notes.append({releaseNoteText(note, "version"), releaseNoteText(note, "date"),
                  releaseNoteText(note, "content").split(QStringLiteral("@##"))});
  }
  return notes;
}

QCoro::Task<std::optional<int>> Releasenotescontroller::getReleasenotes() {
  const QUrl base = serverUrl();
  if (!isAcceptedServer(base)) {
    qDebug().noquote() << QStringLiteral("请求服务器错误") << "refused server address" << base.toString();
    co_return Unreachable;
  }
  QUrl url = base;
  QString path = url.path();
  while (path.endsWith(QLatin1Char('/'))) {
    path.chop(1);
  }
  url.setPath(path + QLatin1String(DocumentPath));

  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QPointer<Releasenotescontroller> self(this);
  std::unique_ptr<http_read::BoundedReply> bounded =
      http_read::get(_network, request, MaxDocumentBytes, http_read::Deadline::within(FetchLimitMs));
  auto reading = http_read::readWhole(*bounded);
  const http_read::WholeBody whole = co_await std::move(reading);
  if (!self) {
    co_return std::nullopt;
  }
  if (whole.tooLarge) {
    qDebug().noquote() << QStringLiteral("[release notes] ") + http_read::tooLargeText(MaxDocumentBytes) +
                              QStringLiteral("; not read");
    co_return TooLarge;
  }
  if (whole.timedOut) {
    qDebug().noquote() << QStringLiteral("请求服务器错误") << bounded->timedOutText();
    co_return TimedOut;
  }
  const QNetworkReply *reply = bounded->reply();
  const QVariant status = reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute) : QVariant();
  if (!status.isValid()) {
    qDebug().noquote() << QStringLiteral("请求服务器错误") << (reply ? reply->errorString() : QString());
    co_return Unreachable;
  }
  takeResponse(status.toInt(), whole.body);
  co_return std::nullopt;
}

void Releasenotescontroller::takeResponse(int status, const QByteArray &body) {
  if (status != 200) {
    return;
  }
  if (body.size() > MaxDocumentBytes) {
    qDebug().noquote() << "[release notes] the document is larger than" << MaxDocumentBytes
                       << "bytes; not read";
    return;
  }
  nlohmann::ordered_json decoded =
      core::parseOutsideJson(std::string_view(body.constData(), size_t(body.size())));
  if (!decoded.is_object()) {
    qDebug().noquote() << "[release notes] the document is not a JSON object; the notes stay as they were";
    return;
  }
  *_document = std::move(decoded);
  if (!_document->empty()) {
    const char *language = globals::isNonChineseLanguage ? "EN" : "CN";
    const auto it = _document->find(language);
    if (it != _document->end() && it->is_array()) {
      _notes = notesFrom(*it);
    }
  }
  emit changed();
}

void Releasenotescontroller::afterLayout(const ReleaseNotesLayoutKey &key) {
  const std::optional<qreal> height = key.heightOnScreen();
  if (!height || qFuzzyCompare(*height + 1, _measuredHeight + 1)) {
    return;
  }
  _measuredHeight = *height;
  emit changed();
}
