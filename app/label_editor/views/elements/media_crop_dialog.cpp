/*
 * Lets the user draw, move and resize a crop over a picture and hands it back as fractions of the
 * picture, 0 to 1 from its top left. The free functions hold the geometry: fitting the picture,
 * converting between screen and fractions, finding what lies under the pointer and applying a
 * drag. ImageCropArea turns mouse events into new rectangles but only reports them; the dialog
 * stores each one as its working crop and pushes it back through refresh and setCrop. The result
 * travels in a shared optional: empty after cancel, a default rectangle after reset, otherwise the
 * crop.
 */
#include "label_editor/views/elements/media_crop_dialog.h"

#include "label_editor/views/elements/media_modal.h"

#include "i18n/app_localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace media_crop_dialog {

namespace {

// The least side a resize leaves where there is room, as a fraction: 8 pixels on a picture drawn
// 800 wide.
constexpr double minSide = 0.01;
// Below this a crop counts as none, both when looking for handles and on confirm. It is smaller
// than minSide, so a crop resized down to that limit can still be grabbed and confirmed.
constexpr double usableSide = 0.005;

// Clamps to lo..hi; when that range is empty (the opposite side is too near the edge)
// the value stays between the edge and the opposite side instead.
double sideClamp(double value, double lo, double hi, double edgeLo, double edgeHi) {
  // std::clamp is undefined when lo is above hi. That happens for a left side when right is 0.004:
  // right - minSide is -0.006, below the edge at 0, so the value is held within 0..0.004 instead.
  if (lo <= hi)
    return std::clamp(value, lo, hi);
  return std::clamp(value, std::min(edgeLo, edgeHi), std::max(edgeLo, edgeHi));
}

// The side stops short of its opposite and never crosses it: with left 0.2, right 0.5 and dx 0.4,
// the wanted 0.6 becomes 0.49. The other three helpers work the same way for their sides.
double movedLeft(const MediaCropRect &s, double dx) {
  return sideClamp(s.left + dx, 0, s.right - minSide, 0, s.right);
}
double movedTop(const MediaCropRect &s, double dy) {
  return sideClamp(s.top + dy, 0, s.bottom - minSide, 0, s.bottom);
}
double movedRight(const MediaCropRect &s, double dx) {
  return sideClamp(s.right + dx, s.left + minSide, 1, s.left, 1);
}
double movedBottom(const MediaCropRect &s, double dy) {
  return sideClamp(s.bottom + dy, s.top + minSide, 1, s.top, 1);
}

}  // namespace

// Fits the whole picture into the area, centred and with its proportions kept. A 400 x 200 picture
// in a 300 x 300 area has ratio 2 against 1, so the width decides: 300 x 150 at (0, 75). An empty
// size gives an empty rectangle, which the drag methods test before they divide by it.
QRectF computeImgRect(QSizeF pictureSize, QSizeF area) {
  if (pictureSize.isEmpty() || area.isEmpty())
    return {};
  const qreal a = pictureSize.width() / pictureSize.height();
  const QSizeF drawn = a > area.width() / area.height() ? QSizeF(area.width(), area.width() / a)
                                                        : QSizeF(a * area.height(), area.height());
  return {QPointF((area.width() - drawn.width()) / 2, (area.height() - drawn.height()) / 2), drawn};
}

QRectF normToScreen(const MediaCropRect &crop, const QRectF &picture) {
  return {picture.left() + crop.left * picture.width(), picture.top() + crop.top * picture.height(),
          crop.width() * picture.width(), crop.height() * picture.height()};
}

// Clamped, so a drag past the picture's border sticks to that border. The picture rectangle must
// not be empty, as its sides are divisors.
QPointF toNorm(QPointF point, const QRectF &picture) {
  return {std::clamp((point.x() - picture.left()) / picture.width(), 0.0, 1.0),
          std::clamp((point.y() - picture.top()) / picture.height(), 0.0, 1.0)};
}

