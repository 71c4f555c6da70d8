// The printer's reading of a deleted file's name: the shell word of "'" + name + "'".
#include "printer_sim/sim_shell_word.h"

#include <gtest/gtest.h>

namespace {

struct ShellWordCase {
  const char *sent;
  std::optional<const char *> word;  // none: the name leaves its quotes
};

const ShellWordCase kShellWordCases[] = {
    {"plain.txt", "plain.txt"},
    {"a b\tc", "a b\tc"},
    {"it'\\''s", "it's"},
    {"'\\'''\\''", "''"},
    {"x'\\''; rm -f y; '\\''", "x'; rm -f y; '"},
    {"$(touch z) `id` \"q\" *", "$(touch z) `id` \"q\" *"},
    {"line\nbreak", "line\nbreak"},
    {"Žluťoučký 文件.txt", "Žluťoučký 文件.txt"},
    {"back\\slash", "back\\slash"},
    {"it's", std::nullopt},            // the quote opens a quoting that never closes
    {"x'; rm -f y; '", std::nullopt},  // ";" and blanks outside the quotes
    {"a'$(id)'", std::nullopt},        // a command substitution
    {"a'`id`'", std::nullopt},         // backticks
    {"a'*'", std::nullopt},            // a glob
    {"a'\"b\"'", std::nullopt},        // a second quoting
    {"a'\n'", std::nullopt},           // a new command line
    {"a'\\", "a'"},                    // the backslash escapes the closing quote: still one harmless word
};

TEST(ShellWordOfQuotedName, ReadsTheNameAsThePrintersShellDoes) {
  for (const ShellWordCase &c : kShellWordCases) {
    const auto word = printer_sim::shellWordOfQuotedName(QString::fromUtf8(c.sent));
    SCOPED_TRACE(c.sent);
    ASSERT_EQ(word.has_value(), c.word.has_value());
    if (word) {
      EXPECT_EQ(*word, QString::fromUtf8(*c.word));
    }
  }
}

}  // namespace
