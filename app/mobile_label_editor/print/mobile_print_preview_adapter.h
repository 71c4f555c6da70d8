#pragma once

#include "label_editor/models/element_command_source.h"

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

class QImage;
struct MobileTextRenderInput;
struct _MobileTextRenderResult;

// A phone picture that rendered to nothing: printing stops with this message rather
// than leaving the element off the label. The element name is the shape kind.
class MobileRenderEmptyError : public ElementPrintError {
 public:
  explicit MobileRenderEmptyError(const QString &kind);
};

// The bridge between the phone document and the desktop print pipeline. This part holds
// the picture encoding and the line picture; every member is static.
class MobilePrintPreviewAdapter {
 public:
  // The picture as the printer takes it: PCX for an old printer or in compatibility
  // mode (read now, at encoding time), else a 1-bit PNG. The pixels are read here and
  // packed in a background worker; empty when the picture has no pixels.
  static QCoro::Task<QByteArray> _encodeImageForPrint(const QImage &image);
  static QCoro::Task<QByteArray> _encodeBinaryPng(const QImage &image);
  static QCoro::Task<QByteArray> _encodeBinaryPcx(const QImage &image);

  // A phone text drawn and encoded (mobile_text_print_picture.h); the empty result, and
  // a log line, on failure.
  static QCoro::Task<_MobileTextRenderResult> _renderMobileTextToPng(MobileTextRenderInput input);

  // The bytes, or MobileRenderEmptyError naming kind when there are none.
  static QByteArray _requireRenderBytes(const QByteArray &bytes, const QString &kind);

  // A phone line in its box: start and end relative to the box's top-left corner (mm),
  // dots per mm, the box's size (mm) and the stroke (mm). A line without extent or
  // thickness gives no bytes and prints nothing.
  static QCoro::Task<QByteArray> renderLinePicture(QPointF startMm, QPointF endMm, double dotsPerMm,
                                                   double boxWidthMm, double boxHeightMm, double thicknessMm);
};

// The encoders the worker runs: pure functions of the message {"rgba", "w", "h"} (straight
// RGBA bytes, rows top to bottom without padding). Empty bytes for a message that does
// not describe a whole picture.
namespace mobile_print_preview_adapter {
QVariantMap workerMessage(const QImage &image);
QByteArray binaryPngFromRgba(const QVariantMap &message);
QByteArray pcxFromRgba(const QVariantMap &message);
}  // namespace mobile_print_preview_adapter
