#pragma once
// The syntax of a ticket line: its command word and its switches.
//
// A command word counts only as a whole blank-separated token outside double quotes,
// so a printer name or a folder that holds "remove" or "install" never changes what a
// line does. A switch counts only at the start of a token (after a blank, or directly
// after the opening quote of a switch written in quotes as a whole) and only where its
// name ends (":", a blank, a quote or the end of the line follows): "/ppd" is not found
// in "/ppdprinter", and text inside a quoted value never holds a switch.

#include <string_view>

#include "foundation/ostring.h"

namespace ticket_line {

enum CommandCode {
  kNoCommand = 0,
  kInstall = 1,
  kRemove = 2,
  kUpgrade = 3,
  kUpgradeDevmode = 4,
  kCreateTcpPort = 5,
  kUpgradePnp = 6,
  kCreateTavrineTcpIpPort = 7,
  kConfigTls = 8,
};

struct CommandWord {
  const char16_t *word;
  CommandCode code;
};
// The eight command words (matched with case).
extern const CommandWord kCommandWords[8];

CommandCode GetCommandCode(const OString &line);

// How a switch is read: its value, its presence, both, or only on the program's
// command line.
enum class SwitchKind { kValue, kPresence, kValueAndPresence, kCommandLine };

struct TicketSwitch {
  const char16_t *name;
  SwitchKind kind;
};
// Every switch of ticket lines and of the program's command line.
extern const TicketSwitch kTicketSwitches[33];

// Position of the first occurrence of the switch that counts; -1 when none.
int FindSwitch(std::u16string_view line, std::u16string_view name);
// Whether a presence switch such as "/default" stands in the line.
bool HasSwitch(const OString &line, const OString &name);

}  // namespace ticket_line

// The value of a switch, or "" (missing, at the line's first character, or without a
// colon after it). Quoted values: the opening quote right after the colon or right
// before the slash; a quote followed by "/" does not close the value.
OString GetCommandLineSwitchValue(const OString &line, const OString &switchName);
// The leading decimal digits of a text as a number (0 without any).
unsigned long ParseLeadingNumber(const OString &text);
