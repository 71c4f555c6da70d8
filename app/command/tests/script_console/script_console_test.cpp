/*
 * Checks the script console's controller without a printer: how raw output becomes terminal text,
 * how a search splits that text into plain and highlighted runs, and which fields a clean resets.
 * Output enters through updateTerminalOut and the query through setSearchText, and both meet in
 * terminalSpan(); the static resultSearch makes the same kind of span from a text and query passed
 * in directly. The last test times that split against a bare regular expression scan.
 */
#include "command/cmd_scripts_console.h"

#include "testing/bench_timing.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The runs as text: plain runs as they are, highlighted ones in [brackets].
QString consoleMarked(const TerminalSpan &span) {
  QString out;
  // A run is turned into text by its span, and the pieces are joined in order, so a gap or an
  // overlap between runs shows up as a wrong string.
  for (const TerminalRun &run : span.runs) {
    out += run.highlighted ? QLatin1Char('[') + span.runText(run) + QLatin1Char(']') : span.runText(run);
  }
  return out;
}

TEST(ScriptTerminal, OutputIsShownAfterThePromptWithLineFeedsWidenedAndTheScriptFolderGone) {
  struct Case {
    const char *output;
    const char *shown;
  };
  // A line feed becomes "\n\r\r", so "a\nb" is shown as "a\n\r\rb" after the prompt. The script
  // folder is dropped wherever it occurs, also in mid line, but a subfolder below it stays, as in
  // "lib/x.py". Empty output leaves the bare prompt.
  const Case cases[] = {
      {"a\nb", "Developer@ QV Scripts %a\n\r\rb"},
      {"", "Developer@ QV Scripts %"},
      {"/mnt/user/QVScript/pyfile/run.py: ok\nsee /mnt/user/QVScript/pyfile/lib/x.py\n",
       "Developer@ QV Scripts %run.py: ok\n\r\rsee lib/x.py\n\r\r"},
  };
  for (const Case &c : cases) {
    // A new console for each case keeps the text of one case out of the next.
    QvScriptController console;
    console.updateTerminalOut(QString::fromUtf8(c.output));
    EXPECT_EQ(console.terminalText(), QString::fromUtf8(c.shown)) << c.output;
    EXPECT_EQ(console.terminalSpan().text, console.terminalText());
  }
}

TEST(ScriptTerminal, HighlightRuns) {
  struct Case {
    const char *text;
    const char *query;
    const char *marked;
    // Counts plain and highlighted runs together. It catches what the brackets cannot show, such
    // as one stretch of plain text split into two runs.
    int runs;
  };
  // Matching ignores case: "abc" is found three times in the first text, and with the two gaps
  // between them that makes 5 runs. Neighbouring matches stay separate runs, as "[a][b]" shows.
  // "$" matches at the end of the whole text and not at a line break, so "error 1" stays plain.
  const Case cases[] = {
      {"abc and ABC, aBc", "abc", "[abc] and [ABC], [aBc]", 5},
      {"ab\nc", ".", "[a][b]\n[c]", 4},  // every character but the line end
      {"plain text", "", "plain text", 1},
      {"one (two)", "(", "one (two)", 1},       // does not compile: nothing marked
      {"one (two)", "\\(t", "one [(t]wo)", 3},  // an escaped one does
      {"xx", "y*", "xx", 1},                    // empty matches mark nothing
      {"error 1\nerror 2", "error \\d$", "error 1\n[error 2]", 2},
  };
  for (const Case &c : cases) {
    const TerminalSpan span =
        QvScriptController::resultSearch(QString::fromUtf8(c.text), QString::fromUtf8(c.query));
    EXPECT_EQ(consoleMarked(span), QString::fromUtf8(c.marked)) << c.query;
    EXPECT_EQ(span.runs.size(), c.runs) << c.query;
  }
}

TEST(ScriptTerminal, AnUnfinishedPatternKeepsTheOutputStreaming) {
  QvScriptController console;
  int changes = 0;
  QObject::connect(&console, &QvScriptController::changed, [&] { ++changes; });
  // "(" alone does not compile as a pattern; the output must go on arriving, unmarked, while the
  // user is still typing.
  console.setSearchText(QStringLiteral("("));
  console.updateTerminalOut(QStringLiteral("first\n"));
  // An update carries the whole output so far and replaces what was shown, so "first" appears once
  // below, not twice.
  console.updateTerminalOut(QStringLiteral("first\nsecond (2)\n"));
  EXPECT_EQ(console.terminalSpan().text,
            QStringLiteral("Developer@ QV Scripts %first\n\r\rsecond (2)\n\r\r"));
  ASSERT_EQ(console.terminalSpan().runs.size(), 1);
  EXPECT_FALSE(console.terminalSpan().runs[0].highlighted);
  // One change for the query and one for each of the two outputs.
  EXPECT_EQ(changes, 3);
  // Finishing the pattern highlights again.
  console.setSearchText(QStringLiteral("(2)"));
  // The finished pattern "(2)" is a group, so it matches the bare "2" and the parentheses around
  // it in the text stay unmarked.
  EXPECT_EQ(consoleMarked(console.terminalSpan()),
            QStringLiteral("Developer@ QV Scripts %first\n\r\rsecond ([2])\n\r\r"));
}

