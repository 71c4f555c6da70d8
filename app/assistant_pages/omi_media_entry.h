#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

#include <functional>
#include <memory>

// What the chat's picture and video items share: their entry motion and what a tap
// on one does to the chat's input first.
namespace omi_media_displays {

inline constexpr qint64 kEntryFadeMs = 2700;
inline constexpr qint64 kEntrySlideMs = 1800;

// Whether the element behind alive has gone: destroyed, or being destroyed (its
// destructor cleared the flag before it let its player go, which may resume a wait).
inline bool isGone(const std::weak_ptr<bool> &alive) {
  const std::shared_ptr<bool> shown = alive.lock();
  return !shown || !*shown;
}

// Hides the chat controller's keyboard and takes the input focus away; failures
// (no chat controller) are ignored.
void hideChatKeyboardAndFocus();

// What a stored chat's picture or video shows before its tap: the words asking for it.
QLabel *tapToLoadLabel(bool isVideo, QWidget *parent);

// A press on a media item: released before LongPressMs inside the item it is a tap,
// held that long a long press (and its release does nothing more).
class MediaPressGesture {
 public:
  static constexpr qint64 LongPressMs = 500;

  MediaPressGesture(QWidget *item, std::function<void()> onTap, std::function<void()> onLongPress);
  ~MediaPressGesture();
  MediaPressGesture(const MediaPressGesture &) = delete;
  MediaPressGesture &operator=(const MediaPressGesture &) = delete;

  // Whether the item took the event (a left press while active; the release of one).
  bool press(QMouseEvent *event, bool active);
  bool release(QMouseEvent *event);

 private:
  QPointer<QWidget> _item;
  std::function<void()> _onTap;
  std::function<void()> _onLongPress;
  quint64 _timer = 0;
  bool _pressed = false;
  bool _longPressed = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace omi_media_displays
