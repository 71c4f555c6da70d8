#pragma once

#include "visual_check/golden_baseline.h"
#include "visual_check/payload_io.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The sub-commands that push a golden image to the vision PC in chunks and read a
// golden or its digest back.
namespace visual_passthrough_codec {

enum GoldenSubCommand : qint32 {
  SetGoldenChunk = 0x701,
  GetGolden = 0x702,
  GetGoldenInfo = 0x703,
};

inline constexpr qsizetype GoldenChunkBytes = 262144;
inline constexpr qsizetype GoldenMaxPngBytes = 67108864;

// The 0x701 payloads of the whole PNG in chunk order; std::invalid_argument for an
// empty or oversized PNG or a digest that is not 32 bytes.
QList<QByteArray> encodeSetGoldenChunks(GoldenFeature feature, int width, int height, const QByteArray &png,
                                        const QByteArray &sha256, const QString &templateId);
// How many 0x701 payloads push png; std::invalid_argument as encodeSetGoldenChunks.
int goldenChunkCount(const QByteArray &png);
// Payload chunkIndex of those encodeSetGoldenChunks returns, made alone: a push can
// make each just before it is sent instead of holding a copy of the whole PNG.
QByteArray encodeSetGoldenChunkOf(const QByteArray &png, int chunkIndex, GoldenFeature feature, int width,
                                  int height, const QByteArray &sha256, const QString &templateId);
// One chunk with the header fields every chunk repeats.
QByteArray encodeSetGoldenChunk(const QByteArray &chunk, int chunkCount, int chunkIndex,
                                GoldenFeature feature, int width, int height, const QByteArray &sha256,
                                const QString &templateId);
QByteArray encodeGetGolden(GoldenFeature feature);
QByteArray encodeGetGoldenInfo(GoldenFeature feature);

// None for an empty payload (no golden); FormatError otherwise.
std::optional<GoldenImage> decodeGoldenImage(const QByteArray &payload);
// None for an empty payload; FormatError also for a feature other than expectedFeature.
std::optional<GoldenInfo> decodeGoldenInfo(const QByteArray &payload, GoldenFeature expectedFeature);

}  // namespace visual_passthrough_codec
