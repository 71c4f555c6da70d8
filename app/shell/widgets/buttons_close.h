#pragma once

#include "shell/widgets/focusable_control.h"

#include <functional>

namespace ui_widgets {

// The window close button: a red disc that shows a white cross while highlighted.
class WidgetButtonClose : public FocusableControl {
  Q_OBJECT

 public:
  struct Params {
    std::function<void()> onPressed;
  };

  explicit WidgetButtonClose(Params params, QWidget *parent = nullptr);
  void setParams(Params params) { _params = std::move(params); }

  // The opacity of the cross (0.99 shown, 0 hidden).
  qreal glyphOpacity() const { return ringOpacity(); }

  QSize sizeHint() const override { return QSize(30, 30); }

 protected:
  void activate() override;
  void paintEvent(QPaintEvent *event) override;

 private:
  Params _params;
};

}  // namespace ui_widgets
