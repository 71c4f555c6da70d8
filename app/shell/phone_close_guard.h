#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class AppLifecycleSource;
class QWidget;
enum class AppLifecycleState;

// A lifecycle state of the phone layout to its observers: the status listener, and the
// label editor from its start-up to its close.
void forwardPhoneLifecycleState(AppLifecycleState state);

// Closing the phone window is how this desktop ends the phone app, and it never passes
// through the app's exit confirmation: before the window goes, the app is told it is
// hidden and then paused (so the label editor writes its recovery snapshot), and the
// close waits for the draft store's write, at most kWaitMs on the clock.
class PhoneCloseGuard : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kWaitMs = 2000;

  PhoneCloseGuard(QWidget &window, AppLifecycleSource &source);

  bool isClosing() const { return _closing; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void beginClose();
  void finishClose();

  QPointer<QWidget> _window;
  QPointer<AppLifecycleSource> _source;
  bool _closing = false;
  bool _released = false;
};
