#pragma once

#include "assistant/omi_picture_loader.h"

#include <qcoro/qcorotask.h>

#include <QString>

class QUrl;

enum class OmiSavedMedia { image, video };

// Saving a picture or a video of the assistant's answers to a file the user picks,
// with the assistant's notices; videos report their progress.
namespace omi_media_displays {

// Without a byte for this long, a download is given up.
inline constexpr qint64 kSaveStallMs = 60000;
// The least rate a save must keep once its answer has begun (judged per window of the
// bounded reader): a peer that drips is given up with words saying so.
inline constexpr qint64 kLeastSaveBytesPerSecond = 4 * 1024;
// The largest picture saved: the picture route's own cap.
inline constexpr qint64 kMaxSavedPictureBytes = omi_picture_loader::kMaxPictureBytes;
// The largest video saved: far over any clip of an answer.
inline constexpr qint64 kMaxSavedVideoBytes = 1024LL * 1024 * 1024;

// The last segment of the address's path ("/" and "\" in it made "_"), else
// "image_<ms>.jpg" or "video_<ms>.mp4".
QString suggestedFileName(const QUrl &url, OmiSavedMedia kind, qint64 nowMs);

// Asks where to save, downloads url there and tells the user how it went: a body past
// its cap, or one that is not of the kind asked for, is refused in words and leaves no
// file. Never throws.
QCoro::Task<void> saveMediaToFile(QString url, OmiSavedMedia kind);

// A file of the user's own (an attachment) copied to a file the user picks, with the
// same notices; the copy replaces the chosen file only once complete. Never throws.
QCoro::Task<void> saveLocalFileCopy(QString path, OmiSavedMedia kind);

}  // namespace omi_media_displays
