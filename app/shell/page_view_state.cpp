/*
 * Reads the scroll bars of a page's scroll areas into a list and writes them back to a page built
 * later. The two passes are matched by position in the list, so they rely on findChildren giving
 * both pages' areas in the same order; class and object name are checked before a value is
 * written.
 */
#include "shell/page_view_state.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace page_view_state {

namespace {

QList<QAbstractScrollArea *> scrollAreasOf(const QWidget *page) {
  // A null page counts as one without scroll areas.
  return page ? page->findChildren<QAbstractScrollArea *>() : QList<QAbstractScrollArea *>{};
}

}  // namespace

ScrollPositions scrollPositions(const QWidget *page) {
  ScrollPositions positions;
  for (const QAbstractScrollArea *area : scrollAreasOf(page)) {
    positions.append({QString::fromLatin1(area->metaObject()->className()), area->objectName(),
                      area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()});
  }
  return positions;
}

void restoreScrollPositions(QWidget *page, const ScrollPositions &positions) {
  const QList<QAbstractScrollArea *> areas = scrollAreasOf(page);
  // Stops at the shorter list: three saved positions and two areas restore two. Areas set before a
  // mismatch keep their restored values.
  for (qsizetype i = 0; i < areas.size() && i < positions.size(); ++i) {
    QAbstractScrollArea *area = areas[i];
    const ScrollPosition &was = positions[i];
    // A page whose areas differ from the old ones (another sub-page) keeps its own.
    if (QString::fromLatin1(area->metaObject()->className()) != was.kind || area->objectName() != was.name) {
      return;
    }
    // A scroll bar clamps the value to its current range, so the page's content must already have
    // its size.
    area->horizontalScrollBar()->setValue(was.horizontal);
    area->verticalScrollBar()->setValue(was.vertical);
  }
}

}  // namespace page_view_state
