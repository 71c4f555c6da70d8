#include "shell/app_lifecycle_source.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindowStateChangeEvent>

AppLifecycleSource::AppLifecycleSource(QObject *parent) : QObject(parent) {}

void AppLifecycleSource::follow(QGuiApplication &application, QWidget &window) {
  connect(&application, &QGuiApplication::applicationStateChanged, this,
          &AppLifecycleSource::applicationStateChanged);
  if (_window) {
    _window->removeEventFilter(this);
  }
  _window = &window;
  window.installEventFilter(this);
}

QList<AppLifecycleState> AppLifecycleSource::statesForApplication(Qt::ApplicationState state) {
  switch (state) {
    case Qt::ApplicationActive:
      return {AppLifecycleState::resumed};
    case Qt::ApplicationInactive:
      return {AppLifecycleState::inactive};
    case Qt::ApplicationHidden:
      return {AppLifecycleState::hidden};
    case Qt::ApplicationSuspended:
      return {AppLifecycleState::paused};
  }
  return {};
}

QList<AppLifecycleState> AppLifecycleSource::statesForWindow(Qt::WindowStates before, Qt::WindowStates now) {
  const bool wasMinimised = before.testFlag(Qt::WindowMinimized);
  const bool isMinimised = now.testFlag(Qt::WindowMinimized);
  if (!wasMinimised && isMinimised) {
    return {AppLifecycleState::hidden, AppLifecycleState::paused};
  }
  if (wasMinimised && !isMinimised) {
    return {AppLifecycleState::resumed};
  }
  return {};
}

void AppLifecycleSource::applicationStateChanged(Qt::ApplicationState state) {
  // A minimised window keeps the application in the background, whatever focus does.
  if (_window && _window->isMinimized() && state == Qt::ApplicationActive) {
    return;
  }
  report(statesForApplication(state));
}

void AppLifecycleSource::windowStateChanged(Qt::WindowStates before, Qt::WindowStates now) {
  report(statesForWindow(before, now));
}

bool AppLifecycleSource::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _window && event->type() == QEvent::WindowStateChange) {
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    windowStateChanged(change->oldState(), _window->windowState());
  }
  return QObject::eventFilter(watched, event);
}

void AppLifecycleSource::report(const QList<AppLifecycleState> &states) {
  for (AppLifecycleState state : states) {
    if (_last == state) {
      continue;
    }
    _last = state;
    emit lifecycleStateChanged(state);
  }
}
