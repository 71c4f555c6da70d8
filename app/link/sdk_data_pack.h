#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// One frame of the printer link: the link's identifiers and one command's data,
// with its serialisation into request bytes (plain or on the AES channel).
class SdkDataPack {
 public:
  SdkDataPack();

  QString start = QStringLiteral("#UT>");
  QByteArray pid;
  QByteArray sid;
  QByteArray seqNum;
  QByteArray ackNum;
  int dataOffset = 9;
  QByteArray control;
  // Never set by the application; carried through the map form only.
  QVariant urg, ack, psh, rst, syn, fin;
  QByteArray dataLen;
  QByteArray recvSize;
  std::optional<QByteArray> data;
  std::optional<QByteArray> sdkMd5;
  bool isConnect = false;

  // The request bytes: "#UT>", the 32 header bytes, the data when dataLen is not
  // zero and data is set, then the MD5 of everything before it. On the AES channel
  // "#UT>" stays clear and header, data and MD5 are each encrypted in chunks (the
  // MD5 then covers header and data only). Stores the MD5 in sdkMd5.
  QByteArray getMsg(bool isAes = false);
  // As getMsg(true) with an explicit channel key (the printer simulator has its own).
  QByteArray getMsg(bool isAes, const QByteArray &key);

  // The 16 raw bytes of the MD5 of bytes.
  static QByteArray generateMd5(const QByteArray &bytes);

  // The plain frame in the pieces a large one is sent in: its head ("#UT>" and the
  // header), the data, then plainDigest(head, data). Together they are the bytes of
  // getMsg(false), but the head and the data can leave before the digest is known.
  QByteArray plainHead() const;
  static QByteArray plainDigest(const QByteArray &head, const QByteArray &data);

  // The map form that crosses to the frame-building worker; keys as mapKeys().
  QVariantMap toMap() const;
  // A fresh record from a map: absent or null keys keep their defaults.
  static SdkDataPack fromMap(const QVariantMap &map);
  // The keys of the map form, in their order.
  static const QStringList &mapKeys();

  bool operator==(const SdkDataPack &other) const = default;

 private:
  QByteArray header() const;
  QByteArray buildMsg(bool isAes, const QByteArray *key);
  bool hasDataToWrite() const;
};
