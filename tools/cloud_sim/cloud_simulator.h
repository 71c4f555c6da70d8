#pragma once

#include "cloud_sim/cloud_accounts.h"
#include "cloud_sim/omi_files.h"
#include "cloud_sim/omi_script.h"
#include "cloud_sim/oss_form.h"

#include <QByteArray>

#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QThread>
#include <optional>

#include <memory>

namespace cloud_sim {

class CloudHost;

// One request as the fake cloud received it.
struct RecordedRequest {
  QString method;
  QString path;                                  // as sent, percent-encoding kept
  QString query;                                 // as sent, without "?"; empty when none
  QList<QPair<QByteArray, QByteArray>> headers;  // in the order received
  QByteArray body;
  qint64 atMs = 0;  // when it arrived, on the clock seam
  QByteArray header(const QByteArray &name) const;
  // path + "?" + query (just the path when there is no query).
  QString target() const;
};

// A fault of one route ("METHOD /path", the path as sent without its query), applied
// to its next `count` answers (-1: until cleared).
struct RouteFault {
  enum class Kind {
    Status,         // answers status with body (empty body: none)
    Delay,          // answers normally, delayMs later on the clock seam
    HtmlOk,         // 200 with an HTML page
    EmptyBody,      // status with no body
    NoContent,      // 204
    JsonListError,  // status with the body [1,2]
    CutBody,        // the normal answer's first cutAfterBytes bytes, then the connection closes
    NeverAnswer,    // the request is held and never answered
  };
  Kind kind = Kind::Status;
  int status = 500;
  QByteArray body;
  qint64 delayMs = 0;
  int cutAfterBytes = 0;
  int count = 1;
};

// Finds a fresh address in 127.0.0.0/8 for one fake cloud, so parallel runs never meet.
QHostAddress pickLoopbackAddress();

// A fake of the maker's cloud on loopback: the account and data routes with their
// accounts, one-time codes, rotating tokens and printers; the feedback route; the
// object-storage form post at /oss, checked as the storage service would. It runs on a
// thread of its own, so a test may block while it answers; every delay goes through
// the clock seam; every request is recorded. Every member may be called from any
// thread.
class CloudSimulator {
 public:
  CloudSimulator();
  ~CloudSimulator();
  CloudSimulator(const CloudSimulator &) = delete;
  CloudSimulator &operator=(const CloudSimulator &) = delete;

  // Listens on address (a fresh loopback one when null) at a port picked now, or the
  // given one. Refuses an address outside the loopback range.
  bool start(QHostAddress address = {}, QString *error = nullptr, quint16 port = 0);
  void stop();
  QHostAddress address() const { return _address; }
  quint16 port() const { return _port; }
  // "http://<address>:<port>" and the bucket address "<base>/oss".
  QString baseUrl() const;
  QString ossUrl() const;
  // While refusing, connections are refused (the server stopped); then it listens again
  // on the same port.
  bool setRefusing(bool refusing);
  // Returns once the simulator's thread has handled everything posted to it so far.
  void sync();

  // Accounts, codes, tokens and printers.
  void addUser(SimAccount user);
  std::optional<SimAccount> user(const QString &email);
  SimTokens issueTokens(const QString &email);
  bool isRefreshTokenValid(const QString &token);
  void seedLegacyRefreshToken(const QString &token, const QString &email);
  void setLegacyExchangeClosed(bool closed);
  void setExpiresIn(std::optional<QByteArray> json);
  void addPrinter(const QString &serial, qint64 tokens);
  QList<SentMail> mailbox();
  // The code last mailed to the address for the purpose, or an empty text.
  QString lastCode(const QString &email, const QString &purpose);
  void setMailListener(std::function<void(const SentMail &)> listener);

  // Faults: the route is "METHOD /path".
  void addFault(const QString &route, RouteFault fault);
  void clearFaults();

  // What a form post must carry to be accepted.
  void setOssCredentials(QString bucket, QString accessKeyId, QString accessKeySecret);
  // The status of an accepted form post (200 unless set) and of POST /api/feedback.
  void setOssStatus(int status);
  void setFeedbackStatus(int status);
  // The body of GET /api/version (the accounts' {"version": "1.0.0"} unless set).
  void setVersionAnswer(QByteArray json);

  // The assistant's script for POST /api/omi/chat (see OmiScript); false with the
  // reason when it cannot be read. Without one the chat echoes the question.
  bool setOmiScript(const QByteArray &json, QString *error = nullptr);
  // The folder served under /omi-files/, and the faults of single files there.
  void setOmiFiles(const QString &dir);
  void setOmiFileFault(const QString &path, std::optional<OmiFileFault> fault);

  QList<RecordedRequest> requests();
  QList<RecordedRequest> requestsTo(const QString &path);
  // How many requests reached the route ("METHOD /path") so far.
  int countOf(const QString &route);
  // The object keys of the form posts that passed the checks, and why others failed.
  QStringList acceptedKeys();
  QStringList rejections();
  // The file bytes of each accepted post, in order.
  QList<QByteArray> uploadedFiles();

  // Why a form post is refused, or an empty text when it passes.
  QString checkOssForm(const QByteArray &contentType, const QByteArray &body);

 private:
  friend class CloudHost;

  QMutex _mutex;  // guards everything below
  CloudAccounts _accounts;
  QList<QPair<QString, RouteFault>> _faults;
  OssCredentials _oss;
  int _ossStatus = 200;
  int _feedbackStatus = 200;
  int _feedbackErrors = 0;
  std::optional<QByteArray> _versionAnswer;
  QList<RecordedRequest> _requests;
  QStringList _acceptedKeys;
  QStringList _rejections;
  QList<QByteArray> _uploadedFiles;
  OmiScript _omiScript;
  OmiFiles _omiFiles;

  QThread _thread;
  CloudHost *_host = nullptr;
  QHostAddress _address;
  quint16 _port = 0;
};

}  // namespace cloud_sim
