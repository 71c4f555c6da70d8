#include "assistant_pages/omi_image_preview_overlay.h"

#include "assistant/omi_chat_controller.h"
#include "assistant/omi_media_error.h"
#include "assistant/omi_picture_loader.h"
#include "assistant_pages/omi_media_error_placeholder.h"
#include "assistant_pages/omi_media_save.h"
#include "assistant_pages/omi_three_arched_circle.h"
#include "core/clock.h"
#include "core/service_locator.h"
#include "shell/overlay_controllers.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>

namespace {

enum class Symbol { close, download };

// A small round button with a white symbol on translucent black.
class RoundButton : public QAbstractButton {
 public:
  RoundButton(Symbol symbol, QWidget *parent) : QAbstractButton(parent), _symbol(symbol) {
    setFixedSize(32, 32);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(symbol == Symbol::close ? QStringLiteral("close") : QStringLiteral("download"));
  }
  void setSymbolShown(bool shown) {
    _symbolShown = shown;
    update();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 110));
    painter.drawEllipse(rect());
    if (!_symbolShown) {
      return;
    }
    QPen pen(Qt::white, 1.8);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QPointF c = QRectF(rect()).center();
    const qreal r = 7;  // within the symbol's 18
    if (_symbol == Symbol::close) {
      painter.drawLine(c + QPointF(-r * 0.8, -r * 0.8), c + QPointF(r * 0.8, r * 0.8));
      painter.drawLine(c + QPointF(-r * 0.8, r * 0.8), c + QPointF(r * 0.8, -r * 0.8));
    } else {
      painter.drawLine(c + QPointF(0, -r), c + QPointF(0, r * 0.4));
      painter.drawLine(c + QPointF(-r * 0.5, -r * 0.1), c + QPointF(0, r * 0.4));
      painter.drawLine(c + QPointF(r * 0.5, -r * 0.1), c + QPointF(0, r * 0.4));
      painter.drawLine(c + QPointF(-r, r), c + QPointF(r, r));
    }
  }

 private:
  Symbol _symbol;
  bool _symbolShown = true;
};

}  // namespace

_DesktopImagePreviewOverlay::_DesktopImagePreviewOverlay(const QString &url, QWidget *parent)
    : QWidget(parent), _url(url) {
  setObjectName(QStringLiteral("DesktopImagePreview"));
  setFocusPolicy(Qt::StrongFocus);
  _closeButton = new RoundButton(Symbol::close, this);
  _downloadButton = new RoundButton(Symbol::download, this);
  _spinner = new ThreeArchedCircle(16, _downloadButton);
  _spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
  _spinner->move(8, 8);
  _spinner->hide();
  connect(_closeButton, &QAbstractButton::clicked, this, [this] { _close(); });
  connect(_downloadButton, &QAbstractButton::clicked, this,
          [this] { auto saving = _downloadImageDesktop(_url); });
  auto loading = load(_retryCount);
}

_DesktopImagePreviewOverlay::~_DesktopImagePreviewOverlay() {
  *_alive = false;
}

QRect _DesktopImagePreviewOverlay::boxRect() const {
  const int width = std::clamp(this->width() - 80, 560, 1000);
  const int height = std::clamp(this->height() - 80, 360, 760);
  return {(this->width() - width) / 2, (this->height() - height) / 2, width, height};
}

QRectF _DesktopImagePreviewOverlay::pictureRect() const {
  const QRectF box = boxRect();
  if (_picture.isNull()) {
    return box;
  }
  QSizeF fitted = QSizeF(_picture.size()).scaled(box.size(), Qt::KeepAspectRatio) * _zoom;
  QRectF shown(QPointF(), fitted);
  shown.moveCenter(box.center() + _pan);
  return shown;
}

