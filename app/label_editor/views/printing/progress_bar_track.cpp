#include "label_editor/views/printing/progress_bar_track.h"

#include <QPainter>

#include <cmath>

namespace {
const QColor kTrackColour(0x44, 0x44, 0x44);
const QColor kDoneColour(0x2D, 0x8C, 0xF0);
constexpr qreal kRadius = 2;
// The columns round the done part's right end x whose pixels its rounded end can
// change, with a column to spare on either side: [x - kCapBefore, x + kCapAfter).
constexpr int kCapBefore = 3;
constexpr int kCapAfter = 1;
// The done part the capped track is made with: the shortest whose end columns lie
// wholly over the track's straight middle, past its rounded left end.
constexpr int kCappedDone = int(kRadius) + kCapBefore;

bool isWhole(qreal value) {
  return std::abs(value - std::round(value)) < 1e-9;
}
}  // namespace

void ProgressBarTrack::setBackground(const QColor &colour) {
  if (colour == _background)
    return;
  _background = colour;
  _size = QSize();
}

void ProgressBarTrack::drawPlain(QPainter &painter, const QRect &rect, int doneWidth,
                                 const QColor &background) {
  painter.save();
  if (background.isValid())
    painter.fillRect(rect, background);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kTrackColour);
  painter.drawRoundedRect(QRectF(rect), kRadius, kRadius);
  if (doneWidth > 0) {
    painter.setBrush(kDoneColour);
    painter.drawRoundedRect(QRectF(rect.x(), rect.y(), doneWidth, rect.height()), kRadius, kRadius);
  }
  painter.restore();
}

bool ProgressBarTrack::_ensureTracks(const QSize &size, qreal ratio) {
  if (!_background.isValid() || _background.alpha() != 255 || ratio < 1 || !isWhole(ratio) ||
      size.width() < kCappedDone + kCapAfter + int(kRadius) || size.height() < 1)
    return false;
  if (size == _size && ratio == _ratio)
    return true;
  const auto make = [&](int done) {
    QImage image(size * int(std::round(ratio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(_background);
    QPainter painter(&image);
    drawPlain(painter, QRect(QPoint(0, 0), size), done, _background);
    return image;
  };
  _empty = make(0);
  _full = make(size.width());
  _capped = make(kCappedDone);
  _size = size;
  _ratio = ratio;
  return true;
}

void ProgressBarTrack::draw(QPainter &painter, const QRect &rect, int doneWidth) {
  // The copies stand where drawing would put the bar only under a shift by whole
  // pixels.
  const QTransform &shift = painter.worldTransform();
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1;
  const bool copyable = shift.type() <= QTransform::TxTranslate && isWhole(shift.dx()) &&
                        isWhole(shift.dy()) && _ensureTracks(rect.size(), ratio);
  const int width = rect.width();
  const bool plainEnd = doneWidth != 0 && doneWidth != width &&
                        (doneWidth < kCappedDone || doneWidth > width - kCapAfter - int(kRadius));
  _lastDrawCopied = copyable && !plainEnd;
  if (!_lastDrawCopied) {
    drawPlain(painter, rect, doneWidth, _background);
    return;
  }
  const int height = rect.height();
  // Columns [from, to) of the bar from columns starting at source of a track.
  const auto copy = [&](const QImage &track, int from, int to, int source) {
    if (to > from)
      painter.drawImage(QRectF(rect.x() + from, rect.y(), to - from, height), track,
                        QRectF(source * ratio, 0, (to - from) * ratio, height * ratio));
  };
  if (doneWidth == 0) {
    copy(_empty, 0, width, 0);
  } else if (doneWidth == width) {
    copy(_full, 0, width, 0);
  } else {
    const int capFrom = doneWidth - kCapBefore;
    const int capTo = doneWidth + kCapAfter;
    copy(_full, 0, capFrom, 0);
    copy(_capped, capFrom, capTo, kCappedDone - kCapBefore);
    copy(_empty, capTo, width, capTo);
  }
}
