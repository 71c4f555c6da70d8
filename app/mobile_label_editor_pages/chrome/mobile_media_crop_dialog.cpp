/*
 * Lets the user mark a crop on a picture and returns it as fractions of the picture's size. The
 * area turns left-button drags into rectangles and reports each change to the dialog, which keeps
 * its own copy for the footer text and the confirm button. The coroutine at the end opens the
 * dialog, waits until it finishes and translates its answer. Three outcomes must stay apart on
 * that path: no value for cancel, an empty rectangle for reset, and the chosen crop for confirm.
 */
#include "mobile_label_editor_pages/chrome/mobile_media_crop_dialog.h"

#include "core/logger.h"
#include "i18n/app_localization.h"
#include "shell/widgets/design_units.h"

#include <QBuffer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace mobile_media_crop {

using media_crop_dialog::CropDragMode;

// Adds to the shared drag calculation the cases in which the crop is too close to the picture's
// edge to keep the smallest side. Such crops do arise, because drawing a new one sets no minimum.
MediaCropRect draggedCrop(CropDragMode mode, const MediaCropRect &start, double dx, double dy) {
  MediaCropRect moved = media_crop_dialog::draggedCrop(mode, start, dx, dy);
  if (mode == CropDragMode::moveAll) {
    return moved;
  }
  // An empty clamping range has no answer; that side stays where the drag began.
  constexpr double kMinSide = 0.01;
  // With a right side at 0.005 the left one would have to lie between 0 and -0.005, so it is kept.
  if (start.right - kMinSide < 0) {
    moved.left = start.left;
  }
  if (start.bottom - kMinSide < 0) {
    moved.top = start.top;
  }
  // The same at the far edge: with a left side at 0.995 the right one would need to be at least
  // 1.005, beyond the picture.
  if (start.left + kMinSide > 1) {
    moved.right = start.right;
  }
  if (start.top + kMinSide > 1) {
    moved.bottom = start.bottom;
  }
  return moved;
}

// Gives a null image when the bytes cannot be read. The crop area then paints nothing.
QImage decodeImage(const QByteArray &bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  // The reader's allocation limit turns a decompression bomb into a failure.
  QImageReader reader(&buffer);
  QImage image = reader.read();
  if (image.isNull()) {
    Logger::debug(QStringLiteral("crop dialog decode failed: ") + reader.errorString());
  }
  return image;
}

}  // namespace mobile_media_crop

using media_crop_dialog::CropDragMode;

MobileImageCropArea::MobileImageCropArea(const QByteArray &bytes, std::optional<MediaCropRect> rect,
                                         std::function<void(const MediaCropRect &)> onChanged,
                                         QWidget *parent)
    : QWidget(parent),
      _image(mobile_media_crop::decodeImage(bytes)),
      _rect(rect),
      _onChanged(std::move(onChanged)) {
  setObjectName(QStringLiteral("mobileImageCropArea"));
  setMinimumSize(120, 120);
}

// Worked out afresh at each call from the widget's current size, so a resize leaves no stale
// position behind.
QRectF MobileImageCropArea::imgRect() const {
  return media_crop_dialog::computeImgRect(_image.isNull() ? QSizeF() : QSizeF(_image.size()), size());
}

// Every change made by a drag goes through here, so the area's copy, the listener and the painting
// stay in step. The rectangle passed to the constructor is not reported.
void MobileImageCropArea::change(const MediaCropRect &rect) {
  _rect = rect;
  if (_onChanged) {
    _onChanged(rect);
  }
  update();
}

void MobileImageCropArea::_onPanStart(QPointF point) {
  const QRectF picture = imgRect();
  if (picture.isEmpty()) {
    return;
  }
  _dragMode = media_crop_dialog::hitTest(point, picture, _rect, mobile_media_crop::kPhoneReach);
  _dragStart = point;
  // The drag is later measured from this rectangle and point, not from the previous move, so
  // clamping at an edge does not add up: moving back brings the crop back too.
  _startRect = _rect;
  if (_dragMode == CropDragMode::newCrop) {
    const QPointF at = media_crop_dialog::toNorm(point, picture);
    // A new crop begins with no extent at the pressed point, replacing the earlier one at once.
    // Without a following move it stays that small, and confirming it counts as cancelling.
    change({at.x(), at.y(), at.x(), at.y()});
  }
}

