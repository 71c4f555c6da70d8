#pragma once

#include "assistant/omi_media_error.h"

#include <qcoro/qcorotask.h>

#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>

#include <optional>

// A picture of an answer, or why it could not be had.
struct OmiPictureResult {
  QImage image;
  std::optional<OmiMediaFailure> failure;
};

// Pictures of the assistant's answers, fetched over HTTP and decoded at a limited
// size, kept decoded in a cache shared by the chat and the preview.
namespace omi_picture_loader {

// Decode limits of a picture in the chat.
inline constexpr QSize kChatDecodeLimit{800, 600};
// A larger body is not a picture of an answer: it is refused before it can fill memory.
inline constexpr qint64 kMaxPictureBytes = 64LL * 1024 * 1024;
inline constexpr qint64 kPictureTimeoutMs = 30000;

// The size a picture of original size decodes at within limit, proportions kept; a
// picture that fits, or no limit (an empty size), keeps its own size.
QSize decodeSize(QSize original, QSize limit);

// Why the picture of reader cannot be decoded at its own size within the decoder's
// allocation limit, told from its header; empty when it can.
QString tooLargeToDecode(QImageReader &reader);

// The picture at url decoded within limit (none: its own size), from the cache when it
// is there. Only http and https addresses are fetched.
QCoro::Task<OmiPictureResult> load(QString url, QSize limit = {});
// The cached picture, or a null image.
QImage cached(const QString &url, QSize limit = {});
// Forgets the cached picture, so the next load fetches it again.
void evict(const QString &url, QSize limit = {});

}  // namespace omi_picture_loader
