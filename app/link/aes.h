#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <stdexcept>

// The printer channel cipher: AES-128 in ECB mode with PKCS7 padding. Long input is
// cut into pieces of 1008 bytes, each encrypted on its own so that a full piece
// becomes exactly 1024 bytes. The overloads without a key use the channel key.
namespace aes {

inline constexpr qsizetype kPlainChunk = 1008;
inline constexpr qsizetype kCipherChunk = 1024;

// A block whose padding does not check out, or a key of the wrong size.
class AesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One padded message: 16 x (floor(n / 16) + 1) bytes for n bytes.
QByteArray encryptAes(const QByteArray &plain);
QByteArray encryptAes(const QByteArray &plain, const QByteArray &key);

// The concatenated ciphertexts of the 1008-byte pieces; empty input gives empty output.
QByteArray encryptAesChunk(const QByteArray &plain);
QByteArray encryptAesChunk(const QByteArray &plain, const QByteArray &key);
// Appends the chunked ciphertext of plain to out (no intermediate copies).
void appendEncryptedChunks(QByteArrayView plain, QByteArray &out, const QByteArray &key);

// Encrypts piece after piece with one keyed cipher context, each piece a padded
// message of its own (the frame builder feeds it 1008-byte pieces).
class ChunkEncrypter {
 public:
  explicit ChunkEncrypter(const QByteArray &key);
  ~ChunkEncrypter();
  ChunkEncrypter(const ChunkEncrypter &) = delete;
  ChunkEncrypter &operator=(const ChunkEncrypter &) = delete;

  // Appends the ciphertext of piece (16 x (floor(n / 16) + 1) bytes) to out.
  void appendPiece(QByteArrayView piece, QByteArray &out);

 private:
  struct Context;
  std::unique_ptr<Context> _ctx;
};

// The plain bytes of one padded message; throws AesError on bad padding or length.
QByteArray decryptAes(const QByteArray &cipher);
QByteArray decryptAes(const QByteArray &cipher, const QByteArray &key);

// The plain bytes of a chunked ciphertext: each whole 1024-byte block on its own,
// then the shorter tail; input of 1024 bytes or less is one message.
QByteArray decryptAesChunk(const QByteArray &cipher);
QByteArray decryptAesChunk(const QByteArray &cipher, const QByteArray &key);

// The 16 key bytes of the channel (UTF-8 of the configured channel key).
QByteArray channelKey();

}  // namespace aes
