#pragma once

#include <QList>
#include <QString>

class QWidget;

// What a page shows beyond what its controllers hold: where its scroll areas stand. A
// page built again (a change of language) gets them back, area by area in the order the
// page holds them, where an area of the same kind and name stands at that place.
namespace page_view_state {

struct ScrollPosition {
  QString kind;  // class name
  QString name;  // object name
  int horizontal = 0;
  int vertical = 0;
};
using ScrollPositions = QList<ScrollPosition>;

ScrollPositions scrollPositions(const QWidget *page);
void restoreScrollPositions(QWidget *page, const ScrollPositions &positions);

}  // namespace page_view_state
