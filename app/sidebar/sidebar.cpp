/*
 * Builds the column once, then switches it between a wide and a compact form by window width.
 * applyWidth does the switching: the constructor calls it with a first estimate, showEvent with
 * the window it is shown in, and eventFilter on that window's later resizes.
 */
#include "sidebar/sidebar.h"

#include "sidebar/page_selector.h"
#include "sidebar/printer_selector.h"
#include "sidebar/quick_access.h"
#include "sidebar/sidebar_events.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QWidget *sidebarLine(int width, QWidget *parent) {
  auto *line = new QWidget(parent);
  line->setFixedHeight(1);
  // A width of 0 leaves the line free to fill the column; 208 fixes it.
  if (width > 0)
    line->setFixedWidth(width);
  line->setAutoFillBackground(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, QColor(0x3A, 0x39, 0x38));
  line->setPalette(palette);
  return line;
}

}  // namespace

Sidebar::Sidebar(QWidget *parent) : QWidget(parent) {
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(0);
  _printer = new PrinterSelector(this);
  _column->addWidget(_printer);
  _column->addWidget(sidebarLine(0, this));
  _column->addSpacing(12);
  _pages = new PageSelector(this);
  _column->addWidget(_pages, 0, Qt::AlignHCenter);
  _quickAccessArea = new QWidget(this);
  auto *area = new QVBoxLayout(_quickAccessArea);
  area->setContentsMargins(0, 12, 0, 0);
  area->setSpacing(0);
  area->addWidget(sidebarLine(208, _quickAccessArea), 0, Qt::AlignHCenter);
  _column->addWidget(_quickAccessArea, 1);
  _column->addStretch(0);
  // Without a parent window() is this widget, so 1280 stands in and gives the wide form until
  // showEvent measures.
  applyWidth(window() && window() != this ? window()->width() : 1280);
}

QuickAccess *Sidebar::quickAccess() const {
  return _quickAccess;
}

void Sidebar::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  sidebar::watchWindow(this, _watchedWindow);
  applyWidth(window() != this ? window()->width() : width());
}

bool Sidebar::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _watchedWindow && event->type() == QEvent::Resize)
    applyWidth(_watchedWindow->width());
  return QWidget::eventFilter(watched, event);
}

void Sidebar::applyWidth(int windowWidth) {
  const bool wide = sidebar::isWideWindow(windowWidth);
  // _wide starts true, so without _placed a first wide call would return before the width is set
  // and the panel created.
  if (_placed && wide == _wide)
    return;
  _placed = true;
  _wide = wide;
  setFixedWidth(wide ? WideWidth : CompactWidth);
  _printer->setWide(wide);
  _pages->setWide(wide);
  _quickAccessArea->setVisible(wide);
  // The panel lives only in the wide form; a new one starts expanded.
  if (wide && !_quickAccess) {
    _quickAccess = new QuickAccess(_quickAccessArea);
    _quickAccessArea->layout()->addWidget(_quickAccess);
  } else if (!wide && _quickAccess) {
    // Deletion waits for the event loop, so the pointer is cleared at once; otherwise widening
    // again before then would keep the dying panel.
    _quickAccess->hide();
    _quickAccess->deleteLater();
    _quickAccess = nullptr;
  }
}
