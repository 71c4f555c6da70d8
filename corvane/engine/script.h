#pragma once
// Script: a ticket, the ordered lines of commands the script engine carries out. The
// first character of a line records its state: ";" done, "!" failed earlier, anything
// else pending.

#include "foundation/ostring.h"
#include "foundation/ostring_array.h"

class Script : public OStringArray {
 public:
  // The most commands a ticket file may hold, the bound of a driver's file list: a
  // longer one is refused before anything of it runs.
  static constexpr int kMostLines = 10000;

  Script() = default;
  Script(const Script &other);
  Script &operator=(const Script &other);
  ~Script() override = default;

  int AddLine(const OString &line) { return Add(line); }
  void Clear() { RemoveAll(); }
  int GetCount() const { return GetSize(); }
  bool IsEmpty() const { return GetSize() == 0; }

  // Appends the file's lines, trimmed, blank ones dropped; lines of any length. The
  // file is UTF-8 or UTF-16LE with a byte-order mark, else UTF-8 when it is valid UTF-8,
  // else text of the ANSI code page. False (ticket unchanged) when it cannot be read.
  bool LoadFromFile(const OString &path);
  // Writes UTF-8 with a byte-order mark, each line ended by CR LF, through a temporary
  // file moved over the old one; false (old file kept) when that fails.
  bool SaveToFile(const OString &path) const;
  // One message with the first detail class: every line of the ticket.
  void LogTicketDetails() const;
};
