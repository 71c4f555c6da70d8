#pragma once

#include "transport/report_listener.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QGuiApplication;
class QWidget;

// The application lifecycle of the phone layout on this desktop: the application's
// state (active, inactive, hidden, suspended) and the main window's minimise and
// restore, as the phone's lifecycle states. A state is reported once, not again while
// it stands.
class AppLifecycleSource : public QObject {
  Q_OBJECT

 public:
  explicit AppLifecycleSource(QObject *parent = nullptr);

  // Follows the application's state changes and the window's state changes.
  void follow(QGuiApplication &application, QWidget &window);

  // The states an application state stands for: Active resumed, Inactive inactive,
  // Hidden hidden, Suspended paused.
  static QList<AppLifecycleState> statesForApplication(Qt::ApplicationState state);
  // The states a window state change stands for: minimised hidden then paused,
  // restored from minimised resumed; any other change none.
  static QList<AppLifecycleState> statesForWindow(Qt::WindowStates before, Qt::WindowStates now);

  // The inputs, also for tests with a fake application or window.
  void applicationStateChanged(Qt::ApplicationState state);
  void windowStateChanged(Qt::WindowStates before, Qt::WindowStates now);

  // The last state reported (none before the first).
  std::optional<AppLifecycleState> lastState() const { return _last; }

 signals:
  void lifecycleStateChanged(AppLifecycleState state);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void report(const QList<AppLifecycleState> &states);

  QPointer<QWidget> _window;
  std::optional<AppLifecycleState> _last;
};
