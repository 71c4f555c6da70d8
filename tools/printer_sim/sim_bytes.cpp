#include "printer_sim/sim_bytes.h"

#include <QtEndian>

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace printer_sim::bytes {

QByteArray le32(std::uint32_t value) {
  QByteArray out(4, '\0');
  qToLittleEndian<quint32>(value, out.data());
  return out;
}

std::uint32_t readLe32(const QByteArray &data, qsizetype at) {
  return qFromLittleEndian<quint32>(data.constData() + at);
}

std::uint32_t readLe24(const QByteArray &data, qsizetype at) {
  const auto *p = reinterpret_cast<const unsigned char *>(data.constData() + at);
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
}

struct Md5Stream::Context {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
};

Md5Stream::Md5Stream() : _ctx(std::make_unique<Context>()) {
  if (!_ctx->ctx || EVP_DigestInit_ex(_ctx->ctx.get(), EVP_md5(), nullptr) != 1) {
    throw std::runtime_error("MD5 digest failed");
  }
}

Md5Stream::~Md5Stream() = default;
Md5Stream::Md5Stream(Md5Stream &&) noexcept = default;
Md5Stream &Md5Stream::operator=(Md5Stream &&) noexcept = default;

void Md5Stream::add(const char *data, qsizetype size) {
  if (size > 0 && EVP_DigestUpdate(_ctx->ctx.get(), data, static_cast<size_t>(size)) != 1) {
    throw std::runtime_error("MD5 digest failed");
  }
}

QByteArray Md5Stream::result() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(_ctx->ctx.get(), digest, &length) != 1 ||
      EVP_DigestInit_ex(_ctx->ctx.get(), EVP_md5(), nullptr) != 1) {
    throw std::runtime_error("MD5 digest failed");
  }
  return QByteArray(reinterpret_cast<const char *>(digest), static_cast<qsizetype>(length));
}

QByteArray md5(const QByteArray &data) {
  Md5Stream stream;
  stream.add(data);
  return stream.result();
}

QByteArray md5Hex(const QByteArray &data) {
  return md5(data).toHex();
}

}  // namespace printer_sim::bytes
