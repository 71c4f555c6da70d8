#pragma once

#include "snapshot_command.h"

// `open-znte FILE`: the label document opened in a fresh controller as the phone opens
// it; "loaded" or "rejected", the content snapshot after the open (indented by two
// spaces) and the line "unsupported: " with the elements the phone cannot show.
MobileToolResult runOpenZnteCommand(const QStringList &arguments);
