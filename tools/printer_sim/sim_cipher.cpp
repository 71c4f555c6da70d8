#include "printer_sim/sim_cipher.h"

#include "link/aes.h"

namespace printer_sim {

QByteArray ChannelCipher::encrypt(const QByteArray &plain) const {
  return aes::encryptAesChunk(plain, _key);
}

void ChannelCipher::appendEncrypted(const QByteArray &plain, QByteArray &out) const {
  aes::appendEncryptedChunks(plain, out, _key);
}

std::optional<QByteArray> ChannelCipher::decrypt(const QByteArray &cipher) const {
  try {
    return aes::decryptAesChunk(cipher, _key);
  } catch (const aes::AesError &) {
    return std::nullopt;
  }
}

qsizetype ChannelCipher::cipherLength(qsizetype plainLength) {
  const qsizetype full = plainLength / 1008;
  const qsizetype rest = plainLength % 1008;
  return full * 1024 + (rest > 0 ? 16 * (rest / 16 + 1) : 0);
}

}  // namespace printer_sim