// The order of the tests decides where zones overlap: corners first, then edges, then the inside.
// A point near a corner usually lies near two edges as well and would otherwise never resize both
// sides.
CropDragMode hitTest(QPointF p, const QRectF &picture, const std::optional<MediaCropRect> &crop,
                     CropReach reach) {
  const qreal cornerReach = reach.corner;
  const qreal edgeReach = reach.edge;
  // A click without a drag leaves a crop of zero size; treating it as absent makes the next press
  // draw a new one instead of catching its collapsed corners.
  if (!crop || crop->width() < usableSide || crop->height() < usableSide)
    return CropDragMode::newCrop;
  const QRectF s = normToScreen(*crop, picture);
  const auto near = [&p, cornerReach](QPointF corner) { return QLineF(p, corner).length() <= cornerReach; };
  if (near(s.topLeft()))
    return CropDragMode::cornerTL;
  if (near(s.topRight()))
    return CropDragMode::cornerTR;
  if (near(s.bottomLeft()))
    return CropDragMode::cornerBL;
  if (near(s.bottomRight()))
    return CropDragMode::cornerBR;
  // An edge reacts along its whole length, but not beyond its ends.
  const bool withinHeight = s.top() <= p.y() && p.y() <= s.bottom();
  const bool withinWidth = s.left() <= p.x() && p.x() <= s.right();
  if (std::abs(p.x() - s.left()) <= edgeReach && withinHeight)
    return CropDragMode::edgeLeft;
  if (std::abs(p.x() - s.right()) <= edgeReach && withinHeight)
    return CropDragMode::edgeRight;
  if (std::abs(p.y() - s.top()) <= edgeReach && withinWidth)
    return CropDragMode::edgeTop;
  if (std::abs(p.y() - s.bottom()) <= edgeReach && withinWidth)
    return CropDragMode::edgeBottom;
  if (s.left() <= p.x() && p.x() < s.right() && s.top() <= p.y() && p.y() < s.bottom())
    return CropDragMode::moveAll;
  return CropDragMode::newCrop;
}

// Computes the new crop from the one at the start of the drag, with dx and dy as fractions of the
// picture. Every mode changes a copy, so sides that the mode does not name keep their exact
// values.
MediaCropRect draggedCrop(CropDragMode mode, const MediaCropRect &s, double dx, double dy) {
  MediaCropRect c = s;
  switch (mode) {
    case CropDragMode::moveAll:
      // The crop stops at the picture's border without shrinking: left 0.6, width 0.3 and dx 0.5
      // give 0.7, so right ends at 1. The inner maximum keeps the clamp range valid if the width
      // exceeds 1.
      c.left = std::clamp(s.left + dx, 0.0, std::max(0.0, 1 - s.width()));
      c.top = std::clamp(s.top + dy, 0.0, std::max(0.0, 1 - s.height()));
      c.right = c.left + s.width();
      c.bottom = c.top + s.height();
      break;
    // A corner is two independent sides, so one can rest at its limit while the other still moves.
    case CropDragMode::cornerTL:
      c.left = movedLeft(s, dx);
      c.top = movedTop(s, dy);
      break;
    case CropDragMode::cornerTR:
      c.top = movedTop(s, dy);
      c.right = movedRight(s, dx);
      break;
    case CropDragMode::cornerBL:
      c.left = movedLeft(s, dx);
      c.bottom = movedBottom(s, dy);
      break;
    case CropDragMode::cornerBR:
      c.right = movedRight(s, dx);
      c.bottom = movedBottom(s, dy);
      break;
    case CropDragMode::edgeLeft:
      c.left = movedLeft(s, dx);
      break;
    case CropDragMode::edgeRight:
      c.right = movedRight(s, dx);
      break;
    case CropDragMode::edgeTop:
      c.top = movedTop(s, dy);
      break;
    case CropDragMode::edgeBottom:
      c.bottom = movedBottom(s, dy);
      break;
    case CropDragMode::none:
    // A new crop does not derive from the old one; _onPanUpdate spans it from the two pointer
    // positions.
    case CropDragMode::newCrop:
      break;
  }
  return c;
}

