#pragma once

#include <QString>

#include <functional>

// Runs a command of the editor's screens (a shortcut, a toolbar or menu button): an
// error it raises is logged and written to the error log, and the program runs on.
// Returns false when the command failed.
namespace editor_command_guard {

bool run(const QString &command, const std::function<void()> &action);

}  // namespace editor_command_guard
