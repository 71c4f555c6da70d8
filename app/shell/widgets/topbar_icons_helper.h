#pragma once

#include <QWidget>

#include <functional>

namespace ui_widgets {

// The small icon button of the top bars (files and script pages, the dashboard, the
// sensor window): 20 by 20, the icon drawn 1.15 times its base size, a darker
// rounded background while the pointer is over it; a click calls the callback.
class TopbarIconsHelper : public QWidget {
  Q_OBJECT

 public:
  static constexpr int Size = 20;
  static constexpr qreal IconBase = 14;
  static constexpr qreal IconScale = 1.15;

  TopbarIconsHelper(QString iconAsset, std::function<void()> onPressed, QWidget *parent = nullptr);
  void setIcon(const QString &iconAsset);
  const QString &icon() const { return _icon; }
  bool isHovered() const { return _hovered; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString _icon;
  std::function<void()> _onPressed;
  bool _hovered = false;
};

}  // namespace ui_widgets
