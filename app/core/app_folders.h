#pragma once

#include <QString>

namespace core {

// The program's own folders in the user's home, never the folder it was started from:
// the state folder ($XDG_STATE_HOME/zantor, by default ~/.local/state/zantor) holds the
// error log and the files the program keeps between runs; the cache folder
// ($XDG_CACHE_HOME/zantor, by default ~/.cache/zantor) holds copies it can fetch again.
// Each call makes the folder when it is missing, the user's alone (mode 0700), and
// gives its path; a folder that cannot be made is reported by the writes into it.
QString appStateFolder();
QString appCacheFolder();

}  // namespace core
