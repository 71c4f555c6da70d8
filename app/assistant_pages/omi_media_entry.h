#pragma once

#include <QtGlobal>

// What the chat's picture and video items share: their entry motion and what a tap
// on one does to the chat's input first.
namespace omi_media_displays {

inline constexpr qint64 kEntryFadeMs = 2700;
inline constexpr qint64 kEntrySlideMs = 1800;

// Hides the chat controller's keyboard and takes the input focus away; failures
// (no chat controller) are ignored.
void hideChatKeyboardAndFocus();

}  // namespace omi_media_displays
