/*
 * Lays out the settings page and keeps it in step with the menu controller. Each change the
 * controller reports runs rebuild(), which picks the header, refreshes the menu and replaces the
 * sub-page with a newly built one. The page never changes the selection itself: clicks go from the
 * menu to the controller and return here as a notification.
 */
#include "settings_pages/utility_page.h"

#include "settings_pages/advanced_page/advanced_page.h"
#include "settings_pages/command_page/command_page.h"
#include "settings_pages/communication_page/communication_page.h"
#include "settings_pages/general_page/general_page.h"
#include "settings_pages/manage_page/manage_page.h"
#include "settings_pages/rfid_page/rfid_page.h"
#include "settings_pages/utility_menus.h"
#include "settings_pages/utility_top_bar.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "shell/menu_page_controller.h"
#include "shell/widgets/topbar_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace settings_pages {

namespace {

// Must equal the index of the "sendCommands" row in the menu table, since it decides both the
// header and the sub-page.
constexpr int kCommandIndex = 5;
// The menu column and its line: the width the sub-pages leave for it.
constexpr int kMenuColumnWidth = 157;

QWidget *line(bool horizontal) {
  auto *w = new QWidget;
  if (horizontal) {
    w->setFixedHeight(1);
  } else {
    w->setFixedWidth(1);
  }
  w->setAutoFillBackground(true);
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, QColor(0x3A, 0x39, 0x38));
  w->setPalette(palette);
  return w;
}

// Uses the controller already registered with the locator, or registers a new one and passes its
// ownership there. The page keeps only a reference, so the controller must outlive it.
MenuPageController &menuController() {
  auto &locator = core::ServiceLocator::instance();
  if (auto *menu = locator.tryFind<MenuPageController>()) {
    return *menu;
  }
  return locator.put<MenuPageController>(std::make_unique<MenuPageController>());
}

}  // namespace

UtilityPage::UtilityPage(QWidget *parent) : QWidget(parent), _menu(menuController()) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  _topbar = new Topbar(this);
  // The Command sub-page's title block stands where the bar's title stands.
  _commandBlock = new QWidget(this);
  // The same height as the top bar, so swapping the two headers does not move the row below.
  _commandBlock->setFixedHeight(Topbar::Height);
  auto *blockLayout = new QHBoxLayout(_commandBlock);
  blockLayout->setContentsMargins(20, 0, 20, 0);
  _commandTitle = new ui_widgets::TopbarText({.title = i18n::tr(QStringLiteral("commandArea")),
                                              .subtitle = i18n::tr(QStringLiteral("sendAndReceiveData"))},
                                             _commandBlock);
  blockLayout->addWidget(_commandTitle, 0, Qt::AlignVCenter);
  blockLayout->addStretch(1);
  layout->addWidget(_topbar);
  layout->addWidget(_commandBlock);
  layout->addWidget(line(true));
  _row = new QHBoxLayout;
  _row->setContentsMargins(0, 0, 0, 0);
  _row->setSpacing(0);
  auto *menuColumn = new QWidget(this);
  auto *menuLayout = new QVBoxLayout(menuColumn);
  // The side margins and the menu fill the column exactly: 7 + 145 + 5 = 157, which is
  // kMenuColumnWidth.
  menuLayout->setContentsMargins(7, 20, 5, 0);
  menuColumn->setFixedWidth(kMenuColumnWidth);
  _menuSelector = new UtilityMenuSelector(_menu, menuColumn);
  menuLayout->addWidget(_menuSelector, 1);
  _row->addWidget(menuColumn);
  _row->addWidget(line(false));
  layout->addLayout(_row, 1);
  connect(&_menu, &MenuPageController::changed, this, &UtilityPage::rebuild);
  // Runs last because it uses the headers, the menu and _row; it also puts in the first sub-page.
  rebuild();
}

QWidget *UtilityPage::makeSubPage(int index) {
  if (index == 0) {
    return new GeneralPage;
  }
  if (index == 1) {
    return new CommunicationPage;
  }
  if (index == 2) {
    return new RFIDPage;
  }
  if (index == 3) {
    return new AdvancedPage;
  }
  if (index == 4) {
    return new ManagePage;
  }
  if (index == kCommandIndex) {
    return new CommandPage;
  }
  // An index without a page gets an empty widget named after it, for example "subPage7", so
  // rebuild() always has something to insert.
  auto *empty = new QWidget;
  empty->setObjectName(QStringLiteral("subPage%1").arg(index));
  return empty;
}

void UtilityPage::rebuild() {
  const int index = _menu.selectedUtilityMenu;
  const bool command = index == kCommandIndex;
  _topbar->setVisible(!command);
  _commandBlock->setVisible(command);
  _menuSelector->refresh();
  // A new page is built even when the index is unchanged, so whatever only the old page's widgets
  // held is lost.
  QWidget *page = makeSubPage(index);
  if (_subPage) {
    // Replacing keeps the slot's place, stretch and alignment. The layout does not delete the old
    // widget, so that is done by hand.
    _row->replaceWidget(_subPage, page);
    delete _subPage.data();
  } else {
    _row->addWidget(page, 1, Qt::AlignTop | Qt::AlignLeft);
  }
  _subPage = page;
  _shownIndex = index;
}

void UtilityPage::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0x1E, 0x1E, 0x1E));
}

}  // namespace settings_pages
