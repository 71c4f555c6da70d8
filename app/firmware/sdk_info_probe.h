#pragma once

// A self-contained read of a discovered printer's hardware version over a TCP
// connection of its own: the script identity check, the frame protocol's connect
// handshake and one "getAllInfo". It keeps apart from the printer link and its
// command lock.
#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

// The printer's answer to "#QVScript;check;".
struct QvscriptCheckIdentity {
  int fieldCount = 0;
  bool isErrorReply = false;
  std::optional<QString> name;
  std::optional<QString> model;
  std::optional<QString> dpi;
  std::optional<QString> sn;

  QString toString() const;
};

// What the probe reads from one reply frame.
struct SdkFrameParse {
  bool md5Ok = false;
  int control = 0;
  QByteArray pid;       // 9 bytes
  QByteArray ackBytes;  // 4 bytes
  qint64 seq = 0;
  std::optional<nlohmann::ordered_json> json;
  std::optional<QString> jsonError;
};

struct SdkInfoProbeResult {
  std::optional<QString> hardwareVersion;
  QString note;
  bool reachable = false;
  std::optional<QvscriptCheckIdentity> identity;

  QString toString() const;
};

// Reassembles the byte stream of one connection into replies, each ending with
// "#End\n". A printer may answer plain and encrypted replies on one connection (the
// identity check plain, its frames encrypted), so the form is decided for every
// reply anew from its first bytes: "#QVScript;", "#UT>" and "#OM>" are plain,
// anything else is encrypted.
class SdkFrameAssembler {
 public:
  using Decrypt = std::function<QByteArray(const QByteArray &)>;
  // The channel's decryption unless told otherwise.
  explicit SdkFrameAssembler(Decrypt decrypt = {});

  // A reply that grows past this without its end marker is dropped.
  static constexpr qsizetype kMaxReplyBytes = 1024 * 1024;

  // Throws what the decryption throws, and std::length_error for a reply past the
  // limit; the reply being gathered is then dropped.
  void add(const QByteArray &chunk);
  // The gathered reply when it ends with the end marker; the next reply starts afresh.
  std::optional<QByteArray> takeReply();

  Decrypt decrypt;
  QByteArray plain;          // plain bytes of the reply being gathered
  QByteArray pendingCipher;  // encrypted bytes not decrypted yet
  bool sniffed = false;      // the form of the reply being gathered is decided
  bool aes = false;          // that form (after a delivered reply: the form it had)

 private:
  void addCipher(const QByteArray &chunk);
  void resetReply();
};

// One connection's replies as the probe reads them.
class SdkProbeTransport {
 public:
  virtual ~SdkProbeTransport() = default;
  virtual QCoro::Task<> send(QByteArray bytes) = 0;
  // The next reply, or nothing when none came within timeoutMs or the link ended.
  virtual QCoro::Task<std::optional<QByteArray>> readFrame(qint64 timeoutMs) = 0;
  // The form of the last reply read.
  virtual bool isAes() const = 0;
  virtual void dispose() = 0;
};

// The probe's transport over a connected TCP socket (which it takes over).
class _SocketSdkProbeTransport : public QObject, public SdkProbeTransport {
  Q_OBJECT

 public:
  _SocketSdkProbeTransport(QTcpSocket *socket, QString label);
  ~_SocketSdkProbeTransport() override;

  QCoro::Task<> send(QByteArray bytes) override;
  QCoro::Task<std::optional<QByteArray>> readFrame(qint64 timeoutMs) override;
  bool isAes() const override { return _assembler.aes; }
  void dispose() override;
  bool isClosed() const { return _closed; }

  // The one waiting read: completed by a reply, the link's end or its time-out.
  struct Read;

 private:
  void onData();
  void _fail(const QString &reason);
  void deliver(std::optional<QByteArray> reply);

  QPointer<QTcpSocket> _socket;
  QString _label;
  QMetaObject::Connection _subscription;
  SdkFrameAssembler _assembler;
  std::deque<QByteArray> _queue;
  std::shared_ptr<Read> _reader;
  bool _closed = false;
};

namespace sdk_info_probe {

inline constexpr qint64 kCheckTimeoutMs = 3000;
inline constexpr qint64 kHandshakeTimeoutMs = 10000;
inline constexpr qint64 kGetAllInfoTimeoutMs = 10000;
// The shortest reply: a frame without data and "#End\n".
inline constexpr qsizetype kMinReplyBytes = 57;

QByteArray sdkIntToBytes(qint64 n);
qint64 sdkBytesToInt(const QByteArray &bytes);
QByteArray buildQvscriptCheckCommand(int seq);
QByteArray buildGetAllInfoPayloadJson(int seq);
// One frame the probe sends, plain or in the encrypted form ("#UT>" in the clear,
// then the header, payload and digest each encrypted).
QByteArray buildSdkFrame(const QByteArray &ackNum, const QByteArray &control, bool aes, const QByteArray &pid,
                         const QByteArray &seqNum, const QByteArray &payload = {});
std::optional<SdkFrameParse> parseSdkFrame(const QByteArray &reply);
QString describeSdkFrame(const QByteArray &bytes);
std::optional<QString> hardwareVersionFromGetAllInfoReply(const std::optional<nlohmann::ordered_json> &json);
std::optional<QvscriptCheckIdentity> parseQvscriptCheckReply(const QByteArray &bytes);
// A map stays as it is (its keys are text); anything else is nothing.
std::optional<nlohmann::ordered_json> _asStringMap(const nlohmann::ordered_json &value);

// Never fails for a printer that does not answer: the note tells where it stopped.
QCoro::Task<SdkInfoProbeResult> runSdkInfoProbe(int seq, std::shared_ptr<SdkProbeTransport> transport);

}  // namespace sdk_info_probe