TEST(ScriptTerminal, ClearingKeepsThePromptAndTheQuery) {
  QvScriptController console;
  console.updateTerminalOut(QStringLiteral("Prompt? no: output\n"));
  console.setSearchText(QStringLiteral("p"));
  // Empty output takes the terminal back to the prompt but must leave the query alone, so the
  // highlight then applies to the prompt's own text.
  console.updateTerminalOut(QString());
  console.updateSearch();
  EXPECT_EQ(console.terminalText(), QvScriptController::kPrompt);
  EXPECT_EQ(console.searchText(), QStringLiteral("p"));
  // The prompt itself holds "p" twice ("Developer", "Scripts").
  EXPECT_EQ(consoleMarked(console.terminalSpan()), QStringLiteral("Develo[p]er@ QV Scri[p]ts %"));
}

TEST(ScriptController, StartsAndCleansToTheSameFields) {
  QvScriptController console;
  // The same checks run on a new console and on a cleaned one, so the two states cannot drift
  // apart unnoticed. A field added to the controller needs a line here and a changed value below.
  auto expectInitial = [&](const char *when) {
    EXPECT_EQ(console.statusText(), QStringLiteral("Running")) << when;
    EXPECT_EQ(console.versionText(), QStringLiteral("V1.0.0")) << when;
    EXPECT_TRUE(console.selectedFilePath().isEmpty()) << when;
    EXPECT_EQ(console.terminalText(), QStringLiteral("Developer@ QV Scripts %")) << when;
    EXPECT_TRUE(console.searchText().isEmpty()) << when;
    EXPECT_EQ(console.fileSource(), 0) << when;
    EXPECT_FALSE(console.canRun()) << when;
    // Guards the runs[0] that follows. A failed ASSERT leaves just this lambda, which must return
    // void for the macro to compile.
    ASSERT_EQ(console.terminalSpan().runs.size(), 1) << when;
    EXPECT_FALSE(console.terminalSpan().runs[0].highlighted) << when;
    EXPECT_TRUE(console.localFileTree().empty()) << when;
    EXPECT_TRUE(console.previewImagePath().isEmpty()) << when;
    EXPECT_TRUE(console.localFileSelected().isEmpty()) << when;
    EXPECT_TRUE(console.printerFileSelected().isEmpty()) << when;
  };
  expectInitial("at construction");
  console.updateData(QStringLiteral("run.py"));
  console.updateVersion(QStringLiteral("1.6.0"));
  // updateVersion puts "QV Script V" in front of the number, while the initial text has the "V"
  // alone.
  EXPECT_EQ(console.versionText(), QStringLiteral("QV Script V1.6.0"));
  console.setSelectedFilePath(QStringLiteral("/tmp/run.py"));
  console.updateTerminalOut(QStringLiteral("x"));
  console.setSearchText(QStringLiteral("x"));
  console.setFileSource(1);
  console.setCanRun(true);
  console.setLocalFileTree(nlohmann::ordered_json{{"tmp", {"/tmp/run.py"}}});
  console.setPreviewImagePath(QStringLiteral("/tmp/test.png"));
  // These two accessors return references, so the selection is written straight into the
  // controller.
  console.localFileSelected() = {true};
  console.printerFileSelected() = {false, false};
  // Counting starts after the setters, so the single change expected below belongs to the clean
  // alone, however many fields it resets.
  int changes = 0;
  QObject::connect(&console, &QvScriptController::changed, [&] { ++changes; });
  console.cleanQvScript();
  EXPECT_EQ(changes, 1);
  expectInitial("after cleaning");
}

// What every output reply and every keystroke costs: one highlight pass over the
// whole terminal, against the regular expression's own scan of the same text.
TEST(ScriptTerminalBench, OneHighlightPassOverAMebibyteStaysWithinTwiceTheScan) {
  QString text;
  text.reserve(1 << 20);
  for (int line = 0; text.size() < (1 << 20); ++line) {
    // The text has "Error" with a capital, so the query "error" finds it only by ignoring case. At
    // about 46 characters a line this makes over twenty thousand lines, each with a match for both
    // queries.
    text += QStringLiteral("line %1: value=%2 status OK, Error none\n\r\r").arg(line).arg(line * 7 % 1000);
  }
  // The loop stops past the mark, and the cut brings the text to exactly 1,048,576 characters.
  text.truncate(1 << 20);
  for (const QString &query : {QStringLiteral("error"), QStringLiteral("value=\\d+")}) {
    qsizetype marked = 0;
    qsizetype scanned = 0;
    const testing_support::PairedTiming timed = testing_support::timePaired(
        [&] { marked = QvScriptController::resultSearch(text, query).runs.size(); },
        [&] {
          // The pattern is built inside the timed part because resultSearch, too, starts from the
          // query as text.
          const QRegularExpression pattern(query, QRegularExpression::CaseInsensitiveOption);
          // Reset here because the scan is run for several rounds, and the sum should be that of
          // one round.
          scanned = 0;
          QRegularExpressionMatchIterator it = pattern.globalMatch(text);
          while (it.hasNext()) {
            scanned += it.next().capturedLength();
          }
        });
    // Makes sure that both sides really found matches; a search that finds nothing would make the
    // timing meaningless.
    EXPECT_GT(marked, 1000);
    EXPECT_GT(scanned, 1000);
    std::printf("highlight %s: %.2f ms, scan %.2f ms, ratio %.2f (median of the rounds)\n", qPrintable(query),
                timed.subjectMs(), timed.floorMs(), timed.ratioMedian);
    const QByteArray name =
        QStringLiteral("ScriptTerminalBench: highlight %1 against a scan").arg(query).toUtf8();
    // The bound is a ratio to a scan timed alongside, not a number of milliseconds, so it holds on
    // slow and fast machines alike: with a scan of 10 ms the highlight may take 20 ms.
    testing_support::reportSpeedBound(testing_support::pairedBound(name.constData(), timed, 2.0));
  }
}

}  // namespace
