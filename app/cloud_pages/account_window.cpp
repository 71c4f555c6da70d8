/*
 * Builds the panel that account screens share and runs its opening and closing. The constructor
 * stacks the title row, an optional logo and an empty body for the subclass to fill. Closing has
 * two ways: hideSlot removes the screen at once, while buildOut starts the fade and hideSlotAfter
 * removes the screen later. How it is removed depends on the slot given to the constructor.
 */
#include "cloud_pages/account_window.h"

#include "shell/widgets/buttons_close.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace cloud_pages {

AccountWindow::AccountWindow(shell::OverlayControllers &controllers, Slot slot, QSize panel,
                             const QString &title, Logo withLogo)
    : AccountScreenFrame(controllers, panel), _slot(slot), _panel(new QWidget(this)) {
  auto *column = new QVBoxLayout(_panel);
  _column = column;
  column->setContentsMargins(20, 14, 14, 20);
  column->setSpacing(0);
  auto *titleRow = new QHBoxLayout();
  auto *titleText = new QLabel(title, _panel);
  titleText->setObjectName(QStringLiteral("title"));
  titleText->setFont(ui_widgets::uiFont(16, 600));
  titleText->setStyleSheet(QStringLiteral("color: white;"));
  titleRow->addWidget(titleText);
  titleRow->addStretch();
  _close = new ui_widgets::WidgetButtonClose({[this] { pressClose(); }}, _panel);
  titleRow->addWidget(_close);
  column->addLayout(titleRow);
  column->addSpacing(16);
  if (withLogo == Logo::Shown) {
    auto *logo = new QLabel(_panel);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setFixedSize(233, 40);
    logo->setPixmap(QPixmap(QStringLiteral(":/assets/logo.png")).scaled(233, 40));
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addSpacing(20);
  }
  _body = new QVBoxLayout();
  _body->setSpacing(0);
  _body->setContentsMargins(0, 0, 6, 0);
  column->addLayout(_body);
  column->addStretch();
}

void AccountWindow::buildIn() {
  // The flag is set with a fade of 0 so that the panel appears at once; FadeMs is put back for the
  // fade in buildOut.
  setFadeMs(0);
  setVisibleFlag(true);
  setFadeMs(FadeMs);
  _driver.animateTo(1, kDriverMs);
}

void AccountWindow::buildOut() {
  _driver.animateTo(0, kDriverMs);
  setVisibleFlag(false);
}

void AccountWindow::builtOutDelay() {
  buildOut();
  hideSlotAfter(kBuiltOutDelayMs);
}

bool AccountWindow::inSlot() const {
  if (_slot == Slot::First) {
    return isOnScreen();
  }
  // Another screen may have taken the second slot since, so the entry is compared with this one.
  return const_cast<AccountWindow *>(this)->controllers().entry1() == this;
}

void AccountWindow::hideSlot() {
  if (_slot == Slot::First) {
    hideSelf();
  } else if (inSlot()) {
    // Reached only while this screen is the entry: a late call from hideSlotAfter must not take
    // down a screen that replaced it.
    controllers().hideOverlay1();
  }
}

void AccountWindow::hideSlotAfter(qint64 ms) {
  QPointer<AccountWindow> self(this);
  core::clock().callAfter(ms, this, [self] {
    if (self) {
      self->hideSlot();
    }
  });
}

void AccountWindow::pressClose() {
  hideSlot();
}

void AccountWindow::backdropPressed() {
  buildOut();
  hideSlotAfter(kBackdropCloseMs);
}

void AccountWindow::letBodyFillThePanel() {
  // The trailing stretch in the column has factor 0, so a body with factor 1 gets the spare
  // height.
  _column->setStretchFactor(_body, 1);
}

void AccountWindow::setPanelHeight(int height) {
  setDesignedSize(QSize(kWidth, height));
}

void AccountWindow::layoutCard(const QRectF &card) {
  _panel->setGeometry(card.toAlignedRect());
}

}  // namespace cloud_pages
