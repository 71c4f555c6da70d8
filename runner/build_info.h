#pragma once

#include "core/maker.h"

#include <QPoint>
#include <QSize>

// Fixed values of the runner program.
namespace runner {

// The build version; the update library is given the part before the first '+'.
inline constexpr const char *kBuildVersion = "2.4.5+2.4.5";
inline constexpr const char *kCompanyName = core::kMakerName;
inline constexpr const char *kApplicationName = "ZANTOR";
inline constexpr const char *kWindowTitle = "ZANTOR";
// The main window's origin and size in logical pixels (96 DPI).
inline constexpr QPoint kWindowOrigin{10, 10};
inline constexpr QSize kWindowSize{1280, 720};
// The window of the phone layout: a phone's screen (design width 360).
inline constexpr QSize kPhoneWindowSize{390, 844};

inline constexpr int kExitOk = 0;
inline constexpr int kExitWindowFailed = 1;
// An option the program does not know, as command-line programs end.
inline constexpr int kExitUsage = 2;

}  // namespace runner
