#pragma once

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

// The rounded face (radius 15, 1-pixel border) of the dashboard's overlay cards and
// panels. Presses on it stay on it, so they never reach the backdrop behind.
class DashboardCard : public QWidget {
 public:
  DashboardCard(QColor fill, QColor border, QWidget *parent)
      : QWidget(parent), _fill(fill), _border(border) {}

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
    painter.fillPath(path, _fill);
    painter.setPen(QPen(_border, 1));
    painter.drawPath(path);
  }
  void mousePressEvent(QMouseEvent *event) override { event->accept(); }

 private:
  QColor _fill;
  QColor _border;
};
