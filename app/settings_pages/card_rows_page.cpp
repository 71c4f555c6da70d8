/*
 * Lays cards out in rows with separator lines between them, nested in two scroll areas, and keeps
 * the page sized to the window that hosts it. setRows() builds the content, hands the scroll areas
 * to the menu controller and does the first sizing. Showing the page starts a watch on its
 * top-level window, and a resize there leads back to fitToWindow().
 */
#include "settings_pages/card_rows_page.h"

#include "settings_pages/section_separator.h"

#include "core/service_locator.h"
#include "shell/menu_page_controller.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace settings_pages {

namespace card_rows_page {

constexpr int kTopGap = 36;
constexpr int kRowIndent = 52;
constexpr int kAboveDivider = 45;
constexpr int kBelowDivider = 37;
constexpr int kBottomGap = 60;
constexpr int kRightGap = 36;

QScrollArea *bareScrollArea(QWidget *parent) {
  auto *area = new QScrollArea(parent);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidgetResizable(false);
  return area;
}

// The scroll areas lay the page's content on the page's own dark ground.
void clearGround(QScrollArea *area) {
  area->setAutoFillBackground(false);
  area->viewport()->setAutoFillBackground(false);
  if (area->widget()) {
    area->widget()->setAutoFillBackground(false);
  }
}

}  // namespace card_rows_page

int CardRowsPage::pageWidth(int windowWidth) {
  // A window 1280 wide gives 1280 - 240 - 158 = 882. The sidebar's step makes the page narrower
  // just past the limit: 1200 gives 989, but 1201 gives 803.
  return windowWidth - sidebarWidth(windowWidth) - 158;
}

CardRowsPage::CardRowsPage(QWidget *parent) : QWidget(parent) {}

// Must run once per page, since it installs the page's own layout and sets the scroll area
// pointers that fitToWindow() depends on.
void CardRowsPage::setRows(const QList<QList<QWidget *>> &rows, int separatorWidth, int cardGap) {
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, card_rows_page::kTopGap, card_rows_page::kRightGap,
                             card_rows_page::kBottomGap);
  column->setSpacing(0);
  for (qsizetype row = 0; row < rows.size(); ++row) {
    // Dividers go before every row but the first, so three rows get two.
    if (row > 0) {
      column->addSpacing(card_rows_page::kAboveDivider);
      column->addWidget(sectionSeparator(separatorWidth));
      column->addSpacing(card_rows_page::kBelowDivider);
    }
    auto *line = new QHBoxLayout;
    line->setContentsMargins(card_rows_page::kRowIndent, 0, 0, 0);
    line->setSpacing(cardGap);
    for (QWidget *card : rows[row]) {
      line->addWidget(card, 0, Qt::AlignTop);
    }
    line->addStretch(1);
    column->addLayout(line);
  }
  column->addStretch(1);
  content->adjustSize();

  _horizontal = card_rows_page::bareScrollArea(this);
  _vertical = card_rows_page::bareScrollArea(nullptr);
  _vertical->setWidget(content);
  // The inner area stretches the content to its own size, while the outer one leaves the inner at
  // the fixed size that fitToWindow() gives it.
  _vertical->setWidgetResizable(true);
  _horizontal->setWidget(_vertical);
  card_rows_page::clearGround(_vertical);
  card_rows_page::clearGround(_horizontal);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_horizontal);
  // Without a registered menu controller the page is still laid out; the areas are just not
  // published.
  if (auto *menu = core::ServiceLocator::instance().tryFind<MenuPageController>()) {
    menu->utilityHorizontalScroll = _horizontal;
    menu->utilityVerticalScroll = _vertical;
  }
  fitToWindow();
}

void CardRowsPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The top-level window is known only once the page sits in it, so the watch starts here and not
  // in the constructor. If the page has moved to another window, the filter is taken off the old
  // one first. A page that is itself the window is not watched.
  if (window() != this && _watchedWindow != window()) {
    if (_watchedWindow) {
      _watchedWindow->removeEventFilter(this);
    }
    _watchedWindow = window();
    _watchedWindow->installEventFilter(this);
  }
  fitToWindow();
}

bool CardRowsPage::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _watchedWindow && event->type() == QEvent::Resize) {
    fitToWindow();
  }
  return QWidget::eventFilter(watched, event);
}

void CardRowsPage::fitToWindow() {
  // A show event can come before setRows(), when there is nothing to size yet.
  if (!_vertical) {
    return;
  }
  QWidget *host = window() != this ? window() : nullptr;
  // Without a host window a 1280 x 720 one is assumed, which makes the page 882 x 670.
  const QSize windowSize = host ? host->size() : QSize(1280, 720);
  const int width = pageWidth(windowSize.width());
  const int height = pageHeight(windowSize.height());
  setFixedSize(width, height);
  QWidget *content = _vertical->widget();
  const QSize natural = content->sizeHint();
  // The inner area is never narrower than its content, so wide rows overflow in the outer area and
  // scroll there: content 1000 wide on an 882 page makes it 1000. Its height is the page's, so
  // taller content scrolls inside it.
  _vertical->setFixedSize(std::max(natural.width(), width), height);
}

}  // namespace settings_pages
