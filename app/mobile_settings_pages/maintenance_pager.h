#pragma once

// The clock seam's headers come first: after completion.h moc cannot read them.
#include "shell/widgets/clock_animation.h"

#include <QList>
#include <QWidget>

#include <optional>

// The details page's pager: one page per task side by side, each filling the view.
// A move (a chevron, or a drag past a quarter of the width) slides over 300 ms with
// ease-in-out; a shorter drag springs back. settled() names the page it came to rest on.
class MaintenancePager : public QWidget {
  Q_OBJECT

 public:
  static constexpr qint64 kMoveMs = 300;

  explicit MaintenancePager(QWidget *parent = nullptr);

  // The pages (taken over) and the one shown first.
  void setPages(const QList<QWidget *> &pages, int index);
  int currentIndex() const { return _index; }
  QWidget *currentWidget() const { return _pages.value(_index); }
  int count() const { return int(_pages.size()); }
  bool isMoving() const { return _slide.isRunning(); }
  void animateTo(int index);

 signals:
  void settled(int index);

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  void place();

  QList<QWidget *> _pages;
  int _index = 0;
  int _target = 0;
  // The strip's position in pages (1.5: half way from the second to the third).
  ui_widgets::ClockAnimation _slide{0};
  std::optional<qreal> _dragStartX;
  qreal _dragStartPosition = 0;
};