// Opposite corners resize along the same diagonal and share a cursor. The cross marks the places
// where a press would draw a new crop.
Qt::CursorShape cursorFor(CropDragMode mode) {
  switch (mode) {
    case CropDragMode::moveAll:
      return Qt::SizeAllCursor;
    case CropDragMode::cornerTL:
    case CropDragMode::cornerBR:
      return Qt::SizeFDiagCursor;
    case CropDragMode::cornerTR:
    case CropDragMode::cornerBL:
      return Qt::SizeBDiagCursor;
    case CropDragMode::edgeLeft:
    case CropDragMode::edgeRight:
      return Qt::SizeHorCursor;
    case CropDragMode::edgeTop:
    case CropDragMode::edgeBottom:
      return Qt::SizeVerCursor;
    case CropDragMode::none:
    case CropDragMode::newCrop:
      break;
  }
  return Qt::CrossCursor;
}

// Gives the top left and bottom right corners with one decimal: 0.1, 0.25, 0.5 and 1 read "10.0%,
// 25.0%  →  50.0%, 100.0%". Without a crop the text is empty.
QString footerText(const std::optional<MediaCropRect> &crop) {
  if (!crop)
    return {};
  const auto percent = [](double v) { return QString::number(v * 100, 'f', 1); };
  return percent(crop->left) + QStringLiteral("%, ") + percent(crop->top) + QStringLiteral("%  →  ") +
         percent(crop->right) + QStringLiteral("%, ") + percent(crop->bottom) + QStringLiteral("%");
}

// The area.

ImageCropArea::ImageCropArea(QByteArray bytes, std::optional<MediaCropRect> crop,
                             std::function<void(const MediaCropRect &)> onChanged, QWidget *parent)
    : QWidget(parent), _crop(crop), _onChanged(std::move(onChanged)) {
  setObjectName(QStringLiteral("ImageCropArea"));
  // Without tracking, Qt sends move events only while a button is held, and the cursor could not
  // follow the zones on hover.
  setMouseTracking(true);
  _decodeImage(bytes);
  applyCursor();
}

void ImageCropArea::_decodeImage(const QByteArray &bytes) {
  // The first frame; bytes that do not decode leave the area empty.
  _picture = MediaWidgetController::decodePicture(bytes, QSize());
  update();
}

// The only place where the area's crop changes after construction, also during its own drags.
void ImageCropArea::setCrop(const std::optional<MediaCropRect> &crop) {
  if (crop != _crop) {
    _crop = crop;
    update();
  }
}

void ImageCropArea::applyCursor() {
  // A running drag outranks the hover zone, so the cursor keeps its shape when the pointer outruns
  // the handle.
  setCursor(cursorFor(_active != CropDragMode::none ? _active : _hover));
}

// Fixes the mode for the whole drag. The start point and crop are saved before anything is
// reported, because the report comes back through setCrop and replaces _crop. With no picture no
// drag starts.
void ImageCropArea::_onPanStart(QPointF point) {
  const QRectF r = imgRect();
  if (r.isEmpty())
    return;
  _active = hitTest(point, r, _crop);
  _startPoint = point;
  _startCrop = _crop;
  applyCursor();
  if (_active == CropDragMode::newCrop) {
    const QPointF n = toNorm(point, r);
    // Reported at the press, so the old crop disappears at once and not with the first move.
    _onChanged(MediaCropRect{n.x(), n.y(), n.x(), n.y()});
  }
}

