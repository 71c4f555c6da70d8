/*
 * Turns a finished QImage into the one-bit picture a printer gets, either a PNG or a run-length
 * encoded PCX. On the caller's thread the pixels are copied into a map holding RGBA bytes, width
 * and height; a worker thread then runs one of the two encoders on that map. A failure at any of
 * these steps travels on as an empty byte array, until _requireRenderBytes turns it into a
 * MobileRenderEmptyError.
 */
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"

#include "i18n/app_localization.h"
#include "label_editor/services/image_processing_service.h"
#include "label_editor/services/monochrome_pack.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "mobile_label_editor/print/mobile_image_binarization.h"

#include <QImage>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <memory>
#include <new>
#include <vector>

namespace {

// The picture's size and bytes when the message describes a whole picture.
struct MobileEncodeInput {
  // Borrowed from the byte array passed as holder to mobileEncodeInputOf, so it is valid only
  // while that array lives unchanged.
  const uchar *rgba = nullptr;
  int w = 0;
  int h = 0;
};

bool mobileEncodeInputOf(const QVariantMap &message, QByteArray &holder, MobileEncodeInput &in) {
  holder = message.value(QStringLiteral("rgba")).toByteArray();
  in.w = message.value(QStringLiteral("w")).toInt();
  in.h = message.value(QStringLiteral("h")).toInt();
  // A missing key reads as 0 or as an empty array and fails here. The product is formed in
  // qsizetype so that a large picture does not overflow int; a 3 x 2 picture needs exactly 24
  // bytes.
  if (in.w < 1 || in.h < 1 || holder.size() != qsizetype(in.w) * in.h * 4)
    return false;
  in.rgba = reinterpret_cast<const uchar *>(holder.constData());
  return true;
}

// The pixels are read here, on the caller's thread; the worker gets only the message.
QCoro::Task<QByteArray> mobileEncodeOffThread(QVariantMap message,
                                              QByteArray (*encoder)(const QVariantMap &)) {
  // workerMessage reports failure with an empty map, so no thread is started for it.
  if (message.isEmpty())
    co_return QByteArray();
  QFuture<QByteArray> work = QtConcurrent::run([message, encoder] { return encoder(message); });
  co_return co_await work;
}

}  // namespace

MobileRenderEmptyError::MobileRenderEmptyError(const QString &kind)
    : ElementPrintError(
          kind,
          i18n::tr(QStringLiteral("mobileEditorRenderEmptyBlocked")).replace(QStringLiteral("@type"), kind)) {
}

QVariantMap mobile_print_preview_adapter::workerMessage(const QImage &image) {
  if (image.isNull())
    return {};
  // RGBA8888 fixes the byte order as R, G, B, A on every platform, which the packer relies on when
  // it walks plain bytes.
  const QImage rgba =
      image.format() == QImage::Format_RGBA8888 ? image : image.convertToFormat(QImage::Format_RGBA8888);
  if (rgba.isNull())
    return {};
  const int w = rgba.width();
  const int h = rgba.height();
  const qsizetype rowBytes = qsizetype(w) * 4;
  QByteArray bytes;
  // Rows without padding go over in one copy; otherwise they are copied one by one, because the
  // encoders step by exactly w * 4 bytes.
  if (rgba.bytesPerLine() == rowBytes) {
    bytes = QByteArray(reinterpret_cast<const char *>(rgba.constBits()), rowBytes * h);
  } else {
    bytes.resize(rowBytes * h);
    for (int y = 0; y < h; ++y)
      memcpy(bytes.data() + rowBytes * y, rgba.constScanLine(y), size_t(rowBytes));
  }
  if (bytes.size() != rowBytes * h)  // the copy could not be allocated
    return {};
  return {{QStringLiteral("rgba"), bytes}, {QStringLiteral("w"), w}, {QStringLiteral("h"), h}};
}

QByteArray mobile_print_preview_adapter::binaryPngFromRgba(const QVariantMap &message) {
  QByteArray holder;
  MobileEncodeInput in;
  if (!mobileEncodeInputOf(message, holder, in))
    return {};
  // A width of 9 gives (9 + 7) / 8 = 2 packed bytes, so a stride of 3.
  const size_t stride = size_t((in.w + 7) / 8) + 1;  // filter byte 0, then the packed row
  // Not cleared first: the packer writes every byte of a row.
  const size_t size = stride * size_t(in.h);
  // The nothrow form turns a failed allocation into the usual empty result instead of an exception
  // out of the worker.
  const std::unique_ptr<uchar[]> raw(new (std::nothrow) uchar[size]);
  if (!raw)
    return {};
  for (int y = 0; y < in.h; ++y) {
    uchar *row = raw.get() + stride * size_t(y);
    row[0] = 0;
    monochrome_pack::packRow(in.rgba + qsizetype(y) * in.w * 4, in.w, row + 1,
                             mobile_image_binarization::WhiteOnWhiteRun());
  }
  return ImageProcessingService::monochromePngFromRows(raw.get(), qsizetype(size), in.w, in.h, 6);
}

QByteArray mobile_print_preview_adapter::pcxFromRgba(const QVariantMap &message) {
  QByteArray holder;
  MobileEncodeInput in;
  if (!mobileEncodeInputOf(message, holder, in))
    return {};
  QByteArray out = ImageProcessingService::monochromePcxHeader(in.w, in.h);
  if (out.isEmpty())
    return {};
  const int bytesPerLine = ImageProcessingService::pcxBytesPerLine((in.w + 7) / 8);
  // This is only a first guess at the compressed size, a quarter of the raw rows behind the
  // 128-byte header; the array grows if the rows compress worse.
  out.reserve(128 + qsizetype(in.h) * bytesPerLine / 4);
  std::vector<uchar> line(size_t(bytesPerLine), 0);  // the padding byte stays 0
  for (int y = 0; y < in.h; ++y) {
    monochrome_pack::packRow(in.rgba + qsizetype(y) * in.w * 4, in.w, line.data(),
                             mobile_image_binarization::WhiteOnWhiteRun());
    ImageProcessingService::_rleEncodePcxLine(line.data(), bytesPerLine, out);
  }
  return out;
}

// Either flag alone is enough to choose PCX. Both are read at the time of the call, not when the
// worker runs.
QCoro::Task<QByteArray> MobilePrintPreviewAdapter::_encodeImageForPrint(const QImage &image) {
  if (globals::isOldPrinter || globals::compatibilityMode)
    return _encodeBinaryPcx(image);
  return _encodeBinaryPng(image);
}

// Not a coroutine itself: workerMessage has copied the pixels before the task exists, so the
// caller's image need not outlive this call.
QCoro::Task<QByteArray> MobilePrintPreviewAdapter::_encodeBinaryPng(const QImage &image) {
  return mobileEncodeOffThread(mobile_print_preview_adapter::workerMessage(image),
                               &mobile_print_preview_adapter::binaryPngFromRgba);
}

QCoro::Task<QByteArray> MobilePrintPreviewAdapter::_encodeBinaryPcx(const QImage &image) {
  return mobileEncodeOffThread(mobile_print_preview_adapter::workerMessage(image),
                               &mobile_print_preview_adapter::pcxFromRgba);
}

// Callers must return earlier for a picture that is rightly empty, as renderLinePicture does for a
// line without extent, since an empty array counts as a failure here.
QByteArray MobilePrintPreviewAdapter::_requireRenderBytes(const QByteArray &bytes, const QString &kind) {
  if (bytes.isEmpty())
    throw MobileRenderEmptyError(kind);
  return bytes;
}
