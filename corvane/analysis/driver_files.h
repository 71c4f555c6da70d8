#pragma once
// Names of the firm's driver files that the driver element and the INF driver reader
// both recognise.

#include "foundation/ostring.h"

// Whether the text names the firm's version-3 configuration dispatcher (case counts).
bool IsV3ConfigDispatcher(const OString &text);
