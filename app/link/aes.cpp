#include "link/aes.h"

#include "link/app_secrets.h"

#include <openssl/evp.h>

#include <memory>

namespace aes {

namespace {

struct CtxDeleter {
  void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

// Unused by ECB, handed to the library for form's sake.
const unsigned char *zeroIv() {
  static const unsigned char iv[16] = {};
  return iv;
}

void checkKey(const QByteArray &key) {
  if (key.size() != 16) {
    throw AesError("the channel key must be 16 bytes");
  }
}

// One keyed context for a run of pieces; each piece restarts it.
CtxPtr makeContext(const QByteArray &key, bool encrypt) {
  checkKey(key);
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  if (!ctx) {
    throw AesError("cannot create cipher context");
  }
  const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, k, zeroIv(), encrypt ? 1 : 0) != 1) {
    throw AesError("cannot initialise cipher");
  }
  return ctx;
}

qsizetype paddedLength(qsizetype n) {
  return 16 * (n / 16 + 1);
}

// Encrypts one message of at most a few KiB into dest, which has room for its
// padded length; returns the bytes written.
qsizetype encryptPiece(EVP_CIPHER_CTX *ctx, const char *src, qsizetype n, char *dest) {
  if (EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, nullptr, 1) != 1) {
    throw AesError("cannot restart cipher");
  }
  auto *out = reinterpret_cast<unsigned char *>(dest);
  int written = 0;
  int last = 0;
  if (EVP_CipherUpdate(ctx, out, &written, reinterpret_cast<const unsigned char *>(src),
                       static_cast<int>(n)) != 1 ||
      EVP_CipherFinal_ex(ctx, out + written, &last) != 1) {
    throw AesError("encryption failed");
  }
  return written + last;
}

// Decrypts one padded message into dest (room for n bytes); returns the plain length.
qsizetype decryptPiece(EVP_CIPHER_CTX *ctx, const char *src, qsizetype n, char *dest) {
  if (n == 0 || n % 16 != 0) {
    throw AesError("ciphertext length is not a whole number of blocks");
  }
  if (EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, nullptr, 0) != 1) {
    throw AesError("cannot restart cipher");
  }
  auto *out = reinterpret_cast<unsigned char *>(dest);
  int written = 0;
  int last = 0;
  if (EVP_CipherUpdate(ctx, out, &written, reinterpret_cast<const unsigned char *>(src),
                       static_cast<int>(n)) != 1) {
    throw AesError("decryption failed");
  }
  if (EVP_CipherFinal_ex(ctx, out + written, &last) != 1) {
    throw AesError("bad padding");
  }
  return written + last;
}

}  // namespace

QByteArray channelKey() {
  const QByteArray key = app_secrets::aesChannelKey().toUtf8();
  if (key.isEmpty()) {
    throw AesError("the channel key is not configured");
  }
  return key;
}

QByteArray encryptAes(const QByteArray &plain, const QByteArray &key) {
  CtxPtr ctx = makeContext(key, true);
  QByteArray out(paddedLength(plain.size()), Qt::Uninitialized);
  out.resize(encryptPiece(ctx.get(), plain.constData(), plain.size(), out.data()));
  return out;
}

QByteArray encryptAes(const QByteArray &plain) {
  return encryptAes(plain, channelKey());
}

struct ChunkEncrypter::Context {
  CtxPtr ctx;
};

ChunkEncrypter::ChunkEncrypter(const QByteArray &key)
    : _ctx(std::make_unique<Context>(Context{makeContext(key, true)})) {}

ChunkEncrypter::~ChunkEncrypter() = default;

void ChunkEncrypter::appendPiece(QByteArrayView piece, QByteArray &out) {
  const qsizetype at = out.size();
  out.resize(at + paddedLength(piece.size()));
  out.resize(at + encryptPiece(_ctx->ctx.get(), piece.data(), piece.size(), out.data() + at));
}

void appendEncryptedChunks(QByteArrayView plain, QByteArray &out, const QByteArray &key) {
  const qsizetype n = plain.size();
  if (n == 0) {
    return;
  }
  CtxPtr ctx = makeContext(key, true);
  const qsizetype full = n / kPlainChunk;
  const qsizetype rest = n % kPlainChunk;
  const qsizetype cipherLen = full * kCipherChunk + (rest > 0 ? paddedLength(rest) : 0);
  qsizetype at = out.size();
  out.resize(at + cipherLen);
  char *dest = out.data();
  for (qsizetype offset = 0; offset < n; offset += kPlainChunk) {
    const qsizetype piece = std::min(kPlainChunk, n - offset);
    at += encryptPiece(ctx.get(), plain.data() + offset, piece, dest + at);
  }
}

QByteArray encryptAesChunk(const QByteArray &plain, const QByteArray &key) {
  QByteArray out;
  appendEncryptedChunks(plain, out, key);
  return out;
}

QByteArray encryptAesChunk(const QByteArray &plain) {
  return encryptAesChunk(plain, channelKey());
}

QByteArray decryptAes(const QByteArray &cipher, const QByteArray &key) {
  CtxPtr ctx = makeContext(key, false);
  QByteArray out(cipher.size(), Qt::Uninitialized);
  out.resize(decryptPiece(ctx.get(), cipher.constData(), cipher.size(), out.data()));
  return out;
}

QByteArray decryptAes(const QByteArray &cipher) {
  return decryptAes(cipher, channelKey());
}

QByteArray decryptAesChunk(const QByteArray &cipher, const QByteArray &key) {
  // The inverse of encrypting nothing.
  if (cipher.isEmpty()) {
    return {};
  }
  if (cipher.size() <= kCipherChunk) {
    return decryptAes(cipher, key);
  }
  CtxPtr ctx = makeContext(key, false);
  QByteArray out(cipher.size(), Qt::Uninitialized);
  qsizetype written = 0;
  qsizetype offset = 0;
  for (; offset + kCipherChunk <= cipher.size(); offset += kCipherChunk) {
    written += decryptPiece(ctx.get(), cipher.constData() + offset, kCipherChunk, out.data() + written);
  }
  if (offset < cipher.size()) {
    written +=
        decryptPiece(ctx.get(), cipher.constData() + offset, cipher.size() - offset, out.data() + written);
  }
  out.resize(written);
  return out;
}

QByteArray decryptAesChunk(const QByteArray &cipher) {
  return decryptAesChunk(cipher, channelKey());
}

}  // namespace aes
