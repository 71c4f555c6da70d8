/*
 * Shows a picture shape as a black-and-white preview, or a placeholder when it has no source. A
 * build compares its inputs with those recorded in the state table and, when they differ, starts a
 * coroutine that decodes and binarises on a worker. The result is stored in the shared state only
 * if no newer decode has begun, and the change callback is then called. Painting reads that state
 * through a weak pointer, so it shows whatever picture is there at that moment.
 */
#include "mobile_label_editor_pages/rendering/mobile_image_widget.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "label_editor/services/image_processing_service.h"
#include "mobile_label_editor/image/mobile_picture_file.h"
#include "mobile_label_editor_pages/rendering/mobile_resizable_widget.h"

#include <QBuffer>
#include <QFont>
#include <QImageReader>
#include <QPainter>
#include <QPolygonF>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace mobile_image_widget {

QSize decodeTargetSize(double widthMm, double heightMm, double scale) {
  const auto side = [](double v) {
    // Clamped as a double before the cast, so a huge side cannot overflow int. A 30 mm side at 8
    // px per mm gives 960; a 100 mm side would give 3200 and stops at 2048. The sides are limited
    // separately, so the proportions can change here; drawing into the box stretches them back.
    const double px = std::ceil(v * 4);
    return std::isfinite(px) ? int(std::clamp(px, 64.0, 2048.0)) : 64;
  };
  return {side(widthMm * scale), side(heightMm * scale)};
}

std::optional<QImage> decodeScaled(const QByteArray &bytes, QSize target) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  QImageReader reader(&buffer);
  reader.setScaledSize(target);
  QImage image = reader.read();
  if (image.isNull()) {
    return std::nullopt;
  }
  if (image.size() != target) {
    // A reader that cannot scale while reading.
    image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return image;
}

QImage buildBlackWhitePreview(const QImage &decoded, bool invertColors, int processingMode) {
  // Only the picture is inverted, never the white under it: transparent parts stay
  // white both ways.
  QImage flat(decoded.size(), QImage::Format_ARGB32);
  flat.fill(Qt::white);
  {
    // The inner scope ends the painter before flat is read below.
    QPainter p(&flat);
    if (invertColors) {
      QImage inverted = decoded.convertToFormat(QImage::Format_ARGB32);
      inverted.invertPixels(QImage::InvertRgb);
      p.drawImage(0, 0, inverted);
    } else {
      p.drawImage(0, 0, decoded);
    }
  }
  const std::optional<QImage> binary = processingMode == 0
                                           ? ImageProcessingService::thresholdToBinaryImage(flat)
                                           : ImageProcessingService::ditherToBinaryImage(flat);
  return binary ? *binary : flat;
}

}  // namespace mobile_image_widget

namespace {

// Decodes and binarises on a worker; only copies cross.
std::optional<QImage> decodeForPreview(const std::optional<QByteArray> &bytes,
                                       const std::optional<QString> &path, QSize target, bool invert,
                                       int mode) {
  QByteArray source;
  // Bytes win over the path; empty bytes count as none.
  if (bytes && !bytes->isEmpty()) {
    source = *bytes;
  } else {
    // Only a picture the program keeps or the user picked: a document may name any file.
    mobile_picture_file::Read read = mobile_picture_file::readPicture(path.value_or(QString()));
    if (!read.bytes) {
      return std::nullopt;
    }
    source = std::move(*read.bytes);
  }
  const auto decoded = mobile_image_widget::decodeScaled(source, target);
  if (!decoded) {
    return std::nullopt;
  }
  return mobile_image_widget::buildBlackWhitePreview(*decoded, invert, mode);
}

// The parameters are taken by value because the caller does not wait: references would dangle
// after the first suspension. The weak pointer lets the state go away while the worker is still
// busy.
QCoro::Task<> runImageDecode(std::weak_ptr<MobileImageDecodeState> weak, int generation,
                             std::optional<QByteArray> bytes, std::optional<QString> path, QSize target,
                             bool invert, int mode, std::function<void()> changed) {
  std::optional<QImage> result;
  try {
    result = co_await QtConcurrent::run(decodeForPreview, bytes, path, target, invert, mode);
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("Image preview decode failed: ") + QString::fromUtf8(e.what()));
  }
  const auto state = weak.lock();
  // If decode 4 starts while decode 3 is running, the counter is 4 when 3 finishes, and its result
  // is discarded whichever ends first.
  if (!state || state->decodeGeneration != generation) {
    co_return;  // superseded or gone: the result is dropped
  }
  // A failed decode arrives here with no image and clears the earlier picture, and the callback
  // still runs so that the box is repainted.
  state->image = std::move(result);
  if (changed) {
    changed();
  }
}

