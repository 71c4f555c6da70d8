#pragma once

#include "core/completion.h"

namespace shell {
using core::Completion;
}  // namespace shell
