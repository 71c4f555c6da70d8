#pragma once

#include "assistant/video_first_frame.h"

#include <qcoro/qcorotask.h>

#include <functional>

class MpvPlayer;
class MpvVideoController;

namespace video_first_frame {

// The reveal over a player and the controller its views draw from: a frame counts as
// drawn once the controller holds one. A player that goes away meanwhile is left alone.
QCoro::Task<FirstFrameOutcome> revealPlayerFirstFrame(MpvPlayer &player, MpvVideoController &controller,
                                                      std::function<bool()> alive);

}  // namespace video_first_frame
