#pragma once

#include <QByteArray>

#include <optional>

namespace printer_sim {

// The encrypted channel as the printer runs it: AES-128-ECB with PKCS7 padding over
// pieces of 1008 plain bytes (1024 cipher bytes each), keyed with the printer's key.
class ChannelCipher {
 public:
  ChannelCipher() = default;
  explicit ChannelCipher(QByteArray key) : _key(std::move(key)) {}

  // A usable key has 16 bytes.
  bool isValid() const { return _key.size() == 16; }

  QByteArray encrypt(const QByteArray &plain) const;
  void appendEncrypted(const QByteArray &plain, QByteArray &out) const;
  // Nothing when a padding does not check out.
  std::optional<QByteArray> decrypt(const QByteArray &cipher) const;

  // Cipher bytes that `plainLength` plain bytes take in 1008-byte pieces.
  static qsizetype cipherLength(qsizetype plainLength);

 private:
  QByteArray _key;
};

}  // namespace printer_sim
