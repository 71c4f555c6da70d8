#pragma once

#include "snapshot_command.h"

// `open-znte FILE`: the label document opened in a fresh controller as the phone opens
// it; "loaded" or "rejected", the content snapshot after the open (indented by two
// spaces) and the line "unsupported: " with the elements the phone cannot show.
MobileToolResult runOpenZnteCommand(const QStringList &arguments);

// `save-znte SNAPSHOT OUT [--share] [--redact]`: the content snapshot in the file
// SNAPSHOT applied to a fresh controller and saved as the phone saves it, to OUT (the
// save dialog's answer) or, with --share, as a share copy (RFID passwords emptied with
// --redact) that is then copied to OUT; prints "name: " with the suggested file name
// and "written: " with the path the save wrote.
MobileToolResult runSaveZnteCommand(const QStringList &arguments);
