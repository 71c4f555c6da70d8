/*
 * Drives the opening and closing of a full-window overlay with a centred card. One animated level
 * from 0 to 1 feeds all that is seen: the card's opacity and scale and the barrier's alpha. A
 * subclass supplies cardBaseRect and calls _buildIn once its content stands; _buildOut runs the
 * level back and gives up the slot when the animation time has passed. The controllers are held by
 * reference, so a weak token is checked before that late call touches them.
 */
#include "label_editor/views/help/help_overlay.h"

#include "core/clock.h"
#include "shell/overlay_controllers.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The card: dark grey, optionally with corner radius 12 and a 1-wide grey border.
class HelpCard : public QWidget {
 public:
  using QWidget::QWidget;
  bool framed = true;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill(0x25, 0x26, 0x2B);
    if (!framed) {
      painter.fillRect(rect(), fill);
      return;
    }
    // A 1-wide pen is centred on its path, so the half-pixel inset keeps the whole border inside
    // the widget.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(QColor(0x4A, 0x4C, 0x55), 1));
    painter.drawPath(shape);
  }
  // Taps on the card stay on it; only the barrier closes.
  void mousePressEvent(QMouseEvent *event) override { event->accept(); }
};

}  // namespace

HelpOverlay::HelpOverlay(shell::OverlayControllers &overlayControllers, Slot slot, QWidget *parent)
    : QWidget(parent),
      _overlays(overlayControllers),
      _overlaysAlive(overlayControllers.aliveToken()),
      _slot(slot) {
  _card = new HelpCard(this);
  // Scroll bars and areas inside the card take the card's dark colours.
  QPalette dark = _card->palette();
  const QColor fill(0x25, 0x26, 0x2B);
  for (const auto role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase})
    dark.setColor(role, fill);
  dark.setColor(QPalette::Button, QColor(0x3A, 0x3C, 0x44));
  dark.setColor(QPalette::Light, QColor(0x4A, 0x4C, 0x55));
  dark.setColor(QPalette::Midlight, QColor(0x3A, 0x3C, 0x44));
  dark.setColor(QPalette::Mid, QColor(0x2F, 0x31, 0x38));
  dark.setColor(QPalette::Dark, QColor(0x1E, 0x1F, 0x24));
  dark.setColor(QPalette::Shadow, QColor(0x14, 0x15, 0x19));
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::ButtonText, Qt::white);
  _card->setPalette(dark);
  _cardFade = new QGraphicsOpacityEffect(_card);
  _cardFade->setOpacity(0);
  _card->setGraphicsEffect(_cardFade);
  connect(&_level, &ui_widgets::ClockAnimation::valueChanged, this, [this](qreal level) {
    _cardFade->setOpacity(level);
    // A finished fade-in draws without the effect's extra pass.
    _cardFade->setEnabled(level < 1);
    placeCard();
    update();
  });
}

HelpOverlay::~HelpOverlay() = default;

void HelpOverlay::_buildIn() {
  core::clock().callAfter(0, this, [this] { setShown(true); });
}

void HelpOverlay::setShown(bool shown) {
  _shown = shown;
  _level.animateTo(shown ? 1 : 0, AnimationMs, ui_widgets::easeOutCubic());
}

void HelpOverlay::_buildOut() {
  beforeBuildOut();
  setShown(false);
  core::clock().callAfter(AnimationMs, this, [this] { hideFromSlot(); });
}

void HelpOverlay::hideFromSlot() {
  const auto alive = _overlaysAlive.lock();
  // An expired token and one holding false both count as controllers gone; _overlays is a plain
  // reference and must not be used then.
  if (!alive || !*alive)
    return;
  // A later close, or one after another view took the slot, finds nothing to hide.
  if (_slot == Slot::First) {
    if (_overlays.entry() == this)
      _overlays.hideOverlay();
  } else if (_overlays.entry1() == this) {
    _overlays.hideOverlay1();
  }
}

void HelpOverlay::setCardFramed(bool framed) {
  // The constructor makes _card a HelpCard and nothing replaces it, which the cast relies on.
  static_cast<HelpCard *>(_card)->framed = framed;
  _card->update();
}

void HelpOverlay::placeCard() {
  const QRect base = cardBaseRect();
  // Level 0 gives 0.95, level 0.5 gives 0.975 and level 1 gives 1, so a 1000-wide card starts at
  // 950.
  const qreal scale = StartScale + (1 - StartScale) * _level.value();
  const QSize size(qRound(base.width() * scale), qRound(base.height() * scale));
  // QRect::center() lies half a pixel low for even sizes: x 100 and width 200 give 199. Adding 1
  // gives 200, and a full-size card returns to x 100.
  _card->setGeometry(QRect(
      QPoint(base.center().x() + 1 - size.width() / 2, base.center().y() + 1 - size.height() / 2), size));
}

void HelpOverlay::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  QColor barrier(Qt::black);
  barrier.setAlphaF(float(BarrierOpacity * _level.value()));
  painter.fillRect(rect(), barrier);
}

void HelpOverlay::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeCard();
}

void HelpOverlay::mousePressEvent(QMouseEvent *event) {
  event->accept();
  // Any mouse button outside the card's current, possibly scaled, rectangle starts the close.
  if (!_card->geometry().contains(event->position().toPoint()))
    _buildOut();
}
