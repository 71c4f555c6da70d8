#pragma once

#include <QWidget>

#include <functional>

class WidgetButtonStar;

// One row of the quick-access panel: the star (removes) and the function's title; a
// click on the row outside the star opens the function's settings section.
class QuickAccessSingle : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    std::function<void(int)> onRemove;
    std::function<void(int)> onOpen;
    int index = 0;
    QString title;
    QString removeTooltip;
  };

  explicit QuickAccessSingle(Params params, QWidget *parent = nullptr);

  int index() const { return _params.index; }
  const QString &title() const { return _params.title; }
  WidgetButtonStar *star() const { return _star; }

  static constexpr int Height = 28;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  Params _params;
  WidgetButtonStar *_star;
};
