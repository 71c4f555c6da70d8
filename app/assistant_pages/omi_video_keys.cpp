/*
 * Turns a key press into a player command or one of the caller's actions, and reports whether the
 * key was one of its own so that the caller can pass the others on.
 */
#include "assistant_pages/omi_video_keys.h"

#include "video_player/mpv_player.h"

#include <QKeyEvent>

#include <algorithm>

namespace omi_video_keys {

bool handle(QKeyEvent *event, MpvPlayer *player, const Actions &actions) {
  if (event->type() != QEvent::KeyPress) {
    return false;
  }
  const auto run = [](const std::function<void()> &action) {
    if (action) {
      action();
    }
  };
  switch (event->key()) {
    case Qt::Key_Escape:
      run(actions.close);
      break;
    // A key of the table counts as handled even when there is no player or action to run.
    case Qt::Key_Space:
      if (player) {
        player->playOrPause();
      }
      break;
    case Qt::Key_Left:
      if (player) {
        // At 3.2 s the step would lead to -1.8, so the seek goes to 0.
        player->seek(std::max(0.0, player->position() - kSeekStepSeconds));
      }
      break;
    case Qt::Key_Right:
      if (player) {
        player->seek(player->position() + kSeekStepSeconds);
      }
      break;
    case Qt::Key_F:
      run(actions.fullscreen);
      break;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (player) {
        const double step = event->key() == Qt::Key_Up ? kVolumeStep : -kVolumeStep;
        // From 98, Up gives 100 rather than 103.
        player->setVolume(std::clamp(player->volume() + step, 0.0, 100.0));
      }
      break;
    default:
      return false;
  }
  event->accept();
  return true;
}

}  // namespace omi_video_keys
