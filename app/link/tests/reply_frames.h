#pragma once

#include <QByteArray>
#include <QCryptographicHash>

#include <nlohmann/json.hpp>

// A reply frame as the printer writes it, built here independently of the
// application's frame code: header, data, MD5 of everything before it, "#End\n".
struct ReplyFrame {
  int control = 0x08;
  quint32 seq = 0;
  quint32 ack = 0;
  quint32 sid = 0;
  QByteArray pid = QByteArray("PRINTER01");
  QByteArray data;

  static void putLittleEndian(QByteArray &out, quint64 value, int width) {
    for (int i = 0; i < width; ++i) {
      out.append(char((value >> (8 * i)) & 0xFF));
    }
  }

  // The frame without its end marker.
  QByteArray frame() const {
    QByteArray out("#UT>");
    out += pid.leftJustified(9, '0', true);
    putLittleEndian(out, sid, 3);
    putLittleEndian(out, seq, 4);
    putLittleEndian(out, ack, 4);
    out.append(char(9));
    out.append(char(control)).append('\0').append('\0');
    putLittleEndian(out, quint64(data.size()), 4);
    out += QByteArray::fromHex("00400600");
    out += data;
    out += QCryptographicHash::hash(out, QCryptographicHash::Md5);
    return out;
  }
  QByteArray bytes() const { return frame() + QByteArray("#End\n"); }

  // A data area: the JSON text of body, and when binary is given a zero byte and it.
  static QByteArray body(const nlohmann::ordered_json &json, const QByteArray &binary = {}) {
    QByteArray out = QByteArray::fromStdString(json.dump());
    if (!binary.isEmpty()) {
      out.append('\0').append(binary);
    }
    return out;
  }
};

// The data area of a plain heart-beat answer, the reply most parser tests start from.
inline const QByteArray kHeartBeat = ReplyFrame::body({{"retCmd", "heartBeat"}, {"retCode", 200}});

// Recomputes the MD5 of a reply (end marker kept) after a test changed its bytes.
inline QByteArray resealReply(QByteArray reply) {
  const qsizetype frameLength = reply.size() - 5;
  if (frameLength < 16) {
    return reply;
  }
  const QByteArray md5 = QCryptographicHash::hash(reply.first(frameLength - 16), QCryptographicHash::Md5);
  reply.replace(frameLength - 16, 16, md5);
  return reply;
}
