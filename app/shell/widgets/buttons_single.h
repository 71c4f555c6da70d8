#pragma once

#include "shell/widgets/focusable_control.h"

#include <QColor>
#include <QList>

#include <functional>
#include <optional>

namespace ui_widgets {

// The round selection marker of printer lists, with an optional check mark.
class WidgetButtonSingle : public FocusableControl {
  Q_OBJECT

 public:
  struct Params {
    std::function<void(int)> onChanged;  // may be absent
    QList<bool> selectedFlags;
    int index = 0;
    std::optional<QColor> color;  // when given, the fill in both states
    std::optional<bool> showCheck;
  };

  explicit WidgetButtonSingle(Params params, QWidget *parent = nullptr);
  void setParams(Params params);
  const Params &params() const { return _params; }
  bool isSelected() const;
  QColor discColor() const;
  bool showsCheck() const { return isSelected() && _params.showCheck.value_or(false); }

  static constexpr int Size = 18;

 protected:
  void activate() override;
  void paintEvent(QPaintEvent *event) override;

 private:
  Params _params;
};

}  // namespace ui_widgets
