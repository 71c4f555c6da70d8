// The archive's cipher: AES-256-CBC with PKCS#7 padding under SHA-256 of the secret, a
// fresh random vector before each ciphertext.
#include "visual_check/product_config_store.h"

#include "core/outside_json.h"

#include <QCryptographicHash>
#include <QStringDecoder>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

using nlohmann::ordered_json;

namespace product_config_archive {

namespace {

// One AES block, which is the size of a CBC vector; it is also the most that PKCS#7 padding can
// add.
constexpr int kIvSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The cipher for a key and vector, set to encrypt or decrypt; none when the key is not 32 bytes.
CipherContext _encrypterFromKey(const QByteArray &key, const unsigned char *iv, bool encrypt) {
  // Callers must test the result before use. The vector is read here as 16 bytes, so it has to be
  // that long already; padding is left at OpenSSL's default, which is on.
  CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!context || key.size() != 32 ||
      EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr,
                        reinterpret_cast<const unsigned char *>(key.constData()), iv, encrypt ? 1 : 0) != 1)
    return CipherContext(nullptr, &EVP_CIPHER_CTX_free);
  return context;
}

// Strict UTF-8: a malformed sequence gives none.
std::optional<QString> strictUtf8(const QByteArray &bytes) {
  // Stateless makes a sequence cut off at the end of the bytes an error too, instead of state kept
  // for a next call.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (decoder.hasError())
    return std::nullopt;
  return text;
}

std::optional<ordered_json> jsonObjectOf(const QString &text) {
  const std::string utf8 = text.toStdString();
  ordered_json value = core::parseOutsideJson(utf8);
  if (value.is_discarded() || !value.is_object())
    return std::nullopt;
  return value;
}

}  // namespace

QByteArray productConfigKeyFromSecret(const QString &secret) {
  // The digest is 32 bytes for a secret of any length, which is exactly the key size the cipher
  // accepts.
  return QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256);
}

QByteArray productConfigEncodeAndEncrypt(const ProductConfigEncryptRequest &request) {
  const std::string plain = request.json ? request.json->dump() : std::string("{}");
  unsigned char iv[kIvSize];
  if (RAND_bytes(iv, kIvSize) != 1)
    throw std::runtime_error("no random bytes for the archive's vector");
  CipherContext context = _encrypterFromKey(request.key, iv, true);
  if (!context)
    throw std::runtime_error("the archive key cannot be used");
  // Room for the vector, the text and a full padding block. 20 bytes of text become 32 of
  // ciphertext, so 48 of the 52 bytes are kept; 32 bytes become 48, which fills all 64.
  QByteArray out(kIvSize + qsizetype(plain.size()) + kIvSize, Qt::Uninitialized);
  std::memcpy(out.data(), iv, kIvSize);
  auto *cipher = reinterpret_cast<unsigned char *>(out.data()) + kIvSize;
  int written = 0;
  int last = 0;
  if (EVP_CipherUpdate(context.get(), cipher, &written, reinterpret_cast<const unsigned char *>(plain.data()),
                       int(plain.size())) != 1 ||
      EVP_CipherFinal_ex(context.get(), cipher + written, &last) != 1)
    throw std::runtime_error("the archive could not be encrypted");
  out.truncate(kIvSize + written + last);
  return out;
}

std::optional<QString> _decryptProductConfigBytes(const QByteArray &key, const QByteArray &bytes) {
  // Something must follow the vector: even an empty text is encrypted to one full block.
  if (bytes.size() <= kIvSize)
    return std::nullopt;
  CipherContext context =
      _encrypterFromKey(key, reinterpret_cast<const unsigned char *>(bytes.constData()), false);
  if (!context)
    return std::nullopt;
  const qsizetype cipherSize = bytes.size() - kIvSize;
  QByteArray plain(cipherSize + kIvSize, Qt::Uninitialized);
  auto *out = reinterpret_cast<unsigned char *>(plain.data());
  int written = 0;
  int last = 0;
  // A wrong key mostly shows as bad padding in the final step. By chance the padding can still
  // fit, so the UTF-8 check and the JSON parse after it act as further filters.
  if (EVP_CipherUpdate(context.get(), out, &written,
                       reinterpret_cast<const unsigned char *>(bytes.constData()) + kIvSize,
                       int(cipherSize)) != 1 ||
      EVP_CipherFinal_ex(context.get(), out + written, &last) != 1)
    return std::nullopt;
  plain.truncate(written + last);
  return strictUtf8(plain);
}

std::optional<ordered_json> productConfigDecryptAndDecode(const ProductConfigDecryptRequest &request) {
  if (const std::optional<QString> text = _decryptProductConfigBytes(request.key, request.bytes))
    if (std::optional<ordered_json> document = jsonObjectOf(*text))
      return document;
  // Reached when decryption fails and also when it yields something other than a JSON object; the
  // untouched input is then read as plain JSON if the caller allows it.
  if (!request.allowPlainFallback)
    return std::nullopt;
  const std::optional<QString> plain = strictUtf8(request.bytes);
  return plain ? jsonObjectOf(*plain) : std::nullopt;
}

}  // namespace product_config_archive
