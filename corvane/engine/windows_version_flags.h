#pragma once
// The version tests live with the analysis, which the engine builds on.
#include "analysis/windows_version_flags.h"
