/*
 * Cuts a golden PNG into numbered chunk payloads, and builds the requests and parses the replies
 * for reading a golden or its digest back. On the push side goldenChunkCount checks the PNG's
 * size, encodeSetGoldenChunkOf cuts out one slice, and encodeSetGoldenChunk checks digest and
 * index before writing. On the read side a feature number must map to a known feature before the
 * rest is parsed.
 */
#include "visual_check/visual_passthrough_golden.h"

#include <algorithm>
#include <stdexcept>

namespace visual_passthrough_codec {

namespace {

// raw is filled before the lookup, so a caller can quote the number as it was sent in its own
// error text.
GoldenFeature readGoldenFeature(PayloadReader &reader, int *raw = nullptr) {
  const qint32 number = reader.int32();
  if (raw)
    *raw = number;
  const std::optional<GoldenFeature> feature = golden_baseline::goldenFeatureFromNumber(number);
  if (!feature)
    throw FormatError("unknown golden feature " + std::to_string(number));
  return *feature;
}

}  // namespace

int goldenChunkCount(const QByteArray &png) {
  if (png.isEmpty())
    throw std::invalid_argument("golden PNG 为空，拒绝推送");
  if (png.size() > GoldenMaxPngBytes)
    throw std::invalid_argument("golden PNG 超过上限: " + std::to_string(png.size()) + "B > 67108864 B");
  // Rounds up: 262144 bytes make 1 chunk, 262145 make 2, and the largest allowed PNG makes 256.
  // The checks above ensure the result is at least 1.
  return int((png.size() + GoldenChunkBytes - 1) / GoldenChunkBytes);
}

QByteArray encodeSetGoldenChunkOf(const QByteArray &png, int chunkIndex, GoldenFeature feature, int width,
                                  int height, const QByteArray &sha256, const QString &templateId) {
  const int count = goldenChunkCount(png);
  // Widened before the multiplication, so the offset is computed in qsizetype and not in int.
  const qsizetype from = qsizetype(chunkIndex) * GoldenChunkBytes;
  // A PNG of 300000 bytes gives chunk 0 with 262144 bytes and chunk 1 with the remaining 37856. An
  // index out of range gets length 0 here and is then refused by encodeSetGoldenChunk.
  const qsizetype length =
      chunkIndex >= 0 && chunkIndex < count ? std::min(GoldenChunkBytes, png.size() - from) : 0;
  // A view of the PNG's own bytes: the payload is the one copy made.
  const QByteArray chunk = QByteArray::fromRawData(png.constData() + (length > 0 ? from : 0), length);
  // The view does not own its bytes; that works because the payload is finished before this call
  // returns, while png is still alive.
  return encodeSetGoldenChunk(chunk, count, chunkIndex, feature, width, height, sha256, templateId);
}

QList<QByteArray> encodeSetGoldenChunks(GoldenFeature feature, int width, int height, const QByteArray &png,
                                        const QByteArray &sha256, const QString &templateId) {
  const int count = goldenChunkCount(png);
  QList<QByteArray> payloads;
  payloads.reserve(count);
  for (int i = 0; i < count; ++i)
    payloads.append(encodeSetGoldenChunkOf(png, i, feature, width, height, sha256, templateId));
  return payloads;
}

QByteArray encodeSetGoldenChunk(const QByteArray &chunk, int chunkCount, int chunkIndex,
                                GoldenFeature feature, int width, int height, const QByteArray &sha256,
                                const QString &templateId) {
  // The digest is written without a length, so its size has to be exactly what the decoders here
  // read: 32 raw bytes.
  if (sha256.size() != 32)
    throw std::invalid_argument("golden sha256 必须为 32 字节，实际 " + std::to_string(sha256.size()));
  if (chunkCount < 1 || chunkIndex < 0 || chunkIndex >= chunkCount)
    throw std::invalid_argument("golden chunkIndex=" + std::to_string(chunkIndex) + " 不在 [0," +
                                std::to_string(chunkCount) + ") 内");
  return PayloadWriter(chunk.size() + templateId.size() * 3 + 64)
      .int32(SetGoldenChunk)
      .int32(int(feature))
      .str(templateId)
      .int32(chunkIndex)
      .int32(chunkCount)
      .int32(width)
      .int32(height)
      .raw(sha256)
      .int32(chunk.size())
      .raw(chunk)
      .takeBytes();
}

QByteArray encodeGetGolden(GoldenFeature feature) {
  return PayloadWriter().int32(GetGolden).int32(int(feature)).takeBytes();
}

QByteArray encodeGetGoldenInfo(GoldenFeature feature) {
  return PayloadWriter().int32(GetGoldenInfo).int32(int(feature)).takeBytes();
}

std::optional<GoldenImage> decodeGoldenImage(const QByteArray &payload) {
  if (payload.isEmpty())
    return std::nullopt;
  PayloadReader reader(payload);
  GoldenImage image;
  image.feature = readGoldenFeature(reader);
  image.width = reader.int32();
  image.height = reader.int32();
  image.sha256 = reader.readBytes(32);
  // The PNG has no length field in this reply; everything after the digest belongs to it.
  image.pngBytes = reader.readBytes(reader.remaining());
  return image;
}

std::optional<GoldenInfo> decodeGoldenInfo(const QByteArray &payload, GoldenFeature expectedFeature) {
  if (payload.isEmpty())
    return std::nullopt;
  PayloadReader reader(payload);
  GoldenInfo info;
  info.feature = readGoldenFeature(reader, &info.rawFeature);
  // A reply about another feature is refused before its size and digest can be taken for those
  // asked for.
  if (info.feature != expectedFeature)
    throw FormatError("golden feature echo mismatch: got " + std::to_string(info.rawFeature) + " (" +
                      golden_baseline::goldenFeatureName(info.feature).toStdString() + "), expected " +
                      golden_baseline::goldenFeatureName(expectedFeature).toStdString());
  info.width = reader.int32();
  info.height = reader.int32();
  info.sha256 = reader.readBytes(32);
  // A reply that is not empty can still report that no golden is present, so callers need to look
  // at this flag as well as the optional.
  info.present = reader.int32() != 0;
  return info;
}

}  // namespace visual_passthrough_codec
