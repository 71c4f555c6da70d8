#pragma once
// Processes, folders and system information: the small services through which the
// installer talks to Windows (hidden processes, WOW64, system and data folders, folders
// with access lists, unique temporary files, text files as lines, language libraries,
// system texts and version texts of files).

#include <cstdint>

#include "foundation/ostring.h"
#include "foundation/ostring_array.h"
#include "platform/win_modules.h"
#include "platform/win_types.h"

// Starts the command line hidden (or as show says); the process handle goes to
// processHandle when given (the caller closes it), else it is closed. Never waits.
bool StartProcess(const OString &commandLine, std::uint16_t show, win::HANDLE *processHandle = nullptr);
// True when the 32-bit program runs on 64-bit Windows; asked once.
bool IsWow64();

// Under WOW64: file-system redirection off for the calling thread, the previous state
// kept in the caller's slot, and back on from that slot; nothing otherwise.
void DisableWow64FsRedirection(void **savedState);
void RevertWow64FsRedirection(void *savedState);

// Turns file-system redirection off for the calling thread for its life (under WOW64
// only) and back on at its end, also when an exception passes.
class OWow64RedirectionGuard {
 public:
  OWow64RedirectionGuard() { DisableWow64FsRedirection(); }
  ~OWow64RedirectionGuard() { RevertWow64FsRedirection(); }
  OWow64RedirectionGuard(const OWow64RedirectionGuard &) = delete;
  OWow64RedirectionGuard &operator=(const OWow64RedirectionGuard &) = delete;

  void DisableWow64FsRedirection();
  void RevertWow64FsRedirection();

 private:
  void *previous_ = nullptr;
  bool disabled_ = false;
};

OString GetFileNameFromPath(const OString &path);
OString GetSystemDirectoryPath();
OString GetWindowsDirectoryPath();
// The common application-data folder (created when missing); false, path unchanged,
// when the shell gives none.
bool GetCommonAppDataPath(OString &path);
// "<common app data>\Tavrine\Drivers\Temp", or the system's temporary folder.
OString GetDriversTempDirectory();
// Creates the folder and its missing parents with the access list of the kind (0: the
// system default); true when it exists afterwards.
bool CreateSecuredDirectory(const OString &path, std::uint8_t kind);
// "<common app data>\<relative>" for files an elevated program loads or runs later: a
// missing folder on the way is made for administrators and SYSTEM only; an existing one
// that neither owns is renamed aside and made anew, so nobody else can have planted or
// can swap what lies in it. "" when the folder cannot be had so.
OString GetTrustedCommonAppDataFolder(const OString &relative);
// A new empty "<prefix><8 hex digits>.tmp" in the drivers' temporary folder; empty
// when no file can be created there.
OString CreateUniqueTempFile(const OString &prefix);
bool SetPathAttributes(const OString &path, std::uint32_t attributes);
bool GetFileLastWriteTime(const OString &path, win::FILETIME &time);
// Appends the file's lines: UTF-16 after its byte-order mark, else every byte one ANSI
// character (a UTF-8 mark dropped); CR and NUL dropped.
bool ReadTextFileLines(const OString &path, OStringArray &lines);
// "deu" for a German language code; "enu" for anything not in the table.
const char *GetLanguageAbbreviation(const char *languageCode);
OString GetSystemErrorText(std::uint32_t code);
// The module whose string table LoadResString reads: the language library once the
// start-up has made it the resource module; null (the default) is the program's own.
void SetResourceModule(win::HMODULE module);
win::HMODULE GetResourceModule();
// The string-table text of the number; "" when the entry is missing.
OString LoadResString(std::uint32_t id);
// The program's own English table as data, asked when the program file carries no
// string resource of that number (a program built without a resource script) and no
// language library is in use; the lookup gives null for a number it lacks. Null: none.
using ProgramStringLookup = const char *(*)(std::uint32_t id);
void SetProgramStrings(ProgramStringLookup lookup);
// Case-insensitive ascending sort of the texts.
void SortStringArray(OStringArray &texts);
OString GetFileProductVersion(const OString &path);
bool IsTavrineFile(const OString &path);
