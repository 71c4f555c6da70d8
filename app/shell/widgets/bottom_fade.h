#pragma once

#include <QColor>
#include <QWidget>

namespace ui_widgets {

// A band that fades from transparent at its top to the page's ground at its bottom,
// laid over a scrolling list's lower edge under the controls that stand there: nearly
// opaque (alpha 235) from middleStop down, fully opaque at the bottom.
class BottomFade : public QWidget {
 public:
  BottomFade(QColor ground, qreal middleStop, QWidget *parent = nullptr);

 protected:
  void paintEvent(QPaintEvent *) override;

 private:
  QColor _ground;
  qreal _middleStop;
};

}  // namespace ui_widgets
