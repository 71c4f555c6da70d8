#include <gtest/gtest.h>

#include "engine/script_engine.h"
#include "engine/ticket_line.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

struct CommandCase {
  const char16_t *line;
  int code;
};

TEST(TicketLineTest, CommandWordIsAWholeTokenOutsideQuotes) {
  const CommandCase cases[] = {
      {u"upgradedevmode /name:\"A\"", 4},
      {u"upgradepnp /printer:\"A\"", 6},
      {u"upgrade /name:\"A\"", 3},
      {u"createtavrinetcpipport /name:\"P\"", 7},
      {u"createtcpport /name:\"IP_1\"", 5},
      {u"configtls /name:\"A\" /disabletlscert:1", 8},
      {u"remove /printer:\"A\"", 2},
      {u"INSTALL /model:\"X\"", 0},
      // A value holding a command word changes nothing.
      {u"install /name:\"remove\" /model:\"M\" /port:\"LPT1:\"", 1},
      {u"install /name:\"My remove printer\" /model:\"M\"", 1},
      {u"install /InstallDir:C:\\remove\\x /model:\"M\"", 1},
      // The command line the program writes: a quoted program, then the word.
      {u"\"C:\\install\\Corvane.exe\" upgrade /name:\"A\"", 3},
      {u"C:\\Tools\\Corvane.exe remove /printer:\"A\"", 2},
      // Blanks inside quotes do not end a token: the words of a quoted path are no commands.
      {u"\"D:\\setup remove install\\Corvane.exe\" upgrade /name:\"A\"", 3},
      {u"/name:\"x remove y\" configtls /disabletlscert:1", 8},
      {u"reinstall /model:\"X\"", 0},
      {u"/name:\"install\"", 0},
      {u"", 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.code, ScriptEngine::GetCommandCode(OString(c.line))) << Narrow(OString(c.line));
  }
}

struct SwitchCase {
  const char16_t *line;
  const char16_t *name;
  const char *value;
};

TEST(TicketLineTest, SwitchValuesFollowTheQuoteRules) {
  const SwitchCase cases[] = {
      // A line that begins with the switch has no value for it.
      {u"/name:\"A\" install", u"/name", ""},
      {u"remove /port:\"IP_10.0.0.5\" /mname:\"Tavrine Scientific Port", u"/port", "IP_10.0.0.5"},
      {u"remove /port:\"IP_10.0.0.5\" /mname:\"Tavrine Scientific Port", u"/mname",
       "Tavrine Scientific Port"},
      {u"install \"/name:Label Printer\" /port:LPT1:", u"/name", "Label Printer"},
      {u"install \"/name:Label Printer\" /port:LPT1:", u"/port", "LPT1:"},
      // A quote directly followed by "/" does not close the value.
      {u"install /name:\"Label \"/x printer\" /port:\"LPT1:\"", u"/name", "Label \"/x printer"},
      {u"install /name:\"Label \"/x printer\" /port:\"LPT1:\"", u"/port", "LPT1:"},
      {u"install /name:\"A\" /model:\"ZT410\" /port:\"USB001\"", u"/model", "ZT410"},
      {u"install /name:Plain /model:M", u"/name", "Plain"},
      {u"install /name:\"Open ended", u"/name", "Open ended"},
      {u"install /name:\"A\"", u"/model", ""},
      // A switch without a colon of its own reads the next colon (presence switches).
      {u"install /default /name:\"A\"", u"/default", "A"},
      // Longer switches that begin with the name do not count.
      {u"createtcpport /portnumber:9100 /name:\"P\"", u"/port", ""},
      {u"createtcpport /portnumber:9100 /port:\"P\"", u"/port", "P"},
      {u"upgradepnp /ppdprinter:\"X\"", u"/ppd", ""},
      // Switch text inside a quoted value is no switch.
      {u"install /name:\"A /model:B\" /model:\"C\"", u"/model", "C"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.value, Narrow(GetCommandLineSwitchValue(OString(c.line), OString(c.name))))
        << Narrow(OString(c.line)) << " " << Narrow(OString(c.name));
  }
}

TEST(TicketLineTest, PresenceSwitchesCountOnlyAsWholeSwitches) {
  const struct {
    const char16_t *line;
    const char16_t *name;
    bool present;
  } cases[] = {
      {u"upgradepnp /ppdprinter:\"X\"", u"/ppd", false},
      {u"install /model:\"M\" /ppd", u"/ppd", true},
      {u"install /model:\"M\" \"/ppd\"", u"/ppd", true},
      {u"install /name:\"My /default printer\" /model:\"M\"", u"/default", false},
      {u"install /name:\"A\" /default /model:\"M\"", u"/default", true},
      {u"install /name:\"A\" /defaults", u"/default", false},
      {u";install /postinstall:\"C:\\p.exe\"", u"/postinstall", true},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.present, ScriptEngine::LineContains(OString(c.line), OString(c.name)))
        << Narrow(OString(c.line));
  }
  // Plain texts are still found anywhere.
  EXPECT_TRUE(ScriptEngine::LineContains(OString(u"install /name:\"Office\""), OString(u"Office")));
}

TEST(TicketLineTest, NoSwitchIsFoundInsideALongerOne) {
  // For every pair of switches where one begins the other (/port and /portnumber, /ppd
  // and /ppdprinter, ...), a line with only the longer one has not the shorter.
  int pairs = 0;
  for (const auto &shorter : ticket_line::kTicketSwitches) {
    for (const auto &longer : ticket_line::kTicketSwitches) {
      std::u16string_view a(shorter.name), b(longer.name);
      if (a.size() >= b.size() || !b.starts_with(a)) {
        continue;
      }
      ++pairs;
      std::u16string line = u"install " + std::u16string(b) + u":\"v\" /model:\"M\"";
      EXPECT_EQ(-1, ticket_line::FindSwitch(line, a)) << Narrow(OString(line.c_str()));
      EXPECT_EQ("v", Narrow(GetCommandLineSwitchValue(OString(line.c_str()), OString(longer.name))));
      EXPECT_EQ("", Narrow(GetCommandLineSwitchValue(OString(line.c_str()), OString(shorter.name))));
    }
  }
  EXPECT_GE(pairs, 2);
}

TEST(TicketLineTest, NumbersAreReadFromTheirLeadingDigits) {
  EXPECT_EQ(9100u, ParseLeadingNumber(OString(u"9100")));
  EXPECT_EQ(12u, ParseLeadingNumber(OString(u"12abc")));
  EXPECT_EQ(0u, ParseLeadingNumber(OString(u"x12")));
  EXPECT_EQ(0u, ParseLeadingNumber(OString(u"")));
}

}  // namespace
}  // namespace engine_test
