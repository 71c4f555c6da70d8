/*
 * Draws a dimmed backdrop with a centred card and runs the fades of a modal dialog, while
 * subclasses fill the card through paintCard and layoutCard. Painting, layout and hit tests all
 * take their geometry from cardRect. A close started by startClose fades the dialog first and then
 * asks the owning OverlayControllers to hide the slot, guarded by the owner's alive flag and the
 * generation the view was shown under.
 */
#include "shell/overlay_dialog.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/fade_effect.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace shell {

OverlayDialog::OverlayDialog(OverlayControllers &controllers, QSize cardSize, QWidget *parent)
    : QWidget(parent),
      _controllers(controllers),
      _controllersAlive(controllers.aliveToken()),
      _cardSize(cardSize) {
  setAttribute(Qt::WA_NoSystemBackground);
  // Lets the dialog take the keyboard focus, so that keys end in keyPressEvent, which swallows
  // them.
  setFocusPolicy(Qt::StrongFocus);
  ui_widgets::fadeWithEffect(this, _opacity, [] { return VisibleOpacity; });
}

// In a 1000 by 600 widget a 400 by 200 card with an offset of 30 gets left 300 and top 200 - 30 =
// 170.
QRectF OverlayDialog::cardRect() const {
  const QSizeF size(_cardSize);
  return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2 - _cardOffsetY), size);
}

void OverlayDialog::startClose() {
  _visible = false;
  // While it fades out the dialog is on its way out: clicks reach what it uncovers.
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  _opacity.animateTo(0, FadeMs, ui_widgets::easeOutCubic());
  // The timer gets copies of the generation, the flag and the owner's address, so it reads nothing
  // from the dialog. If another view has taken slot 1 meanwhile, its generation differs and the
  // hide does nothing. A view without the property passes no generation, and then whatever slot 1
  // shows is hidden.
  const QVariant generation = property(OverlayControllers::GenerationProperty);
  std::weak_ptr<bool> alive = _controllersAlive;
  OverlayControllers *owner = &_controllers;
  core::clock().callAfter(FadeMs, this, [alive, owner, generation] {
    if (auto a = alive.lock(); a && *a) {
      owner->hideOverlay(generation.isValid() ? std::optional<qint64>(generation.toLongLong())
                                              : std::nullopt);
    }
  });
}

// Also takes back what startClose set, so a dialog that was fading out accepts clicks again.
void OverlayDialog::startFadeIn() {
  _visible = true;
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  _opacity.setValue(0);
  _opacity.animateTo(VisibleOpacity, FadeMs, ui_widgets::easeOutCubic());
}

void OverlayDialog::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.35)));
  const QRectF card = cardRect();
  QPainterPath path;
  path.addRoundedRect(card, 15, 15);
  painter.fillPath(path, QColor::fromRgba(CardColor));
  paintCard(painter, card);
}

// Success and question share the prompt title and differ by icon; a warning changes both. Icon,
// gap and title are centred as one block: a title 70 wide makes 22 + 8 + 70 = 100, so the icon
// starts 50 left of the card's middle.
void OverlayDialog::paintHeading(QPainter &painter, const QRectF &card, Heading kind, qreal top) {
  const QString icon = kind == Heading::success ? QStringLiteral("assets/notification_center/right_icon.svg")
                       : kind == Heading::question
                           ? QStringLiteral("assets/notification_center/question_icon.svg")
                           : QStringLiteral("assets/notification_center/error_icon.svg");
  const QString title = i18n::tr(kind == Heading::warning ? QStringLiteral("DEF_LANG_WARNING_2")
                                                          : QStringLiteral("DEF_LANG_PROMPT"));
  const QFont font = ui_widgets::uiFont(16, 600);
  const QFontMetricsF metrics(font);
  const qreal iconSize = 22;
  const qreal total = iconSize + 8 + metrics.horizontalAdvance(title);
  const qreal left = card.center().x() - total / 2;
  ui_widgets::paintIcon(painter, icon, QRectF(left, card.top() + top, iconSize, iconSize), QColor());
  painter.setFont(font);
  painter.setPen(QColor::fromRgba(ui_widgets::colors::orange));
  painter.drawText(QRectF(left + iconSize + 8, card.top() + top, total, iconSize),
                   Qt::AlignLeft | Qt::AlignVCenter, title);
}

ui_widgets::Button *OverlayDialog::addRowButton(const QString &label, std::function<void()> then,
                                                std::optional<QColor> color) {
  return new ui_widgets::Button({.onPressed =
                                     [this, then = std::move(then)] {
                                       // The close starts first, so then may show the next view in
                                       // slot 1 at once: the delayed hide carries this dialog's
                                       // generation and leaves the new view alone.
                                       startClose();
                                       if (then)
                                         then();
                                     },
                                 .width = ui_widgets::Button::widthFor(label, RowButtonWidth),
                                 .height = RowButtonHeight,
                                 .label = label,
                                 .color = std::move(color),
                                 .enabled = true},
                                this);
}

// With the middle at 500 and a left button 71 wide, the left one spans 389 to 460 and the right
// one starts at 540.
void OverlayDialog::placeRowButtonPair(QWidget *left, QWidget *right, const QRectF &card) {
  const int y = rowButtonTop(card);
  left->move(qRound(card.center().x() - left->width() - 40), y);
  right->move(qRound(card.center().x() + 40), y);
}

void OverlayDialog::paintRowLine(QPainter &painter, const QRectF &card) {
  painter.fillRect(QRectF(card.left(), card.bottom() - 52, card.width(), 1),
                   QColor::fromRgba(ui_widgets::colors::disabledFill));
}

void OverlayDialog::mousePressEvent(QMouseEvent *event) {
  if (!cardRect().contains(event->position())) {
    backdropPressed();
  }
  // Accepted inside and outside the card, so that no press travels on to a parent widget.
  event->accept();
}

void OverlayDialog::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // Child widgets are placed here, from the new size. setCardSize and setCardOffsetY change the
  // rectangle without laying out again.
  layoutCard(cardRect());
}

void OverlayDialog::keyPressEvent(QKeyEvent *event) {
  event->accept();  // the dialogs take no keyboard input
}

}  // namespace shell
