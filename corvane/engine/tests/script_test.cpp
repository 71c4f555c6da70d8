/*
 * Tests how a ticket, a list of command lines, goes from a file into Script and back, and how
 * ScriptEngine then works through it. The file tests put bytes on the host or save through Script,
 * load them by their Windows path and compare the lines in narrow form. The last test hands a
 * filled Script to an engine, whose ProcessLine marks the line it has handled and moves on, so its
 * checks depend on the order of the calls.
 */
#include <gtest/gtest.h>

#include "engine/script.h"
#include "engine/script_engine.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

class ScriptTest : public EngineFixture {
 protected:
  // Gives the whole script as one vector, so that a single comparison covers the number, order and
  // text of the lines.
  std::vector<std::string> Lines(const Script &script) {
    std::vector<std::string> lines;
    for (int i = 0; i < script.GetCount(); ++i) {
      lines.push_back(Narrow(script[i]));
    }
    return lines;
  }
};

TEST_F(ScriptTest, TicketFilesDropBlankLinesAndTrimIndentation) {
  // The third line holds a lone tab and counts as blank once trimmed; the last one has no line end
  // and must still be read.
  WriteHost(u"C:\\Work\\command.txt",
            "  install /name:\"A\"\r\n\r\n\t\r\nremove /printer:\"B\"   \r\n\tupgrade /name:\"C\"");
  Script ticket;
  ASSERT_TRUE(ticket.LoadFromFile(OString(u"C:\\Work\\command.txt")));
  EXPECT_EQ((std::vector<std::string>{"install /name:\"A\"", "remove /printer:\"B\"", "upgrade /name:\"C\""}),
            Lines(ticket));
}

TEST_F(ScriptTest, SavedTicketsLoadBackWithTheirMarksAndLongLinesWhole) {
  ASSERT_TRUE(win::files().CreateDirectoryW(u"C:\\Work", nullptr));
  Script ticket;
  ticket.AddLine(OString(u";remove /printer:\"Old\""));
  ticket.AddLine(OString(u"install /name:\"\u00C9tiquettes \u5370\u5237\" /model:\"ZT410\""));
  ticket.AddLine(OString(u"!remove /port:\"IP_10.0.0.5\""));
  // The 16 are the 15 characters up to and including the opening quote, and the closing quote, so
  // 9984 letters fill the line up to 10000.
  std::u16string longLine = u"install /name:\"" + std::u16string(10000 - 16, u'x') + u"\"";
  ASSERT_EQ(10000u, longLine.size());
  // A command word beyond the first 8192 characters must not make a line of its own.
  longLine.replace(9000, 8, u" remove ");
  // The text put in at 9000 is as long as the eight characters it replaces, so the length is still
  // 10000 for the check after loading.
  ticket.AddLine(OString(longLine.c_str()));
  ASSERT_TRUE(ticket.SaveToFile(OString(u"C:\\Work\\t.ticket")));
  Script loaded;
  ASSERT_TRUE(loaded.LoadFromFile(OString(u"C:\\Work\\t.ticket")));
  EXPECT_EQ(Lines(ticket), Lines(loaded));
  EXPECT_EQ(4, loaded.GetCount());
  EXPECT_EQ(10000, loaded[3].GetLength());
  // Written as UTF-8 with a byte-order mark and CR LF line ends; no temporary file left.
  std::string bytes = ReadHost(u"C:\\Work\\t.ticket");
  // With position 0, rfind can match at the very start alone, which makes this a test of the
  // file's first bytes.
  EXPECT_EQ(0u, bytes.rfind("\xEF\xBB\xBF;remove /printer:\"Old\"\r\n", 0));
  EXPECT_FALSE(std::filesystem::exists(HostPath(u"C:\\Work") + "/t.ticket.saving"));
}

