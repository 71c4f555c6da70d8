#pragma once

#include <QWidget>

#include <functional>

// The amber star of a quick-access row: a press removes the function from quick access.
class WidgetButtonStar : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    std::function<void(int)> onPressed;
    int index = 0;
    QString tooltip;
  };

  explicit WidgetButtonStar(Params params, QWidget *parent = nullptr);

  static constexpr int Size = 20;
  static constexpr QRgb Amber = 0xFFFFB300;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  Params _params;
};