void MobileImageCropArea::_onPanUpdate(QPointF point) {
  const QRectF picture = imgRect();
  if (picture.isEmpty() || !_dragStart || _dragMode == CropDragMode::none) {
    return;
  }
  if (_dragMode == CropDragMode::newCrop) {
    const QPointF a = media_crop_dialog::toNorm(*_dragStart, picture);
    const QPointF b = media_crop_dialog::toNorm(point, picture);
    // Sorting the corners lets the drag go in any direction: from (0.6, 0.5) to (0.2, 0.8) gives
    // left 0.2, top 0.5, right 0.6 and bottom 0.8.
    change({std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())});
    return;
  }
  if (!_startRect) {
    return;
  }
  // Screen distance becomes a share of the shown picture: 50 pixels on a picture 400 wide is
  // 0.125.
  const double dx = (point.x() - _dragStart->x()) / picture.width();
  const double dy = (point.y() - _dragStart->y()) / picture.height();
  change(mobile_media_crop::draggedCrop(_dragMode, *_startRect, dx, dy));
}

// Ends the drag but keeps the crop. The cleared start point makes later moves do nothing until a
// new press.
void MobileImageCropArea::_onPanEnd() {
  _dragMode = CropDragMode::none;
  _dragStart.reset();
  _startRect.reset();
}

void MobileImageCropArea::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    _onPanStart(event->position());
  }
}

void MobileImageCropArea::mouseMoveEvent(QMouseEvent *event) {
  if (event->buttons() & Qt::LeftButton) {
    _onPanUpdate(event->position());
  }
}

void MobileImageCropArea::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    _onPanEnd();
  }
}

void MobileImageCropArea::paintEvent(QPaintEvent *) {
  if (_image.isNull()) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF picture = imgRect();
  painter.drawImage(picture, _image);
  if (!_rect) {
    return;
  }
  const QRectF crop = media_crop_dialog::normToScreen(*_rect, picture);
  QPainterPath shade;
  // The odd-even rule leaves out what both rectangles cover, so the shade falls around the crop
  // and not on it.
  shade.setFillRule(Qt::OddEvenFill);
  shade.addRect(QRectF(rect()));
  shade.addRect(crop);
  painter.fillPath(shade, QColor(0, 0, 0, qRound(255 * mobile_media_crop::kDarkening)));
  painter.setPen(QPen(QColor(0x2F, 0x80, 0xED), mobile_media_crop::kCropOutline));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(crop);
  painter.setPen(QPen(QColor(0x1C, 0x1C, 0x1E), mobile_media_crop::kHandleOutline));
  painter.setBrush(QColor(0xDD, 0xE4, 0xEE));
  const qreal side = mobile_media_crop::kHandleSide;
  const QPointF centres[] = {crop.topLeft(),
                             crop.topRight(),
                             crop.bottomLeft(),
                             crop.bottomRight(),
                             QPointF(crop.center().x(), crop.top()),
                             QPointF(crop.center().x(), crop.bottom()),
                             QPointF(crop.left(), crop.center().y()),
                             QPointF(crop.right(), crop.center().y())};
  for (const QPointF &centre : centres) {
    // Taking off half the side centres each handle on its corner or edge middle. They are drawn
    // last, so they lie over the outline.
    painter.drawRoundedRect(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side),
                            mobile_media_crop::kHandleRadius, mobile_media_crop::kHandleRadius);
  }
}

