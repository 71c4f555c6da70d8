#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>

// Byte helpers of the simulated printer: little-endian integers and MD5 digests.
namespace printer_sim::bytes {

// Four bytes, least significant first.
QByteArray le32(std::uint32_t value);
// Little-endian value of up to four bytes at `at`; the bytes must be there.
std::uint32_t readLe32(const QByteArray &data, qsizetype at);
std::uint32_t readLe24(const QByteArray &data, qsizetype at);

// The 16 raw bytes of the MD5 of data.
QByteArray md5(const QByteArray &data);
// The MD5 of data as 32 lower-case hexadecimal characters.
QByteArray md5Hex(const QByteArray &data);

// A digest taken piece by piece, so a frame can be digested while it arrives.
class DigestStream {
 public:
  enum class Kind { md5, sha256 };
  explicit DigestStream(Kind kind);
  ~DigestStream();
  DigestStream(DigestStream &&) noexcept;
  DigestStream &operator=(DigestStream &&) noexcept;

  void add(const char *data, qsizetype size);
  void add(const QByteArray &data) { add(data.constData(), data.size()); }
  // The raw digest (16 bytes for MD5, 32 for SHA-256); the stream starts over afterwards.
  QByteArray result();

 private:
  struct Context;
  std::unique_ptr<Context> _ctx;
};

class Md5Stream : public DigestStream {
 public:
  Md5Stream() : DigestStream(Kind::md5) {}
};

class Sha256Stream : public DigestStream {
 public:
  Sha256Stream() : DigestStream(Kind::sha256) {}
};

// The 32 raw bytes of the SHA-256 of data.
QByteArray sha256(QByteArrayView data);

}  // namespace printer_sim::bytes
