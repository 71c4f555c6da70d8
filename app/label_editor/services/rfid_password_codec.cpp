#include "label_editor/services/rfid_password_codec.h"

#include "core/app_config.h"
#include "core/logger.h"

#include <nlohmann/json.hpp>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QCryptographicHash>

#include <array>
#include <memory>
#include <stdexcept>

namespace rfid_password_codec_detail {

constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

std::optional<QByteArray> &cachedKey() {
  static std::optional<QByteArray> key;
  return key;
}

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

CipherContext newContext() {
  CipherContext context(EVP_CIPHER_CTX_new());
  if (!context)
    throw std::runtime_error("no cipher context");
  return context;
}

const unsigned char *bytes(const QByteArray &data) {
  return reinterpret_cast<const unsigned char *>(data.constData());
}

// Standard Base64 with "=" padding, nothing else.
std::optional<QByteArray> strictBase64(const QByteArray &text) {
  if (text.size() % 4 != 0)
    return std::nullopt;
  auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded)
    return std::nullopt;
  // The decoder accepts some shapes that do not encode back the same (bits after the
  // last byte); such a text is not what an encoder wrote.
  if (decoded.decoded.toBase64() != text)
    return std::nullopt;
  return decoded.decoded;
}

QByteArray decrypt(const QByteArray &nonce, const QByteArray &cipherText, const QByteArray &tag) {
  const QByteArray key = RfidPasswordCodec::_key();
  CipherContext context = newContext();
  if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
      EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1)
    throw std::runtime_error("the cipher could not be set up");
  QByteArray plain(cipherText.size() + 16, '\0');
  int length = 0;
  if (!cipherText.isEmpty() &&
      EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char *>(plain.data()), &length,
                        bytes(cipherText), static_cast<int>(cipherText.size())) != 1)
    throw std::runtime_error("decryption failed");
  QByteArray tagCopy = tag;
  if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tagCopy.data()) != 1)
    throw std::runtime_error("the tag could not be set");
  int finalLength = 0;
  if (EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char *>(plain.data()) + length,
                          &finalLength) != 1)
    throw std::runtime_error("authentication failed");
  plain.truncate(length + finalLength);
  return plain;
}

}  // namespace rfid_password_codec_detail

bool RfidPasswordCodec::isPasswordKey(const std::string &key) {
  static const std::array<const char *, 8> keys{
      "accessNewPassword",     "accessOldPassword", "killPassword", "rfidAccessNewPassword",
      "rfidAccessOldPassword", "rfidKillPassword",  "NewPassword",  "OldPassword"};
  for (const char *candidate : keys)
    if (key == candidate)
      return true;
  return false;
}

QByteArray RfidPasswordCodec::_key() {
  auto &key = rfid_password_codec_detail::cachedKey();
  if (!key) {
    const QString phrase =
        core::AppConfig::current()->secret(QStringLiteral("rfidFieldKeyPassphrase")).value_or(QString());
    if (phrase.isEmpty())
      throw std::runtime_error("the setting rfidFieldKeyPassphrase is not set");
    key = QCryptographicHash::hash(phrase.toUtf8(), QCryptographicHash::Sha256);
  }
  return *key;
}

void RfidPasswordCodec::_forgetKey() {
  rfid_password_codec_detail::cachedKey().reset();
}

QString RfidPasswordCodec::encryptValue(const QString &text) {
  using namespace rfid_password_codec_detail;
  if (text.isEmpty() || text.startsWith(QLatin1String(marker)))
    return text;
  const QByteArray key = _key();
  const QByteArray plain = text.toUtf8();
  QByteArray out(kNonceSize + plain.size() + kTagSize, '\0');
  auto *nonce = reinterpret_cast<unsigned char *>(out.data());
  if (RAND_bytes(nonce, kNonceSize) != 1)
    throw std::runtime_error("the secure random source failed");
  CipherContext context = newContext();
  int length = 0;
  int finalLength = 0;
  if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
      EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes(key), nonce) != 1 ||
      EVP_EncryptUpdate(context.get(), nonce + kNonceSize, &length, bytes(plain),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), nonce + kNonceSize + length, &finalLength) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, nonce + kNonceSize + plain.size()) !=
          1)
    throw std::runtime_error("encryption failed");
  return QLatin1String(marker) + QString::fromLatin1(out.toBase64());
}

QString RfidPasswordCodec::decryptValue(const QString &text, bool *failed) {
  using namespace rfid_password_codec_detail;
  if (failed)
    *failed = false;
  if (!text.startsWith(QLatin1String(marker)))
    return text;
  try {
    const std::optional<QByteArray> decoded = strictBase64(text.mid(7).toLatin1());
    if (!decoded)
      throw std::runtime_error("the text is not Base64");
    if (decoded->size() <= kNonceSize) {
      if (failed)
        *failed = true;
      return QString();
    }
    const QByteArray body = decoded->mid(kNonceSize);
    if (body.size() < kTagSize)
      throw std::runtime_error("the ciphertext is shorter than its tag");
    const QByteArray plain =
        decrypt(decoded->left(kNonceSize), body.left(body.size() - kTagSize), body.right(kTagSize));
    return QString::fromUtf8(plain);
  } catch (const std::exception &error) {
    if (failed)
      *failed = true;
    const QString reason = QString::fromUtf8(error.what());
    Logger::error(QStringLiteral("RfidPasswordCodec: 密码解密失败（密文损坏？）"), reason);
    return QString();
  }
}

bool RfidPasswordCodec::_transform(Json &value, const std::string *key, const Replace &replace) {
  switch (value.type()) {
    case Json::value_t::string: {
      // Only a password key can change a string: the others skip the call.
      if (!key || !isPasswordKey(*key))
        return false;
      std::optional<std::string> replaced = replace(*key, value.get_ref<const std::string &>());
      if (!replaced)
        return false;
      value = std::move(*replaced);
      return true;
    }
    case Json::value_t::object: {
      bool changed = false;
      for (auto it = value.begin(); it != value.end(); ++it)
        changed = _transform(it.value(), &it.key(), replace) || changed;
      return changed;
    }
    case Json::value_t::array: {
      bool changed = false;
      for (auto &element : value)
        changed = _transform(element, nullptr, replace) || changed;
      return changed;
    }
    default:
      return false;
  }
}

RfidPasswordCodec::Json RfidPasswordCodec::encryptTree(Json document) {
  _transform(document, nullptr,
             [](const std::string &key, const std::string &text) -> std::optional<std::string> {
               if (!isPasswordKey(key) || text.empty() || text.rfind(marker, 0) == 0)
                 return std::nullopt;
               return encryptValue(QString::fromStdString(text)).toStdString();
             });
  return document;
}

RfidPasswordCodec::Json RfidPasswordCodec::decryptTree(Json document, int *unreadable) {
  int failures = 0;
  _transform(document, nullptr,
             [&failures](const std::string &key, const std::string &text) -> std::optional<std::string> {
               if (!isPasswordKey(key) || text.rfind(marker, 0) != 0)
                 return std::nullopt;
               bool failed = false;
               const QString plain = decryptValue(QString::fromStdString(text), &failed);
               if (failed)
                 ++failures;
               return plain.toStdString();
             });
  if (unreadable)
    *unreadable = failures;
  return document;
}
