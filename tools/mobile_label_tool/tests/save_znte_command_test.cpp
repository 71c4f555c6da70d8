// `save-znte` through the assembled tool: the suggested name, the path written, the
// share copy's redaction, and its errors.
#include "tool_paths.h"

#include "core/maker.h"
#include "core/qsettings_preferences.h"
#include "label_editor/services/rfid_password_codec.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// What one run of the tool left behind. The exit code starts at -1, a value that none of the
// expected results uses.
struct SaveRun {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

// Starts the built tool as a separate process, so the environment passed in decides its home,
// preferences and language without changing those of the test process.
SaveRun runSaveIn(const QProcessEnvironment &environment, const QStringList &arguments) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(mobile_tool_test::toolBinary(), QStringList{QStringLiteral("save-znte")} + arguments);
  EXPECT_TRUE(process.waitForStarted());
  process.closeWriteChannel();
  // The wait ends after 60 seconds, so a tool that hangs fails the test instead of blocking the
  // whole run.
  EXPECT_TRUE(process.waitForFinished(60000));
  return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Gives each test a temporary folder with a ready snapshot file in it, and helpers to run the tool
// and look into the document it saved. The folder also holds the tool's home, configuration and
// cache, so runs don't see the developer's own files.
class SaveZnteCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    // Set in the test process itself; environment() starts from the system environment, so the
    // tool inherits it and puts its cache inside the temporary folder.
    qputenv("XDG_CACHE_HOME", folder.filePath(QStringLiteral("cache")).toUtf8());
    // The label name has two characters that the suggested file name must replace, and the access
    // password is a value the tests can search for in the saved document.
    const nlohmann::ordered_json snapshot = {
        {"labelName", "a/b:c"},
        {"rfidRawData", "E2801160"},
        {"rfidAccessNewPassword", "11112222"},
        {"shapes",
         nlohmann::ordered_json::array({{{"type", 3}, {"x", 10}, {"y", 8}, {"width", 14}, {"height", 10}}})}};
    snapshotPath = folder.filePath(QStringLiteral("snapshot.json"));
    // The file is closed when this local goes out of scope at the end of SetUp, so its content is
    // complete before a test starts the tool.
    QFile file(snapshotPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(snapshot.dump()));
  }
  void TearDown() override { qunsetenv("XDG_CACHE_HOME"); }

  // The tool in a home of the test's own: the program's preferences it reads and its
  // log are there, and the device language is `locale`.
  QProcessEnvironment environment(const QString &locale = QStringLiteral("en_US.UTF-8")) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), folder.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    // LC_ALL overrides the other locale variables, so the machine's own settings can't decide the
    // language.
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("LANG"), locale);
    // LANGUAGE would take precedence over both variables when the interface language is chosen, so
    // an inherited value would defeat the locale set above.
    env.remove(QStringLiteral("LANGUAGE"));
    return env;
  }
  SaveRun runSave(const QStringList &arguments) const { return runSaveIn(environment(), arguments); }
  // The program's preferences file under the test's configuration folder.
  QString preferencesPath() const {
    // The folder and application names must match those applyProgramLanguage sets, or the tool
    // would look for its preferences somewhere else and miss the language stored by a test.
    return folder.filePath(QStringLiteral("config/") + QString::fromUtf8(core::kMakerName) +
                           QStringLiteral("/ZANTOR/preferences.ini"));
  }

  // Reads a saved label back with its passwords decrypted, so tests can compare them as plain
  // text.
  static nlohmann::ordered_json documentAt(const QString &path) {
    QFile file(path);
    // An ASSERT can't be used in a function that returns a value. If the file doesn't open, the
    // check is recorded and parsing the empty text then throws.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return RfidPasswordCodec::decryptTree(nlohmann::ordered_json::parse(file.readAll().toStdString()));
  }
  // Every value under a key of that name, at any depth.
  static void collect(const nlohmann::ordered_json &node, const std::string &key,
                      std::vector<std::string> &out) {
    if (node.is_object()) {
      for (const auto &[name, value] : node.items()) {
        if (name == key && value.is_string())
          out.push_back(value.get<std::string>());
        // The search goes on below a matching key too. A value under the key that isn't a string
        // is not added, but its children are still visited.
        collect(value, key, out);
      }
    } else if (node.is_array()) {
      for (const auto &value : node)
        collect(value, key, out);
    }
  }

  // The folder and everything in it are removed when the fixture is destroyed, after each test.
  QTemporaryDir folder;
  QString snapshotPath;
};

