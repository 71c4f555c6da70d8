#pragma once

#include "core/clock.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace ui_widgets {
class WindowOverlaySlot;
}

// The one phone toast service: one toast at a time on the window's overlay. Info,
// error and success toasts last 5 s unless told otherwise and replace whatever toast
// shows; a progress toast stays until dismissed or replaced, and a second progress
// request only changes its text.
class ToastManager {
 public:
  enum class Kind { info, error, success, progress };
  static constexpr int kDefaultDurationMs = 5000;

  static ToastManager &instance();

  void showInfo(const QString &text, int durationMs = kDefaultDurationMs);
  void showError(const QString &text, int durationMs = kDefaultDurationMs);
  void showSuccess(const QString &text, int durationMs = kDefaultDurationMs);
  void showProgress(const QString &text);
  // Removes the current toast at once.
  void dismiss();

  bool isShown() const;
  Kind kind() const { return _kind; }
  QString text() const { return _text; }
  // The toast widget on screen, or null.
  QWidget *view() const;

  ToastManager();
  ~ToastManager();

 private:
  void show(Kind kind, const QString &text, int durationMs);

  std::unique_ptr<ui_widgets::WindowOverlaySlot> _slot;
  Kind _kind = Kind::info;
  QString _text;
  core::TimerId _expiry = 0;
};

// One toast as drawn: a dark rounded bar near the bottom of the window with the
// kind's mark and the text; it lets clicks through to the screen below.
class ToastView : public QWidget {
  Q_OBJECT

 public:
  ToastView(ToastManager::Kind kind, const QString &text, QWidget *parent = nullptr);
  void setText(const QString &text);
  QString text() const { return _text; }
  ToastManager::Kind kind() const { return _kind; }
  QRect barRect() const;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  ToastManager::Kind _kind;
  QString _text;
};
