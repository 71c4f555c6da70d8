#pragma once

namespace testing_support {

// Points the home folder and the desktop's data, configuration and cache folders
// of this test program at a temporary folder of its own, removed at exit, so no
// test reads or leaves files in the real user's folders. Call it first in main.
void isolateUserFolders();

}  // namespace testing_support
