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

}  // namespace card_page_frame

namespace cpf = card_page_frame;

CardPageFrame::CardPageFrame(QWidget *parent) : QWidget(parent) {}

int CardPageFrame::pageWidth(int windowWidth) {
  return windowWidth - sidebarWidth(windowWidth) - 158;
}

void CardPageFrame::setRows(const QList<QList<QWidget *>> &rows, int separatorWidth, int cardGap) {
  // A line reaches at least under the last card of the widest row (the separator's
  // indent is the rows' own).
  int widestRow = 0;
  for (const QList<QWidget *> &row : rows) {
    int width = 0;
    for (qsizetype i = 0; i < row.size(); ++i) {
      width += (i > 0 ? cardGap : 0) + row[i]->sizeHint().width();
    }
    widestRow = std::max(widestRow, width);
  }
  const int lineWidth = std::max(separatorWidth, widestRow);
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, cpf::kTopGap, cpf::kRightGap, cpf::kBottomGap);
  column->setSpacing(0);
  for (qsizetype r = 0; r < rows.size(); ++r) {
    if (r > 0) {
      column->addSpacing(cpf::kAboveDivider);
      column->addWidget(sectionSeparator(lineWidth));
      column->addSpacing(cpf::kBelowDivider);
    }
    auto *line = new QHBoxLayout;
    line->setContentsMargins(cpf::kRowIndent, 0, 0, 0);
    line->setSpacing(cardGap);
    for (QWidget *place : rows[r]) {
      line->addWidget(place, 0, Qt::AlignTop);
      if (auto *card = qobject_cast<SettingsCard *>(place))
        _cards.append(card);
    }
    line->addStretch(1);
    column->addLayout(line);
  }
  column->addStretch(1);
  content->adjustSize();

  _horizontal = cpf::bareScrollArea(this);
  _vertical = cpf::bareScrollArea(nullptr);
  _vertical->setWidget(content);
  _vertical->setWidgetResizable(true);
  _horizontal->setWidget(_vertical);
  ui_widgets::DragScroll::attach(_horizontal, _vertical);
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

void CardPageFrame::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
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
  return QWidget::eventFilter(watched, event);
}

void CardPageFrame::fitToWindow() {
  if (!_vertical) {
    return;
  }
  QWidget *host = window() != this ? window() : nullptr;
  const QSize windowSize = host ? host->size() : QSize(1280, 720);
  const int width = pageWidth(windowSize.width());
  const int height = frameHeight(windowSize.height());
  setFixedSize(width, height);
  const QSize natural = _vertical->widget()->sizeHint();
  _vertical->setFixedSize(std::max(natural.width(), width), height);
}

}  // namespace settings_pages
