#pragma once

#include "core/clock.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace ui_widgets {

// The panel that FollowMouseTooltip lays in the window's top layer.
class FollowTooltipPanel : public QWidget {
  Q_OBJECT

 public:
  explicit FollowTooltipPanel(const QString &message, QWidget *parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QString _message;
};

// Holds child and shows a tooltip that follows the pointer over it, its top-left
// corner at the pointer + (10, 10). An empty message shows nothing.
class FollowMouseTooltip : public QWidget {
  Q_OBJECT

 public:
  FollowMouseTooltip(QWidget *child, const QString &message, qint64 delayMs = 0, QWidget *parent = nullptr);
  ~FollowMouseTooltip() override;

  void setMessage(const QString &message);
  const QString &message() const { return _message; }
  QWidget *child() const { return _child; }

  bool isShowing() const { return _showing; }
  QPoint mousePosition() const { return _mousePosition; }
  // The panel on screen, or none.
  FollowTooltipPanel *entry() const { return _entry; }

  static constexpr int PointerOffset = 10;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  void watch(QWidget *widget);
  void pointerMoved(const QPoint &globalPos);
  void pointerLeft();
  void _showOverlay();
  void _hideOverlay();
  std::unique_ptr<FollowTooltipPanel> _buildTooltipContent() const;

  QWidget *_child;
  QString _message;
  qint64 _delayMs;
  QPoint _mousePosition;
  bool _showing = false;
  QPointer<FollowTooltipPanel> _entry;
  core::TimerId _pending = 0;
};

}  // namespace ui_widgets
