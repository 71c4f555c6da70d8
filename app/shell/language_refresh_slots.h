#pragma once

// The shell's part of a change of interface language: it fills the refresh slots of
// the controllers it registers (the notifications, the firmware update, the
// connection status, the status state and the label editor's element names).
namespace language_refresh_slots {

// Needs the language controller registered; without one it does nothing.
void install();

}  // namespace language_refresh_slots
