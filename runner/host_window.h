#pragma once

#include "core/app_layout.h"
#include "runner/plugin_registry.h"
#include "shell/app_entry.h"

#include <QMainWindow>
#include <QPoint>
#include <QSize>
#include <QStringList>

#include <memory>

namespace runner {

// The runner's main window: placed at the DPI-scaled origin and size, dark, with
// the plug-ins registered and the channel "ZANTOR/Utility" served. It stays hidden
// until the application shows it with its first content.
class HostWindow : public QMainWindow, private PluginRegistrar {
  Q_OBJECT

 public:
  explicit HostWindow(QWidget *parent = nullptr);
  ~HostWindow() override;

  // Places the window (hidden) with the layout's minimum size, styles it, registers
  // the plug-ins, opens the channel and becomes the guard's notice window. False when
  // the window system gave no screen to put it on.
  bool create(const QString &title, QPoint origin, QSize size,
              core::AppLayout layout = core::AppLayout::desktop);

  // The channel, or null before create().
  app_entry::UtilityChannel *channel() const { return _channel.get(); }
  // Plug-in names in registration order, and those without an implementation here.
  const QStringList &registeredPlugins() const { return _registered; }
  const QStringList &unavailablePlugins() const { return _unavailable; }
  // Why the title bar could not be made dark (empty when it is).
  const QString &titleBarProblem() const { return _titleBarProblem; }

 signals:
  // After the first paint of the window or of any widget in it, once.
  void firstFrame();

 protected:
  bool event(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void registerPlugin(const PluginDescriptor &plugin) override;
  void reportUnavailable(const PluginDescriptor &plugin) override;
  void dropChannel();

  std::unique_ptr<app_entry::UtilityChannel> _channel;
  QStringList _registered;
  QStringList _unavailable;
  QString _titleBarProblem;
  bool _firstFrameSeen = false;
  bool _watchingPaints = false;
};

}  // namespace runner