MobileMediaCropDialog::MobileMediaCropDialog(const QByteArray &bytes,
                                             std::optional<MediaCropRect> initialRect, QWidget *parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("mobileMediaCropDialog"));
  // An all-zero rectangle stands for no crop, the same meaning it has as the reset answer, so the
  // dialog then opens with nothing marked.
  if (initialRect && !initialRect->isAllZero()) {
    _rect = initialRect;
  }
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(parent);
  setStyleSheet(QStringLiteral("#mobileMediaCropDialog { background: #1C1C1E; } QLabel { color: #BDBDBD; }"
                               "QPushButton { color: white; background: #3A3A3C; border: none; "
                               "border-radius: %1px; padding: %2px %3px; font-size: %4px; }"
                               "QPushButton:disabled { color: #6E6E73; }")
                    .arg(qRound(units.r(8)))
                    .arg(qRound(units.h(8)))
                    .arg(qRound(units.w(10)))
                    .arg(qRound(units.sp(14))));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const auto divider = [] {
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #3A3A3C;"));
    return line;
  };
  auto *header = new QHBoxLayout;
  header->setContentsMargins(qRound(units.w(16)), qRound(units.h(12)), qRound(units.w(16)),
                             qRound(units.h(12)));
  header->setSpacing(qRound(units.w(12)));
  auto *title = new QLabel(i18n::tr(QStringLiteral("cropImage")));
  title->setStyleSheet(
      QStringLiteral("color: white; font-weight: 600; font-size: %1px;").arg(qRound(units.sp(16))));
  header->addWidget(title);
  auto *hint = new QLabel(i18n::tr(QStringLiteral("cropHint")));
  hint->setStyleSheet(QStringLiteral("font-size: %1px;").arg(qRound(units.sp(12))));
  hint->setWordWrap(true);
  // The ignored width lets a long hint wrap in the space left over instead of widening the dialog.
  hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  header->addWidget(hint, 1);
  column->addLayout(header);
  column->addWidget(divider());
  // The area calls back only from a drag, so the footer widgets that refresh() needs, created
  // further down, exist by then.
  _area = new MobileImageCropArea(bytes, _rect, [this](const MediaCropRect &rect) {
    _rect = rect;
    refresh();
  });
  column->addWidget(_area, 1);
  column->addWidget(divider());
  _footerGrid = new QGridLayout;
  _footerGrid->setContentsMargins(qRound(units.w(16)), qRound(units.h(10)), qRound(units.w(16)),
                                  qRound(units.h(10)));
  _footerGrid->setHorizontalSpacing(qRound(units.w(8)));
  _footerGrid->setVerticalSpacing(qRound(units.h(8)));
  _footer = new QLabel;
  _footer->setObjectName(QStringLiteral("mobileCropFooterText"));
  _footer->setStyleSheet(QStringLiteral("font-size: %1px;").arg(qRound(units.sp(12))));
  _footer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  _cancel = new QPushButton(i18n::tr(QStringLiteral("cancel")));
  _reset = new QPushButton(i18n::tr(QStringLiteral("reset")));
  _confirm = new QPushButton(i18n::tr(QStringLiteral("confirm")));
  for (QPushButton *button : {_cancel, _reset, _confirm}) {
    // In a QDialog push buttons are auto-default, and Enter could press one of them.
    button->setAutoDefault(false);
  }
  connect(_cancel, &QPushButton::clicked, this, &MobileMediaCropDialog::_cancelPressed);
  connect(_reset, &QPushButton::clicked, this, &MobileMediaCropDialog::_resetPressed);
  connect(_confirm, &QPushButton::clicked, this, &MobileMediaCropDialog::_confirmPressed);
  // The grid joins the dialog's layout before placeFooter() fills it, and that is when the label
  // and buttons get the dialog as their parent.
  column->addLayout(_footerGrid);
  refresh();
  placeFooter();
}

void MobileMediaCropDialog::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  placeFooter();
}