void paintImagePlaceholder(QPainter &p, QSizeF box) {
  const QColor grey(QRgb(0xFF999999));
  p.fillRect(QRectF(QPointF(0, 0), box), QColor(QRgb(0xFFF5F5F5)));
  const double icon = 24, gap = 4, text = 10;
  // Centres icon, gap and text as one block of 24 + 4 + 13 = 41 px: a box 100 px high starts it at
  // 29.5. In a box lower than 41 px the top is negative and the block overhangs both ways.
  const double top = (box.height() - (icon + gap + text * 1.3)) / 2;
  const QRectF frame(box.width() / 2 - icon / 2 + 2, top + 3, icon - 4, icon - 6);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(grey, 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(frame, 2, 2);
  p.drawEllipse(QPointF(frame.left() + 6, frame.top() + 6), 2, 2);
  p.drawPolyline(QPolygonF({QPointF(frame.left() + 2, frame.bottom() - 2),
                            QPointF(frame.center().x(), frame.center().y()),
                            QPointF(frame.right() - 2, frame.bottom() - 2)}));
  QFont font;
  font.setFamilies({QStringLiteral("Inter"), QStringLiteral("noto sans")});
  font.setPixelSize(int(text));
  p.setFont(font);
  p.setPen(grey);
  p.drawText(QRectF(0, top + icon + gap, box.width(), text * 1.3), Qt::AlignCenter,
             i18n::tr(QStringLiteral("mobileLabelEditorTapAddImage")));
}

}  // namespace

bool MobileImageWidget::hasPicture() const {
  return (imagePath && !imagePath->isEmpty()) || (imageBytes && !imageBytes->isEmpty());
}

bool MobileImageWidget::needsDecode(const MobileImageDecodeState &s) const {
  if (!s.started) {
    return true;
  }
  // The same bytes object: the same shared data, since buffers are never changed in place.
  const bool sameBytes = bool(s.lastBytes) == bool(imageBytes) &&
                         (!imageBytes || s.lastBytes->constData() == imageBytes->constData());
  // Size and scale are not compared, so zooming stretches the existing picture instead of decoding
  // again. Equal bytes in a different buffer do count as a change.
  return s.lastPath != imagePath || !sameBytes || s.lastInvert != invertColors ||
         s.lastMode != processingMode;
}

std::shared_ptr<CanvasNode> MobileImageWidget::build(CanvasGestureStateTable &table,
                                                     const std::weak_ptr<const void> &owner) const {
  const auto state = table.stateFor<MobileImageDecodeState>(owner, QStringLiteral("image_decode"));
  if (needsDecode(*state)) {
    // Recorded before the work starts, so that rebuilds during a decode do not start it again.
    state->started = true;
    state->lastPath = imagePath;
    // This copy also keeps the buffer allocated; otherwise a new picture could land at the same
    // address and pass for the old one in needsDecode.
    state->lastBytes = imageBytes;
    state->lastInvert = invertColors;
    state->lastMode = processingMode;
    // Raised even when the picture was removed, so that a decode still running cannot bring it
    // back.
    const int generation = ++state->decodeGeneration;
    if (!hasPicture()) {
      state->image.reset();
    } else {
      // The previous image is left in place and stays visible until the new one arrives.
      runImageDecode(state, generation, imageBytes, imagePath,
                     mobile_image_widget::decodeTargetSize(widthMm, heightMm, scale), invertColors,
                     processingMode, onImageChanged);
    }
  }
  const bool picture = hasPicture();
  const QSizeF box(std::max(widthMm * scale, 1.0), std::max(heightMm * scale, 1.0));
  auto body = std::make_shared<CanvasNode>();
  body->key = QStringLiteral("mobile_shape_body");
  body->size = box;
  body->rotationDeg = std::isfinite(rotation) ? rotation : 0.0;
  body->behavior = CanvasNode::HitBehavior::opaque;
  const std::weak_ptr<MobileImageDecodeState> weak = state;
  const bool mirrorH = mirrorHorizontal, mirrorV = mirrorVertical;
  body->paintSelf = [weak, picture, mirrorH, mirrorV](QPainter &p, QSizeF size) {
    if (!picture) {
      paintImagePlaceholder(p, size);
      return;
    }
    const auto s = weak.lock();
    if (!s || !s->image) {
      return;  // decoding, missing or failed: an empty box
    }
    p.save();
    // Mirrors about the centre: in a box 100 px wide, x = 10 moves to -40, flips to 40 and ends at
    // 90.
    p.translate(size.width() / 2, size.height() / 2);
    p.scale(mirrorH ? -1 : 1, mirrorV ? -1 : 1);
    p.translate(-size.width() / 2, -size.height() / 2);
    p.drawImage(QRectF(QPointF(0, 0), size), *s->image);
    p.restore();
  };
  // Without a picture a tap asks for one; with a picture it is the ordinary tap.
  const auto tap = picture ? onTap : onPickImage;
  if (tap) {
    body->onTap = [tap](QPointF) { tap(); };
  }
  MobileResizableWidget frame;
  frame.child = body;
  frame.widthMm = widthMm;
  frame.heightMm = heightMm;
  frame.leftMm = leftMm;
  frame.topMm = topMm;
  // A placeholder is never framed as selected, even when the shape is.
  frame.isSelected = isSelected && picture;
  frame.isLocked = isLocked;
  frame.scale = scale;
  frame.rotation = rotation;
  frame.onResize = onResize;
  frame.onMove = onMove;
  frame.onDragDelta = onDragDelta;
  frame.onInteractionStart = onInteractionStart;
  frame.onInteractionEnd = onInteractionEnd;
  frame.showSideHandles = picture && !keepAspectRatio;
  frame.keepAspectRatio = keepAspectRatio;
  frame.bodyHitTestBehavior = CanvasNode::HitBehavior::translucent;
  frame.enableBodyDrag = true;
  frame.scopeContext = scopeContext;
  frame.frames = frames;
  return frame.build(table, owner, QStringLiteral("mobile_image_widget"));
}
