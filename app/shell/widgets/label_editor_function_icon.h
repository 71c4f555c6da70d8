#pragma once

#include <QColor>
#include <QMarginsF>
#include <QWidget>

#include <functional>
#include <optional>

namespace label_editor {

// The label editor's and sensor page's icon button: a 16-pixel icon in a 35 by 28
// box; a disabled button is darker, shows no hover box and takes no clicks.
class FunctionIconsHelper : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    QMarginsF padding;
    QString iconAsset;
    std::function<void()> onPressed;
    bool enabled = false;
    std::optional<QColor> color;  // icon tint while enabled
  };

  explicit FunctionIconsHelper(Params params, QWidget *parent = nullptr);
  void setParams(Params params);
  bool isHovered() const { return _hovered; }
  QColor iconColor() const;

  static constexpr int Width = 35;
  static constexpr int Height = 28;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  Params _params;
  bool _hovered = false;
};

}  // namespace label_editor
