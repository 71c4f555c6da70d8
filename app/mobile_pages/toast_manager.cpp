#include "mobile_pages/toast_manager.h"

#include "core/sdk_log.h"
#include "link/globals.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/overlay_slot.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int kBarMaxWidth = 320;
constexpr int kBarSideMargin = 24;
constexpr int kBarPadding = 14;
constexpr int kMarkSize = 18;

QColor markColor(ToastManager::Kind kind) {
  switch (kind) {
    case ToastManager::Kind::error:
      return QColor(0xFF, 0x45, 0x3A);
    case ToastManager::Kind::success:
      return QColor(0x30, 0xD1, 0x58);
    case ToastManager::Kind::info:
    case ToastManager::Kind::progress:
      break;
  }
  return QColor(0x0A, 0x84, 0xFF);
}

QFont toastFont() {
  QFont font(globals::fontFamily());
  font.setPixelSize(14);
  return font;
}

}  // namespace

ToastManager &ToastManager::instance() {
  static ToastManager _instance;
  return _instance;
}

ToastManager::ToastManager() = default;
ToastManager::~ToastManager() = default;

void ToastManager::showInfo(const QString &text, int durationMs) {
  show(Kind::info, text, durationMs);
}
void ToastManager::showError(const QString &text, int durationMs) {
  show(Kind::error, text, durationMs);
}
void ToastManager::showSuccess(const QString &text, int durationMs) {
  show(Kind::success, text, durationMs);
}

void ToastManager::showProgress(const QString &text) {
  if (isShown() && _kind == Kind::progress) {
    _text = text;
    static_cast<ToastView *>(view())->setText(text);
    return;
  }
  show(Kind::progress, text, 0);
}

void ToastManager::show(Kind kind, const QString &text, int durationMs) {
  dismiss();
  QWidget *window = shell::overlay_host::slotOneWindow();
  if (!window) {
    sdk_func::info(QStringLiteral("[ToastManager] no window for the toast: ") + text);
    return;
  }
  _kind = kind;
  _text = text;
  _slot = std::make_unique<ui_widgets::WindowOverlaySlot>(window);
  _slot->showOverlay(std::make_unique<ToastView>(kind, text));
  if (kind != Kind::progress) {
    _expiry = core::clock().callAfter(std::max(durationMs, 0), nullptr, [this] {
      _expiry = 0;
      dismiss();
    });
  }
}

void ToastManager::dismiss() {
  if (_expiry) {
    core::clock().cancel(_expiry);
    _expiry = 0;
  }
  _slot.reset();
  _text.clear();
}

bool ToastManager::isShown() const {
  return _slot && _slot->isShown();
}

QWidget *ToastManager::view() const {
  return _slot ? _slot->element() : nullptr;
}

ToastView::ToastView(ToastManager::Kind kind, const QString &text, QWidget *parent)
    : QWidget(parent), _kind(kind), _text(text) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
}

void ToastView::setText(const QString &text) {
  _text = text;
  update();
}

QRect ToastView::barRect() const {
  const int width = std::min(kBarMaxWidth, std::max(0, this->width() - 2 * kBarSideMargin));
  const int textWidth = width - 3 * kBarPadding - kMarkSize;
  const QFontMetrics metrics(toastFont());
  const int textHeight =
      metrics.boundingRect(QRect(0, 0, std::max(textWidth, 1), 10000), Qt::TextWordWrap, _text).height();
  const int height = std::max(kMarkSize, textHeight) + 2 * kBarPadding;
  // Near the bottom, above a phone's home indicator.
  return QRect((this->width() - width) / 2, this->height() * 85 / 100 - height, width, height);
}

void ToastView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect bar = barRect();
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x3A, 0x3A, 0x3C, 245));
  painter.drawRoundedRect(bar, 12, 12);

  const QColor color = markColor(_kind);
  const QRectF mark(bar.left() + kBarPadding, bar.center().y() - kMarkSize / 2.0, kMarkSize, kMarkSize);
  if (_kind == ToastManager::Kind::progress) {
    // A still arc: the waiting mark.
    painter.setPen(QPen(color, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(mark.adjusted(2, 2, -2, -2), 90 * 16, -270 * 16);
  } else {
    painter.setBrush(color);
    painter.drawEllipse(mark);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = mark.center();
    if (_kind == ToastManager::Kind::success) {
      QPainterPath tick;
      tick.moveTo(c + QPointF(-4.5, 0.5));
      tick.lineTo(c + QPointF(-1.2, 3.8));
      tick.lineTo(c + QPointF(4.5, -3.2));
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(tick);
    } else if (_kind == ToastManager::Kind::error) {
      painter.drawLine(c + QPointF(-3.5, -3.5), c + QPointF(3.5, 3.5));
      painter.drawLine(c + QPointF(3.5, -3.5), c + QPointF(-3.5, 3.5));
    } else {
      painter.drawLine(c + QPointF(0, -0.5), c + QPointF(0, 4.5));
      painter.drawPoint(c + QPointF(0, -4));
    }
  }
  painter.setPen(Qt::white);
  painter.setFont(toastFont());
  const QRect textBox(static_cast<int>(mark.right()) + kBarPadding, bar.top() + kBarPadding,
                      bar.right() - static_cast<int>(mark.right()) - 2 * kBarPadding,
                      bar.height() - 2 * kBarPadding);
  painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, _text);
}
