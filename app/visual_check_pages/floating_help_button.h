#pragma once

#include <QWidget>

#include <functional>

namespace ui_widgets {
class ClockAnimation;
}

// The page's round "?" button over the image area: 36 by 36, dark grey with a soft
// shadow, the "?" lighter while the pointer is over it (faded over 200 ms).
class FloatingHelpButton : public QWidget {
  Q_OBJECT

 public:
  static constexpr int Side = 36;
  static constexpr qint64 HoverFadeMs = 200;

  explicit FloatingHelpButton(std::function<void()> onPressed, QWidget *parent = nullptr);

  bool hovering() const { return _hovering; }
  // 0 without the pointer, 1 with it; between while the look fades.
  qreal hoverShare() const;
  // The "?" colour now.
  QColor glyphColor() const;

  std::function<void()> onPressed;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  void setHovering(bool hovering);

  bool _hovering = false;
  ui_widgets::ClockAnimation *_fade = nullptr;
};
