#pragma once

#include "core/timer.h"

#include <QPointer>
#include <QWidget>

namespace ui_widgets {

// The styled tooltip panel: white text on dark grey with rounded corners. It lies in
// the window's top layer and lets the pointer through.
class TooltipBubble : public QWidget {
  Q_OBJECT

 public:
  explicit TooltipBubble(const QString &message, QWidget *parent = nullptr);
  void setMessage(const QString &message);
  const QString &message() const { return _message; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QString _message;
};

// Shows a TooltipBubble below a target widget while the pointer rests on it: after
// the usual hover wait, 20 pixels below the target's centre (or above its top, for a
// target that asks so), centred on it and kept inside the window; it goes when the
// pointer leaves or presses, or the target hides or goes. Unlike a Qt tooltip it is no
// window of its own: it never takes a click and never outlives its target's window.
class TooltipHover : public QObject {
  Q_OBJECT

 public:
  TooltipHover(QWidget *target, const QString &message);
  ~TooltipHover() override;

  void setMessage(const QString &message);
  const QString &message() const { return _message; }
  // How long the pointer rests before the bubble shows (HoverWaitMs unless set).
  void setWaitMs(qint64 ms);
  qint64 waitMs() const { return _wait.interval(); }
  bool isShowing() const { return !_bubble.isNull(); }
  TooltipBubble *bubble() const { return _bubble; }

  // Above the target, 4 pixels clear of its top edge (below when there is no room).
  void setAbove(bool above) { _above = above; }
  // Shows the bubble at once (what the hover wait ends in).
  void show();
  void hide();

  static constexpr qint64 HoverWaitMs = 700;
  static constexpr int VerticalOffset = 20;
  static constexpr int AboveGap = 4;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QPointer<QWidget> _target;
  QString _message;
  QPointer<TooltipBubble> _bubble;
  core::Timer _wait;
  bool _above = false;
};

// A control with a styled hover tooltip: holds child and explains it with message.
class TooltipCustom : public QWidget {
  Q_OBJECT

 public:
  TooltipCustom(const QString &message, QWidget *child, QWidget *parent = nullptr);

  QWidget *child() const { return _child; }
  TooltipHover &hover() { return _hover; }
  void setMessage(const QString &message) { _hover.setMessage(message); }

 private:
  QWidget *_child;
  TooltipHover _hover;
};

}  // namespace ui_widgets
