#pragma once

#include <QWidget>

#include <functional>

class QPainter;

// A plain child widget that its owner paints through a function: the list panels,
// headers and tab rows of the sidebar's shared controls.
class SidebarPaintedBox : public QWidget {
  Q_OBJECT

 public:
  using Painter = std::function<void(QPainter &, const QRectF &)>;
  explicit SidebarPaintedBox(Painter painter, QWidget *parent = nullptr);

  void setPainter(Painter painter);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  Painter _painter;
};
