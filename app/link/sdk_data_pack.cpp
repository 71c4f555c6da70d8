#include "link/sdk_data_pack.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "link/aes.h"
#include "link/frame_lengths.h"
#include "link/sdk_data_pack_buffer.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace {

constexpr qsizetype kHeaderLen = 32;
constexpr qsizetype kMd5Len = 16;
// Copy-and-digest block of the plain frame: small enough to stay in the cache.
constexpr qsizetype kCopyBlock = 64 * 1024;

struct MdCtxDeleter {
  void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};

// Incremental MD5, so the digest can cover bytes that live in separate buffers.
class Md5 {
 public:
  Md5() : _ctx(EVP_MD_CTX_new()) {
    if (!_ctx || EVP_DigestInit_ex(_ctx.get(), EVP_md5(), nullptr) != 1) {
      throw std::runtime_error("cannot initialise MD5");
    }
  }
  void add(const char *bytes, qsizetype n) {
    if (n > 0 && EVP_DigestUpdate(_ctx.get(), bytes, static_cast<size_t>(n)) != 1) {
      throw std::runtime_error("MD5 update failed");
    }
  }
  QByteArray result() {
    QByteArray out(kMd5Len, Qt::Uninitialized);
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(_ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &len) != 1 ||
        len != kMd5Len) {
      throw std::runtime_error("MD5 final failed");
    }
    return out;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> _ctx;
};

QByteArray bytesOf(const QVariant &value, const QByteArray &fallback) {
  if (!value.isValid() || value.isNull()) {
    return fallback;
  }
  if (value.typeId() == QMetaType::QVariantList) {
    QByteArray out;
    const QVariantList list = value.toList();
    out.reserve(list.size());
    for (const QVariant &v : list) {
      out.append(static_cast<char>(v.toInt() & 0xFF));
    }
    return out;
  }
  return value.toByteArray();
}

}  // namespace

SdkDataPack::SdkDataPack()
    : pid(9, '0'),
      sid(3, '\0'),
      seqNum("0123"),
      ackNum(4, '\0'),
      control(3, '\0'),
      dataLen(4, '\0'),
      recvSize("\x00\x40\x06\x00", 4) {}

QByteArray SdkDataPack::generateMd5(const QByteArray &bytes) {
  Md5 md5;
  md5.add(bytes.constData(), bytes.size());
  return md5.result();
}

bool SdkDataPack::hasDataToWrite() const {
  if (!data) {
    return false;
  }
  for (char c : dataLen) {
    if (c != 0) {
      return true;
    }
  }
  return false;
}

QByteArray SdkDataPack::getMsg(bool isAes) {
  if (!isAes) {
    return buildMsg(false, nullptr);
  }
  const QByteArray key = aes::channelKey();
  return buildMsg(true, &key);
}

QByteArray SdkDataPack::getMsg(bool isAes, const QByteArray &key) {
  return buildMsg(isAes, &key);
}

QByteArray SdkDataPack::header() const {
  QByteArray header;
  header.reserve(kHeaderLen);
  header.append(pid).append(sid).append(seqNum).append(ackNum);
  header.append(static_cast<char>(dataOffset & 0xFF));
  header.append(control).append(dataLen).append(recvSize);
  return header;
}

QByteArray SdkDataPack::plainHead() const {
  return start.toUtf8() + header();
}

QByteArray SdkDataPack::plainDigest(const QByteArray &head, const QByteArray &data) {
  Md5 md5;
  md5.add(head.constData(), head.size());
  md5.add(data.constData(), data.size());
  return md5.result();
}

