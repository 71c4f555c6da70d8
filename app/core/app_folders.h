#pragma once

#include <QString>

// The program's own folders and files, named here and nowhere else: every writer and
// every reader of one of them takes its path from this file, never from the folder
// the program was started from (a menu start runs in the home folder, a file manager
// in a folder of labels). What the user picks (a label, an export) is not among them.
namespace core {

// The state folder ($XDG_STATE_HOME/zantor, by default ~/.local/state/zantor) holds the
// error log and the files the program keeps between runs; the cache folder
// ($XDG_CACHE_HOME/zantor, by default ~/.cache/zantor) holds copies it can fetch again.
// Each call makes the folder when it is missing, the user's alone (mode 0700), and
// gives its path; a folder that cannot be made is reported by the writes into it.
QString appStateFolder();
QString appCacheFolder();

// The folders the desktop names for this program (organisation and application name),
// given without being made; empty when the platform gives none.
QString appConfigFolder();     // the preferences and the user's configuration file
QString appDataFolder();       // the account's fallback store, user fonts, picked images
QString appLocalDataFolder();  // the phone editor's documents and drafts
QString appQtCacheFolder();    // the phone's shared files and the firmware downloads
QString appRuntimeFolder();    // the single-instance socket (XDG_RUNTIME_DIR)

// The user's documents and downloads folders, where the program puts what it writes for
// the user to find (its log, exports, chats); the home folder when the desktop names none.
QString userDocumentsFolder();
QString userDownloadsFolder();

// The application log "logs.txt": in ZANTOR_LOG_DIR when set, else in the user's
// documents folder, where the user is told to find it.
QString applicationLogFile();
// The error log "Error.log" in the state folder.
QString errorLogFile();
// The preferences "preferences.ini" in the configuration folder.
QString preferencesFile();
// The user's configuration file "zantor.json" in the configuration folder.
QString userConfigFile();
// The single-instance socket of the given pipe name in the runtime folder.
QString singleInstanceSocket(const QString &pipeName);

// The names the issue report gives the two logs' sections.
inline constexpr char kApplicationLogName[] = "logs.txt";
inline constexpr char kErrorLogName[] = "Error.log";

// Makes a file of the program's own that holds the user's data (preferences, logs) the
// user's alone, mode 0600; false when the file is missing or its mode cannot be set.
bool keepUserOnly(const QString &file);

}  // namespace core
