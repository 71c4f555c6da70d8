#pragma once

#include <QWidget>

#include <optional>

namespace ui_widgets {

// A label after a fixed 26-pixel space, at its natural width (the text is not
// selectable despite the name).
class WidgetSelectableText : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    QString text;
    std::optional<bool> active;
  };

  explicit WidgetSelectableText(Params params, QWidget *parent = nullptr);
  void setParams(Params params);
  QColor textColor() const;
  QSize sizeHint() const override;

  static constexpr int Indent = 26;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  Params _params;
};

}  // namespace ui_widgets
