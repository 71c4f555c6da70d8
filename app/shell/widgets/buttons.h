#pragma once

#include "shell/widgets/focusable_control.h"

#include <QList>

#include <functional>

namespace ui_widgets {

// One option of a choice group: a disc marker and a label; the caller's flag list
// says which option is chosen and the caller updates it in onChanged.
class WidgetButton : public FocusableControl {
  Q_OBJECT

 public:
  struct Params {
    std::function<void(int)> onChanged;
    QList<bool> selectedFlags;
    int index = 0;
    bool active = false;  // full brightness when true; does not block activation
    QString label;
  };

  explicit WidgetButton(Params params, QWidget *parent = nullptr);
  void setParams(Params params);
  const Params &params() const { return _params; }
  bool isSelected() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int Indent = 26;
  static constexpr int Marker = 18;
  static constexpr int Gap = 13;
  static constexpr int Height = 20;

 protected:
  void activate() override;
  bool inPressArea(const QPointF &pos) const override;
  void keySeen(bool handled) override;
  void paintEvent(QPaintEvent *event) override;

 private:
  Params _params;
};

}  // namespace ui_widgets
