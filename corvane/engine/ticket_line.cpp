/*
 * Parses a ticket line in place, character by character, without building a token list. The
 * command search and the switch search each track whether they stand inside double quotes and
 * share one test for a closing quote. The value reader starts from the position the switch search
 * returns and applies its own, wider search for the end of a quoted value. No state is kept
 * between calls.
 */
#include "engine/ticket_line.h"

#include <string>

namespace ticket_line {
namespace {

bool TicketLineIsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

// Whether a double quote inside a quoted part closes it: a quote directly followed by
// "/" is part of the value (the rule of the value reader).
bool TicketLineQuoteCloses(std::u16string_view line, std::size_t at) {
  // A quote that ends the line closes too, so the next character is read only when there is one.
  return at + 1 >= line.size() || line[at + 1] != u'/';
}

}  // namespace

// Tokens are compared whole, so "upgrade" and "upgradepnp" may stand in any order. The header
// repeats the bound; an entry too few would leave a null word.
const CommandWord kCommandWords[8] = {
    {u"remove", kRemove},
    {u"install", kInstall},
    {u"upgradedevmode", kUpgradeDevmode},
    {u"upgradepnp", kUpgradePnp},
    {u"upgrade", kUpgrade},
    {u"createtcpport", kCreateTcpPort},
    {u"createtavrinetcpipport", kCreateTavrineTcpIpPort},
    {u"configtls", kConfigTls},
};

const TicketSwitch kTicketSwitches[33] = {
    {u"/name", SwitchKind::kValue},           {u"/model", SwitchKind::kValue},
    {u"/driver", SwitchKind::kValue},         {u"/monitor", SwitchKind::kValue},
    {u"/InstallDir", SwitchKind::kValue},     {u"/port", SwitchKind::kValue},
    {u"/mname", SwitchKind::kValue},          {u"/share", SwitchKind::kValue},
    {u"/bidi", SwitchKind::kValue},           {u"/default", SwitchKind::kPresence},
    {u"/pnp", SwitchKind::kPresence},         {u"/ppd", SwitchKind::kPresence},
    {u"/ppdprinter", SwitchKind::kValue},     {u"/postinstall", SwitchKind::kValueAndPresence},
    {u"/deviceid", SwitchKind::kValue},       {u"/newname", SwitchKind::kValue},
    {u"/printer", SwitchKind::kValue},        {u"/hardwareID", SwitchKind::kValue},
    {u"/infPath", SwitchKind::kValue},        {u"/statusmonitor", SwitchKind::kValue},
    {u"/component", SwitchKind::kValue},      {u"/file", SwitchKind::kValue},
    {u"/directory", SwitchKind::kValue},      {u"/hostname", SwitchKind::kValue},
    {u"/ipaddress", SwitchKind::kValue},      {u"/portnumber", SwitchKind::kValue},
    {u"/protocol", SwitchKind::kValue},       {u"/tls", SwitchKind::kValue},
    {u"/disabletlscert", SwitchKind::kValue}, {u"/oem", SwitchKind::kCommandLine},
    {u"/noremove", SwitchKind::kCommandLine}, {u"/autodetect", SwitchKind::kCommandLine},
    {u"/all", SwitchKind::kCommandLine},
};

CommandCode GetCommandCode(const OString &text) {
  std::u16string_view line(text.GetWide());
  bool quoted = false;
  std::size_t start = 0;
  bool tokenHasQuote = false;
  // Runs one step past the last character so that a command word ending the line is still
  // compared.
  for (std::size_t i = 0; i <= line.size(); ++i) {
    bool end = i == line.size();
    if (!end && line[i] == u'"') {
      quoted = quoted ? !TicketLineQuoteCloses(line, i) : true;
      // One quote anywhere rules out the whole token: in "C:\a b.exe" upgrade the program path is
      // passed over and upgrade gives 3.
      tokenHasQuote = true;
      continue;
    }
    if (end || (!quoted && TicketLineIsBlank(line[i]))) {
      // Consecutive blanks give empty tokens, which are skipped here. The first matching token
      // wins.
      if (!tokenHasQuote && i > start) {
        std::u16string_view token = line.substr(start, i - start);
        for (const CommandWord &word : kCommandWords) {
          if (token == word.word) {
            return word.code;
          }
        }
      }
      start = i + 1;
      tokenHasQuote = false;
    }
  }
  return kNoCommand;
}

int FindSwitch(std::u16string_view line, std::u16string_view name) {
  // An empty name would match at the first token start.
  if (name.empty()) {
    return -1;
  }
  bool quoted = false;
  bool justOpened = false;  // the previous character opened a quoted part
  for (std::size_t i = 0; i < line.size(); ++i) {
    char16_t c = line[i];
    bool tokenStart = (!quoted && (i == 0 || TicketLineIsBlank(line[i - 1]))) || justOpened;
    if (tokenStart && line.substr(i).starts_with(name)) {
      // For /ppd in /ppdprinter:"X" the character after the name is "p", so the search goes on.
      std::size_t after = i + name.size();
      if (after == line.size() || line[after] == u':' || line[after] == u'"' ||
          TicketLineIsBlank(line[after])) {
        return static_cast<int>(i);
      }
    }
    // Cleared before the quote test, so the mark lasts for exactly one character.
    justOpened = false;
    if (c == u'"') {
      if (!quoted) {
        quoted = true;
        justOpened = true;
      } else if (TicketLineQuoteCloses(line, i)) {
        quoted = false;
      }
    }
  }
  return -1;
}

bool HasSwitch(const OString &line, const OString &name) {
  // Position 0 counts as present here, while the value reader treats it as no value.
  return FindSwitch(line.GetWide(), name.GetWide()) >= 0;
}

}  // namespace ticket_line

