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

struct DigestStream::Context {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
  const EVP_MD *md = nullptr;
};

DigestStream::DigestStream(Kind kind) : _ctx(std::make_unique<Context>()) {
  _ctx->md = kind == Kind::md5 ? EVP_md5() : EVP_sha256();
  if (!_ctx->ctx || EVP_DigestInit_ex(_ctx->ctx.get(), _ctx->md, nullptr) != 1) {
    throw std::runtime_error("digest failed");
  }
}

DigestStream::~DigestStream() = default;
DigestStream::DigestStream(DigestStream &&) noexcept = default;
DigestStream &DigestStream::operator=(DigestStream &&) noexcept = default;

void DigestStream::add(const char *data, qsizetype size) {
  if (size > 0 && EVP_DigestUpdate(_ctx->ctx.get(), data, static_cast<size_t>(size)) != 1) {
    throw std::runtime_error("digest failed");
  }
}

QByteArray DigestStream::result() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(_ctx->ctx.get(), digest, &length) != 1 ||
      EVP_DigestInit_ex(_ctx->ctx.get(), _ctx->md, nullptr) != 1) {
    throw std::runtime_error("digest failed");
  }
  return QByteArray(reinterpret_cast<const char *>(digest), static_cast<qsizetype>(length));
}

QByteArray sha256(QByteArrayView data) {
  Sha256Stream stream;
  stream.add(data.data(), data.size());
  return stream.result();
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
