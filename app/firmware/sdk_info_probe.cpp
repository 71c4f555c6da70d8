#include "firmware/sdk_info_probe.h"

#include "core/clock.h"
#include "core/outside_json.h"
#include "core/sdk_log.h"
#include "firmware/firmware_one_shot.h"
#include "link/aes.h"

#include <QCryptographicHash>
#include <QTcpSocket>

#include <stdexcept>

namespace {

const QByteArray kProbeEndMarker("#End\n", 5);
constexpr qsizetype kProbeSniffBytes = 10;
constexpr qsizetype kProbeHeaderEnd = 36;  // "#UT>" and the 32 header bytes
constexpr qsizetype kProbeDigestBytes = 16;

bool probeEndsWithMarker(const QByteArray &bytes) {
  return bytes.size() >= kProbeEndMarker.size() && bytes.endsWith(kProbeEndMarker);
}

QByteArray probeMd5(const QByteArray &bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

QByteArray probeFixed(const QByteArray &bytes, qsizetype size) {
  return bytes.left(size).leftJustified(size, '\0');
}

// A JSON value as the probe's notes write it: text as it is, anything else as JSON.
QString probeValueText(const nlohmann::ordered_json &value) {
  return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

QString probeNullable(const std::optional<QString> &text) {
  return text.value_or(QString());
}

SdkInfoProbeResult probeEnded(const QString &note, const std::optional<QvscriptCheckIdentity> &identity) {
  return SdkInfoProbeResult{std::nullopt, note, true, identity};
}

}  // namespace

namespace sdk_info_probe {
namespace {

// The note for a reply too short to be a frame, or one whose digest is wrong.
QString probeUnusableReplyNote(const QString &what, const std::optional<SdkFrameParse> &parse,
                               const QByteArray &reply) {
  return what + (parse ? QStringLiteral(" MD5 校验失败") : QStringLiteral("长度不足")) + QLatin1Char(' ') +
         describeSdkFrame(reply);
}

}  // namespace
}  // namespace sdk_info_probe

QString QvscriptCheckIdentity::toString() const {
  QString text = QStringLiteral("name=") + probeNullable(name) + QStringLiteral(" model=") +
                 probeNullable(model) + QStringLiteral(" dpi=") + probeNullable(dpi) +
                 QStringLiteral(" sn=") + probeNullable(sn) + QStringLiteral(" fields=") +
                 QString::number(fieldCount);
  if (isErrorReply) {
    text += QStringLiteral(" (error reply)");
  }
  return text;
}

QString SdkInfoProbeResult::toString() const {
  return QStringLiteral("SdkInfoProbeResult(hw=") + hardwareVersion.value_or(QStringLiteral("null")) +
         QStringLiteral(", reachable=") + (reachable ? QStringLiteral("true") : QStringLiteral("false")) +
         QStringLiteral(", ") + note + QLatin1Char(')');
}

// --- reassembly ----------------------------------------------------------------------

SdkFrameAssembler::SdkFrameAssembler(Decrypt decrypt) : decrypt(std::move(decrypt)) {
  if (!this->decrypt) {
    this->decrypt = [](const QByteArray &cipher) { return aes::decryptAesChunk(cipher); };
  }
}

void SdkFrameAssembler::add(const QByteArray &chunk) {
  if (chunk.isEmpty()) {
    return;
  }
  if (plain.size() + pendingCipher.size() + chunk.size() > kMaxReplyBytes) {
    resetReply();
    throw std::length_error("reply larger than 1 MiB without an end marker");
  }
  if (!sniffed) {
    // Until more than 10 bytes of the reply are here its form stays open; they are
    // held as plain bytes and judged together with what follows.
    const QByteArray head = plain + chunk;
    if (head.size() <= kProbeSniffBytes) {
      plain = head;
      return;
    }
    sniffed = true;
    aes = !(head.startsWith("#QVScript;") || head.startsWith("#UT>") || head.startsWith("#OM>"));
    if (!aes) {
      plain = head;
      return;
    }
    plain.clear();
    addCipher(head);
    return;
  }
  if (aes) {
    addCipher(chunk);
  } else {
    plain.append(chunk);
  }
}

void SdkFrameAssembler::addCipher(const QByteArray &chunk) {
  const QByteArray all = pendingCipher + chunk;
  const qsizetype whole = all.size() / aes::kCipherChunk * aes::kCipherChunk;
  QByteArray decrypted;
  QByteArray rest = all.mid(whole);
  try {
    if (whole > 0) {
      decrypted = decrypt(all.left(whole));
    }
  } catch (...) {
    resetReply();
    throw;
  }
  if (!rest.isEmpty() && rest.size() % 16 == 0) {
    // A shorter last piece: taken at once when it completes the reply.
    try {
      const QByteArray tail = decrypt(rest);
      if (probeEndsWithMarker(plain + decrypted + tail)) {
        decrypted += tail;
        rest.clear();
      }
    } catch (...) {
      // not the last piece yet: it stays pending
    }
  }
  pendingCipher = rest;
  plain += decrypted;
}

std::optional<QByteArray> SdkFrameAssembler::takeReply() {
  if (!probeEndsWithMarker(plain)) {
    return std::nullopt;
  }
  QByteArray reply = std::exchange(plain, {});
  const bool form = aes;
  resetReply();
  aes = form;
  return reply;
}

void SdkFrameAssembler::resetReply() {
  plain.clear();
  pendingCipher.clear();
  sniffed = false;
}

// --- transport -------------------------------------------------------------------------

struct _SocketSdkProbeTransport::Read : FirmwareOneShot<std::optional<QByteArray>> {};

_SocketSdkProbeTransport::_SocketSdkProbeTransport(QTcpSocket *socket, QString label)
    : _socket(socket), _label(std::move(label)) {
  socket->setParent(this);
  _subscription = connect(socket, &QTcpSocket::readyRead, this, &_SocketSdkProbeTransport::onData);
  connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError) {
      return;  // the end of the stream, told by disconnected
    }
    _fail(QStringLiteral("socket error: ") + (_socket ? _socket->errorString() : QString()));
  });
  connect(socket, &QAbstractSocket::disconnected, this, [this] { _fail(QStringLiteral("socket closed")); });
}