void _DesktopImagePreviewOverlay::clampPan() {
  const QRectF box = boxRect();
  const QSizeF fitted =
      _picture.isNull() ? box.size() : QSizeF(_picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
  // The picture may move until its edge is PanMargin beyond the box's edge.
  const qreal maxX = std::max<qreal>(0, (fitted.width() * _zoom - box.width()) / 2) + PanMargin;
  const qreal maxY = std::max<qreal>(0, (fitted.height() * _zoom - box.height()) / 2) + PanMargin;
  _pan.setX(std::clamp(_pan.x(), -maxX, maxX));
  _pan.setY(std::clamp(_pan.y(), -maxY, maxY));
}

void _DesktopImagePreviewOverlay::setZoom(qreal zoom, QPointF anchor) {
  const qreal next = std::clamp(zoom, 1.0, MaxZoom);
  // The point under the anchor stays where it is.
  const QPointF centre = QRectF(boxRect()).center() + _pan;
  _pan += (anchor - centre) * (1 - next / _zoom);
  _zoom = next;
  if (_zoom == 1) {
    _pan = {};
  }
  clampPan();
  update();
}

void _DesktopImagePreviewOverlay::placeChildren() {
  const QRect box = boxRect();
  _closeButton->move(box.left() + 10, box.top() + 10);
  _downloadButton->move(_closeButton->geometry().right() + 1 + 8, box.top() + 10);
  if (_errorBox) {
    _errorBox->adjustSize();
    QRect area(QPoint(), _errorBox->sizeHint().boundedTo(box.size() - QSize(40, 40)));
    area.moveCenter(box.center());
    _errorBox->setGeometry(area);
  }
  _closeButton->raise();
  _downloadButton->raise();
}

QCoro::Task<void> _DesktopImagePreviewOverlay::load(int generation) {
  const std::weak_ptr<bool> alive = _alive;
  const QString url = _url;
  auto loading = omi_picture_loader::load(url);
  OmiPictureResult result = co_await std::move(loading);
  if (alive.expired() || generation != _retryCount) {
    co_return;
  }
  if (result.failure) {
    const OmiMediaErrorType type =
        omi_media_error::classifyImageError(*result.failure, QStringLiteral("DesktopImagePreview ") + url);
    _errorBox = new OmiMediaErrorPlaceholder(
        type, false, [this] { _retryImage(); }, QColor(255, 255, 255, 178), this);
    _errorBox->show();
  } else {
    _picture = result.image;
  }
  placeChildren();
  update();
}

void _DesktopImagePreviewOverlay::_retryImage() {
  omi_picture_loader::evict(_url);
  delete _errorBox;
  _errorBox = nullptr;
  ++_retryCount;
  update();
  auto loading = load(_retryCount);
}

void _DesktopImagePreviewOverlay::_close() {
  if (_closing) {
    return;
  }
  _closing = true;
  auto *chat = core::ServiceLocator::instance().tryFind<OmiChatController>();
  if (!chat || !chat->overlayControllers) {
    return;
  }
  const std::weak_ptr<shell::OverlayControllers> overlays = chat->overlayControllers;
  core::clock().callAfter(CloseDelayMs, nullptr, [overlays] {
    if (const auto overlaySlots = overlays.lock()) {
      overlaySlots->hideOverlay1();
    }
  });
}

QCoro::Task<void> _DesktopImagePreviewOverlay::_downloadImageDesktop(QString url) {
  if (_busy) {
    co_return;
  }
  _busy = true;
  static_cast<RoundButton *>(_downloadButton)->setSymbolShown(false);
  _spinner->show();
  const std::weak_ptr<bool> alive = _alive;
  const QPointer<_DesktopImagePreviewOverlay> self(this);
  co_await omi_media_displays::saveMediaToFile(std::move(url), OmiSavedMedia::image);
  if (alive.expired() || !self) {
    co_return;
  }
  _busy = false;
  _spinner->hide();
  static_cast<RoundButton *>(_downloadButton)->setSymbolShown(true);
}

void _DesktopImagePreviewOverlay::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.fillRect(rect(), QColor(0, 0, 0, 191));
  QPainterPath box;
  box.addRoundedRect(boxRect(), 12, 12);
  painter.fillPath(box, QColor(0x0B, 0x0C, 0x0F));
  painter.setClipPath(box);
  painter.fillRect(boxRect(), Qt::black);
  if (!_picture.isNull()) {
    painter.drawImage(pictureRect(), _picture);
  }
}

void _DesktopImagePreviewOverlay::mousePressEvent(QMouseEvent *event) {
  event->accept();
  const QPointF at = event->position();
  _pressedOutside = !boxRect().contains(at.toPoint());
  _dragging = !_pressedOutside && event->button() == Qt::LeftButton;
  _dragFrom = at;
}

void _DesktopImagePreviewOverlay::mouseMoveEvent(QMouseEvent *event) {
  if (!_dragging) {
    return;
  }
  _pan += event->position() - _dragFrom;
  _dragFrom = event->position();
  clampPan();
  update();
}

void _DesktopImagePreviewOverlay::mouseReleaseEvent(QMouseEvent *event) {
  event->accept();
  _dragging = false;
  if (_pressedOutside && !boxRect().contains(event->position().toPoint())) {
    _close();
  }
  _pressedOutside = false;
}

void _DesktopImagePreviewOverlay::wheelEvent(QWheelEvent *event) {
  event->accept();
  const qreal steps = event->angleDelta().y() / 120.0;
  if (steps != 0) {
    setZoom(_zoom * std::pow(1.25, steps), event->position());
  }
}

void _DesktopImagePreviewOverlay::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    _close();
    return;
  }
  event->ignore();
}

void _DesktopImagePreviewOverlay::resizeEvent(QResizeEvent *) {
  clampPan();
  placeChildren();
}

void _DesktopImagePreviewOverlay::showEvent(QShowEvent *) {
  setFocus(Qt::OtherFocusReason);
}
