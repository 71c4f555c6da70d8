#pragma once

// Puts the settings page on its phone route "/utility" and the file dialog under the
// settings' save, when the library is loaded.
namespace utility_pages_start {

// True once installed; a caller referring to it keeps the start-up linked in.
bool installed();

}  // namespace utility_pages_start
