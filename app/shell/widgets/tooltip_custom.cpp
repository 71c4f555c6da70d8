/*
 * Draws a tooltip bubble and decides when and where it appears. TooltipHover filters its target's
 * events: entering starts a single-shot timer whose timeout calls show(), while leaving, pressing
 * or hiding calls hide(), which also stops the timer. The bubble is a child of the target's
 * window, made by show() and given up by hide(). TooltipCustom wraps a child widget and is itself
 * the hover target.
 */
#include "shell/widgets/tooltip_custom.h"

#include "shell/widgets/ui_style.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QtMath>

namespace ui_widgets {

namespace {

QFont bubbleFont() {
  QFont font = uiFont(12, 300, 0);
  QStringList families = font.families();
  // Second in the list, so the first family still wins; uiFont() must give at least one family, as
  // insert(1) needs it.
  families.insert(1, QStringLiteral("Noto Sans"));
  font.setFamilies(families);
  return font;
}

constexpr int BubbleMinHeight = 24;
constexpr int BubblePadding = 10;

}  // namespace

TooltipBubble::TooltipBubble(const QString &message, QWidget *parent) : QWidget(parent), _message(message) {
  // Otherwise a bubble under the pointer would make the target get a Leave, which hides it again.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  resize(sizeHint());
}

void TooltipBubble::setMessage(const QString &message) {
  _message = message;
  resize(sizeHint());
  update();
}

QSize TooltipBubble::sizeHint() const {
  const QFontMetricsF fm(bubbleFont());
  return QSize(qCeil(fm.horizontalAdvance(_message)) + 2 * BubblePadding,
               qMax(BubbleMinHeight, qCeil(fm.height())));
}

void TooltipBubble::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(colors::tooltipBack));
  p.drawRoundedRect(rect(), 5, 5);
  p.setFont(bubbleFont());
  p.setPen(Qt::white);
  p.drawText(rect().adjusted(BubblePadding, 0, -BubblePadding, 0), Qt::AlignCenter | Qt::TextSingleLine,
             _message);
}

TooltipHover::TooltipHover(QWidget *target, const QString &message)
    : QObject(target), _target(target), _message(message) {
  _wait.setSingleShot(true);
  _wait.setInterval(HoverWaitMs);
  connect(&_wait, &core::Timer::timeout, this, &TooltipHover::show);
  if (target) {
    target->installEventFilter(this);
  }
}

TooltipHover::~TooltipHover() {
  // The bubble belongs to the window, not to this object, so it would stay behind without this.
  hide();
}

void TooltipHover::setMessage(const QString &message) {
  _message = message;
  if (_bubble) {
    _bubble->setMessage(message);
  }
}

void TooltipHover::setWaitMs(qint64 ms) {
  _wait.setInterval(ms);
}

void TooltipHover::show() {
  if (!_target || _message.isEmpty() || !_target->isVisible()) {
    return;
  }
  QWidget *window = _target->window();
  if (!_bubble) {
    _bubble = new TooltipBubble(_message, window);
  }
  const QSize size = _bubble->sizeHint();
  // For a target 20 high with its top at 50 and a bubble 24 high, y is 60 + 20 = 80, or 50 - 4 -
  // 24 = 22 with _above.
  const QPointF centre = _target->mapTo(window, QRectF(_target->rect()).center());
  int x = qRound(centre.x() - size.width() / 2.0);
  int y = qRound(centre.y()) + VerticalOffset;
  const int top = _target->mapTo(window, QPoint(0, 0)).y();
  if (_above && top - AboveGap - size.height() >= 0) {
    y = top - AboveGap - size.height();
  } else if (y + size.height() > window->height()) {
    y = qRound(centre.y()) - VerticalOffset - size.height();  // no room below: above
  }
  // The inner qMax keeps the upper bound from going below 0; a bubble wider than the window starts
  // at its left edge.
  x = qBound(0, x, qMax(0, window->width() - size.width()));
  _bubble->setGeometry(QRect(QPoint(x, qMax(0, y)), size));
  _bubble->show();
  _bubble->raise();
}

void TooltipHover::hide() {
  _wait.stop();
  if (TooltipBubble *bubble = _bubble) {
    // Cleared first, so a show() before the deferred deletion makes a new bubble instead of using
    // the one on its way out.
    _bubble = nullptr;
    // Later: the window may be walking its children (hiding or closing) right now.
    bubble->hide();
    bubble->deleteLater();
  }
}

bool TooltipHover::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _target) {
    switch (event->type()) {
      case QEvent::Enter:
        _wait.start();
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

// The hover has this widget as its parent but is also a member: it is destroyed before the QWidget
// part, which then no longer has it as a child to delete.
TooltipCustom::TooltipCustom(const QString &message, QWidget *child, QWidget *parent)
    : QWidget(parent), _child(child), _hover(this, message) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (child) {
    layout->addWidget(child);
  }
}

}  // namespace ui_widgets