QByteArray SdkDataPack::buildMsg(bool isAes, const QByteArray *key) {
  const QByteArray startBytes = start.toUtf8();
  const QByteArray header = this->header();

  const bool withData = hasDataToWrite();
  if (withData) {
    sdk_func::debug(QStringLiteral("data exist!"));
  }
  const qsizetype dataSize = withData ? data->size() : 0;

  sdk_func::printConsole(QStringLiteral("Generating MD5 checksum"));
  Md5 md5;
  QByteArray out;
  if (!isAes) {
    // One pass over the data: each block is copied into the frame and digested
    // while it is still in the cache.
    out = sdk_func::reserveLargeBuffer(startBytes.size() + header.size() + dataSize + kMd5Len);
    out.append(startBytes).append(header);
    md5.add(out.constData(), out.size());
    for (qsizetype offset = 0; offset < dataSize; offset += kCopyBlock) {
      const qsizetype n = std::min(kCopyBlock, dataSize - offset);
      out.append(data->constData() + offset, n);
      md5.add(data->constData() + offset, n);
    }
    sdkMd5 = md5.result();
    out.append(*sdkMd5);
  } else {
    sdk_func::printConsole(QStringLiteral("发送AES加密数据"));
    aes::ChunkEncrypter encrypter(*key);
    out = sdk_func::reserveLargeBuffer(startBytes.size() + 48 + sdk_func::chunkedCipherLength(dataSize) + 32);
    out.append(startBytes);
    md5.add(header.constData(), header.size());
    encrypter.appendPiece(header, out);
    sdk_func::debug(QStringLiteral("数据头长度：") + QString::number(out.size() - startBytes.size()));
    sdk_func::debug(QStringLiteral("加密数据中"));
    const qint64 began = core::clock().nowMs();
    // Digest and encrypt each 1008-byte piece together; the digest covers header
    // and data only on this channel.
    for (qsizetype offset = 0; offset < dataSize; offset += aes::kPlainChunk) {
      const QByteArrayView piece(data->constData() + offset, std::min(aes::kPlainChunk, dataSize - offset));
      md5.add(piece.data(), piece.size());
      encrypter.appendPiece(piece, out);
    }
    sdk_func::debug(QStringLiteral("数据头加数据长度：") + QString::number(out.size() - startBytes.size()));
    sdk_func::debug(QStringLiteral("加密数据完成,用时：") + QString::number(core::clock().nowMs() - began) +
                    QStringLiteral("ms"));
    sdkMd5 = md5.result();
    encrypter.appendPiece(*sdkMd5, out);
    sdk_func::printConsole(QStringLiteral("数据完成长度：") +
                           QString::number(out.size() - startBytes.size()));
  }
  sdk_func::printConsole(QStringLiteral("发送消息长度:") + QString::number(out.size()));
  return out;
}

const QStringList &SdkDataPack::mapKeys() {
  static const QStringList keys{"start",   "pid",     "sid",      "seqNum", "ackNum", "dataOffset",
                                "control", "urg",     "ack",      "psh",    "rst",    "syn",
                                "fin",     "dataLen", "recvSize", "data",   "sdkMd5", "isConnect"};
  return keys;
}

QVariantMap SdkDataPack::toMap() const {
  QVariantMap map;
  map.insert(QStringLiteral("start"), start);
  map.insert(QStringLiteral("pid"), pid);
  map.insert(QStringLiteral("sid"), sid);
  map.insert(QStringLiteral("seqNum"), seqNum);
  map.insert(QStringLiteral("ackNum"), ackNum);
  map.insert(QStringLiteral("dataOffset"), dataOffset);
  map.insert(QStringLiteral("control"), control);
  map.insert(QStringLiteral("urg"), urg);
  map.insert(QStringLiteral("ack"), ack);
  map.insert(QStringLiteral("psh"), psh);
  map.insert(QStringLiteral("rst"), rst);
  map.insert(QStringLiteral("syn"), syn);
  map.insert(QStringLiteral("fin"), fin);
  map.insert(QStringLiteral("dataLen"), dataLen);
  map.insert(QStringLiteral("recvSize"), recvSize);
  map.insert(QStringLiteral("data"), data ? QVariant(*data) : QVariant());
  map.insert(QStringLiteral("sdkMd5"), sdkMd5 ? QVariant(*sdkMd5) : QVariant());
  map.insert(QStringLiteral("isConnect"), isConnect);
  return map;
}

SdkDataPack SdkDataPack::fromMap(const QVariantMap &map) {
  SdkDataPack pack;
  const auto present = [&map](const char *key) {
    const QVariant v = map.value(QString::fromLatin1(key));
    return v.isValid() && !v.isNull();
  };
  const auto get = [&map](const char *key) { return map.value(QString::fromLatin1(key)); };
  if (present("start")) {
    pack.start = get("start").toString();
  }
  pack.pid = bytesOf(get("pid"), pack.pid);
  pack.sid = bytesOf(get("sid"), pack.sid);
  pack.seqNum = bytesOf(get("seqNum"), pack.seqNum);
  pack.ackNum = bytesOf(get("ackNum"), pack.ackNum);
  if (present("dataOffset")) {
    pack.dataOffset = get("dataOffset").toInt();
  }
  pack.control = bytesOf(get("control"), pack.control);
  pack.urg = get("urg");
  pack.ack = get("ack");
  pack.psh = get("psh");
  pack.rst = get("rst");
  pack.syn = get("syn");
  pack.fin = get("fin");
  pack.dataLen = bytesOf(get("dataLen"), pack.dataLen);
  pack.recvSize = bytesOf(get("recvSize"), pack.recvSize);
  if (present("data")) {
    pack.data = bytesOf(get("data"), {});
  }
  if (present("sdkMd5")) {
    pack.sdkMd5 = bytesOf(get("sdkMd5"), {});
  }
  if (present("isConnect")) {
    pack.isConnect = get("isConnect").toBool();
  }
  return pack;
}
