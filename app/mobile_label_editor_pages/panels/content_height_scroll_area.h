#pragma once

#include <QScrollArea>

// A scroll area that asks for its content's whole height, so a sheet grows with the
// content up to its cap and scrolls beyond it.
class ContentHeightScrollArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

  QSize sizeHint() const override {
    const QSize inner = widget() ? widget()->sizeHint() : QSize();
    return QSize(QScrollArea::sizeHint().width(), inner.height() + 2 * frameWidth());
  }
};
