/*
 * Checks how application states and window states are turned into lifecycle states, and that a
 * state already standing is not reported again. A table drives the source directly through its two
 * change methods, with a new source per case. A second test lets the source follow a real widget,
 * so that minimising and restoring reach it through window events. Both collect what was reported
 * with a signal spy around a single change.
 */
#include "shell/app_lifecycle_source.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using S = AppLifecycleState;

// What one change of the application's or the window's state reports.
struct LifecycleCase {
  const char *name;
  std::function<void(AppLifecycleSource &)> before;  // brings the source into its state
  std::function<void(AppLifecycleSource &)> change;
  QList<S> reported;
};

// The spy is attached only here, after the source was brought into its starting state, so reports
// from that preparation are not in the result. The order of the signals is kept.
QList<S> reportedBy(AppLifecycleSource &source, const std::function<void(AppLifecycleSource &)> &change) {
  QSignalSpy spy(&source, &AppLifecycleSource::lifecycleStateChanged);
  change(source);
  QList<S> states;
  for (const QList<QVariant> &args : spy) {
    states << args.at(0).value<S>();
  }
  return states;
}

// The state is captured by value, since the returned function runs long after this parameter is
// gone.
auto app(Qt::ApplicationState state) {
  return [state](AppLifecycleSource &s) { s.applicationStateChanged(state); };
}
auto window(Qt::WindowStates before, Qt::WindowStates now) {
  return [before, now](AppLifecycleSource &s) { s.windowStateChanged(before, now); };
}
void nothing(AppLifecycleSource &) {}

TEST(AppLifecycleSource, MapsApplicationAndWindowStatesToTheLifecycle) {
  const Qt::WindowStates normal = Qt::WindowNoState;
  const Qt::WindowStates minimised = Qt::WindowMinimized;
  const Qt::WindowStates maximised = Qt::WindowMaximized;
  // Minimising passes through hidden and ends in paused, so it reports two states. That is why
  // hiding the application afterwards reports hidden again: the last state was paused. A window
  // counts as minimised whenever that flag is set, also together with the maximised one.
  const LifecycleCase cases[] = {
      {"active", nothing, app(Qt::ApplicationActive), {S::resumed}},
      {"inactive", nothing, app(Qt::ApplicationInactive), {S::inactive}},
      {"hidden", nothing, app(Qt::ApplicationHidden), {S::hidden}},
      {"suspended", nothing, app(Qt::ApplicationSuspended), {S::paused}},
      {"minimised", nothing, window(normal, minimised), {S::hidden, S::paused}},
      {"minimised from maximised", nothing, window(maximised, minimised | maximised), {S::hidden, S::paused}},
      {"restored", window(normal, minimised), window(minimised, normal), {S::resumed}},
      {"restored to maximised", window(normal, minimised), window(minimised, maximised), {S::resumed}},
      {"maximised is no lifecycle change", nothing, window(normal, maximised), {}},
      // A state is reported once while it stands.
      {"active twice", app(Qt::ApplicationActive), app(Qt::ApplicationActive), {}},
      {"inactive then minimised",
       app(Qt::ApplicationInactive),
       window(normal, minimised),
       {S::hidden, S::paused}},
      {"minimised then the application hidden",
       window(normal, minimised),
       app(Qt::ApplicationHidden),
       {S::hidden}},
  };
  for (const LifecycleCase &c : cases) {
    SCOPED_TRACE(c.name);
    // A source remembers its last state, so sharing one between cases would swallow reports.
    AppLifecycleSource source;
    c.before(source);
    EXPECT_EQ(reportedBy(source, c.change), c.reported);
  }
}

// The real window's minimise and restore reach the source through its events; a
// minimised window is not brought back by the application getting active alone.
TEST(AppLifecycleSource, FollowsTheWindowsMinimiseAndRestore) {
  QWidget window;
  window.resize(390, 844);
  window.show();
  AppLifecycleSource source;
  source.follow(*qApp, window);
  // The change acts on the widget and ignores the source it is given; the report can only come
  // through follow().
  EXPECT_EQ(reportedBy(source, [&](AppLifecycleSource &) { window.setWindowState(Qt::WindowMinimized); }),
            (QList<S>{S::hidden, S::paused}));
  // The window is still minimised, so an active application alone reports nothing; resumed comes
  // with the restore below.
  EXPECT_EQ(reportedBy(source, app(Qt::ApplicationActive)), QList<S>{});
  EXPECT_EQ(reportedBy(source, [&](AppLifecycleSource &) { window.setWindowState(Qt::WindowNoState); }),
            QList<S>{S::resumed});
}

}  // namespace
