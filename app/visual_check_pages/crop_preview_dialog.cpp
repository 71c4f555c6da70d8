/*
 * Shows one image crop enlarged in an overlay that covers the whole window. The constructor builds
 * the pane, labels and close button, lays them out, then shows itself and takes the focus so that
 * Escape arrives. boxRect() is the shared geometry: _layOut() places the children around it,
 * paintEvent() draws the frame on it and mousePressEvent() tests against it. eventFilter() repeats
 * the layout when the window is resized.
 */
#include "visual_check_pages/crop_preview_dialog.h"

#include "i18n/app_localization.h"
#include "shell/popup_hold.h"
#include "shell/widgets/buttons_close.h"
#include "visual_check_pages/comparison_dialog.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kPreviewCaptionHeight = 32;
constexpr int kPreviewHintHeight = 28;
constexpr int kPreviewGap = 10;
}  // namespace

CropPreviewDialog::CropPreviewDialog(QWidget *window, const QString &caption, const QImage &image,
                                     const QRectF &source, const QColor &color, int quarterTurns)
    : QWidget(window), _window(window), _color(color) {
  setAttribute(Qt::WA_DeleteOnClose);
  shell::PopupHold::instance().holdWhileOpen(this);
  setFocusPolicy(Qt::StrongFocus);
  CroppedImagePainter painter;
  // Region and crop are the same rectangle and drawOutline stays false, so the coloured frame
  // comes from paintEvent().
  painter.image = image;
  painter.regionRect = source;
  painter.cropRect = source;
  _pane = new ComparisonPane(painter, quarterTurns, this, MaxScale);
  _caption = new QLabel(caption, this);
  _caption->setStyleSheet(QStringLiteral("color: #FFFFFF; font-size: 15px;"));
  _hint = new QLabel(i18n::tr(QStringLiteral("visualCheckScrollZoomDragPan")), this);
  _hint->setAlignment(Qt::AlignCenter);
  _hint->setStyleSheet(QStringLiteral("color: #B0B0B0; font-size: 13px;"));
  _close = new ui_widgets::WidgetButtonClose({.onPressed = [this] { close(); }}, this);
  // Qt does not resize a child along with its parent, so the window's own resize events drive the
  // layout.
  window->installEventFilter(this);
  _layOut();
  show();
  raise();
  setFocus();
}

QRect CropPreviewDialog::boxRect() const {
  // A 1000 by 800 window gives an 800 by 576 box at (100, 112). The centring uses the overlay's
  // own size, so _layOut() sets the geometry first.
  const int w = int(_window->width() * BoxWidthShare);
  const int h = int(_window->height() * BoxHeightShare);
  return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

void CropPreviewDialog::_layOut() {
  setGeometry(_window->rect());
  const QRect box = boxRect();
  _pane->setGeometry(box);
  const QSize closeSize = _close->sizeHint();
  // QRect::right() is left + width - 1, hence the + 1 that ends the button flush with the box.
  _close->setGeometry(box.right() + 1 - closeSize.width(), box.top() - kPreviewGap - closeSize.height(),
                      closeSize.width(), closeSize.height());
  _caption->setGeometry(box.left(), box.top() - kPreviewGap - kPreviewCaptionHeight,
                        box.width() - closeSize.width() - kPreviewGap, kPreviewCaptionHeight);
  _hint->setGeometry(box.left(), box.bottom() + 1 + kPreviewGap, box.width(), kPreviewHintHeight);
  // Fitted once; a resize of the window keeps the operator's zoom.
  if (!_fitted && !box.isEmpty()) {
    _pane->setTransform(comparison_dialog::calculateInitialMatrix(box.size(), _pane->contentSize()));
    _fitted = true;
  }
}

bool CropPreviewDialog::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _window && event->type() == QEvent::Resize)
    _layOut();
  // The result of the base class lets the resize go on to the window.
  return QWidget::eventFilter(watched, event);
}

void CropPreviewDialog::paintEvent(QPaintEvent *) {
  QPainter p(this);
  QColor barrier(Qt::black);
  barrier.setAlphaF(BarrierOpacity);
  p.fillRect(rect(), barrier);
  p.fillRect(boxRect(), Qt::black);
  p.setPen(QPen(_color, 2));
  p.setBrush(Qt::NoBrush);
  // The 2 px pen is centred on the path; one pixel further out, the stroke lies wholly outside the
  // box and the pane does not cover it.
  p.drawRect(boxRect().adjusted(-1, -1, 1, 1));
}

void CropPreviewDialog::mousePressEvent(QMouseEvent *event) {
  // Presses on the labels reach here too; only one on the bare barrier closes.
  const QPoint at = event->position().toPoint();
  const bool onDialog =
      boxRect().contains(at) || _caption->geometry().contains(at) || _hint->geometry().contains(at);
  if (event->button() == Qt::LeftButton && !onDialog)
    close();
}

void CropPreviewDialog::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}
