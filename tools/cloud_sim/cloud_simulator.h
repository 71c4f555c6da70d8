#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class QHttpServer;
class QHttpServerRequest;

namespace cloud_sim {

// One request as the fake cloud received it.
struct RecordedRequest {
  QString method;
  QString path;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  QByteArray header(const QByteArray &name) const;
};

// One part of a multipart form.
struct FormPart {
  QByteArray name;
  QByteArray fileName;
  QByteArray contentType;
  QByteArray body;
};

// Splits a multipart/form-data body by the boundary of its Content-Type value; an
// unreadable body gives no parts.
QList<FormPart> parseMultipart(const QByteArray &contentType, const QByteArray &body);

// A fresh address in 127.0.0.0/8 for one fake cloud, so parallel runs never meet.
QHostAddress pickLoopbackAddress();

// A fake of the maker's cloud on loopback: it records every request, answers
// POST /api/feedback, and takes object-storage form posts at /oss after checking them
// as the storage service would (field order, policy, signature with the configured
// secret).
class CloudSimulator : public QObject {
 public:
  CloudSimulator();
  ~CloudSimulator() override;

  // Listens on address (a fresh loopback one when null) at a port picked now.
  bool start(QHostAddress address = {}, QString *error = nullptr);
  QHostAddress address() const { return _address; }
  quint16 port() const { return _port; }
  // "http://<address>:<port>" and the bucket address "<base>/oss".
  QString baseUrl() const;
  QString ossUrl() const;

  // What a form post must carry to be accepted.
  void setOssCredentials(QString bucket, QString accessKeyId, QString accessKeySecret);
  // The status of an accepted form post (200 unless set) and of POST /api/feedback.
  void setOssStatus(int status) { _ossStatus = status; }
  void setFeedbackStatus(int status) { _feedbackStatus = status; }

  const QList<RecordedRequest> &requests() const { return _requests; }
  QList<RecordedRequest> requestsTo(const QString &path) const;
  // The object keys of the form posts that passed the checks, and why others failed.
  const QStringList &acceptedKeys() const { return _acceptedKeys; }
  const QStringList &rejections() const { return _rejections; }
  // The file bytes of each accepted post, in order.
  const QList<QByteArray> &uploadedFiles() const { return _uploadedFiles; }

  // Why a form post is refused, or an empty text when it passes.
  QString checkOssForm(const QByteArray &contentType, const QByteArray &body) const;

 private:
  void record(const QHttpServerRequest &request);

  std::unique_ptr<QHttpServer> _server;
  QHostAddress _address;
  quint16 _port = 0;
  QString _bucket;
  QString _accessKeyId;
  QString _accessKeySecret;
  int _ossStatus = 200;
  int _feedbackStatus = 200;
  QList<RecordedRequest> _requests;
  QStringList _acceptedKeys;
  QStringList _rejections;
  QList<QByteArray> _uploadedFiles;
};

}  // namespace cloud_sim
