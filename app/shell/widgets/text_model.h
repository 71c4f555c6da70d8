#pragma once

// The text model is Qt Core only and lives in core, so that model libraries can hold
// one without linking the widgets.
#include "core/text_model.h"
