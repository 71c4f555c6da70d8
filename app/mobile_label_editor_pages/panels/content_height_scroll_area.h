#pragma once

#include <QScrollArea>

#include <QEvent>

// A scroll area that asks for its content's whole height, so a sheet grows with the
// content up to its cap and scrolls beyond it, also when rows are added or removed
// after it was shown.
class ContentHeightScrollArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

  QSize sizeHint() const override {
    const QSize inner = widget() ? widget()->sizeHint() : QSize();
    return QSize(QScrollArea::sizeHint().width(), inner.height() + 2 * frameWidth());
  }

 protected:
  // The content's layout settling changes this area's wish; the layout above must ask again.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
      updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
  }
};
