// Pictures of the user manual and the intro video over an empty window.
#include "help_scenes.h"

#include "label_editor/views/help/label_editor_intro_video.h"
#include "label_editor/views/help/label_editor_user_manual.h"
#include "link/globals.h"
#include "shell/overlay_controllers.h"
#include "video_player/mpv_player.h"
#include "video_player/video_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollArea>

#include <cstdio>
#include <memory>

namespace help_scenes {

namespace {

// Draws the user manual in two languages and the intro video in two sizes, and saves the pictures
// in a help subfolder. Each manual picture gets a new Window, which holds an empty widget as the
// global overlay root and the controllers that show the overlay; both video pictures share one.
// The manual is paced by settle, which moves the manual clock in steps of 25 and delivers events
// after each, while the wait for a video frame runs on real time. The language flag and the
// player's extra options are global and are reset at the end.
void settle(core::ManualClock &clock, int steps) {
  for (int i = 0; i < steps; ++i) {
    clock.advance(25);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The folder must exist by now; writePictures creates it first. Callers turn the result into a
// failure count.
bool save(QWidget &window, const QString &folder, const QString &name) {
  const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
  if (window.grab().save(file, "PNG"))
    return true;
  std::fprintf(stderr, "label_gallery: cannot write %s\n", qPrintable(file));
  return false;
}

struct Window {
  Window() {
    widget.resize(1280, 720);
    widget.setAutoFillBackground(true);
    QPalette colours = widget.palette();
    colours.setColor(QPalette::Window, QColor(0xF7, 0xF8, 0xFA));
    widget.setPalette(colours);
    widget.show();
    shell::overlay_host::setRoot(&widget);
  }
  // The overlays go first, while the widget they were shown over still exists, and their deferred
  // deletes are delivered before the root is cleared.
  ~Window() {
    overlays.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    shell::overlay_host::setRoot(nullptr);
  }
  QWidget widget;
  std::unique_ptr<shell::OverlayControllers> overlays = std::make_unique<shell::OverlayControllers>();
};

}  // namespace

int writePictures(const QString &dir, core::ManualClock &clock) {
  const bool previousLanguage = globals::isNonChineseLanguage;
  const QString folder = QDir(dir).filePath(QStringLiteral("help"));
  QDir().mkpath(folder);
  int failures = 0;
  // Section, and the block to bring into view (-1: the top).
  const std::pair<int, int> shots[] = {{0, -1}, {3, 11}, {7, 8}, {15, -1}, {15, 8}, {11, 8}};
  for (const bool chinese : {false, true}) {
    globals::isNonChineseLanguage = !chinese;
    for (const auto &[section, block] : shots) {
      Window window;
      user_manual::open(*window.overlays);
      // Twenty steps of 25 move the clock by 500.
      settle(clock, 20);
      auto *manual = qobject_cast<LabelEditorUserManual *>(window.overlays->entry());
      if (!manual) {
        ++failures;
        continue;
      }
      manual->_selectSection(section);
      settle(clock, 4);
      // Blocks are looked up after the section has settled. An index past the end is skipped and
      // the section is drawn unscrolled; otherwise a margin of 60 is kept above and below the
      // block.
      if (block >= 0 && block < manual->contentBlocks().size())
        manual->contentScroll()->ensureWidgetVisible(manual->contentBlocks().at(block), 0, 60);
      settle(clock, 2);
      QString name = QStringLiteral("manual_%1_section_%2").arg(chinese ? "zh" : "en").arg(section);
      // Section 15 is drawn twice per language, so the scrolled picture needs a name of its own or
      // it would overwrite the first.
      if (section == 15 && block >= 0)
        name += QStringLiteral("_view_operations");
      failures += save(window.widget, folder, name) ? 0 : 1;
    }
  }

  // The video with its first decoded frame, normal and enlarged.
  globals::isNonChineseLanguage = false;
  // Set before the video overlay creates its player: no sound device is used, and playback stays
  // paused so that the picture does not depend on timing.
  MpvPlayer::setExtraOptions({{"ao", "null"}, {"pause", "yes"}});
  {
    Window window;
    window.overlays->showOverlay(std::make_unique<LabelEditorIntroVideo>(*window.overlays, false));
    settle(clock, 20);
    auto *video = qobject_cast<LabelEditorIntroVideo *>(window.overlays->entry());
    QElapsedTimer waited;
    waited.start();
    // Decoding does not follow the manual clock, so the wait is measured in real time and gives up
    // after 15 seconds.
    while (video && video->player()->videoController()->frame().isNull() && waited.elapsed() < 15000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Without a frame neither size is drawn, and this counts as a single failure.
    if (!video || video->player()->videoController()->frame().isNull()) {
      std::fprintf(stderr, "label_gallery: the intro video drew no frame\n");
      ++failures;
    } else {
      failures += save(window.widget, folder, QStringLiteral("intro_video_normal")) ? 0 : 1;
      video->_toggleFullscreen();
      settle(clock, 4);
      failures += save(window.widget, folder, QStringLiteral("intro_video_enlarged")) ? 0 : 1;
    }
  }
  // The window and its player are gone by the end of the block above, so the options are cleared
  // only after their last use.
  MpvPlayer::setExtraOptions({});
  globals::isNonChineseLanguage = previousLanguage;
  return failures;
}

}  // namespace help_scenes
