// The camera frame (0x0104): kept as the newest ocr_cc_<µs>.png / frame_<µs>.png in the
// documents folder.
#include "visual_check/visual_check_controller.h"

#include "core/sdk_log.h"
#include "link/reply_records.h"
#include "visual_check/image_file_cache.h"
#include "visual_check/visual_passthrough_codec.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace codec = visual_passthrough_codec;

namespace {

// Asks the vision PC for its current camera picture, writes the PNG to disk and publishes its path
// and size to the views. Two fetch methods send the same 0x0104 request: one updates only the
// ccImage members, the other sets the frame members as well. Both save through _savePng, which
// keeps one newest file per prefix and throws on failure; the fetch methods turn that into false.
// Members change only after the file is completely written.
bool replySucceeded(const std::optional<VisualPassthroughReply> &reply) {
  return reply && reply->retCode() == 200 && reply->status() == 0;
}

// A size as the toolkit writes one: "Size(640.0, 480.0)".
QString sizeText(const QSize &size) {
  return QStringLiteral("Size(%1, %2)")
      .arg(QString::number(double(size.width()), 'f', 1), QString::number(double(size.height()), 'f', 1));
}

}  // namespace

// Reads the size from the header without decoding the picture. A PNG starts with 8 signature
// bytes, then the 4-byte length and 4-byte name of the IHDR chunk, which puts the width at offset
// 16 and the height at 20, both big-endian. The bytes 00 00 02 80 give 640.
std::optional<QSize> VisualCheckController::_pngSizeOf(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return std::nullopt;
  const QByteArray head = file.read(24);
  // The length test must come first: the reads below reach up to byte 23.
  if (head.size() < 24 || !head.startsWith("\x89PNG"))
    return std::nullopt;
  const quint32 width = qFromBigEndian<quint32>(head.constData() + 16);
  const quint32 height = qFromBigEndian<quint32>(head.constData() + 20);
  // Values above INT_MAX would turn negative in the casts to int, and a zero side is not a valid
  // PNG size.
  if (width == 0 || height == 0 || width > quint32(INT_MAX) || height > quint32(INT_MAX))
    return std::nullopt;
  return QSize(int(width), int(height));
}

// `last` is both input and output: it names the file to be replaced and then receives the new
// path. Throws std::runtime_error when the folder or the write fails, so callers need a try block.
QString VisualCheckController::_savePng(const QByteArray &png, const QString &prefix,
                                        std::optional<QString> &last) {
  const QString folder = documentsFolder();
  if (folder.isEmpty() || !QDir().mkpath(folder))
    throw std::runtime_error("the documents folder is not available");
  // The microsecond time gives each picture a path of its own, so a view that is bound to the path
  // notices the change.
  const QString path = QDir(folder).filePath(prefix + QString::number(core::clock().nowUs()) + ".png");
  // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write leaves
  // no half picture under this name.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
    throw std::runtime_error(("cannot write " + path + ": " + file.errorString()).toStdString());
  // Runs only after the commit, so a failed save keeps the old file and `last`. If two saves get
  // the same clock value the paths are equal, and the test keeps the new file from being deleted.
  if (last && *last != path) {
    // Views showing the old file reload from the new one, never from a deleted file.
    image_file_cache::evict(*last);
    QFile::remove(*last);
  }
  image_file_cache::evict(path);
  last = path;
  return path;
}

QString VisualCheckController::_saveCcPng(const QByteArray &png) {
  return _savePng(png, QStringLiteral("ocr_cc_"), _lastOcrCcPngPath);
}

// Separate from the ocr_cc_ series, so saving an OCR picture does not delete the file that
// frameImagePath still names.
QString VisualCheckController::_saveFramePng(const QByteArray &png) {
  return _savePng(png, QStringLiteral("frame_"), _lastFramePngPath);
}

// False does not always mean that nothing changed: a picture whose header reports no size is still
// stored and announced.
QCoro::Task<bool> VisualCheckController::fetchCcImageFromPrinter() {
  const auto reply = co_await sendVisualPassthrough(codec::encodeGetCcImage());
  if (!replySucceeded(reply))
    co_return false;
  if (reply->payload.isEmpty()) {
    _logPt(QStringLiteral("RX OCR ccImage(0x0104)：空回复"));
    co_return false;
  }
  try {
    const codec::CcImage image = codec::decodeCcImage(reply->payload.toByteArray());
    _logPt(QStringLiteral("[RX 0x0104] w=%1 h=%2 pngLen=%3")
               .arg(image.width)
               .arg(image.height)
               .arg(image.pngBytes.size()));
    // Checked before saving, so an empty picture neither replaces the previous file nor changes
    // the path.
    if (image.pngBytes.isEmpty())
      co_return false;
    ccImagePath = _saveCcPng(image.pngBytes);
    // The size comes from the reply's own header fields, not from the PNG.
    ccImageSize = QSize(image.width, image.height);
    _logPt(QStringLiteral("[ccSize写入] 来源=0x0104头/pt => ") + sizeText(ccImageSize));
    emit changed();
    // With width 0 and a non-empty PNG the members are already set here, yet the caller gets
    // false.
    co_return image.width > 0 && image.height > 0;
  } catch (const std::exception &e) {
    _logPt(QStringLiteral("RX OCR ccImage(0x0104) 解码失败: ") + QString::fromUtf8(e.what()));
    sdk_func::error(QStringLiteral("fetchCcImageFromPrinter(passthrough) 失败"), QString::fromUtf8(e.what()));
  }
  co_return false;
}

// Unlike fetchCcImageFromPrinter, it returns true for any saved picture, whatever size the header
// gives.
QCoro::Task<bool> VisualCheckController::fetchFrameViaPassthrough() {
  const auto reply = co_await sendVisualPassthrough(codec::encodeGetCcImage());
  if (!replySucceeded(reply))
    co_return false;
  if (reply->payload.isEmpty()) {
    _logPt(QStringLiteral("RX ccImage(0x0104)：空回复"));
    co_return false;
  }
  try {
    const codec::CcImage image = codec::decodeCcImage(reply->payload.toByteArray());
    _logPt(QStringLiteral("[RX 0x0104] w=%1 h=%2 pngLen=%3")
               .arg(image.width)
               .arg(image.height)
               .arg(image.pngBytes.size()));
    if (image.pngBytes.isEmpty())
      co_return false;
    const QString path = _saveFramePng(image.pngBytes);
    const QSize size(image.width, image.height);
    // Both paths name the same file and are set without a co_await in between. The next frame save
    // deletes that file, so they have to move on together.
    frameImagePath = path;
    ccImagePath = path;
    frameImageSize = size;
    ccImageSize = size;
    _logPt(QStringLiteral("[ccSize写入] 来源=0x0104头/frame => ") + sizeText(size));
    _logPt(QStringLiteral("RX ccImage(0x0104) %1x%2 %3字节")
               .arg(image.width)
               .arg(image.height)
               .arg(image.pngBytes.size()));
    emit changed();
    co_return true;
  } catch (const std::exception &e) {
    _logPt(QStringLiteral("RX ccImage(0x0104) 解码失败: ") + QString::fromUtf8(e.what()));
    sdk_func::error(QStringLiteral("fetchFrameViaPassthrough 失败"), QString::fromUtf8(e.what()));
  }
  co_return false;
}
