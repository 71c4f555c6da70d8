/*
 * Paints, lays out and fades the overlay windows, and adds a refresh icon and a tooltip. A window
 * removes itself through the controllers that show it, after testing a weak token, because a
 * delayed hide can run when they are already gone. Subclasses fill the card through layoutCard and
 * paintCard, which get the rectangle computed from the current window size.
 */
#include "shell/printer_overlay_frame.h"

#include "shell/widgets/fade_effect.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/outlined_box.h"
#include "shell/widgets/ui_style.h"

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace shell {

PrinterOverlayFrame::PrinterOverlayFrame(shell::OverlayControllers &controllers, QSize cardSize,
                                         QWidget *parent)
    : QWidget(parent),
      _controllers(controllers),
      _controllersAlive(controllers.aliveToken()),
      _cardSize(cardSize) {
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  // The lambda puts the virtual call off: made directly in this constructor, it would reach this
  // class's visibleOpacity and not a subclass's.
  ui_widgets::fadeWithEffect(this, _opacity, [this] { return visibleOpacity(); });
}

QRectF PrinterOverlayFrame::cardRect() const {
  const QSizeF size(_cardSize);
  // A card 400 wide in a window 1000 wide starts at 300. In a window 300 wide it starts at -50 and
  // sticks out equally on both sides.
  return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void PrinterOverlayFrame::setCardSize(QSize size) {
  _cardSize = size;
  layoutCard(cardRect());
  update();
}

void PrinterOverlayFrame::setVisibleFlag(bool visible) {
  _visible = visible;
  _opacity.animateTo(visible ? visibleOpacity() : 0, _fadeMs, ui_widgets::easeOutCubic());
}

bool PrinterOverlayFrame::isOnScreen() const {
  // Tested before _controllers is touched, since that reference dangles once the controllers are
  // destroyed. An expired token and one that holds false both count as gone.
  const auto alive = _controllersAlive.lock();
  return alive && *alive && _controllers.entry() == this;
}

void PrinterOverlayFrame::hideSelf() {
  if (isOnScreen()) {
    const QVariant generation = property(shell::OverlayControllers::GenerationProperty);
    _controllers.hideOverlay(generation.isValid() ? std::optional<qint64>(generation.toLongLong())
                                                  : std::nullopt);
  }
}

void PrinterOverlayFrame::hideSelfAfter(qint64 ms) {
  QPointer<PrinterOverlayFrame> self(this);
  core::clock().callAfter(ms, this, [self] {
    if (self) {
      self->hideSelf();
    }
  });
}

void PrinterOverlayFrame::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.35)));
  const QRectF card = cardRect();
  ui_widgets::paintOutlinedBox(painter, card, 15, QColor::fromRgba(CardColor), QColor::fromRgba(BorderColor));
  paintCard(painter, card);
}

void PrinterOverlayFrame::mousePressEvent(QMouseEvent *event) {
  if (!cardRect().contains(event->position())) {
    backdropPressed();
  }
  // Accepted inside and outside the card alike, so the press does not travel on to the parent
  // widget.
  event->accept();
}

void PrinterOverlayFrame::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutCard(cardRect());
}

shell::Completion showInOwnSlot(
    const std::function<std::unique_ptr<QWidget>(shell::OverlayControllers &)> &make) {
  auto *controllers = new shell::OverlayControllers();
  shell::Completion shown = controllers->showOverlay(make(*controllers));
  // Freed once the window is gone, after the call that removed it has returned.
  [](shell::OverlayControllers *owned, shell::Completion done) -> QCoro::Task<> {
    // A failed completion must lead to the deletion below as well. Both values arrive as
    // parameters, which live in the coroutine's frame; captures would be gone with the lambda
    // object after the first suspension.
    try {
      co_await done;
    } catch (...) {
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [owned] { delete owned; }, Qt::QueuedConnection);
  }(controllers, shown);
  return shown;
}

RefreshIcon::RefreshIcon(std::function<void()> onPressed, QWidget *parent)
    : QWidget(parent), _onPressed(std::move(onPressed)) {
  setFixedSize(18, 18);
  setCursor(Qt::PointingHandCursor);
}

void RefreshIcon::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  ui_widgets::paintIcon(painter, QStringLiteral("assets/sidebar/refresh.svg"), QRectF(rect()), QColor());
}

void RefreshIcon::mousePressEvent(QMouseEvent *event) {
  event->accept();
  if (_onPressed) {
    _onPressed();
  }
}

namespace {

// The box of the dark tooltip.
class DarkTooltipBubble : public QWidget {
 public:
  DarkTooltipBubble(const QString &message, QWidget *parent) : QWidget(parent), _message(message) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QFontMetrics metrics(font11());
    // Margin 8 and border 1 on both sides add 18, so a message 60 wide gets a box 78 wide. The 9
    // and 7 in paintEvent are the same sums for one side and must change with these.
    resize(metrics.horizontalAdvance(_message) + 16 + 2, metrics.height() + 12 + 2);
  }
  static QFont font11() { return ui_widgets::uiFont(11, 400, 0); }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    ui_widgets::paintOutlinedBox(painter, rect(), 6, QColor(0x1E, 0x1E, 0x1E), QColor(0x5C, 0x5B, 0x5A));
    painter.setFont(font11());
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(9, 7, -9, -7), Qt::AlignCenter | Qt::TextSingleLine, _message);
  }

 private:
  QString _message;
};

}  // namespace

DarkTooltip::DarkTooltip(QWidget *target, QString message)
    : QObject(target), _target(target), _message(std::move(message)) {
  _rest.setSingleShot(true);
  connect(&_rest, &core::Timer::timeout, this, &DarkTooltip::show);
  target->setAttribute(Qt::WA_Hover);
  target->installEventFilter(this);
}

DarkTooltip::~DarkTooltip() {
  // The bubble is a child of the window, not of this object, so it would outlive the target. If
  // the window has deleted it first, the pointer is null and nothing happens.
  delete _bubble.data();
}

void DarkTooltip::show() {
  if (!_target || _bubble) {
    return;
  }
  QWidget *window = _target->window();
  auto *bubble = new DarkTooltipBubble(_message, window);
  const QPoint centre = _target->mapTo(window, QPoint(_target->width() / 2, _target->height()));
  int x = centre.x() - bubble->width() / 2;
  // With a window 300 wide, a bubble 80 wide and a centre at 280, x would be 240 and is cut to
  // 220. A bubble wider than the window starts at 0.
  x = qBound(0, x, qMax(0, window->width() - bubble->width()));
  bubble->move(x, centre.y() + 6);
  bubble->show();
  bubble->raise();
  _bubble = bubble;
}

void DarkTooltip::hide() {
  // A press or leave during the rest also cancels the pending show; the next Enter starts the wait
  // again.
  _rest.stop();
  delete _bubble.data();
}

bool DarkTooltip::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _target) {
    switch (event->type()) {
      case QEvent::Enter:
        _rest.start(RestMs);
        break;
      case QEvent::Leave:
      case QEvent::MouseButtonPress:
      case QEvent::Hide:
        hide();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace shell