_SocketSdkProbeTransport::~_SocketSdkProbeTransport() {
  dispose();
}

QCoro::Task<> _SocketSdkProbeTransport::send(QByteArray bytes) {
  if (!_closed && _socket) {
    _socket->write(bytes);
    _socket->flush();
  }
  co_return;
}

QCoro::Task<std::optional<QByteArray>> _SocketSdkProbeTransport::readFrame(qint64 timeoutMs) {
  if (!_queue.empty()) {
    QByteArray reply = std::move(_queue.front());
    _queue.pop_front();
    co_return reply;
  }
  if (_closed) {
    co_return std::nullopt;
  }
  auto read = std::make_shared<Read>();
  _reader = read;
  read->timer = core::clock().callAfter(timeoutMs, this, [this, read] {
    read->timer = 0;
    if (_reader == read) {
      _reader.reset();
    }
    read->settle(std::nullopt);
  });
  co_await Read::Awaiter{read.get()};
  co_return read->value;
}

void _SocketSdkProbeTransport::dispose() {
  _closed = true;
  disconnect(_subscription);
  if (QTcpSocket *socket = _socket.data()) {
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    _socket = nullptr;
  }
  deliver(std::nullopt);
}

void _SocketSdkProbeTransport::onData() {
  QPointer<_SocketSdkProbeTransport> alive(this);
  if (!_socket || _closed) {
    return;
  }
  try {
    _assembler.add(_socket->readAll());
  } catch (const std::exception &e) {
    sdk_func::info(_label + QStringLiteral(" 平台预检组帧异常: ") + QString::fromUtf8(e.what()));
  }
  while (alive && !_closed) {
    std::optional<QByteArray> reply = _assembler.takeReply();
    if (!reply) {
      break;
    }
    deliver(std::move(reply));
  }
}

void _SocketSdkProbeTransport::_fail(const QString &reason) {
  if (_closed) {
    return;
  }
  _closed = true;
  sdk_func::info(_label + QStringLiteral(" 平台预检链路结束: ") + reason);
  deliver(std::nullopt);
}

void _SocketSdkProbeTransport::deliver(std::optional<QByteArray> reply) {
  if (std::shared_ptr<Read> read = std::exchange(_reader, {})) {
    read->settle(std::move(reply));
  } else if (reply) {
    _queue.push_back(std::move(*reply));  // nobody asked for it yet
  }
}

// --- frames ----------------------------------------------------------------------------