OString GetCommandLineSwitchValue(const OString &text, const OString &switchName) {
  std::u16string_view line(text.GetWide());
  int found = ticket_line::FindSwitch(line, switchName.GetWide());
  // Leaving at 0 as well keeps the look at the preceding character below within the line.
  if (found <= 0) {
    return OString("");
  }
  std::size_t at = static_cast<std::size_t>(found);
  bool quoted = line[at - 1] == u'"';
  // Takes the next colon even if it belongs to a later switch: /default /name:"A" gives A for
  // /default.
  std::size_t colon = line.find(u':', at);
  if (colon == std::u16string_view::npos) {
    return OString("");
  }
  std::size_t start = colon + 1;
  if (start < line.size() && line[start] == u'"') {
    ++start;
    quoted = true;
  }
  std::size_t end = line.size();
  if (!quoted) {
    std::size_t blank = line.find(u' ', start);
    if (blank != std::u16string_view::npos) {
      end = blank;
    }
  } else {
    // The last closing quote before the next switch ends the value, not the first. In /name:"A" B"
    // /port:"P" the quote after A is noted, the one after B replaces it, and the slash after the
    // blank stops the search, giving A" B. Without a closing quote the value runs to the end of
    // the line.
    std::size_t closing = std::u16string_view::npos;
    for (std::size_t i = start; i < line.size(); ++i) {
      char16_t c = line[i];
      if (c == u'"' && (i + 1 == line.size() || line[i + 1] != u'/')) {
        closing = i;
      } else if (c == u'/' && closing != std::u16string_view::npos &&
                 (line[i - 1] == u' ' || line[i - 1] == u'"')) {
        break;
      }
    }
    if (closing != std::u16string_view::npos) {
      end = closing;
    }
  }
  // Copied because a view into the line has no terminating zero of its own. For /name:"" start and
  // end coincide and the value is empty.
  std::u16string value(line.substr(start, end > start ? end - start : 0));
  return OString(value.c_str());
}

unsigned long ParseLeadingNumber(const OString &text) {
  unsigned long value = 0;
  // The terminating zero is no digit and so ends the loop. Signs and leading blanks are not
  // skipped, and a number too large for the type wraps around.
  for (const char16_t *p = text.GetWide(); *p >= u'0' && *p <= u'9'; ++p) {
    value = value * 10 + static_cast<unsigned long>(*p - u'0');
  }
  return value;
}
