#include "shell_fixture.h"

#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

void flushEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

ShellFixture::ShellFixture() {
  core::ServiceLocator::instance().clear();
  window = std::make_unique<QMainWindow>();
  window->setStyleSheet(QStringLiteral("QMainWindow { background: #222222; }"));
  window->resize(1280, 720);
  window->show();
  shell::overlay_host::setRoot(window.get());
}

ShellFixture::~ShellFixture() {
  shell::ShowDialogTips::overlayControllers().hideOverlay();
  shell::overlay_host::setRoot(nullptr);
  window.reset();
  flushEvents();
  core::ServiceLocator::instance().clear();
}

void ShellFixture::advance(qint64 ms) {
  // in steps, so that animations and delays interleave as they would in real time
  const qint64 step = 16;
  for (qint64 done = 0; done < ms;) {
    const qint64 now = std::min(step, ms - done);
    clock.advance(now);
    done += now;
    QCoreApplication::processEvents();
  }
  if (ms == 0)
    clock.runDue();
  flushEvents();
}

void ShellFixture::saveScreen(const QString &name) {
  const QString dir = qEnvironmentVariable("ZANTOR_SCREENS_DIR");
  if (dir.isEmpty())
    return;
  QDir().mkpath(dir);
  window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}
