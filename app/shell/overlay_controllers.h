#pragma once

#include "shell/completion.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace ui_widgets {
class WindowOverlaySlot;
}

namespace shell {

// The window that overlays cover: the application's main window once the start-up has
// set it. Slot 1 falls back to the active (or any visible) top-level window; slot 2
// has no fallback.
namespace overlay_host {
void setRoot(QWidget *window);
QWidget *root();
// The window slot 1 uses: the root, else the enclosing one found by the fallback.
QWidget *slotOneWindow();
}  // namespace overlay_host

// The two overlay slots of one owner (a dialog launcher, a window, a controller). Each
// slot shows at most one view over the whole window. Slot 1 counts generations and
// completes the future of a show when that show is hidden or replaced; slot 2 is a
// plain second layer over a window of the same owner.
class OverlayControllers {
 public:
  OverlayControllers();
  ~OverlayControllers();
  OverlayControllers(const OverlayControllers &) = delete;
  OverlayControllers &operator=(const OverlayControllers &) = delete;

  // Shows view in slot 1, replacing what it showed. The returned completion completes
  // when this entry is hidden or replaced; it fails when there is no window to cover.
  Completion showOverlay(std::unique_ptr<QWidget> view);
  // Removes the slot-1 entry; with expectedGeneration, only when it is still current.
  void hideOverlay(std::optional<qint64> expectedGeneration = std::nullopt);

  // Shows view in slot 2, replacing what it showed. Throws std::runtime_error when the
  // root window is not set.
  void showOverlay1(std::unique_ptr<QWidget> view);
  void hideOverlay1();
  // hideOverlay1 as a value, for windows that hand their close to children.
  std::function<void()> hideOverlay1Callback();

  bool shown() const { return _shown; }
  qint64 generation() const { return _generation; }
  bool shown1() const { return _shown1; }
  QWidget *entry() const;
  QWidget *entry1() const;
  // Goes false when this object is destroyed; views that outlive a delay check it.
  std::weak_ptr<bool> aliveToken() const { return _alive; }

  // The dynamic property of a slot-1 view that holds the generation it was shown under.
  static constexpr const char *GenerationProperty = "overlayGeneration";

 private:
  std::unique_ptr<ui_widgets::WindowOverlaySlot> _entry;
  bool _shown = false;
  std::optional<Completion> _completer;
  qint64 _generation = 0;
  QPointer<QWidget> _overlayState1;
  std::unique_ptr<ui_widgets::WindowOverlaySlot> _entry1;
  bool _shown1 = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace shell
