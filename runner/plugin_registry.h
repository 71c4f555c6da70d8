#pragma once

#include <array>

namespace runner {

// One of the platform services the runner offers the application, in the order the
// runner registers them. `provider` says what serves it here; a null provider means
// the service has no implementation on this system, and `missing` says why.
struct PluginDescriptor {
  int order;
  const char *name;
  const char *kind;
  const char *provider;
  const char *missing;
};

inline constexpr std::array<PluginDescriptor, 17> kPlugins{{
    {1, "update_check", "application update check",
     "the desktop update library (calls fail clearly where it is not loadable)", nullptr},
    {2, "network_info", "network connectivity and Wi-Fi information", "Qt Network: QNetworkInformation",
     nullptr},
    {3, "file_drop", "dropping files on the window", "Qt Widgets: drag and drop events", nullptr},
    {4, "window_size_limits", "window size limits (minimum window size)",
     "Qt Widgets: QWidget::setMinimumSize", nullptr},
    {5, "file_dialogs", "file open and save dialogs", "Qt Widgets: QFileDialog", nullptr},
    {6, "secure_storage", "secure credential storage", "QtKeychain over the Secret Service", nullptr},
    {7, "image_gallery", "picking images and saving to the gallery",
     "Qt Widgets and Gui: QFileDialog with QImageReader/QImageWriter", nullptr},
    {8, "video_libraries", "the video playback libraries", nullptr,
     "libmpv, not part of Qt; loaded by the application's video playback"},
    {9, "video_views", "video views", nullptr, "libmpv, not part of Qt"},
    {10, "pdf_pages", "PDF page rendering", "Qt PDF: QPdfDocument", nullptr},
    {11, "permissions", "run-time permissions",
     "the application's desktop permission platform: a desktop has no run-time permissions, so each "
     "one counts as granted",
     nullptr},
    {12, "screen_info", "display information (screen sizes)", "Qt Gui: QScreen", nullptr},
    {13, "file_sharing", "sharing files",
     "the phone layout's share sheet (LinuxShareSheet): saves a copy where the user picks in the desktop "
     "save "
     "dialog",
     nullptr},
    {14, "sqlite", "the SQLite library for the application",
     "the system SQLite 3 library the application links", nullptr},
    {15, "open_url", "opening URLs", "Qt Gui: QDesktopServices::openUrl", nullptr},
    {16, "window_manager", "window management (ready-to-show, position, size)", "Qt Widgets: the main window",
     nullptr},
    {17, "single_instance", "single-instance enforcement with argument forwarding",
     "Qt Network: QLocalServer and QLocalSocket", nullptr},
}};

// Receives the plug-ins as the runner registers them.
class PluginRegistrar {
 public:
  virtual ~PluginRegistrar() = default;
  virtual void registerPlugin(const PluginDescriptor &plugin) = 0;
  // A plug-in without an implementation here.
  virtual void reportUnavailable(const PluginDescriptor &plugin) = 0;
};

// Registers the 17 plug-ins in their order.
void registerPlugins(PluginRegistrar &registrar);

}  // namespace runner
