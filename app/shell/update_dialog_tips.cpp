/*
 * Builds the update confirmation card from a scrollable message label, two row buttons and a
 * painted title with a warning icon. The constructor measures the text first, because both the
 * scroll area and the card take their height from it. Painting draws the title row and the button
 * line, while layoutCard() moves the child widgets onto the card. UpdateDialogTips keeps the texts
 * and the callback, and show() builds a new widget from them and hands it to the one shared
 * OverlayControllers.
 */
#include "shell/update_dialog_tips.h"

#include "i18n/app_localization.h"
#include "link/globals.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>

#include <algorithm>

namespace shell {

UpdateDialogWidget::UpdateDialogWidget(OverlayControllers &controllers, QString message, QString title,
                                       std::function<void()> confirmCallback, QWidget *parent)
    : OverlayDialog(controllers, globals::isNonChineseLanguage ? QSize(400, 240) : QSize(330, 200), parent),
      _title(std::move(title)) {
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The text names the printers and versions to be upgraded: when it is longer than
  // the area, a scroll bar shows that more follows.
  _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Lets the label follow the viewport's width, so that its word wrap breaks lines at the visible
  // edge; sideways scrolling is switched off above.
  _scroll->setWidgetResizable(true);
  _scroll->setStyleSheet(QStringLiteral(
      "QScrollArea { background: transparent; }"
      "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
      "QScrollBar::handle:vertical { background: rgba(255,255,255,140); border-radius: 3px; min-height: "
      "20px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
  _scroll->viewport()->setStyleSheet(QStringLiteral("background: transparent;"));
  auto *text = new QLabel(message);
  text->setWordWrap(true);
  text->setFont(ui_widgets::uiFont(14));
  text->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  _scroll->setWidget(text);
  // The text grows the area (and the card) up to a limit, so that the printer lines
  // after the four lines of warning are seen without scrolling; beyond it, it scrolls.
  const int textHeight = text->heightForWidth(MessageWidth - 8);
  const int areaHeight = std::clamp(textHeight, MessageMinHeight, MessageMaxHeight);
  _scroll->setFixedSize(MessageWidth, areaHeight);
  setCardSize(cardRect().size().toSize() + QSize(0, areaHeight - MessageMinHeight));
  QScroller::grabGesture(_scroll->viewport(), QScroller::LeftMouseButtonGesture);
  _cancel = addRowButton(i18n::tr(QStringLiteral("DEF_LANG_CANCEL_2")), {},
                         QColor::fromRgba(ui_widgets::colors::closeRed));
  _confirm = addRowButton(i18n::tr(QStringLiteral("DEF_LANG_YES")), std::move(confirmCallback));
}

void UpdateDialogWidget::paintCard(QPainter &painter, const QRectF &card) {
  const QFont font = ui_widgets::uiFont(16, 600);
  const qreal titleWidth = QFontMetricsF(font).horizontalAdvance(_title);
  // Icon (25), gap (8) and title are centred as one group: a title 100 wide makes a group of 133,
  // which starts 66.5 left of the card's centre.
  const qreal left = card.center().x() - (25 + 8 + titleWidth) / 2;
  ui_widgets::paintIcon(painter, QStringLiteral("assets/notification_center/warning.svg"),
                        QRectF(left, card.top() + 20, 25, 25), QColor());
  painter.setFont(font);
  painter.setPen(Qt::white);
  // The text starts at 25 + 8 = 33 from the group's left edge; the 4 extra pixels keep rounding
  // from cutting the last letter.
  painter.drawText(QRectF(left + 33, card.top() + 20, titleWidth + 4, 25), Qt::AlignLeft | Qt::AlignVCenter,
                   _title);
  paintRowLine(painter, card);
}

void UpdateDialogWidget::layoutCard(const QRectF &card) {
  // The icon row ends 45 below the card's top, so the message starts 15 pixels beneath it.
  _scroll->move(qRound(card.center().x() - MessageWidth / 2.0), qRound(card.top() + 60));
  placeRowButtonPair(_cancel, _confirm, card);
}

UpdateDialogTips::UpdateDialogTips(bool flag, QString message, QString code, QString title,
                                   std::function<void()> confirmCallback)
    : _flag(flag),
      _message(std::move(message)),
      _code(std::move(code)),
      _title(std::move(title)),
      _confirmCallback(std::move(confirmCallback)) {}

OverlayControllers &UpdateDialogTips::overlayControllers() {
  // Made on the first call and held by pointer, so no destructor runs for it at program exit.
  static OverlayControllers *shared = new OverlayControllers();  // lives for the whole run
  return *shared;
}

void UpdateDialogTips::show() {
  OverlayControllers &slot = overlayControllers();
  // The texts and the callback are copied, not moved, so show() can be called again on the same
  // object.
  slot.showOverlay(std::make_unique<UpdateDialogWidget>(slot, _message, _title, _confirmCallback));
}

}  // namespace shell
