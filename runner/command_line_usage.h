#pragma once

// The program's usage, printed by --help (and -h) before any window system is needed.
namespace runner {

const char *commandLineUsage();

}  // namespace runner