void ImageCropArea::_onPanUpdate(QPointF point) {
  const QRectF r = imgRect();
  if (!_startPoint || r.isEmpty() || _active == CropDragMode::none)
    return;
  // The smaller and larger coordinates are sorted out, so the drag may go in any direction: from
  // (0.6, 0.5) to (0.2, 0.7) gives left 0.2, top 0.5, right 0.6 and bottom 0.7.
  if (_active == CropDragMode::newCrop) {
    const QPointF a = toNorm(*_startPoint, r);
    const QPointF b = toNorm(point, r);
    _onChanged(MediaCropRect{std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                             std::max(a.y(), b.y())});
    return;
  }
  if (!_startCrop)
    return;
  // Measured from the start of the drag, not from the previous step.
  const double dx = (point.x() - _startPoint->x()) / r.width();
  const double dy = (point.y() - _startPoint->y()) / r.height();
  // Counting from the press keeps the side with the pointer: after overshooting a limit, it moves
  // again only when the pointer has come back to it. Adding up clamped steps would let the two
  // drift apart.
  _onChanged(draggedCrop(_active, *_startCrop, dx, dy));
}

// Clearing the start point sends later moves back to hovering. Until the next one, the cursor
// shows the last hover zone.
void ImageCropArea::_onPanEnd() {
  _active = CropDragMode::none;
  _startPoint.reset();
  _startCrop.reset();
  applyCursor();
}

void ImageCropArea::_onHover(QPointF point) {
  const CropDragMode mode = hitTest(point, imgRect(), _crop);
  if (mode != _hover) {
    _hover = mode;
    applyCursor();
  }
}

void ImageCropArea::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton)
    _onPanStart(event->position());
}

void ImageCropArea::mouseMoveEvent(QMouseEvent *event) {
  // The start point, not the button state, tells a drag from a hover, so a press that started no
  // drag still counts as hovering.
  if (_startPoint)
    _onPanUpdate(event->position());
  else
    _onHover(event->position());
}

void ImageCropArea::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton)
    _onPanEnd();
}

// Painted from back to front: picture, shade, outline, handles. The handles come last so that the
// outline does not run through them.
void ImageCropArea::paintEvent(QPaintEvent *) {
  if (_picture.isNull())
    return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF r = imgRect();
  p.drawImage(r, _picture);
  if (!_crop)
    return;
  const QRectF s = normToScreen(*_crop, r);
  // Everything outside the crop is darkened, the whole area and not only the picture.
  QPainterPath outside;
  outside.addRect(QRectF(rect()));
  QPainterPath inside;
  inside.addRect(s);
  p.fillPath(outside.subtracted(inside), QColor(0, 0, 0, qRound(255 * Darkening)));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, OutlineWidth));
  p.setBrush(Qt::NoBrush);
  p.drawRect(s);
  p.setPen(QPen(QColor(0x2F, 0x2E, 0x2D), 1));
  p.setBrush(Qt::white);
  // Four corners and four side midpoints. The midpoints only mark the edges; hitTest accepts the
  // rest of each side too.
  const QPointF handles[] = {s.topLeft(),
                             s.topRight(),
                             s.bottomLeft(),
                             s.bottomRight(),
                             QPointF(s.center().x(), s.top()),
                             QPointF(s.center().x(), s.bottom()),
                             QPointF(s.left(), s.center().y()),
                             QPointF(s.right(), s.center().y())};
  for (const QPointF &centre : handles)
    p.drawRect(QRectF(centre - QPointF(HandleSize / 2, HandleSize / 2), QSizeF(HandleSize, HandleSize)));
}

// The dialog.

