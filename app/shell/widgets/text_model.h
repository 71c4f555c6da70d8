#pragma once

// The shared field text lives in core, so that controllers without widgets can own
// the texts of their fields.
#include "core/text_model.h"
