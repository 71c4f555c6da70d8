#include "cloud_sim/cloud_simulator.h"

#include "cloud_sim/cloud_host.h"
#include "core/clock.h"

#include <QMutexLocker>
#include <QRandomGenerator>
#include <QTcpServer>

namespace cloud_sim {

QByteArray RecordedRequest::header(const QByteArray &name) const {
  for (const auto &[key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) {
      return value;
    }
  }
  return {};
}

QString RecordedRequest::target() const {
  return query.isEmpty() ? path : path + QLatin1Char('?') + query;
}

QHostAddress pickLoopbackAddress() {
  auto *random = QRandomGenerator::global();
  for (;;) {
    const quint32 a = random->bounded(1, 255);
    const quint32 b = random->bounded(0, 256);
    const quint32 c = random->bounded(2, 255);
    const QHostAddress address((127u << 24) | (a << 16) | (b << 8) | c);
    QTcpServer probe;
    if (probe.listen(address, 0)) {
      return address;
    }
  }
}

CloudSimulator::CloudSimulator() = default;

CloudSimulator::~CloudSimulator() {
  stop();
}

bool CloudSimulator::start(QHostAddress address, QString *error, quint16 port) {
  _address = address.isNull() ? pickLoopbackAddress() : address;
  if (!_address.isLoopback()) {
    if (error) {
      *error = QStringLiteral("the fake cloud listens on loopback only, not on ") + _address.toString();
    }
    return false;
  }
  _thread.setObjectName(QStringLiteral("cloud-sim"));
  _thread.start();
  _host = new CloudHost(*this);
  _host->moveToThread(&_thread);
  QMetaObject::invokeMethod(
      _host, [this, port] { _port = _host->listen(_address, port); }, Qt::BlockingQueuedConnection);
  if (_port == 0) {
    if (error) {
      *error = QStringLiteral("cannot listen on ") + _address.toString();
    }
    stop();
    return false;
  }
  return true;
}

void CloudSimulator::stop() {
  if (_host) {
    CloudHost *host = _host;
    _host = nullptr;
    QMetaObject::invokeMethod(
        host, [host] { delete host; }, Qt::BlockingQueuedConnection);
  }
  _thread.quit();
  _thread.wait();
}

QString CloudSimulator::baseUrl() const {
  return QStringLiteral("http://") + _address.toString() + QLatin1Char(':') + QString::number(_port);
}

QString CloudSimulator::ossUrl() const {
  return baseUrl() + QStringLiteral("/oss");
}

bool CloudSimulator::setRefusing(bool refusing) {
  bool done = false;
  if (_host) {
    QMetaObject::invokeMethod(
        _host, [&] { done = _host->setRefusing(refusing); }, Qt::BlockingQueuedConnection);
  }
  return done;
}

void CloudSimulator::sync() {
  if (_host) {
    QMetaObject::invokeMethod(
        _host, [] {}, Qt::BlockingQueuedConnection);
  }
}

void CloudSimulator::addUser(SimAccount user) {
  QMutexLocker lock(&_mutex);
  _accounts.addUser(std::move(user));
}

std::optional<SimAccount> CloudSimulator::user(const QString &email) {
  QMutexLocker lock(&_mutex);
  return _accounts.user(email);
}

SimTokens CloudSimulator::issueTokens(const QString &email) {
  QMutexLocker lock(&_mutex);
  return _accounts.issueTokens(email, core::clock().nowMs());
}

bool CloudSimulator::isRefreshTokenValid(const QString &token) {
  QMutexLocker lock(&_mutex);
  return _accounts.isRefreshTokenValid(token);
}

void CloudSimulator::seedLegacyRefreshToken(const QString &token, const QString &email) {
  QMutexLocker lock(&_mutex);
  _accounts.seedLegacyRefreshToken(token, email);
}

void CloudSimulator::setLegacyExchangeClosed(bool closed) {
  QMutexLocker lock(&_mutex);
  _accounts.setLegacyExchangeClosed(closed);
}

void CloudSimulator::setExpiresIn(std::optional<QByteArray> json) {
  QMutexLocker lock(&_mutex);
  _accounts.setExpiresIn(std::move(json));
}

void CloudSimulator::addPrinter(const QString &serial, qint64 tokens) {
  QMutexLocker lock(&_mutex);
  _accounts.addPrinter(serial, tokens);
}

QList<SentMail> CloudSimulator::mailbox() {
  QMutexLocker lock(&_mutex);
  return _accounts.mailbox();
}

QString CloudSimulator::lastCode(const QString &email, const QString &purpose) {
  QMutexLocker lock(&_mutex);
  const QList<SentMail> &mails = _accounts.mailbox();
  for (auto it = mails.crbegin(); it != mails.crend(); ++it) {
    if (it->email.compare(email.trimmed(), Qt::CaseInsensitive) == 0 && it->purpose == purpose) {
      return it->code;
    }
  }
  return {};
}

void CloudSimulator::setMailListener(std::function<void(const SentMail &)> listener) {
  QMutexLocker lock(&_mutex);
  _accounts.setMailListener(std::move(listener));
}

void CloudSimulator::addFault(const QString &route, RouteFault fault) {
  QMutexLocker lock(&_mutex);
  _faults.append({route, fault});
}

void CloudSimulator::clearFaults() {
  QMutexLocker lock(&_mutex);
  _faults.clear();
}

void CloudSimulator::setOssCredentials(QString bucket, QString accessKeyId, QString accessKeySecret) {
  QMutexLocker lock(&_mutex);
  _oss = {std::move(bucket), std::move(accessKeyId), std::move(accessKeySecret)};
}

void CloudSimulator::setOssStatus(int status) {
  QMutexLocker lock(&_mutex);
  _ossStatus = status;
}

void CloudSimulator::setFeedbackStatus(int status) {
  QMutexLocker lock(&_mutex);
  _feedbackStatus = status;
}

void CloudSimulator::setVersionAnswer(QByteArray json) {
  QMutexLocker lock(&_mutex);
  _versionAnswer = std::move(json);
}

QList<RecordedRequest> CloudSimulator::requests() {
  QMutexLocker lock(&_mutex);
  return _requests;
}

QList<RecordedRequest> CloudSimulator::requestsTo(const QString &path) {
  QMutexLocker lock(&_mutex);
  QList<RecordedRequest> found;
  for (const RecordedRequest &request : _requests) {
    if (request.path == path) {
      found.append(request);
    }
  }
  return found;
}

int CloudSimulator::countOf(const QString &route) {
  QMutexLocker lock(&_mutex);
  int count = 0;
  for (const RecordedRequest &request : _requests) {
    count += request.method + QLatin1Char(' ') + request.path == route;
  }
  return count;
}

QStringList CloudSimulator::acceptedKeys() {
  QMutexLocker lock(&_mutex);
  return _acceptedKeys;
}

QStringList CloudSimulator::rejections() {
  QMutexLocker lock(&_mutex);
  return _rejections;
}

QList<QByteArray> CloudSimulator::uploadedFiles() {
  QMutexLocker lock(&_mutex);
  return _uploadedFiles;
}

QString CloudSimulator::checkOssForm(const QByteArray &contentType, const QByteArray &body) {
  QMutexLocker lock(&_mutex);
  return cloud_sim::checkOssForm(_oss, contentType, body);
}

}  // namespace cloud_sim
