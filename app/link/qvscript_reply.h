#pragma once

#include <QByteArray>

namespace sdk_func {

// Reads a reply in the printer's script language ("#QVScript;" fields ";" ...
// "#End\n") into the script console record sdk_func::label; a check reply also
// becomes globals::label. What the fields mean depends on the script command that
// awaits its answer (qvscriptCommandKind). True when the printer reported success.
bool checkQvscriptReply(const QByteArray &reply);

}  // namespace sdk_func
