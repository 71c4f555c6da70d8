#include "cloud_pages/account_screen_frame.h"

#include "cloud_pages/account_phone_form.h"

#include <QApplication>
#include <QKeyEvent>

namespace cloud_pages {

AccountScreenFrame::AccountScreenFrame(shell::OverlayControllers &controllers, QSize designed,
                                       OnPhone onPhone)
    : PrinterOverlayFrame(controllers, designed), _designed(designed), _onPhone(onPhone) {}

QSize AccountScreenFrame::cardFor(QSize window) const {
  if (_onPhone == OnPhone::WholeWindow && account_phone_form::active() && !window.isEmpty()) {
    return window;
  }
  return account_phone_form::fitted(_designed, window);
}

void AccountScreenFrame::setDesignedSize(QSize designed) {
  _designed = designed;
  setCardSize(cardFor(size()));
}

void AccountScreenFrame::resizeEvent(QResizeEvent *event) {
  setCardSize(cardFor(size()));
  PrinterOverlayFrame::resizeEvent(event);
}

void AccountScreenFrame::showEvent(QShowEvent *event) {
  PrinterOverlayFrame::showEvent(event);
  account_phone_form::takeFocus(this);
}

void AccountScreenFrame::hideEvent(QHideEvent *event) {
  PrinterOverlayFrame::hideEvent(event);
  // The screen under this one is the top one now: the next back key is its own. Only
  // when this screen held the focus, so a screen closing behind another takes nothing.
  QWidget *focused = QApplication::focusWidget();
  if (!account_phone_form::active() || (focused && focused != this && !isAncestorOf(focused)) ||
      !parentWidget()) {
    return;
  }
  const QObjectList &stacked = parentWidget()->children();  // the last is on top
  for (auto it = stacked.crbegin(); it != stacked.crend(); ++it) {
    auto *below = qobject_cast<AccountScreenFrame *>(*it);
    if (below && below != this && below->isVisible() && below->visibleFlag()) {
      account_phone_form::takeFocus(below);
      return;
    }
  }
}

void AccountScreenFrame::keyPressEvent(QKeyEvent *event) {
  if (account_phone_form::isBack(*event)) {
    event->accept();
    if (visibleFlag()) {
      closeByBack();
    }
    return;
  }
  PrinterOverlayFrame::keyPressEvent(event);
}

}  // namespace cloud_pages
