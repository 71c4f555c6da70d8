#pragma once

#include <QString>

namespace omi_desktop_launcher {
// Opens the assistant window over the main window and asks question there.
void openDesktopOmiWithQuestion(const QString &question);
}  // namespace omi_desktop_launcher
