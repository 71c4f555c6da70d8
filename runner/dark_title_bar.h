#pragma once

#include <QString>

class QWidget;

namespace runner {

// Turns the window's title bar dark where the window system allows it (Windows:
// the immersive dark mode attribute; X11: the dark theme variant hint window
// managers honour). Answers an empty text on success, else why not.
QString applyDarkTitleBar(QWidget &window);

// The dark palette of the main window, for window systems without a dark title bar.
void applyDarkPalette(QWidget &window);

}  // namespace runner
