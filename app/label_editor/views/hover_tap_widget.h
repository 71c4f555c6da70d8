#pragma once

#include <QWidget>

#include <functional>

// A control of the editor's bars and screens that lights up while the pointer is over
// it and runs its tap when a primary press is released over it; it shows the click
// cursor. Subclasses paint their own face from isHovered().
class HoverTapWidget : public QWidget {
  Q_OBJECT

 public:
  explicit HoverTapWidget(std::function<void()> onTap, QWidget *parent = nullptr);

  bool isHovered() const { return _hovered; }

 protected:
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  std::function<void()> _onTap;
  bool _hovered = false;
};