void MobileMediaCropDialog::placeFooter() {
  // The widest the percentages can read, so the row does not change as the crop moves.
  const QString widest = media_crop_dialog::footerText(MediaCropRect{1, 1, 1, 1});
  const QMargins margins = _footerGrid->contentsMargins();
  int needed = margins.left() + margins.right() + _footer->fontMetrics().horizontalAdvance(widest);
  for (QPushButton *button : {_cancel, _reset, _confirm}) {
    needed += _footerGrid->horizontalSpacing() + button->sizeHint().width();
  }
  // For example, margins of 32, a text of 150 and three buttons of 70 with gaps of 8 need 32 + 150
  // + 3 * 78 = 416 pixels: one row at a width of 420, two at 400.
  const bool oneRow = needed <= width();
  // Resizing that does not change the arrangement leaves the grid alone. The first call has to get
  // through whatever the row flag holds, hence the separate _footerPlaced.
  if (_footerPlaced && oneRow == _footerOneRow) {
    return;
  }
  _footerPlaced = true;
  _footerOneRow = oneRow;
  for (QWidget *item : {static_cast<QWidget *>(_footer), static_cast<QWidget *>(_cancel),
                        static_cast<QWidget *>(_reset), static_cast<QWidget *>(_confirm)}) {
    // This takes the widget out of the grid without deleting it, so it can be added again in its
    // new cell.
    _footerGrid->removeWidget(item);
  }
  // In two rows the text spans all four columns. The buttons keep columns 1 to 3, and the stretch
  // of column 0 pushes them to the right.
  _footerGrid->addWidget(_footer, 0, 0, 1, oneRow ? 1 : 4);
  const int buttonsRow = oneRow ? 0 : 1;
  _footerGrid->addWidget(_cancel, buttonsRow, 1);
  _footerGrid->addWidget(_reset, buttonsRow, 2);
  _footerGrid->addWidget(_confirm, buttonsRow, 3);
  _footerGrid->setColumnStretch(0, 1);
  // Two rows keep the percentages' line also while there is no crop, so nothing jumps.
  _footer->setMinimumHeight(oneRow ? 0 : _footer->fontMetrics().height());
}

// Confirm is enabled for any rectangle, however small; the size is judged only when it is pressed.
void MobileMediaCropDialog::refresh() {
  _footer->setText(media_crop_dialog::footerText(_rect));
  _confirm->setEnabled(_rect.has_value());
  _confirm->setStyleSheet(_rect ? QStringLiteral("background: #2F80ED;") : QString());
}

void MobileMediaCropDialog::_cancelPressed() {
  _result.reset();
  reject();
}

void MobileMediaCropDialog::_resetPressed() {
  // The all-zero answer is accepted, not rejected, which tells "remove the crop" from "leave it as
  // it was".
  _result = MediaCropRect{};
  accept();
}

void MobileMediaCropDialog::_confirmPressed() {
  // Half a percent of the picture per side, so 5 pixels of a picture 1000 wide. A smaller crop, as
  // a mere tap leaves, ends like cancel.
  constexpr double kUsableSide = 0.005;
  if (_rect && _rect->width() >= kUsableSide && _rect->height() >= kUsableSide) {
    _result = _rect;
    accept();
  } else {
    _result.reset();
    reject();
  }
}

// The arguments are taken by value because the coroutine outlives the call, and references could
// dangle once it is suspended.
QCoro::Task<std::optional<QRectF>> showMobileMediaCropDialog(QPointer<QWidget> parent, QByteArray imageBytes,
                                                             std::optional<QRectF> initialRect) {
  std::optional<MediaCropRect> initial;
  if (initialRect) {
    initial =
        MediaCropRect{initialRect->left(), initialRect->top(), initialRect->right(), initialRect->bottom()};
  }
  QPointer<MobileMediaCropDialog> dialog = new MobileMediaCropDialog(imageBytes, initial, parent);
  dialog->setWindowModality(Qt::WindowModal);
  if (parent) {
    const QRect area = parent->window()->rect();
    // Multiplying first keeps the integer division exact enough: a window 390 by 800 gives a
    // dialog of 351 by 560.
    dialog->resize(area.width() * 9 / 10, area.height() * 7 / 10);
  }
  // Deleted only after the wait has resumed, as the page dialog is.
  dialog->open();
  co_await qCoro(dialog.data(), &QDialog::finished);
  // The parent may have been destroyed during the wait and have taken the dialog with it; that
  // counts as cancelled.
  if (!dialog) {
    co_return std::nullopt;
  }
  // This only schedules the deletion, so the answer can still be read on the next line.
  dialog->deleteLater();
  const std::optional<MediaCropRect> answer = dialog->answer();
  if (!answer) {
    co_return std::nullopt;
  }
  // Reset comes back as an empty QRectF, which callers must tell from the missing value of a
  // cancel.
  if (answer->isAllZero()) {
    co_return QRectF();
  }
  co_return QRectF(QPointF(answer->left, answer->top), QPointF(answer->right, answer->bottom));
}