namespace sdk_info_probe {

QByteArray sdkIntToBytes(qint64 n) {
  QByteArray out(4, '\0');
  for (int i = 0; i < 4; ++i) {
    out[i] = char((n >> (8 * i)) & 0xff);
  }
  return out;
}

qint64 sdkBytesToInt(const QByteArray &bytes) {
  qint64 value = 0;
  for (qsizetype i = 0; i < std::min<qsizetype>(bytes.size(), 8); ++i) {
    value += qint64(quint8(bytes[i])) << (8 * i);
  }
  return value;
}

QByteArray buildQvscriptCheckCommand(int seq) {
  return QStringLiteral("#QVScript;check;%1;2.0.0;#End\n").arg(seq).toUtf8();
}

QByteArray buildGetAllInfoPayloadJson(int seq) {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["cmd"] = "getAllInfo";
  body["source"] = "utility";
  body["target"] = "main";
  body["rquestId"] = seq;
  body["data"] = nlohmann::ordered_json::object();
  return QByteArray::fromStdString(body.dump());
}

QByteArray buildSdkFrame(const QByteArray &ackNum, const QByteArray &control, bool aes, const QByteArray &pid,
                         const QByteArray &seqNum, const QByteArray &payload) {
  QByteArray header;
  header.reserve(32);
  header += probeFixed(pid, 9);
  header += QByteArray(3, '\0');
  header += probeFixed(seqNum, 4);
  header += probeFixed(ackNum, 4);
  header += char(9);
  header += probeFixed(control, 3);
  header += sdkIntToBytes(payload.size());
  header += QByteArray::fromHex("00400600");
  if (!aes) {
    QByteArray frame = QByteArrayLiteral("#UT>") + header + payload;
    frame += probeMd5(frame);
    return frame;
  }
  // On the encrypted channel the digest leaves the start out.
  const QByteArray digest = probeMd5(header + payload);
  QByteArray frame = QByteArrayLiteral("#UT>") + aes::encryptAesChunk(header);
  if (!payload.isEmpty()) {
    frame += aes::encryptAesChunk(payload);
  }
  frame += aes::encryptAesChunk(digest);
  return frame;
}

std::optional<nlohmann::ordered_json> _asStringMap(const nlohmann::ordered_json &value) {
  if (!value.is_object()) {
    return std::nullopt;
  }
  return value;
}

std::optional<SdkFrameParse> parseSdkFrame(const QByteArray &reply) {
  if (reply.size() < kMinReplyBytes) {
    return std::nullopt;
  }
  const QByteArray body = reply.chopped(kProbeEndMarker.size());
  SdkFrameParse parse;
  parse.md5Ok = probeMd5(body.chopped(kProbeDigestBytes)) == body.right(kProbeDigestBytes);
  parse.control = quint8(body[25]);
  parse.pid = body.mid(4, 9);
  parse.seq = sdkBytesToInt(body.mid(16, 4));
  parse.ackBytes = body.mid(20, 4);
  if (parse.control == 8 && body.size() > kProbeHeaderEnd + kProbeDigestBytes) {
    const QByteArray data = body.mid(kProbeHeaderEnd, body.size() - kProbeDigestBytes - kProbeHeaderEnd);
    QByteArray text;
    if (const qsizetype nul = data.indexOf('\0'); nul >= 0) {
      text = data.left(nul);
    } else if (const qsizetype brace = data.lastIndexOf('}'); brace >= 0) {
      text = data.left(brace + 1);
    }
    if (!text.isNull()) {
      std::string why;
      const nlohmann::ordered_json json = core::parseOutsideJson(text.toStdString(), &why);
      if (json.is_discarded()) {
        parse.jsonError = QString::fromStdString(why);
      } else {
        try {
          parse.json = _asStringMap(json);
        } catch (const std::exception &e) {
          parse.jsonError = QString::fromUtf8(e.what());
        }
      }
    }
  }
  return parse;
}

QString describeSdkFrame(const QByteArray &bytes) {
  QString head;
  for (qsizetype i = 0; i < std::min<qsizetype>(bytes.size(), 4); ++i) {
    const quint8 c = quint8(bytes[i]);
    head += c >= 32 && c <= 126 ? QChar(c) : QLatin1Char('.');
  }
  return QStringLiteral("len=") + QString::number(bytes.size()) + QStringLiteral(" head=") + head;
}

std::optional<QString> hardwareVersionFromGetAllInfoReply(const std::optional<nlohmann::ordered_json> &json) {
  if (!json || !json->is_object()) {
    return std::nullopt;
  }
  const auto text = [&](const char *key) -> std::optional<QString> {
    const auto it = json->find(key);
    return it == json->end() || it->is_null() ? std::nullopt : std::optional(probeValueText(*it));
  };
  if (text("retCmd") != QStringLiteral("getAllInfo") || text("retCode") != QStringLiteral("200")) {
    return std::nullopt;
  }
  const auto data = json->find("data");
  if (data == json->end() || !data->is_object()) {
    return std::nullopt;
  }
  const auto hw = data->find("hardwareVersion");
  if (hw == data->end() || hw->is_null()) {
    return std::nullopt;
  }
  const QString value = probeValueText(*hw);
  return value.isEmpty() ? std::nullopt : std::optional(value);
}

std::optional<QvscriptCheckIdentity> parseQvscriptCheckReply(const QByteArray &bytes) {
  if (bytes.isEmpty()) {
    return std::nullopt;
  }
  const QString text = QString::fromLatin1(bytes);
  const qsizetype at = text.lastIndexOf(QLatin1String("#QVScript;"));
  if (at < 0) {
    return std::nullopt;
  }
  const QStringList fields = text.mid(at).split(QLatin1Char(';'));
  const auto field = [&](qsizetype i) -> std::optional<QString> {
    if (i >= fields.size()) {
      return std::nullopt;
    }
    const QString value = fields[i].trimmed();
    return value.isEmpty() ? std::nullopt : std::optional(value);
  };
  QvscriptCheckIdentity identity;
  identity.fieldCount = int(fields.size());
  identity.isErrorReply = fields.size() > 1 && fields[1] == QLatin1String("error");
  identity.name = field(3);
  identity.model = field(4);
  identity.dpi = field(5);
  if (fields.size() >= 14) {
    identity.sn = field(13);
  }
  return identity;
}

QCoro::Task<SdkInfoProbeResult> runSdkInfoProbe(int seq, std::shared_ptr<SdkProbeTransport> transport) {
  co_await transport->send(buildQvscriptCheckCommand(seq));
  const std::optional<QByteArray> check = co_await transport->readFrame(kCheckTimeoutMs);
  if (!check) {
    co_return SdkInfoProbeResult{
        std::nullopt, QStringLiteral("QVScript check 无回包/超时（机器不可达，或不讲 ZANTOR 协议）"), false,
        std::nullopt};
  }
  const std::optional<QvscriptCheckIdentity> identity = parseQvscriptCheckReply(*check);
  const bool aes = transport->isAes();

  co_await transport->send(buildSdkFrame(QByteArray(4, '\0'), QByteArray::fromHex("400000"), aes,
                                         QByteArray(9, '0'), QByteArrayLiteral("0123")));
  const std::optional<QByteArray> handshake = co_await transport->readFrame(kHandshakeTimeoutMs);
  if (!handshake) {
    co_return probeEnded(QStringLiteral("SDK 握手无回包/超时"), identity);
  }
  const std::optional<SdkFrameParse> accepted = parseSdkFrame(*handshake);
  if (!accepted || !accepted->md5Ok) {
    co_return probeEnded(probeUnusableReplyNote(QStringLiteral("SDK 握手回包"), accepted, *handshake),
                         identity);
  }
  if (accepted->control != 72) {
    co_return probeEnded(QStringLiteral("SDK 握手回包 control=%1（期望 %2）").arg(accepted->control).arg(72),
                         identity);
  }
  const QByteArray ackNum = sdkIntToBytes(accepted->seq + 1);
  co_await transport->send(
      buildSdkFrame(ackNum, QByteArray::fromHex("080000"), aes, accepted->pid, accepted->ackBytes));
  co_await transport->send(buildSdkFrame(ackNum, QByteArray::fromHex("180000"), aes, accepted->pid,
                                         accepted->ackBytes, buildGetAllInfoPayloadJson(seq)));

  const std::optional<QByteArray> info = co_await transport->readFrame(kGetAllInfoTimeoutMs);
  if (!info) {
    co_return probeEnded(QStringLiteral("getAllInfo 无回包/超时"), identity);
  }
  const std::optional<SdkFrameParse> reply = parseSdkFrame(*info);
  if (!reply || !reply->md5Ok) {
    co_return probeEnded(probeUnusableReplyNote(QStringLiteral("getAllInfo 回包"), reply, *info), identity);
  }
  if (reply->jsonError) {
    co_return probeEnded(QStringLiteral("getAllInfo 回包 JSON 解析失败: ") + *reply->jsonError, identity);
  }
  if (const std::optional<QString> hw = hardwareVersionFromGetAllInfoReply(reply->json)) {
    co_return SdkInfoProbeResult{hw, QStringLiteral("getAllInfo 读到硬件版本"), true, identity};
  }
  const auto valueOrNull = [&](const char *key) {
    if (!reply->json) {
      return QStringLiteral("null");
    }
    const auto it = reply->json->find(key);
    return it == reply->json->end() ? QStringLiteral("null") : probeValueText(*it);
  };
  co_return probeEnded(QStringLiteral("getAllInfo 回包里没有 hardwareVersion (retCmd=") +
                           valueOrNull("retCmd") + QStringLiteral(" retCode=") + valueOrNull("retCode") +
                           QLatin1Char(')'),
                       identity);
}

}  // namespace sdk_info_probe
