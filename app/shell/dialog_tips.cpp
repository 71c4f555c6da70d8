#include "shell/dialog_tips.h"

#include "i18n/app_localization.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/ui_style.h"

#include <QPainter>
#include <QTextLayout>

namespace shell {

void paintMessage(QPainter &painter, const QString &text, const QRectF &box, qreal pixelSize,
                  Qt::Alignment align) {
  const QFont font = ui_widgets::uiFont(pixelSize);
  const QFontMetricsF metrics(font);
  const qreal lineHeight = metrics.height() * 1.5;
  painter.save();
  painter.setClipRect(box);
  painter.setFont(font);
  painter.setPen(Qt::white);
  QStringList lines;
  for (const QString &paragraph : QString(text).replace("\r\n", "\n").split('\n')) {
    QTextLayout layout(paragraph, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(box.width());
      lines << paragraph.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    if (paragraph.isEmpty())
      lines << QString();
  }
  const qreal total = lines.size() * lineHeight;
  qreal y = box.top() + qMax<qreal>(0, (box.height() - total) / 2);
  for (const QString &line : lines) {
    painter.drawText(QRectF(box.left(), y, box.width(), lineHeight), int(align | Qt::AlignVCenter), line);
    y += lineHeight;
  }
  painter.restore();
}

DialogTips::DialogTips(OverlayControllers &controllers, QString showMessage, bool iconType, QString code,
                       QWidget *parent)
    : OverlayDialog(controllers, QSize(350, 220), parent),
      _showMessage(std::move(showMessage)),
      _iconType(iconType),
      _code(std::move(code)) {
  _confirm = addRowButton(i18n::tr(QStringLiteral("DEF_LANG_YES")));
}

void DialogTips::paintCard(QPainter &painter, const QRectF &card) {
  paintHeading(painter, card, _iconType);
  paintMessage(painter, _showMessage, QRectF(card.center().x() - 132.5, card.top() + 58, 265, 90));
  paintRowLine(painter, card);
  const QString label =
      i18n::tr(_iconType ? QStringLiteral("DEF_LANG_PROMPT_CODE") : QStringLiteral("DEF_LANG_ERROR_CODE"));
  painter.setFont(ui_widgets::uiFont(12));
  painter.setPen(QColor::fromRgba(ui_widgets::colors::mutedText));
  painter.drawText(QRectF(card.left() + 20, card.bottom() - 42, 200, 30), Qt::AlignLeft | Qt::AlignVCenter,
                   label + QLatin1Char(' ') + shownCode());
}

void DialogTips::layoutCard(const QRectF &card) {
  _confirm->move(qRound(card.right() - 20 - RowButtonWidth), rowButtonTop(card));
}

DialogTipsWithCancel::DialogTipsWithCancel(OverlayControllers &controllers, QString showMessage,
                                           bool iconType, QString code, std::function<void()> cancelCallback,
                                           std::function<void()> confirmCallback, QWidget *parent)
    : OverlayDialog(controllers, QSize(460, 275), parent),
      _showMessage(std::move(showMessage)),
      _iconType(iconType),
      _code(std::move(code)) {
  const QString confirmLabel =
      i18n::tr(_code == QLatin1String("3003") ? QStringLiteral("reconnect") : QStringLiteral("DEF_LANG_YES"));
  _confirm = addRowButton(confirmLabel, std::move(confirmCallback));
  _cancel = addRowButton(i18n::tr(QStringLiteral("DEF_LANG_CANCEL_2")), std::move(cancelCallback),
                         QColor::fromRgba(ui_widgets::colors::closeRed));
}

void DialogTipsWithCancel::addThirdButton(const QString &label, std::function<void()> callback) {
  delete _third;
  _third = addRowButton(label, std::move(callback), QColor::fromRgba(ui_widgets::colors::functionBlue));
  _third->show();
  layoutCard(cardRect());
}

void DialogTipsWithCancel::paintCard(QPainter &painter, const QRectF &card) {
  paintHeading(painter, card, _iconType);
  paintMessage(painter, _showMessage, QRectF(card.center().x() - 180, card.top() + 60, 360, 150));
  paintRowLine(painter, card);
}

void DialogTipsWithCancel::layoutCard(const QRectF &card) {
  if (_third) {
    const int y = rowButtonTop(card);
    _confirm->move(qRound(card.center().x() - 35.5 - 100), y);
    _third->move(qRound(card.center().x() - 35.5), y);
    _cancel->move(qRound(card.center().x() - 35.5 + 100), y);
  } else {
    placeRowButtonPair(_confirm, _cancel, card);
  }
}

}  // namespace shell
