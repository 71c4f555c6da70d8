/*
 * Lays the settings cards out in rows that wrap to the window's width, inside two nested scroll
 * areas. setRows stores the rows and builds the scroll areas and the column; fitToWindow then
 * works out the page size there, on each show and on each resize of the watched window. It has
 * layOutRows refill the column only when the wrapping differs from the one remembered in _laidOut.
 * The card widgets survive a refill, while dividers, gaps and line layouts are made anew.
 */
#include "settings_pages/card_page_frame.h"

#include "settings_pages/section_separator.h"
#include "settings_pages/settings_card.h"

#include "core/service_locator.h"
#include "shell/menu_page_controller.h"
#include "shell/widgets/drag_scroll.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace settings_pages {

namespace card_page_frame {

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
  // The inner widget keeps the size it is given. setRows turns this on again for the vertical area
  // only, so that its content follows the viewport.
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

// The width the row's layout gives a place: its size hint within its bounds.
int placeWidth(const QWidget *place) {
  // A hint of 300 with a minimum of 320 gives 320.
  return std::clamp(place->sizeHint().width(), place->minimumWidth(), place->maximumWidth());
}

// Takes the rows' lines, dividers and gaps out of column: the cards stay, the rest goes.
void takeApart(QLayout *column, const QList<QList<QWidget *>> &rows) {
  auto isPlace = [&rows](QWidget *widget) {
    for (const QList<QWidget *> &row : rows) {
      if (row.contains(widget))
        return true;
    }
    return false;
  };
  // Taking the first item until none is left avoids indexes that shift during removal. Nested line
  // layouts are emptied by recursion, so the cards in them are kept as well.
  while (QLayoutItem *item = column->takeAt(0)) {
    if (QLayout *inner = item->layout()) {
      takeApart(inner, rows);
    } else if (QWidget *widget = item->widget(); widget && !isPlace(widget)) {
      // deleteLater acts only once control is back in the event loop, so the old divider is hidden
      // now to keep it from showing among the new rows.
      widget->hide();
      widget->deleteLater();
    }
    // For a card this frees just the layout item and leaves the widget alive. For a line the item
    // is the layout itself.
    delete item;
  }
}

}  // namespace card_page_frame

namespace cpf = card_page_frame;

CardPageFrame::CardPageFrame(QWidget *parent) : QWidget(parent) {}

int CardPageFrame::pageWidth(int windowWidth) {
  // With a sidebar of 200, a window of 1280 leaves 922.
  return windowWidth - sidebarWidth(windowWidth) - 158;
}

void CardPageFrame::setRows(const QList<QList<QWidget *>> &rows, int separatorWidth, int cardGap) {
  _rows = rows;
  _separatorWidth = separatorWidth;
  _cardGap = cardGap;
  for (const QList<QWidget *> &row : rows) {
    for (QWidget *place : row) {
      // Places that are not SettingsCard widgets are still laid out, but they are neither fitted
      // to the room nor reported for the jumps.
      if (auto *card = qobject_cast<SettingsCard *>(place))
        _cards.append(card);
    }
  }
  auto *content = new QWidget;
  _column = new QVBoxLayout(content);
  _column->setContentsMargins(0, cpf::kTopGap, cpf::kRightGap, cpf::kBottomGap);
  _column->setSpacing(0);

  _horizontal = cpf::bareScrollArea(this);
  // Created without a parent, since setWidget below hands it to the horizontal area.
  _vertical = cpf::bareScrollArea(nullptr);
  _vertical->setWidget(content);
  _vertical->setWidgetResizable(true);
  _horizontal->setWidget(_vertical);
  ui_widgets::DragScroll::attach(_horizontal, _vertical);
  // QScrollArea::setWidget switches on the background filling of the widget it takes, so clearing
  // has to come after both setWidget calls.
  cpf::clearGround(_vertical);
  cpf::clearGround(_horizontal);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_horizontal);
  if (auto *menu = core::ServiceLocator::instance().tryFind<MenuPageController>()) {
    menu->utilityHorizontalScroll = _horizontal;
    menu->utilityVerticalScroll = _vertical;
  }
  fitToWindow();
}

int CardPageFrame::rowRoom(int pageWidth) {
  return pageWidth - cpf::kRowIndent;
}

// Fills each line greedily in the given order and does not mix rows. With a room of 700, a gap of
// 20 and three places of 300, two take 620; the third would need 940 and starts a second line.
QList<QList<QList<QWidget *>>> CardPageFrame::wrappedRows(int room) const {
  QList<QList<QList<QWidget *>>> wrapped;
  for (const QList<QWidget *> &row : _rows) {
    QList<QList<QWidget *>> lines{{}};
    int used = 0;
    for (QWidget *place : row) {
      const int width = cpf::placeWidth(place);
      // The first place on a line is accepted even when it is wider than the room, so no line
      // stays empty.
      if (!lines.last().isEmpty() && used + _cardGap + width > room) {
        lines.append(QList<QWidget *>());
        used = 0;
      }
      used += (lines.last().isEmpty() ? 0 : _cardGap) + width;
      lines.last().append(place);
    }
    wrapped.append(lines);
  }
  return wrapped;
}

