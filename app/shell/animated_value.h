#pragma once

#include "shell/widgets/clock_animation.h"

namespace shell {

// The shell's animations are the controls' clock-driven animation; the old name stays
// for code that still spells it.
using AnimatedValue = ui_widgets::ClockAnimation;

}  // namespace shell
