#pragma once

#include "core/clock.h"
#include "shell/widgets/clock_animation.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// The kind of a toast; the order decides the icon.
enum class ToastType { success, error, progress, info };

// The text of the current progress toast; its card redraws when it changes.
class ToastProgressText : public QObject {
  Q_OBJECT

 public:
  explicit ToastProgressText(const QString &text) : _text(text) {}
  QString text() const { return _text; }
  void setText(const QString &text);

 signals:
  void changed(const QString &text);

 private:
  QString _text;
};

// The toast card (the key "mobile_toast_container" is its object name): fades in and
// slides down from a quarter of its height above its place in 350 ms, hides itself
// after its duration (progress cards stay), follows a vertical drag and is removed
// when dragged further than 50 px.
class ToastView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFadeMs = 350;
  static constexpr int kSpinnerTurnMs = 3000;
  static constexpr int kMaxLines = 8;
  static constexpr qreal kDragDismissPx = 50;

  ToastView(const QString &message, ToastProgressText *progressMessage, ToastType type,
            std::function<void()> onDismiss, int durationMs, QWidget *layer);
  ~ToastView() override;

  ToastType type() const { return _type; }
  QString text() const;
  // The lines drawn: wrapped, at most kMaxLines, the last cut with an ellipsis.
  QStringList shownLines() const;
  qreal opacity() const;
  // The vertical displacement of the slide in pixels (0 in place).
  qreal slideOffset() const;
  qreal dragOffset() const { return _dragOffset; }
  bool spinnerRunning() const;
  QWidget *spinner() const { return _spinner; }
  // The card's place without slide and drag.
  QRect restingGeometry() const;

  // Drag steps (the mouse handlers use them).
  void dragBy(qreal dy);
  void endDrag();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void startAnimation();
  void reverseAnimation();
  void onFadeStatus();
  void place();
  int cardWidth() const;
  QRect textRect(int cardWidth) const;

  QString _message;
  QPointer<ToastProgressText> _progressMessage;
  ToastType _type;
  std::function<void()> _onDismiss;
  int _durationMs;
  ui_widgets::ClockAnimation _controllerOpacity;
  ui_widgets::ClockAnimation _slide;
  ui_widgets::ClockAnimation _progressController;
  qreal _dragOffset = 0;
  core::TimerId _hideTimer = 0;
  bool _dismissed = false;
  std::optional<qreal> _lastDragY;
  QWidget *_spinner = nullptr;
};
