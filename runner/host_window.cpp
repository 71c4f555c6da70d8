#include "runner/host_window.h"

#include "core/sdk_log.h"
#include "platform/secure_storage/secret_service_probe.h"
#include "runner/dark_title_bar.h"
#include "runner/unsaved_documents_guard.h"
#include "runner/utility_channel_handler.h"
#include "runner/window_placement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>

namespace runner {

HostWindow::HostWindow(QWidget *parent) : QMainWindow(parent) {}

HostWindow::~HostWindow() {
  dropChannel();
}

void HostWindow::dropChannel() {
  // First the guard, so that no refusal is posted to a window on its way out.
  setUpdateNoticeWindow(nullptr);
  if (_channel) {
    _channel->setRunnerHandler({});
  }
  _channel.reset();
}

bool HostWindow::create(const QString &title, QPoint origin, QSize size, core::AppLayout layout) {
  dropChannel();
  if (!QGuiApplication::primaryScreen()) {
    return false;
  }
  setWindowTitle(title);
  setGeometry(mainWindowGeometry(origin, size));
  setMinimumSize(minimumWindowSizeForScreens(layout));
  _titleBarProblem = applyDarkTitleBar(*this);
  if (!_titleBarProblem.isEmpty()) {
    applyDarkPalette(*this);
  }

  _registered.clear();
  _unavailable.clear();
  registerPlugins(*this);
  // The keyring is the session bus's service: say whether this desktop has one, so a
  // login that does not survive a restart can be told from the log.
  platform::probeSecretService(this, [](bool present) {
    sdk_func::printConsole(
        present ? QStringLiteral("[plugins] secure_storage: Secret Service present")
                : QStringLiteral("[plugins] secure_storage: no Secret Service on the session bus; "
                                 "the token store uses its fallback file"));
  });

  _channel = std::make_unique<app_entry::UtilityChannel>();
  _channel->setRunnerHandler(&handleUtilityChannelCall);
  setUpdateNoticeWindow(this);
  return true;
}

void HostWindow::registerPlugin(const PluginDescriptor &plugin) {
  _registered.append(QString::fromUtf8(plugin.name));
}

void HostWindow::reportUnavailable(const PluginDescriptor &plugin) {
  _unavailable.append(QString::fromUtf8(plugin.name));
  sdk_func::printConsole(QStringLiteral("[plugins] ") + QString::fromUtf8(plugin.name) +
                         QStringLiteral(" not available here: ") + QString::fromUtf8(plugin.missing));
}

bool HostWindow::event(QEvent *event) {
  if (event->type() == kUpdateBlockedMessage) {
    // The invocation expects no reply; an application not listening changes nothing.
    if (_channel) {
      _channel->invokeOnApp(QString::fromUtf8(kOnUpdateBlockedByUnsavedDocuments));
    }
    return true;
  }
  if (event->type() == QEvent::Show && !_firstFrameSeen && !_watchingPaints) {
    // The application's content may cover the whole window, so the first paint can
    // be any widget's: watch them all until it comes.
    _watchingPaints = true;
    qApp->installEventFilter(this);
  }
  return QMainWindow::event(event);
}

bool HostWindow::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Paint && !_firstFrameSeen && watched->isWidgetType() &&
      static_cast<QWidget *>(watched)->window() == this) {
    _firstFrameSeen = true;
    _watchingPaints = false;
    qApp->removeEventFilter(this);
    // The frame reaches the screen once this paint and the flush after it are done.
    QMetaObject::invokeMethod(this, &HostWindow::firstFrame, Qt::QueuedConnection);
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace runner
