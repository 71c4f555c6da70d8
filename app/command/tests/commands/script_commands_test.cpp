/*
 * Pins the exact bytes of the script commands and the text handling of the script console. The
 * command tests compare whole messages, so a change in field order, separator or ending shows up;
 * the console tests cover text rewriting and then the controller's search state.
 */
#include "command/cmd_scripts.h"
#include "command/cmd_scripts_console.h"

#include "link/sdk_func.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptCommands, RunEscapesParentheses) {
  EXPECT_EQ(sdk_func::qvscriptRunCommand(4, QStringLiteral("a(1).py")),
            QByteArray("#QVScript;run;4;a/(1/).py;1;#End\n"));
}

TEST(ScriptCommands, UpdateCarriesSizeBytesDigestAndFlag) {
  // The file name is the path's last part, escaped after it was cut out.
  const QByteArray bytes = "print(1)\n";
  // Escaping puts a slash before each parenthesis, so cutting the name afterwards would cut at
  // those slashes. The script body stays unescaped, and its 9 counts the line feed.
  EXPECT_EQ(sdk_func::qvscriptUpdateCommand(2, QStringLiteral("C:\\scripts\\b(2).py"), bytes, true),
            QByteArray("#QVScript;update;2;b/(2/).py;9;print(1)\n;") + sdk_func::GenerateMd5Ascii(bytes) +
                QByteArray(";1;#End\n"));
  // An empty file: size 0, no bytes, the digest of nothing; the flag false gives 0.
  EXPECT_EQ(sdk_func::qvscriptUpdateCommand(0, QStringLiteral("/home/u/empty.py"), QByteArray(), false),
            QByteArray("#QVScript;update;0;empty.py;0;;d41d8cd98f00b204e9800998ecf8427e;0;#End\n"));
}

TEST(ScriptCommands, Close) {
  EXPECT_EQ(sdk_func::qvscriptCloseCommand(17), QByteArray("#QVScript;close;17;#End\n"));
}

TEST(ScriptConsole, LineFeedsAndScriptFolder) {
  EXPECT_EQ(sdk_func::qvscriptConsoleText(QStringLiteral("/mnt/user/QVScript/pyfile/a.py started\nline 2\n")),
            QStringLiteral("Developer@ QV Scripts %a.py started\n\r\rline 2\n\r\r"));
}

TEST(ScriptConsole, SearchFindsTheNewestHit) {
  QvScriptController console;
  int changes = 0;
  QObject::connect(&console, &QvScriptController::changed, [&] { ++changes; });
  EXPECT_EQ(console.terminalText(), QStringLiteral("Developer@ QV Scripts %"));
  console.setTerminalText(QStringLiteral("ok\nerror 1\nerror 2"));
  console.setSearchText(QStringLiteral("ERROR"));
  // The search ignores case and takes the last match: "ok\n" is 3 characters, "error 1\n" is 8, so
  // the second "error" starts at 11.
  EXPECT_EQ(console.searchHit(), 11);
  console.setTerminalText(QStringLiteral("all fine"));
  console.updateSearch();
  EXPECT_EQ(console.searchHit(), -1);
  EXPECT_EQ(changes, 2);
}

}  // namespace