MediaCropDialog::MediaCropDialog(QByteArray bytes, std::optional<MediaCropRect> initialCrop,
                                 std::shared_ptr<std::optional<MediaCropRect>> answer, QWidget *parent)
    : QDialog(parent), _answer(std::move(answer)) {
  setObjectName(QStringLiteral("MediaCropDialog"));
  setFixedSize(Width, Height);
  setStyleSheet(media_modal::dialogStyle());
  // An all-zero crop means no crop, so the dialog opens without a rectangle and with confirm
  // disabled.
  if (initialCrop && !initialCrop->isAllZero())
    _working = initialCrop;

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const media_modal::DialogBar header = media_modal::bar(this, 52);
  QHBoxLayout *headerRow = header.row;
  headerRow->setSpacing(12);
  auto *title = media_modal::titleLabel(i18n::tr(QStringLiteral("cropImage")), header.widget);
  headerRow->addWidget(title);
  auto *hint = new QLabel(i18n::tr(QStringLiteral("cropHint")), header.widget);
  hint->setStyleSheet(QStringLiteral("color: #8E8E8E; font-size: 12px;"));
  headerRow->addWidget(hint);
  headerRow->addStretch(1);
  column->addWidget(header.widget);
  column->addWidget(media_modal::divider());

  // The callback runs refresh, which uses the footer label and the confirm button created further
  // down. That works because the area reports only from mouse handling and not from its
  // constructor.
  _area = new ImageCropArea(std::move(bytes), _working, [this](const MediaCropRect &crop) {
    _working = crop;
    refresh();
  });
  column->addWidget(_area, 1);
  column->addWidget(media_modal::divider());

  const media_modal::DialogBar bar = media_modal::bar(this, 56);
  QWidget *footer = bar.widget;
  QHBoxLayout *footerRow = bar.row;
  _footer = new QLabel(footer);
  footerRow->addWidget(_footer);
  footerRow->addStretch(1);
  _cancelButton = new QPushButton(i18n::tr(QStringLiteral("cancel")), footer);
  _resetButton = new QPushButton(i18n::tr(QStringLiteral("cropReset")), footer);
  _confirmButton = new QPushButton(i18n::tr(QStringLiteral("confirm")), footer);
  _confirmButton->setObjectName(QStringLiteral("confirm"));
  connect(_cancelButton, &QPushButton::clicked, this, [this] { _cancel(); });
  connect(_resetButton, &QPushButton::clicked, this, [this] { _reset(); });
  connect(_confirmButton, &QPushButton::clicked, this, [this] { _confirm(); });
  footerRow->addWidget(_cancelButton);
  footerRow->addWidget(_resetButton);
  footerRow->addWidget(_confirmButton);
  column->addWidget(footer);
  // Has to wait until the area, the footer label and the confirm button exist.
  refresh();
}

// Brings the area, the footer and the confirm button in line with _working. The button asks only
// whether there is a crop; its size is tested in _confirm.
void MediaCropDialog::refresh() {
  _area->setCrop(_working);
  _footer->setText(footerText(_working));
  _confirmButton->setEnabled(_working.has_value());
}

void MediaCropDialog::_cancel() {
  *_answer = std::nullopt;
  reject();
}

// Accepts with a default rectangle rather than an empty answer, so the caller can tell removing
// the crop from leaving it as it was.
void MediaCropDialog::_reset() {
  *_answer = MediaCropRect{};
  accept();
}

void MediaCropDialog::_confirm() {
  // Both sides must reach usableSide: a crop of 0.3 by 0.004 closes the dialog like cancel.
  if (_working && _working->width() >= usableSide && _working->height() >= usableSide) {
    *_answer = _working;
    accept();
    return;
  }
  _cancel();
}

QCoro::Task<std::optional<MediaCropRect>> showMediaCropDialog(QByteArray bytes,
                                                              std::optional<MediaCropRect> initialCrop) {
  // Starts empty, so closing the dialog without a button leaves the same answer as cancel. Sharing
  // it lets the dialog write what the waiting coroutine gets back.
  auto answer = std::make_shared<std::optional<MediaCropRect>>();
  auto *dialog = new MediaCropDialog(std::move(bytes), initialCrop, answer, media_modal::dialogParent());
  QCoro::Task<std::optional<MediaCropRect>> shown = media_modal::run(dialog, answer);
  co_return co_await std::move(shown);
}

}  // namespace media_crop_dialog