TEST_F(ScriptTest, CommandFilesInOtherEncodingsAreRead) {
  // The UTF-16 bytes contain zeros, so their length is given: 2 for the mark and 2 for each of 5
  // characters, 12 in all. Without it the string would end after the first letter.
  const struct {
    const char *name;
    std::string bytes;
    const char *first;
  } cases[] = {
      // Written by a person in the ANSI code page (1252): not valid UTF-8.
      {"ansi", "install /name:\"\xC9tiquette\"\r\n", "install /name:\"\u00C9tiquette\""},
      {"utf8", "install /name:\"\xC3\x89tiquette\"\n", "install /name:\"\u00C9tiquette\""},
      {"utf16",
       std::string("\xFF\xFE"
                   "a\0b\0\r\0\n\0c\0",
                   12),
       "ab"},
  };
  for (const auto &c : cases) {
    std::u16string path = u"C:\\Work\\" + win::W(c.name) + u".txt";
    WriteHost(path, c.bytes);
    Script ticket;
    ASSERT_TRUE(ticket.LoadFromFile(OString(path.c_str()))) << c.name;
    ASSERT_GE(ticket.GetCount(), 1) << c.name;
    EXPECT_EQ(c.first, Narrow(ticket[0])) << c.name;
  }
}

TEST_F(ScriptTest, MissingFilesAndFailedSavesChangeNothing) {
  Script ticket;
  ticket.AddLine(OString(u"install /name:\"A\""));
  EXPECT_FALSE(ticket.LoadFromFile(OString(u"C:\\Work\\missing.ticket")));
  EXPECT_EQ(1, ticket.GetCount());
  EXPECT_FALSE(ticket.SaveToFile(OString(u"C:\\No Such Folder\\t.ticket")));
}

TEST_F(ScriptTest, MarkLineSetsAndClearsTheMarksOfTheLinesThatBeginWithTheText) {
  Script ticket;
  ticket.AddLine(OString(u"remove /port:\"A\""));
  ticket.AddLine(OString(u"install /name:\"A\""));
  ScriptEngine engine(nullptr, ticket, OString(u"C:\\Drivers"), nullptr);
  // The remove line fails here (nothing removes it): it is marked "!".
  EXPECT_EQ(ProcessLine_RebootNow | ProcessLine_Failed, engine.ProcessLine());
  EXPECT_EQ("!remove /port:\"A\"", Narrow(engine[0]));
  // "!" replaced: the mark comes off with failed clear.
  engine.MarkLine(OString(u"remove /port:\"A\""), false);
  EXPECT_EQ("remove /port:\"A\"", Narrow(engine[0]));
  // Done, then pending again.
  EXPECT_EQ(1, engine.GetCurrentIndex());
  EXPECT_EQ("install /name:\"A\"", Narrow(engine.GetCurrentLine()));
  EXPECT_EQ(ProcessLine_Success | ProcessLine_InstallScheduled | ProcessLine_EndOfTicket,
            engine.ProcessLine());
  EXPECT_EQ(";install /name:\"A\"", Narrow(engine[1]));
  engine.MarkLine(OString(u";install /name:\"A\""), false);
  EXPECT_EQ("install /name:\"A\"", Narrow(engine[1]));
  engine.MarkLine(OString(u"install /name:\"A\""), true);
  EXPECT_EQ("!install /name:\"A\"", Narrow(engine[1]));
  // Marking a failed line again adds no second "!".
  engine.MarkLine(OString(u"install /name:\"A\""), true);
  EXPECT_EQ("!install /name:\"A\"", Narrow(engine[1]));
  // A text found only elsewhere in a line leaves it alone.
  engine.MarkLine(OString(u"/name:\"A\""), true);
  EXPECT_EQ("remove /port:\"A\"", Narrow(engine[0]));
  EXPECT_EQ("!install /name:\"A\"", Narrow(engine[1]));
  // Both lines are processed, so no current line is left, and clearing marks has not moved the
  // position back.
  EXPECT_EQ("", Narrow(engine.GetCurrentLine()));
}

}  // namespace
}  // namespace engine_test
