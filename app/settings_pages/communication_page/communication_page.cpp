#include "settings_pages/communication_page/communication_page.h"

#include "settings_pages/communication_page/communication_cards.h"
#include "settings_pages/general_page/general_page.h"
#include "settings_pages/section_separator.h"

#include "core/service_locator.h"
#include "shell/menu_page_controller.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace settings_pages {

namespace communication_page {

constexpr int kTopGap = 36;
constexpr int kRowIndent = 52;
constexpr int kAboveDivider = 45;
constexpr int kBelowDivider = 37;
constexpr int kBottomGap = 60;
constexpr int kRightGap = 36;
constexpr int kCardGap = 35;

QScrollArea *scrollArea(QWidget *parent) {
  auto *area = new QScrollArea(parent);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setAutoFillBackground(false);
  area->viewport()->setAutoFillBackground(false);
  return area;
}

}  // namespace communication_page

namespace cp = communication_page;

CommunicationPage::CommunicationPage(QWidget *parent) : QWidget(parent) {
  const auto &table = communicationCardTable();
  auto *serial = makeCard<SerialPort>(table[0], nullptr);
  auto *io = makeCard<GeneralIO>(table[1], nullptr);
  auto *ethernet = makeCard<EthernetPort>(table[2], nullptr);
  auto *hotspot = makeCard<WirelessHotspot>(table[3], nullptr);
  auto *bluetooth = makeCard<BluetoothPage>(table[4], nullptr);
  _cards = {serial, io, ethernet, hotspot, bluetooth};
  // The Wi-Fi card takes the place left of the hotspot once it exists.
  const QList<QList<QWidget *>> rows{{serial, io}, {ethernet}, {hotspot}, {bluetooth}};

  auto *content = new QWidget;
  content->setObjectName(QStringLiteral("communicationContent"));
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, cp::kTopGap, cp::kRightGap, cp::kBottomGap);
  column->setSpacing(0);
  for (qsizetype r = 0; r < rows.size(); ++r) {
    if (r > 0) {
      column->addSpacing(cp::kAboveDivider);
      column->addWidget(sectionSeparator(kCommunicationSeparatorWidth));
      column->addSpacing(cp::kBelowDivider);
    }
    auto *line = new QHBoxLayout;
    line->setContentsMargins(cp::kRowIndent, 0, 0, 0);
    line->setSpacing(cp::kCardGap);
    for (QWidget *card : rows[r]) {
      line->addWidget(card, 0, Qt::AlignTop);
    }
    line->addStretch(1);
    column->addLayout(line);
  }
  column->addStretch(1);
  content->setAutoFillBackground(false);

  _horizontal = cp::scrollArea(this);
  _vertical = cp::scrollArea(nullptr);
  _vertical->setWidget(content);
  _vertical->setWidgetResizable(true);
  _horizontal->setWidget(_vertical);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_horizontal);
  if (auto *menu = core::ServiceLocator::instance().tryFind<MenuPageController>()) {
    menu->utilityHorizontalScroll = _horizontal;
    menu->utilityVerticalScroll = _vertical;
  }
  fitToWindow();
}

void CommunicationPage::showEvent(QShowEvent *event) {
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

bool CommunicationPage::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _watchedWindow && event->type() == QEvent::Resize) {
    fitToWindow();
  }
  return QWidget::eventFilter(watched, event);
}

void CommunicationPage::fitToWindow() {
  QWidget *host = window() != this ? window() : nullptr;
  const QSize windowSize = host ? host->size() : QSize(1280, 720);
  const int width = GeneralPage::pageWidth(windowSize.width());
  const int height = GeneralPage::pageHeight(windowSize.height());
  setFixedSize(width, height);
  const QSize natural = _vertical->widget()->sizeHint();
  _vertical->setFixedSize(std::max(natural.width(), width), height);
}

}  // namespace settings_pages
