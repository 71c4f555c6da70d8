#pragma once

#include <QWidget>

#include <optional>

namespace ui_widgets {

// The section title chip: icon and title on a blue-grey rounded chip, as wide as its
// content.
class WidgetTitle : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    std::optional<bool> active;
    QString iconAsset;
    QString title;
  };

  explicit WidgetTitle(Params params, QWidget *parent = nullptr);
  void setParams(Params params);
  QColor chipColor() const;

  QSize sizeHint() const override;

  static constexpr int Height = 28;
  static constexpr int LeftOffset = 18;  // from the left edge of the area it is put in

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  Params _params;
};

}  // namespace ui_widgets
