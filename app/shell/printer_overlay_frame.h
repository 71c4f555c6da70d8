#pragma once

// The clock seam's headers come first: after completion.h moc cannot read them.
#include "core/timer.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/clock_animation.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace shell {

// The frame of the desktop overlay windows: a backdrop over the whole window
// (black at 35 %) and a centred card (radius 15, thin grey border). A visible flag,
// clear at creation, drives the opacity of both: 0.99 set, 0 clear, every change
// animated over 450 ms along an ease-out cubic curve.
class PrinterOverlayFrame : public QWidget {
  Q_OBJECT

 public:
  static constexpr qint64 FadeMs = 450;
  static constexpr qreal VisibleOpacity = 0.99;
  static constexpr QRgb CardColor = 0xFF2F2E2D;
  static constexpr QRgb BorderColor = 0xFF4A4948;

  PrinterOverlayFrame(shell::OverlayControllers &controllers, QSize cardSize, QWidget *parent = nullptr);

  bool visibleFlag() const { return _visible; }
  qreal opacity() const { return _opacity.value(); }
  QRectF cardRect() const;
  shell::OverlayControllers &controllers() { return _controllers; }

  // Sets or clears the visible flag (the fade follows).
  void setVisibleFlag(bool visible);
  // Whether the slot still shows this window.
  bool isOnScreen() const;
  // Removes this window from its slot, only while the slot still shows it.
  void hideSelf();
  // hideSelf after ms; a later window in the slot is left alone.
  void hideSelfAfter(qint64 ms);

 protected:
  void setCardSize(QSize size);
  // How long a change of the visible flag takes (FadeMs unless set).
  void setFadeMs(qint64 ms) { _fadeMs = ms; }
  virtual void backdropPressed() {}
  // The opacity the frame fades in to.
  virtual qreal visibleOpacity() const { return VisibleOpacity; }
  virtual void layoutCard(const QRectF &card) {}
  virtual void paintCard(QPainter &painter, const QRectF &card) {}

  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  shell::OverlayControllers &_controllers;
  std::weak_ptr<bool> _controllersAlive;
  QSize _cardSize;
  qint64 _fadeMs = FadeMs;
  bool _visible = false;
  ui_widgets::ClockAnimation _opacity{0};
};

// Shows the window that make builds in a new OverlayControllers of its own, kept until
// the window has been removed from it. The completion fails when there was no window
// to show it in.
shell::Completion showInOwnSlot(
    const std::function<std::unique_ptr<QWidget>(shell::OverlayControllers &)> &make);

// The 18 x 18 refresh control of the windows' title rows; it acts on the press.
class RefreshIcon : public QWidget {
 public:
  RefreshIcon(std::function<void()> onPressed, QWidget *parent);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  std::function<void()> _onPressed;
};

// The dark tooltip: the message in white at 11 points on a dark box with a grey
// 1-pixel border, radius 6 and an inner margin of 8 x 6, shown below the target once
// the pointer has rested on it for 300 ms; it goes when the pointer leaves or presses.
class DarkTooltip : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 RestMs = 300;

  DarkTooltip(QWidget *target, QString message);
  ~DarkTooltip() override;

  const QString &message() const { return _message; }
  void setMessage(const QString &message) { _message = message; }
  bool isShowing() const { return !_bubble.isNull(); }
  QWidget *bubble() const { return _bubble; }
  void show();
  void hide();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QPointer<QWidget> _target;
  QString _message;
  QPointer<QWidget> _bubble;
  core::Timer _rest;
};

}  // namespace shell