void CardPageFrame::layOutRows(int room) {
  // Cards are fitted before anything is measured, because the wrapping is worked out from their
  // size hints and bounds.
  for (SettingsCard *card : _cards) {
    card->fitInto(room);
  }
  const QList<QList<QList<QWidget *>>> wrapped = wrappedRows(room);
  if (wrapped == _laidOut) {
    return;
  }
  // Taken before _laidOut is overwritten: it is false only for the first layout, when no earlier
  // positions exist.
  const bool moved = !_laidOut.isEmpty();
  _laidOut = wrapped;
  cpf::takeApart(_column, _rows);
  // A line reaches at least under the last card of the widest line, and no further
  // than the page shows.
  int widestLine = 0;
  for (const QList<QList<QWidget *>> &lines : wrapped) {
    for (const QList<QWidget *> &line : lines) {
      int width = 0;
      for (qsizetype i = 0; i < line.size(); ++i) {
        width += (i > 0 ? _cardGap : 0) + cpf::placeWidth(line[i]);
      }
      widestLine = std::max(widestLine, width);
    }
  }
  // With a separator width of 900 and a room of 700, a widest line of 620 gives 700 and one of 750
  // gives 750.
  const int lineWidth = std::max(std::min(_separatorWidth, room), widestLine);
  // The gap right of the content, as far as the page has room for it.
  _column->setContentsMargins(0, cpf::kTopGap, std::clamp(room - lineWidth, 0, cpf::kRightGap),
                              cpf::kBottomGap);
  for (qsizetype r = 0; r < wrapped.size(); ++r) {
    if (r > 0) {
      _column->addSpacing(cpf::kAboveDivider);
      _column->addWidget(sectionSeparator(lineWidth));
      _column->addSpacing(cpf::kBelowDivider);
    }
    for (qsizetype l = 0; l < wrapped[r].size(); ++l) {
      if (l > 0) {
        _column->addSpacing(_cardGap);
      }
      auto *line = new QHBoxLayout;
      line->setContentsMargins(cpf::kRowIndent, 0, 0, 0);
      line->setSpacing(_cardGap);
      for (QWidget *place : wrapped[r][l]) {
        line->addWidget(place, 0, Qt::AlignTop);
      }
      // Takes the spare width, so the cards keep to the left at their own widths.
      line->addStretch(1);
      _column->addLayout(line);
    }
  }
  _column->addStretch(1);
  // The quick-access jumps scroll to where the cards are now.
  if (moved) {
    if (auto *menu = core::ServiceLocator::instance().tryFind<MenuPageController>()) {
      for (SettingsCard *card : _cards) {
        menu->getWidgetPosition(card, card->row().index);
      }
    }
  }
}

void CardPageFrame::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The frame may have been built before it was placed in its final window, so the window is
  // looked up on show. The filter moves along when the window has changed; a frame that is its own
  // window watches nothing.
  if (window() != this && _watchedWindow != window()) {
    if (_watchedWindow) {
      _watchedWindow->removeEventFilter(this);
    }
    _watchedWindow = window();
    _watchedWindow->installEventFilter(this);
  }
  fitToWindow();
}

bool CardPageFrame::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _watchedWindow && event->type() == QEvent::Resize) {
    fitToWindow();
  }
  // The resize is only observed and passed on, so the window still handles it itself.
  return QWidget::eventFilter(watched, event);
}

void CardPageFrame::fitToWindow() {
  // A show can come before setRows, when there are no scroll areas to size yet.
  if (!_vertical) {
    return;
  }
  QWidget *host = window() != this ? window() : nullptr;
  // Without a host window a size of 1280 by 720 stands in until the frame is shown inside one.
  const QSize windowSize = host ? host->size() : QSize(1280, 720);
  const int width = pageWidth(windowSize.width());
  const int height = frameHeight(windowSize.height());
  layOutRows(rowRoom(width));
  setFixedSize(width, height);
  // Read after layOutRows, since the hint depends on the column just filled.
  const QSize natural = _vertical->widget()->sizeHint();
  // Content wider than the page makes the inner area wider than the frame, which gives the
  // horizontal area something to scroll: a hint of 1000 on a page of 922 yields 1000. Narrower
  // content is widened to the page.
  _vertical->setFixedSize(std::max(natural.width(), width), height);
}

}  // namespace settings_pages
