#pragma once

#include <QByteArray>

#include <cstdint>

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

}  // namespace printer_sim::bytes
