#pragma once

#include <functional>

class MpvPlayer;
class QKeyEvent;

// The keyboard of the assistant's video players: Escape closes, Space plays or pauses,
// Left and Right seek 5 s (never before 0), Up and Down change the volume by 5 within
// 0 to 100, F runs fullscreen when set. Only key presses count.
namespace omi_video_keys {

struct Actions {
  std::function<void()> close;
  std::function<void()> fullscreen;  // none: F does nothing
};

inline constexpr double kSeekStepSeconds = 5;
inline constexpr double kVolumeStep = 5;

// Whether event was one of the table's keys (then it is accepted).
bool handle(QKeyEvent *event, MpvPlayer *player, const Actions &actions);

}  // namespace omi_video_keys
