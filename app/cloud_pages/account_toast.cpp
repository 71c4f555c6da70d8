/*
 * Creates a toast as a child widget of the host window, sizes it to its text, paints it and
 * deletes it. Two paths end its life, the timer started in show and a press on the close mark, and
 * both go through deleteLater.
 */
#include "cloud_pages/account_toast.h"

#include "core/clock.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/ui_style.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace cloud_pages {

namespace {

QFont toastFont() {
  return ui_widgets::uiFont(13);
}

}  // namespace

AccountToast *AccountToast::show(const QString &text, QColor colour) {
  QWidget *host = shell::overlay_host::slotOneWindow();
  if (!host) {
    return nullptr;
  }
  auto *toast = new AccountToast(text, colour, host);
  // The static show(text, colour) hides QWidget::show, so the base method is named in full.
  toast->QWidget::show();
  toast->raise();
  // A press on the mark may delete the toast before the wait ends; the pointer is null then.
  QPointer<AccountToast> alive(toast);
  core::clock().callAfter(kShownMs, toast, [alive] {
    if (alive) {
      alive->deleteLater();
    }
  });
  return toast;
}

AccountToast::AccountToast(const QString &text, QColor colour, QWidget *host)
    : QWidget(host), _text(text), _colour(colour) {
  const QFontMetrics metrics(toastFont());
  // 16 is the left padding and 28 the room for the mark: a text 100 wide gives a toast of 144, one
  // of 500 gives 404 and is elided to 360 in paintEvent.
  const QSize size(qMin(metrics.horizontalAdvance(_text), 360) + 16 + 28, 40);
  resize(size);
  move(host->width() - kMargin - size.width(), kMargin);
}

QRect AccountToast::closeMark() const {
  return QRect(width() - 26, (height() - 14) / 2, 14, 14);
}

void AccountToast::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(_colour);
  painter.drawRoundedRect(QRectF(rect()), 8, 8);
  painter.setPen(Qt::white);
  painter.setFont(toastFont());
  const QRect textBox(16, 0, width() - 16 - 28, height());
  painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(toastFont()).elidedText(_text, Qt::ElideRight, textBox.width()));
  const QRect mark = closeMark().adjusted(3, 3, -3, -3);
  painter.setPen(QPen(Qt::white, 1.5));
  painter.drawLine(mark.topLeft(), mark.bottomRight());
  painter.drawLine(mark.topRight(), mark.bottomLeft());
}

void AccountToast::mousePressEvent(QMouseEvent *event) {
  // Accepting keeps the press from going on to the host widget under the toast.
  event->accept();
  if (closeMark().adjusted(-4, -4, 4, 4).contains(event->position().toPoint())) {
    deleteLater();
  }
}

}  // namespace cloud_pages
