#pragma once

#include "shell/widgets/focusable_control.h"

#include <QList>

#include <functional>

namespace ui_widgets {

// An icon toggle: white while its flag is set, grey otherwise, with a hover tooltip.
class WidgetButtonSVG : public FocusableControl {
  Q_OBJECT

 public:
  struct Params {
    std::function<void(int)> onChanged;
    QList<bool> selectedFlags;
    int index = 0;
    QString tooltip;
    QString iconAsset;
  };

  explicit WidgetButtonSVG(Params params, QWidget *parent = nullptr);
  void setParams(Params params);
  const Params &params() const { return _params; }
  bool isSelected() const;
  QColor iconColor() const;

  static constexpr int Size = 20;

 protected:
  void activate() override;
  void paintEvent(QPaintEvent *event) override;

 private:
  void apply();

  Params _params;
};

}  // namespace ui_widgets