// Covers a plain save: the label "a/b:c" suggests "a_b_c.znte", yet the file goes to the path from
// the command line, where "Shelf" becomes "Shelf.znte". The suggested name is only printed.
TEST_F(SaveZnteCommand, TheSaveGoesWhereTheCommandLineSaysWithTheExtensionAdded) {
  const SaveRun run = runSave({snapshotPath, folder.filePath(QStringLiteral("Shelf"))});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QString written = folder.filePath(QStringLiteral("Shelf.znte"));
  EXPECT_EQ(run.out, "name: a_b_c.znte\nwritten: " + written.toUtf8() + "\n");
  const nlohmann::ordered_json document = documentAt(written);
  EXPECT_TRUE(document.contains("mobileSnapshot"));
  std::vector<std::string> passwords;
  // The password can be stored under either key, so both are collected into one list and it is
  // enough that one entry matches.
  collect(document, "NewPassword", passwords);
  collect(document, "rfidAccessNewPassword", passwords);
  EXPECT_NE(std::find(passwords.begin(), passwords.end(), "11112222"), passwords.end());
  // Saved again over it: the name the user gave is replaced.
  EXPECT_EQ(runSave({snapshotPath, folder.filePath(QStringLiteral("Shelf"))}).exitCode, 0);
}

// A share copy is written to a path of its own and then copied to OUT, so the test looks at both
// files: the permissions of the first and the content of the second.
TEST_F(SaveZnteCommand, AShareCopyIsOwnerOnlyAndRedactedWhenAsked) {
  const QString out = folder.filePath(QStringLiteral("shared.znte"));
  const SaveRun run = runSave({snapshotPath, out, QStringLiteral("--share"), QStringLiteral("--redact")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QList<QByteArray> lines = run.out.trimmed().split('\n');
  // Exactly the name line and the written line are expected; the lines[1] accesses below depend on
  // this check.
  ASSERT_EQ(lines.size(), 2);
  ASSERT_TRUE(lines[1].startsWith("written: "));
  // The prefix "written: " is nine characters long, so what follows it is the path.
  const QString shared = QString::fromUtf8(lines[1].mid(9));
  EXPECT_NE(shared, out);
  // The copy lies inside the temporary folder because the cache folder was moved there in SetUp.
  EXPECT_TRUE(shared.startsWith(folder.path()));
  // The mask keeps the read bits of group and others; zero means neither of them is set.
  EXPECT_EQ(QFileInfo(shared).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
  std::vector<std::string> passwords;
  collect(documentAt(out), "NewPassword", passwords);
  collect(documentAt(out), "rfidAccessNewPassword", passwords);
  // Without this check the loop below would pass on a document that has no password keys at all.
  // Redaction empties the values and leaves the keys.
  ASSERT_FALSE(passwords.empty());
  for (const std::string &password : passwords)
    EXPECT_EQ(password, "");
}

// A label from elsewhere can name any path as its picture. The test shares such a label and checks
// that the content of the named file doesn't travel with it.
TEST_F(SaveZnteCommand, AShareCopyOfAReceivedLabelCarriesNoByteOfTheLocalFilesItNames) {
  const QByteArray notes = "private notes of the user, line one\nline two\n";
  const QString notesPath = folder.filePath(QStringLiteral("home/notes.txt"));
  QDir().mkpath(QFileInfo(notesPath).absolutePath());
  QFile file(notesPath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(notes);
  file.close();
  // The first path is a small readable file whose text can be searched for. The second is an
  // endless device: a tool that read it to the end would not finish within the time limit of the
  // run.
  for (const QString &named : {notesPath, QStringLiteral("/dev/zero")}) {
    SCOPED_TRACE(named.toStdString());
    const nlohmann::ordered_json received = {
        {"labelName", "Received"},
        {"shapes", nlohmann::ordered_json::array({{{"type", 8},
                                                   {"x", 20},
                                                   {"y", 15},
                                                   {"width", 20},
                                                   {"height", 10},
                                                   {"imagePath", named.toStdString()}}})}};
    const QString input = folder.filePath(QStringLiteral("received.json"));
    QFile snapshot(input);
    // Both rounds use the same file name, so the text of the first round must be cut off before
    // the second is written.
    ASSERT_TRUE(snapshot.open(QIODevice::WriteOnly | QIODevice::Truncate));
    snapshot.write(QByteArray::fromStdString(received.dump()));
    // Closed before the tool starts, since buffered bytes would not be in the file yet.
    snapshot.close();
    const QString out = folder.filePath(QStringLiteral("shared.znte"));
    const SaveRun run = runSave({input, out, QStringLiteral("--share")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile shared(out);
    ASSERT_TRUE(shared.open(QIODevice::ReadOnly));
    const QByteArray bytes = shared.readAll();
    // The element stays, without picture data; neither the text nor its Base64 is there.
    EXPECT_TRUE(bytes.contains("Imported Media") || bytes.contains("本机导入图片"))
        << bytes.left(400).toStdString();
    EXPECT_FALSE(bytes.contains("private notes"));
    // The first 24 Base64 characters stand for the first 18 bytes of the notes, "private notes of
    // t", so a file embedded from its start would be found even if it were cut short.
    EXPECT_FALSE(bytes.contains(notes.toBase64().left(24)));
    std::vector<std::string> pictures;
    // An empty list is fine here, as the key may be absent; if it is present, its value must be
    // empty.
    collect(documentAt(out), "imageData2base64", pictures);
    for (const std::string &picture : pictures)
      EXPECT_EQ(picture, "");
  }
}

// Elements a phone label gets when it is saved are named as the program names them: in
// the device language, or in the language chosen in the program.
TEST_F(SaveZnteCommand, SavedElementNamesAreInTheProgramsInterfaceLanguage) {
  using Names = std::vector<std::pair<std::string, std::string>>;
  // Pairs of element name and description, written in sorted order because the names read back are
  // sorted before the comparison. The numbering counts per kind: the two texts get 1 and 2, the QR
  // code starts again at 1.
  const Names english{{"QR Code", "QR Code Widget 1"}, {"Text", "Text Widget 1"}, {"Text", "Text Widget 2"}};
  const Names chinese{{"QR Code", "QR码 1"}, {"文本控件", "文本控件 1"}, {"文本控件", "文本控件 2"}};
  const nlohmann::ordered_json label = {
      {"labelName", "Names"},
      {"shapes",
       nlohmann::ordered_json::array({{{"type", 0}, {"x", 5}, {"y", 5}, {"width", 20}, {"height", 6}},
                                      {{"type", 0}, {"x", 5}, {"y", 15}, {"width", 20}, {"height", 6}},
                                      {{"type", 4}, {"x", 30}, {"y", 5}, {"width", 10}, {"height", 10}}})}};
  const QString input = folder.filePath(QStringLiteral("names.json"));
  QFile file(input);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray::fromStdString(label.dump()));
  file.close();
  // A stored choice wins over the device language in both directions: a Chinese device with choice
  // 0 gives English names, an English device with choice 1 gives Chinese ones. Czech, the C locale
  // and choice 3 all end in the English names.
  const struct {
    const char *deviceLocale;
    std::optional<int> chosenLanguage;  // the program's stored choice, 0 English .. 3 Spanish
    const Names &names;
  } cases[] = {
      {"en_US.UTF-8", std::nullopt, english},
      {"C", std::nullopt, english},
      {"cs_CZ.UTF-8", std::nullopt, english},
      {"zh_CN.UTF-8", std::nullopt, chinese},
      {"zh_CN.UTF-8", 0, english},
      {"en_US.UTF-8", 1, chinese},
      {"en_US.UTF-8", 3, english},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.deviceLocale) + " chosen " +
                 (c.chosenLanguage ? std::to_string(*c.chosenLanguage) : std::string("none")));
    // The previous case may have stored a choice; left in place, it would override the device
    // language of a case that has none.
    QFile::remove(preferencesPath());
    if (c.chosenLanguage) {
      // The temporary preferences object is gone at the end of this statement, before the tool is
      // started.
      core::QSettingsPreferences(preferencesPath()).setInt(QStringLiteral("language"), *c.chosenLanguage);
    }
    const QString out = folder.filePath(QStringLiteral("names.znte"));
    const SaveRun run = runSaveIn(environment(QString::fromLatin1(c.deviceLocale)), {input, out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const nlohmann::ordered_json document = documentAt(out);
    Names names;
    for (const auto &element : document.at("widgetobjects")) {
      const auto &values = element.at("values");
      names.emplace_back(values.value("name", ""), values.value("description", ""));
    }
    // The order of the elements in the document isn't part of what is tested.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names);
  }
}

// Separates the two kinds of failure: wrong arguments give exit code 2 and the usage line, an
// input file that can't be read gives exit code 1 and an error line.
TEST_F(SaveZnteCommand, BadArgumentsAndUnreadableInputAreErrors) {
  const struct {
    QStringList arguments;
    int exitCode;
    const char *err;
  } cases[] = {
      {{}, 2, "usage: mobile_label_tool save-znte SNAPSHOT OUT [--share] [--redact]\n"},
      {{QStringLiteral("a")}, 2, "usage: mobile_label_tool save-znte SNAPSHOT OUT [--share] [--redact]\n"},
      {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("--redact")},
       2,
       "usage: mobile_label_tool save-znte SNAPSHOT OUT [--share] [--redact]\n"},
      {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("--fast")},
       2,
       "usage: mobile_label_tool save-znte SNAPSHOT OUT [--share] [--redact]\n"},
  };
  for (const auto &c : cases) {
    const SaveRun run = runSave(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
    // Qt may warn on the error stream first (a missing runtime folder, say).
    EXPECT_TRUE(run.err.endsWith(c.err)) << run.err.toStdString();
  }
  const QString missing = folder.filePath(QStringLiteral("missing.json"));
  const SaveRun unread = runSave({missing, folder.filePath(QStringLiteral("x"))});
  EXPECT_EQ(unread.exitCode, 1);
  EXPECT_TRUE(unread.err.endsWith("error: cannot read " + missing.toUtf8() + "\n"))
      << unread.err.toStdString();
  // The input is read before the save begins, so a failed read must leave no output file behind.
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("x.znte"))));
}

}  // namespace
