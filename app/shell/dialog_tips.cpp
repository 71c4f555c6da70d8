/*
 * Builds the two tip cards, one with a single button and one that offers a choice, and draws their
 * heading, message and button row. The message is measured while the members are initialised, and
 * its growth then sets the card's height. Painting and layout take the message's place from the
 * same messageBox(), so the drawn text and the placed parts stay together. The confirm and cancel
 * labels follow a language switch while a card is open; the message keeps the text it was made
 * with.
 */
#include "shell/dialog_tips.h"

#include "i18n/app_localization.h"
#include "shell/tip_message.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/ui_style.h"

#include <QPainter>
#include <QRegularExpression>

#include <functional>

namespace shell {

void paintMessage(QPainter &painter, const QString &text, const QRectF &box, qreal pixelSize,
                  Qt::Alignment align) {
  const QFont font = ui_widgets::uiFont(pixelSize);
  const qreal lineHeight = messageLineHeight(font);
  painter.save();
  painter.setClipRect(box);
  painter.setFont(font);
  painter.setPen(Qt::white);
  const QStringList lines = messageLines(text, font, box.width());
  const qreal total = lines.size() * lineHeight;
  // Centres the text while it fits and otherwise starts at the top, so the clip cuts the last
  // lines and not the first. With lines of 21 px in a box of 90, three lines start 13.5 px down
  // and five start at 0.
  qreal y = box.top() + qMax<qreal>(0, (box.height() - total) / 2);
  for (const QString &line : lines) {
    painter.drawText(QRectF(box.left(), y, box.width(), lineHeight), int(align | Qt::AlignVCenter), line);
    y += lineHeight;
  }
  painter.restore();
}

namespace {

// A tip open across a language switch shows its buttons in the new language.
void relabelOnLanguageSwitch(QWidget *dialog, ui_widgets::Button *button, std::function<QString()> label) {
  if (auto *localization = i18n::registeredLocalization()) {
    // The dialog is the context object, so the connection ends with it and the bare button pointer
    // is not used afterwards. The label is a function because the translation has to be looked up
    // after the switch; a ready string would still be in the old language.
    QObject::connect(localization, &i18n::AppLocalization::changed, dialog,
                     [button, label = std::move(label)] {
                       auto params = button->params();
                       params.label = label();
                       button->setParams(std::move(params));
                     });
  }
}

}  // namespace

// The message is built from the member _showMessage, since the parameter has been moved from by
// then. This relies on _showMessage being declared before _message in the class.
DialogTips::DialogTips(OverlayControllers &controllers, QString showMessage, bool iconType, QString code,
                       QWidget *parent)
    : OverlayDialog(controllers, QSize(350, 220), parent),
      _showMessage(std::move(showMessage)),
      _iconType(iconType),
      _code(std::move(code)),
      _message(_showMessage, MessageWidth, MessageMinHeight, MessageMaxHeight) {
  // A growth of 40 px gives a card 260 px high, which leaves the button row its space below the
  // longer text.
  setCardSize(QSize(350, 220 + qRound(_message.growth())));
  _confirm = addRowButton(i18n::tr(QStringLiteral("DEF_LANG_YES")));
  relabelOnLanguageSwitch(this, _confirm, [] { return i18n::tr(QStringLiteral("DEF_LANG_YES")); });
}

QRectF DialogTips::messageBox(const QRectF &card) const {
  return QRectF(card.center().x() - MessageWidth / 2, card.top() + 58, MessageWidth, _message.boxHeight());
}

bool DialogTips::showsCodeLine() const {
  if (_iconType) {
    return true;
  }
  // "0x00", "0x0000", "0": the callers' way of saying that a failure has no code.
  static const QRegularExpression noCode(QStringLiteral("^\\s*(0x)?0*\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
  // The pattern must cover the whole code: a blank one or " 0X000 " matches and hides the line,
  // while "0x10" and "3003" contain other digits and show it.
  return !noCode.match(_code).hasMatch();
}

void DialogTips::paintCard(QPainter &painter, const QRectF &card) {
  paintHeading(painter, card, _iconType);
  _message.paint(painter, messageBox(card));
  paintRowLine(painter, card);
  if (!showsCodeLine()) {
    return;
  }
  // Translated at each paint, so this label needs no connection to the language switch.
  const QString label =
      i18n::tr(_iconType ? QStringLiteral("DEF_LANG_PROMPT_CODE") : QStringLiteral("DEF_LANG_ERROR_CODE"));
  painter.setFont(ui_widgets::uiFont(12));
  painter.setPen(QColor::fromRgba(ui_widgets::colors::mutedText));
  painter.drawText(QRectF(card.left() + 20, card.bottom() - 42, 200, 30), Qt::AlignLeft | Qt::AlignVCenter,
                   label + QLatin1Char(' ') + shownCode());
}

void DialogTips::layoutCard(const QRectF &card) {
  _message.place(this, messageBox(card));
  _confirm->move(qRound(card.right() - 20 - RowButtonWidth), rowButtonTop(card));
}

DialogTipsWithCancel::DialogTipsWithCancel(OverlayControllers &controllers, QString showMessage,
                                           bool iconType, QString code, std::function<void()> cancelCallback,
                                           std::function<void()> confirmCallback, QWidget *parent)
    : OverlayDialog(controllers, QSize(460, 275), parent),
      _showMessage(std::move(showMessage)),
      _iconType(iconType),
      _code(std::move(code)),
      _message(_showMessage, MessageWidth, MessageMinHeight, MessageMaxHeight) {
  setCardSize(QSize(460, 275 + qRound(_message.growth())));
  // Code "3003" gives the confirm button the "reconnect" label. The same choice is made again in
  // the relabel callback below, and the two must agree, or a language switch would change what the
  // button says it does.
  const QString confirmLabel =
      i18n::tr(_code == QLatin1String("3003") ? QStringLiteral("reconnect") : QStringLiteral("DEF_LANG_YES"));
  _confirm = addRowButton(confirmLabel, std::move(confirmCallback));
  _cancel = addRowButton(i18n::tr(QStringLiteral("DEF_LANG_CANCEL_2")), std::move(cancelCallback),
                         QColor::fromRgba(ui_widgets::colors::closeRed));
  relabelOnLanguageSwitch(this, _confirm, [code = _code] {
    return i18n::tr(code == QLatin1String("3003") ? QStringLiteral("reconnect")
                                                  : QStringLiteral("DEF_LANG_YES"));
  });
  relabelOnLanguageSwitch(this, _cancel, [] { return i18n::tr(QStringLiteral("DEF_LANG_CANCEL_2")); });
}

void DialogTipsWithCancel::addThirdButton(const QString &label, std::function<void()> callback) {
  // A second call replaces the earlier third button; on the first call the pointer is null and the
  // delete does nothing.
  delete _third;
  _third = addRowButton(label, std::move(callback), QColor::fromRgba(ui_widgets::colors::functionBlue));
  // A child added to a window that is already visible stays hidden until it is shown. The layout
  // is then run by hand, because no resize follows that would move the other two buttons apart.
  _third->show();
  layoutCard(cardRect());
}

void DialogTipsWithCancel::paintCard(QPainter &painter, const QRectF &card) {
  paintHeading(painter, card, heading());
  _message.paint(painter, messageBox(card));
  paintRowLine(painter, card);
}

QRectF DialogTipsWithCancel::messageBox(const QRectF &card) const {
  return QRectF(card.center().x() - MessageWidth / 2, card.top() + 60, MessageWidth, _message.boxHeight());
}

void DialogTipsWithCancel::layoutCard(const QRectF &card) {
  _message.place(this, messageBox(card));
  if (_third) {
    const int y = rowButtonTop(card);
    // Three buttons stand 100 px apart with the third in the middle. On a card 460 px wide that
    // starts at 0, the centre is 230 and the left edges round to 95, 195 and 295.
    _confirm->move(qRound(card.center().x() - 35.5 - 100), y);
    _third->move(qRound(card.center().x() - 35.5), y);
    _cancel->move(qRound(card.center().x() - 35.5 + 100), y);
  } else {
    placeRowButtonPair(_confirm, _cancel, card);
  }
}

}  // namespace shell
