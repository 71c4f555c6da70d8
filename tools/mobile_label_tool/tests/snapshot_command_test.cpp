/*
 * Runs the built tool as a separate process and checks its exit code and both output streams.
 * Results with a fixed shape are compared byte for byte with expected files from the golden
 * folder; the other tests look for single keys or messages. The tests cover the snapshot, layout
 * and open-znte commands.
 */
#include "tool_paths.h"

#include "label_editor/services/rfid_password_codec.h"
#include "label_editor/services/serialization_manager.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// The result of one run; error text is attached to the exit code checks so that a failed run
// explains itself.
struct ToolRun {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

// The assembled program, as a bug report runs it.
ToolRun runTool(const QStringList &arguments, const QByteArray &input) {
  QProcess process;
  process.start(mobile_tool_test::toolBinary(), arguments);
  EXPECT_TRUE(process.waitForStarted());
  process.write(input);
  // The tool reads its input up to the end of the stream, so without this it would keep waiting
  // for more until the time limit.
  process.closeWriteChannel();
  EXPECT_TRUE(process.waitForFinished(60000));
  return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Loads an expected output. A missing file is reported by name and returns empty bytes, so the
// comparison in the test fails as well.
QByteArray golden(const char *name) {
  QFile file(mobile_tool_test::goldenDir() + QLatin1Char('/') + QLatin1String(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}
}  // namespace

TEST(MobileLabelToolSnapshot, TheEmptyMapPrintsTheFreshLabel) {
  const ToolRun run = runTool({QStringLiteral("snapshot")}, "{}");
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, golden("snapshot_empty.json"));
}

TEST(MobileLabelToolSnapshot, AnEntryWithOnlyItsKindPrintsEveryShapeKey) {
  const ToolRun run = runTool({QStringLiteral("snapshot")}, R"({"shapes": [{"type": 3}]})");
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, golden("snapshot_barcode.json"));
}

// A key missing from the input keeps the value of the fresh label: printSpeed is given as 2 and
// printed as 2.0, while printDensity isn't given and stays 10.0. The multiplier shows that the
// text "7" is accepted and printed as a number.
TEST(MobileLabelToolSnapshot, WithoutPrintDefaultsMissingSpeedAndDarknessStay) {
  const ToolRun run = runTool({QStringLiteral("snapshot"), QStringLiteral("--no-print-defaults")},
                              R"({"printSpeed": 2, "shapes": [{"type": 3, "multiplier": "7"}]})");
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("\"printSpeed\": 2.0"));
  EXPECT_TRUE(run.out.contains("\"printDensity\": 10.0"));
  EXPECT_TRUE(run.out.contains("\"multiplier\": 7"));
}

// Unlike the multiplier, a coordinate given as text is refused.
TEST(MobileLabelToolSnapshot, AFailedApplyIsAnErrorLine) {
  const struct {
    QByteArray input;
    QByteArray message;
  } cases[] = {
      {R"({"shapes": [{"type": 0, "x": "12"}]})", "error: \"x\" holds string, not a number\n"},
      {"[1]", "error: the input is not a JSON map\n"},
      {"{", "error: "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.input.toStdString());
    const ToolRun run = runTool({QStringLiteral("snapshot")}, c.input);
    EXPECT_EQ(run.exitCode, 1);
    // A failed run prints nothing on standard output, so a caller can't take part of a snapshot
    // for a whole one.
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
  }
}

TEST(MobileLabelToolSpec, TheEmptyMapPrintsTheFreshLabelsSpecAtTheUnknownPrintersResolution) {
  const ToolRun run = runTool({QStringLiteral("layout")}, "{}");
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, golden("layout_empty.json"));
}

// The spec uses other keys than the snapshot: numCols is printed as labelColumns and colsGaps as
// labelGap. The label name also loses the spaces around it.
TEST(MobileLabelToolSpec, TheLabelsOwnNamesBecomeTheSpecKeys) {
  const ToolRun run = runTool({QStringLiteral("layout")},
                              R"({"labelName": " Shelf ", "numCols": 3, "colsGaps": 2.5, "printSpeed": 3})");
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("\"labelName\": \"Shelf\""));
  EXPECT_TRUE(run.out.contains("\"labelColumns\": 3"));
  EXPECT_TRUE(run.out.contains("\"labelGap\": 2.5"));
  EXPECT_TRUE(run.out.contains("\"printSpeed\": 3.0"));
}

// The second case shows that the option of the snapshot command isn't accepted by layout.
TEST(MobileLabelToolSpec, BadInputAndOptionsAreErrorLines) {
  const struct {
    QStringList arguments;
    QByteArray input;
    QByteArray message;
  } cases[] = {
      {{QStringLiteral("layout")}, "[1]", "error: the input is not a JSON map\n"},
      {{QStringLiteral("layout"), QStringLiteral("--no-print-defaults")}, "{}", "error: unknown option"},
      {{QStringLiteral("layout")}, R"({"shapes": [{"type": 0, "x": "12"}]})", "error: \"x\" holds string"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.input.toStdString());
    const ToolRun run = runTool(c.arguments, c.input);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
  }
}

// A hand-written desktop document: the label setting, one element of every kind the
// phone converts, an RFID element, a shared variable, an unknown kind and a key of
// another program; the converted label as the tool prints it.
TEST(MobileLabelToolOpenZnte, TheDesktopFixtureConvertsAsReviewed) {
  const ToolRun run = runTool(
      {QStringLiteral("open-znte"), mobile_tool_test::goldenDir() + QStringLiteral("/desktop_fixture.znte")},
      {});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, golden("open_znte_desktop_fixture.txt"));
}

// The same fixture as the desktop saves it, its passwords encrypted, converts alike.
TEST(MobileLabelToolOpenZnte, EncryptedPasswordsAreReadDecrypted) {
  QFile fixture(mobile_tool_test::goldenDir() + QStringLiteral("/desktop_fixture.znte"));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  const auto plain = nlohmann::ordered_json::parse(fixture.readAll().toStdString());
  const std::string encrypted = SerializationManager::encodeLabelJson(RfidPasswordCodec::encryptTree(plain));
  // Makes sure the passwords really were encrypted; otherwise the test would only repeat the plain
  // fixture and prove nothing about decryption.
  ASSERT_EQ(encrypted.find("11112222"), std::string::npos);
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("encrypted.znte"));
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(encrypted.data(), qint64(encrypted.size()));
  // The document must be completely on disk before the tool opens it.
  out.close();
  const ToolRun run = runTool({QStringLiteral("open-znte"), path}, {});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, golden("open_znte_desktop_fixture.txt"));
}

// A rejected document still gives its report on standard output, with exit code 1. A missing file
// argument is a usage error instead, with exit code 2 and the text on the error stream.
TEST(MobileLabelToolOpenZnte, ARejectedDocumentSaysSo) {
  const ToolRun missing =
      runTool({QStringLiteral("open-znte"), QStringLiteral("/nonexistent/label.znte")}, {});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.out.startsWith("rejected\n"));
  const ToolRun usage = runTool({QStringLiteral("open-znte")}, {});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_TRUE(usage.err.contains("open-znte FILE"));
}
