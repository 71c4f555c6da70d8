#pragma once

// How a phone dialog ended: its confirm, cancel or middle button (cancel also when a
// newer dialog replaced it or it was closed from outside), or abandoned: never shown,
// because it was not wanted any more or had nowhere to appear.
enum class MobileDialogResult { confirm, cancel, middle, abandoned };

// The kind of a phone dialog: its icon, title colour and confirm button colour.
enum class DialogIconType { warning, info, error };
