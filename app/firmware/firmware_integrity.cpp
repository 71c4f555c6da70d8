/*
 * Checks a package file by its size and a few bytes at either end, without decompressing it.
 * checkFile answers the reason of the first check that fails, or nothing when all pass, and
 * validateFile offers the same as a task. The signature and end marker are examined only when the
 * caller expects bzip2.
 */
#include "firmware/firmware_integrity.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr quint64 kIntegrityEndOfStreamMarker = 0x177245385090ULL;
constexpr quint64 kIntegrityMarkerMask = (quint64(1) << 48) - 1;
// In bzip2 the marker is followed by a 32-bit checksum and at most 7 padding bits, so it begins
// within the last 11 bytes of a stream.
constexpr qint64 kIntegrityTailBytes = 64;
constexpr qint64 kIntegrityHeadBytes = 8;

// Among the first bytes, the first one that is not white space opens a tag.
bool integrityLooksLikeHtml(const QByteArray &head) {
  for (const char c : head) {
    if (c == '\t' || c == '\n' || c == '\r' || c == ' ') {
      continue;
    }
    return c == '<';
  }
  return false;
}

bool integrityHasBzip2Signature(const QByteArray &head) {
  // The size test guards at(3), which holds the block size digit.
  return head.size() >= 4 && head.startsWith("BZh") && head.at(3) >= '1' && head.at(3) <= '9';
}

}  // namespace

bool FirmwareIntegrity::expectsBzip2(const QString &fileName) {
  return fileName.toLower().endsWith(QLatin1String(".bz2"));
}

bool FirmwareIntegrity::containsEndOfStreamMarker(const QByteArray &bytes) {
  // A 48-bit window slides over the bits, most significant bit of each byte first.
  quint64 window = 0;
  qint64 bits = 0;
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    // Goes bit by bit because bzip2 does not align the marker to bytes; a plain byte search would
    // miss most positions.
    for (int bit = 7; bit >= 0; --bit) {
      window = ((window << 1) | ((value >> bit) & 1U)) & kIntegrityMarkerMask;
      // No match counts before 48 bits, or six bytes, have filled the window.
      if (++bits >= 48 && window == kIntegrityEndOfStreamMarker) {
        return true;
      }
    }
  }
  return false;
}

std::optional<QString> FirmwareIntegrity::checkFile(const QString &path, bool expectsBzip2,
                                                    std::optional<qint64> expectedSize) {
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile()) {
    return QStringLiteral("file-missing");
  }
  QFile file(path);
  // Unbuffered: a buffered read would take a whole buffer where 8 and 64 bytes are asked for.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    return QStringLiteral("file-missing");
  }
  const qint64 length = file.size();
  if (length == 0) {
    return QStringLiteral("empty-file");
  }
  const QByteArray head = file.read(kIntegrityHeadBytes);
  // Comes before the signature check, so that a web page saved in place of a package is reported
  // as such.
  if (integrityLooksLikeHtml(head)) {
    return QStringLiteral("html-response");
  }
  if (expectsBzip2 && !integrityHasBzip2Signature(head)) {
    return QStringLiteral("not-bzip2");
  }
  // An unknown, zero or negative expected size skips the comparison.
  if (expectedSize && *expectedSize > 0 && *expectedSize != length) {
    return QStringLiteral("size-mismatch(expected=%1,actual=%2)").arg(*expectedSize).arg(length);
  }
  if (expectsBzip2) {
    // A file of 1000 bytes is read from 936; one shorter than 64 bytes is read from its start.
    const qint64 tailStart = std::max<qint64>(0, length - kIntegrityTailBytes);
    if (!file.seek(tailStart) || !containsEndOfStreamMarker(file.read(length - tailStart))) {
      return QStringLiteral("truncated-no-eos");
    }
  }
  return std::nullopt;
}

QCoro::Task<std::optional<QString>> FirmwareIntegrity::validateFile(QString path, bool expectsBzip2,
                                                                    std::optional<qint64> expectedSize) {
  // The check runs to its end without suspending, so it blocks the calling thread for its two
  // small reads.
  co_return checkFile(path, expectsBzip2, expectedSize);
}
