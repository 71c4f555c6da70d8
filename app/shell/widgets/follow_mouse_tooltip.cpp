#include "shell/widgets/follow_mouse_tooltip.h"

#include "shell/widgets/ui_style.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace ui_widgets {

namespace {
constexpr int PadX = 12;
constexpr int PadY = 8;
constexpr int Shadow = 4;  // room round the panel for its shadow
}  // namespace

FollowTooltipPanel::FollowTooltipPanel(const QString &message, QWidget *parent)
    : QWidget(parent), _message(message) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize FollowTooltipPanel::sizeHint() const {
  if (_message.isEmpty()) {
    return QSize(0, 0);
  }
  const QFontMetricsF fm(uiFont(12, 400, 0));
  return QSize(qCeil(fm.horizontalAdvance(_message)) + 2 * PadX + Shadow,
               qCeil(fm.height()) + 2 * PadY + Shadow);
}

void FollowTooltipPanel::paintEvent(QPaintEvent *) {
  if (_message.isEmpty()) {
    return;
  }
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF panel(0, 0, width() - Shadow, height() - Shadow);
  // A soft shadow a few pixels below the panel.
  for (int i = Shadow; i > 0; --i) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 18));
    p.drawRoundedRect(panel.translated(0, 2).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), 6 + i / 2.0,
                      6 + i / 2.0);
  }
  p.setBrush(withOpacity(QColor::fromRgba(colors::followTooltipBack), 0.9));
  p.drawRoundedRect(panel, 6, 6);
  p.setFont(uiFont(12, 400, 0));
  p.setPen(Qt::white);
  p.drawText(panel.adjusted(PadX, PadY, -PadX, -PadY), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             _message);
}

FollowMouseTooltip::FollowMouseTooltip(QWidget *child, const QString &message, qint64 delayMs,
                                       QWidget *parent)
    : QWidget(parent), _child(child), _message(message), _delayMs(delayMs) {
  setMouseTracking(true);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (child) {
    layout->addWidget(child);
    watch(child);
  }
}

FollowMouseTooltip::~FollowMouseTooltip() {
  if (_pending) {
    core::clock().cancel(_pending);
  }
  _hideOverlay();
}

void FollowMouseTooltip::setMessage(const QString &message) {
  if (message == _message) {
    return;
  }
  _message = message;
  if (_entry) {
    // The panel is rebuilt with the new text where it stands.
    _hideOverlay();
    _showOverlay();
  }
}

void FollowMouseTooltip::watch(QWidget *widget) {
  widget->setMouseTracking(true);
  widget->installEventFilter(this);
  for (QWidget *w : widget->findChildren<QWidget *>()) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
}

bool FollowMouseTooltip::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseMove) {
    pointerMoved(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
  } else if (event->type() == QEvent::ChildAdded) {
    auto *added = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child());
    if (added) {
      watch(added);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FollowMouseTooltip::mouseMoveEvent(QMouseEvent *event) {
  pointerMoved(event->globalPosition().toPoint());
  QWidget::mouseMoveEvent(event);
}

void FollowMouseTooltip::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  pointerLeft();
}

void FollowMouseTooltip::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  pointerLeft();
}

void FollowMouseTooltip::pointerMoved(const QPoint &globalPos) {
  _mousePosition = globalPos;
  if (_showing) {
    if (_entry) {
      _hideOverlay();
      _showOverlay();
    }
    return;
  }
  _showing = true;
  _pending = core::clock().callAfter(_delayMs, this, [this] {
    _pending = 0;
    if (_showing) {
      _showOverlay();
    }
  });
}

void FollowMouseTooltip::pointerLeft() {
  _showing = false;
  if (_pending) {
    core::clock().cancel(_pending);
    _pending = 0;
  }
  _hideOverlay();
}

std::unique_ptr<FollowTooltipPanel> FollowMouseTooltip::_buildTooltipContent() const {
  return std::make_unique<FollowTooltipPanel>(_message);
}

void FollowMouseTooltip::_showOverlay() {
  if (_entry) {
    return;
  }
  QWidget *top = window();
  auto panel = _buildTooltipContent();
  panel->setParent(top);
  const QPoint at = top->mapFromGlobal(_mousePosition) + QPoint(PointerOffset, PointerOffset);
  panel->setGeometry(QRect(at, panel->sizeHint()));
  panel->show();
  panel->raise();
  _entry = panel.release();
}

void FollowMouseTooltip::_hideOverlay() {
  if (FollowTooltipPanel *panel = _entry) {
    _entry = nullptr;
    // Later: the window may be walking its children (hiding or closing) right now.
    panel->hide();
    panel->deleteLater();
  }
}

}  // namespace ui_widgets
