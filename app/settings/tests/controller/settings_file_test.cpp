// Settings files: the export of all settings or of the edits, the file's layout and
// its encryption, and the import that loads a file as the pending settings.
#include "support/settings_fixture.h"

#include "settings/settings_file.h"
#include "settings/settings_file_values.h"

#include "core/app_config.h"
#include "link/aes.h"
#include "link/app_secrets.h"
#include "printer_sim/persona.h"
#include "printers/connection_status_holder.h"
#include "transport/report_listener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace settings_file_test {

using nlohmann::ordered_json;
using settings_test::SettingsControllerFixture;

// Sixteen bytes, the key length of AES-128, which the openssl test at the end uses to open a file
// with the same key.
const QByteArray kFileTestKey = QByteArrayLiteral("file-test-key-16");

// A settings controller with the file dialogs answered by the test, a channel key of
// its own and a folder for the files.
class SettingsFileTest : public ::testing::Test, protected SettingsControllerFixture {
 protected:
  // The order counts: the variable is set before the configuration is rebuilt, and the secrets are
  // reloaded last. Reloaded earlier, a previous key could stay in force, and what the tests seal
  // with kFileTestKey would not match what the controller reads.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    qputenv("ZANTOR_AES_CHANNEL_KEY", kFileTestKey);
    core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(core::AppConfig::Sources{}));
    app_secrets::reload();
  }
  // Undoes SetUp in the same order, so that the test key does not stay loaded for later tests in
  // the same process.
  void TearDown() override {
    qunsetenv("ZANTOR_AES_CHANNEL_KEY");
    core::AppConfig::setCurrent(nullptr);
    app_secrets::reload();
  }

  QString path(const QString &name) const { return dir.filePath(name); }
  // A failed ASSERT leaves only this helper and not the calling test. The bytes are flushed when
  // the QFile goes out of scope, so the file is complete by the time the test imports it.
  void writeFile(const QString &name, const QByteArray &bytes) const {
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // A file that cannot be opened gives an empty array, which then fails the caller's comparison.
  QByteArray readFile(const QString &name) const {
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // A printer's read-back: keys deliberately out of alphabetical order, nested
  // values, reals, texts beyond ASCII.
  static void readBack() {
    globals::allProperty = ordered_json::parse(
        R"({"printMode":1,"printDarkness":12.5,"deviceName":"Line 3 打印机","isIpv4Dhcp":false,)"
        R"("ipv4Addr":"192.168.1.50","wifiSavedList":[{"ssid":"Floor","isIpv4Dhcp":true}],"unit":0,"alpha":10.0})");
    // The error number 3 is used by the test that imports another printer's file: it must not put
    // the connected printer into an error state.
    globals::allInfo =
        ordered_json::parse(R"({"MACAddress":"02:00:5e:10:00:02","errId":3,"numberOfCuts":4})");
    globals::printerSeries = ordered_json::parse(R"({"printerSeries":0,"tphDpi":0,"cutterModel":"QC100"})");
  }
  // Text is compared because it is stricter than comparing the values: 10.0 and 10 are equal as
  // JSON numbers but not as text, and a change in key order shows too.
  static QString mapsText() {
    return QString::fromStdString(globals::allProperty.dump() + globals::allInfo.dump() +
                                  globals::printerSeries.dump());
  }
  // Gives an empty string while no tip has been shown, so a check on the code fails without
  // reading from an empty list.
  QString lastTipCode() const { return ui->tips.isEmpty() ? QString() : ui->tips.constLast().code; }
  // The answer must be set before the export starts, because the controller asks for the path
  // while it runs.
  void exportAllTo(const QString &name) {
    ui->saveAnswer = path(name);
    finish(controller->exportSettings());
  }
  // openAnswer is always filled in here, so a test of a cancelled dialog has to call
  // importSettings() itself.
  void importFrom(const QString &name) {
    ui->openAnswer = path(name);
    finish(controller->importSettings());
  }

  // The fixture is built anew for each test, so each gets an empty folder, which is removed with
  // the fixture. The checks that list the folder's contents depend on that.
  QTemporaryDir dir;
};

// The text is cut into pieces of 1008 bytes, and each is padded and encrypted to 1024. Padding is
// added even when a piece is already a multiple of 16, so 1008 bytes grow to 1024. With 1009 bytes
// the last single byte becomes a block of its own: 1024 + 16 = 1040.
TEST_F(SettingsFileTest, PiecesGrowByOneBlockOfPaddingEach) {
  struct Case {
    int textLength;
    qint64 fileLength;
  };
  const Case cases[] = {{1007, 1008}, {1008, 1024}, {1009, 1040}, {2016, 2048}, {2017, 2064}};
  const ordered_json empty = settings_file::document({}, {}, {});
  // The length of the document with an empty text in it, 56 bytes. Filling the text with
  // textLength minus frame characters gives the wanted size exactly: 951 for 1007.
  const int frame = int(ordered_json{{"allProperty", {{"p", ""}}},
                                     {"allInfo", ordered_json::object()},
                                     {"printerSeries", ordered_json::object()}}
                            .dump()
                            .size());
  // Empty maps still produce three members that are objects. The reader refuses a document where
  // one is missing or has another type.
  ASSERT_EQ(empty.dump(), R"({"allProperty":{},"allInfo":{},"printerSeries":{}})");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.textLength);
    const ordered_json doc =
        settings_file::document(ordered_json{{"p", std::string(c.textLength - frame, 'x')}}, {}, {});
    ASSERT_EQ(int(doc.dump().size()), c.textLength);
    // Goes through the controller's own writer, so the sizes below are those of a real file on
    // disk and not just of the encoder's result.
    ASSERT_TRUE(settings::UtilityFunctionController::saveAllInfo(dir.path(), QStringLiteral("n.zntu"), doc));
    const QByteArray bytes = readFile(QStringLiteral("n.zntu"));
    EXPECT_EQ(bytes.size(), c.fileLength);
    const auto back = settings_file::decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->allProperty, doc["allProperty"]);
  }
}

TEST_F(SettingsFileTest, ExportThenImportGivesTheThreeMapsBackInTheirOrder) {
  readBack();
  const QString before = mapsText();
  exportAllTo(QStringLiteral("backup"));
  EXPECT_EQ(ui->askedSaveNames, QStringList{QStringLiteral("allProperty")});
  EXPECT_TRUE(ui->askedExtensions.isEmpty());  // the save dialog offers every file
  EXPECT_EQ(lastTipCode(), QStringLiteral("0x000"));
  EXPECT_TRUE(ui->tips.constLast().success);
  // The file holds the compact document, its members in this order.
  const QByteArray plain = aes::decryptAesChunk(readFile(QStringLiteral("backup.zntu")), kFileTestKey);
  EXPECT_EQ(
      plain,
      QByteArray::fromStdString(
          settings_file::document(globals::allProperty, globals::allInfo, globals::printerSeries).dump()));
  EXPECT_TRUE(plain.startsWith(R"({"allProperty":{"printMode":1,)"));

  // The maps are overwritten first, so that getting the old text back can only come from the file.
  globals::allProperty = ordered_json{{"printMode", 0}};
  globals::allInfo = ordered_json::object();
  globals::printerSeries = ordered_json::object();
  importFrom(QStringLiteral("backup.zntu"));
  EXPECT_EQ(mapsText(), before);
  EXPECT_EQ(ui->askedExtensions, QStringList{QStringLiteral("zntu")});
  EXPECT_TRUE(controller->isImportPending());
  EXPECT_EQ(controller->importFileName, QStringLiteral("backup.zntu"));
  // An import is tracked by its own flag and file name. It does not count as a changed section and
  // puts nothing in the pending map.
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_DOUBLE_EQ(controller->darkness, 12.5);  // the pages refill from the file
  EXPECT_EQ(ui->tips.size(), 1);                 // only the export's
}

TEST_F(SettingsFileTest, TheChosenNameGetsTheExtensionUnlessItHasItAnywhere) {
  struct Case {
    // The extension is looked for anywhere in the name and with its case, so "backup.zntu.old"
    // stays as it is while "x.ZNTU" gets a second one. Backslashes count as separators. The folder
    // is empty when there is no separator, and remains "/" for a file in the root.
    const char *chosen;
    const char *folder;
    const char *name;
  };
  const Case cases[] = {
      {"backup", "", "backup.zntu"},   {"backup.zntu.old", "", "backup.zntu.old"},
      {"C:\\a\\b", "C:/a", "b.zntu"},  {"/home/u/x.ZNTU", "/home/u", "x.ZNTU.zntu"},
      {"/backup", "/", "backup.zntu"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.chosen);
    const settings_file::SavePath target = settings_file::savePathFor(QString::fromUtf8(c.chosen));
    EXPECT_EQ(target.folder, QString::fromUtf8(c.folder));
    EXPECT_EQ(target.name, QString::fromUtf8(c.name));
  }
  // The root already ends in a slash, so joining must not add another one.
  EXPECT_EQ(settings_file::savePathFor(QStringLiteral("/backup")).path(), QStringLiteral("/backup.zntu"));

  readBack();
  for (const char *name : {"backup", "backup.zntu.old"}) {
    exportAllTo(QString::fromLatin1(name));
  }
  EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("backup.zntu"))));
  EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("backup.zntu.old"))));
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("backup"))));
}

TEST_F(SettingsFileTest, ExportWithoutReadBackNeedsAPrinterAndCancelWritesNothing) {
  // Nothing has been read back yet, so the export ends with the connection tip before it shows a
  // dialog or a loading notice.
  finish(controller->exportSettings());
  EXPECT_EQ(lastTipCode(), QStringLiteral("0x001"));
  EXPECT_EQ(ui->tips.constLast().message, QStringLiteral("connectFail"));
  EXPECT_TRUE(ui->askedSaveNames.isEmpty());
  EXPECT_TRUE(ui->loadingNotices.isEmpty());

  // With a read-back present no printer is needed; a cancelled dialog says nothing.
  readBack();
  ui->saveAnswer = std::nullopt;
  finish(controller->exportSettings());
  // The one tip is still that of the first attempt; cancelling adds none.
  EXPECT_EQ(ui->tips.size(), 1);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(SettingsFileTest, ExportOfTheEditsWritesOnlyThePendingKeys) {
  readBack();
  controller->updateDarknessValue(15);
  controller->update_PrintSpeedValue(6);
  ui->saveAnswer = path(QStringLiteral("edits"));
  finish(controller->exportCurrentModify());
  const auto file = settings_file::decode(readFile(QStringLiteral("edits.zntu")));
  ASSERT_TRUE(file);
  // The keys stand in the order of the edits. Darkness was given as 15 but is written as the real
  // 15.0, while the speed stays an integer.
  EXPECT_EQ(file->allProperty.dump(), R"({"printDarkness":15.0,"printSpeed":6})");
  // Only the properties are cut down to the edits; the other two maps go into the file whole, so
  // it still has the three members the reader requires.
  EXPECT_EQ(file->allInfo, globals::allInfo);
  EXPECT_EQ(file->printerSeries, globals::printerSeries);
  EXPECT_FALSE(file->mentionsPrintMode);

  // Imported, the edits alone become the settings: loaded and pending, then the tip.
  importFrom(QStringLiteral("edits.zntu"));
  // The file is loaded even though the tip speaks of a failed import. For a file without
  // "printMode" both happen, so code 0x029 alone does not mean that nothing was changed.
  EXPECT_TRUE(controller->isImportPending());
  EXPECT_EQ(globals::allProperty.dump(), R"({"printDarkness":15.0,"printSpeed":6})");
  EXPECT_EQ(lastTipCode(), QStringLiteral("0x029"));
  EXPECT_EQ(ui->tips.constLast().message, QStringLiteral("importFailed:\r\nfileIncorrect"));
}

TEST_F(SettingsFileTest, AFailedWriteLeavesTheOldFileWholeAndSaysSo) {
  readBack();
  // A name at the system's limit: the file itself can be there, but the temporary
  // file the write goes through (the name and a suffix) cannot.
  const QString longName = QString(245, QLatin1Char('k')) + QStringLiteral(".zntu");
  const QByteArray old("the settings of last week");
  writeFile(longName, old);
  // Proves that the name of 250 characters (245 plus ".zntu") can exist on this system. The
  // failure below then comes from the longer temporary name and not from the target.
  ASSERT_EQ(readFile(longName), old);
  exportAllTo(longName);
  EXPECT_EQ(lastTipCode(), QStringLiteral("0x008"));
  EXPECT_EQ(ui->tips.constLast().message, QStringLiteral("exportFailed"));
  EXPECT_EQ(readFile(longName), old);

  exportAllTo(QStringLiteral("no/such/folder/x.zntu"));
  EXPECT_EQ(lastTipCode(), QStringLiteral("0x008"));
  // The listing shows that neither failed export left a temporary file behind or created the
  // missing folders.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{longName});
}

TEST_F(SettingsFileTest, AFileThatIsNotAWholeSettingsDocumentChangesNothing) {
  // Seals the text with the right key, so that the rows using it get past decryption and fail on
  // what they contain.
  auto sealed = [](const QByteArray &plain) { return aes::encryptAesChunk(plain, kFileTestKey); };
  struct Case {
    const char *what;
    QByteArray bytes;
    const char *tipText;
  };
  // The rows fail at different stages. 1024 bytes of garbage are a whole number of 16-byte blocks,
  // but 1000 are not. The "not JSON" row lacks its closing brace, and the rows after it parse but
  // have the wrong shape. Only the size limit has a text of its own.
  const Case cases[] = {
      {"garbage", QByteArray(1024, '\x5a'), "importFailed:\r\nfileIncorrect"},
      {"odd length", QByteArray(1000, '\x01'), "importFailed:\r\nfileIncorrect"},
      {"wrong key",
       aes::encryptAesChunk(R"({"allProperty":{},"allInfo":{},"printerSeries":{}})",
                            QByteArrayLiteral("another-key-16by")),
       "importFailed:\r\nfileIncorrect"},
      {"not UTF-8",
       sealed(QByteArray("{\"allProperty\":{\"a\":\"\xff\xfe\"},\"allInfo\":{},\"printerSeries\":{}}")),
       "importFailed:\r\nfileIncorrect"},
      {"not JSON", sealed(R"({"allProperty":{"printMode":1},"allInfo":{})"),
       "importFailed:\r\nfileIncorrect"},
      {"no printerSeries", sealed(R"({"allProperty":{"printMode":1},"allInfo":{"errId":0}})"),
       "importFailed:\r\nfileIncorrect"},
      {"allInfo not an object", sealed(R"({"allProperty":{"printMode":1},"allInfo":[],"printerSeries":{}})"),
       "importFailed:\r\nfileIncorrect"},
      {"a list", sealed(R"([1,2])"), "importFailed:\r\nfileIncorrect"},
      {"over 5 MB", QByteArray(6 * 1024 * 1024, '\0'), "utilityImportFileTooLarge"},
  };
  readBack();
  const QString before = mapsText();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared in each round so that the count of one below belongs to this file alone.
    ui->tips.clear();
    writeFile(QStringLiteral("bad.zntu"), c.bytes);
    importFrom(QStringLiteral("bad.zntu"));
    EXPECT_FALSE(controller->isImportPending());
    EXPECT_TRUE(controller->importFileName.isEmpty());
    EXPECT_EQ(mapsText(), before);
    ASSERT_EQ(ui->tips.size(), 1);
    EXPECT_EQ(ui->tips[0].code, QStringLiteral("0x029"));
    EXPECT_EQ(ui->tips[0].message, QString::fromUtf8(c.tipText));
  }
  // Exactly 5 MB is still read (and here refused only for what it holds).
  ui->tips.clear();
  // The limit is inclusive: this size passes it and gets the tip for bad contents, while 6 MB gets
  // the one for size.
  writeFile(QStringLiteral("bad.zntu"), QByteArray(settings_file::kMaxImportBytes, '\0'));
  importFrom(QStringLiteral("bad.zntu"));
  ASSERT_EQ(ui->tips.size(), 1);
  EXPECT_EQ(ui->tips[0].message, QStringLiteral("importFailed:\r\nfileIncorrect"));
}

// A file that decrypts and parses but holds a value the pages cannot take is refused
// whole, with the tip of a damaged file, before anything changes.
TEST_F(SettingsFileTest, AFileIsTakenWholeOrNotAtAll) {
  using Change = std::function<void(ordered_json & all, ordered_json & info, ordered_json & series)>;
  // change() alters copies of a printer's valid maps, so a refusal comes from that one alteration;
  // taken tells whether the import should go through.
  struct Case {
    const char *what;
    Change change;
    bool taken;
  };
  // Wrong types come first, then values out of range, then oddities that must be accepted.
  // 4294967296 is 2 to the power of 32: cut down to 32 bits it would become 0, a valid unit, so it
  // has to be refused before it is narrowed. The limits belong to the range: darkness 30 is taken
  // and 30.5 is not.
  const Case cases[] = {
      {"a real as text", [](auto &all, auto &, auto &) { all["printDarkness"] = "dark"; }, false},
      {"an integer with a fraction", [](auto &all, auto &, auto &) { all["printMode"] = 0.5; }, false},
      {"an integer as text", [](auto &all, auto &, auto &) { all["unit"] = "0"; }, false},
      {"an integer beyond an int", [](auto &all, auto &, auto &) { all["unit"] = 4294967296LL; }, false},
      {"a switch as a number", [](auto &all, auto &, auto &) { all["isIpv4Dhcp"] = 1; }, false},
      {"a text as a number", [](auto &all, auto &, auto &) { all["deviceName"] = 5; }, false},
      {"a list as an object",
       [](auto &all, auto &, auto &) { all["wifiSavedList"] = ordered_json::object(); }, false},
      {"a hotspot choice that is no number", [](auto &all, auto &, auto &) { all["APBand"] = "five"; },
       false},
      {"an applicator switch as text",
       [](auto &all, auto &, auto &) { all["singleTouchPrintUponProductArrival"] = "on"; }, false},
      {"device information of the wrong type", [](auto &, auto &info, auto &) { info["errId"] = "0"; },
       false},
      {"series of the wrong type", [](auto &, auto &, auto &series) { series["printerSeries"] = true; },
       false},
      {"darkness above its range", [](auto &all, auto &, auto &) { all["printDarkness"] = 30.5; }, false},
      {"a speed below its range", [](auto &all, auto &, auto &) { all["printSpeed"] = -1; }, false},
      {"a direction past its choices", [](auto &all, auto &, auto &) { all["printDirection"] = 4; }, false},
      {"a print-head resolution past its choices", [](auto &, auto &, auto &series) { series["tphDpi"] = 3; },
       false},
      {"an applicator hold time past its range",
       [](auto &all, auto &, auto &) { all["singleTouchTouchOnHoldTime"] = 3001; }, false},
      {"an unknown key",
       [](auto &all, auto &, auto &) {
         all["futureSetting"] = {{"a", 1}};
       },
       true},
      {"a missing key", [](auto &all, auto &, auto &) { all.erase("printDarkness"); }, true},
      {"a null, which the pages read as no value",
       [](auto &all, auto &, auto &) { all["printDarkness"] = nullptr; }, true},
      {"a whole real for an integer", [](auto &all, auto &, auto &) { all["printMode"] = 0.0; }, true},
      {"a hotspot choice as its text", [](auto &all, auto &, auto &) { all["APBand"] = "1"; }, true},
      {"the ends of a range",
       [](auto &all, auto &, auto &) {
         all["printDarkness"] = 30;
         all["printSpeed"] = 0;
       },
       true},
  };
  const printer_sim::Persona printer = printer_sim::Persona::current();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The connected printer read back, one edit pending.
    globals::allProperty = printer.allProperty;
    globals::allInfo = printer.allInfo;
    globals::printerSeries = printer.series;
    // An accepted case leaves its import pending and its file name set. Both are cleared here, or
    // the next refused case would find them and fail.
    controller->updateImport(false);
    controller->importFileName.clear();
    controller->initStatus();
    finish(controller->setValues());
    // One pending edit makes both outcomes visible: a refused file must leave it in place, and an
    // accepted one must drop it.
    controller->updateDarknessValue(15);
    ASSERT_EQ(controller->changedSectionCount, 1);
    // Taken after the edit and before the import, since this is the state that a refusal has to
    // preserve.
    const QString maps = mapsText();
    const ordered_json pending = globals::setProperty;
    ui->tips.clear();

    ordered_json all = printer.allProperty;
    ordered_json info = printer.allInfo;
    ordered_json series = printer.series;
    // Differs from the pending 15, so a refused file that was applied in part would show in the
    // darkness field. It is set before change(), which may then replace or erase it.
    all["printDarkness"] = 20.0;
    c.change(all, info, series);
    writeFile(QStringLiteral("edited.zntu"),
              settings_file::encode(settings_file::document(all, info, series)));
    importFrom(QStringLiteral("edited.zntu"));

    EXPECT_EQ(controller->isImportPending(), c.taken);
    if (c.taken) {
      EXPECT_EQ(controller->importFileName, QStringLiteral("edited.zntu"));
      // The file's map is taken over unaltered, so an unknown key and a null are still there
      // afterwards.
      EXPECT_EQ(globals::allProperty, all);
      EXPECT_EQ(controller->changedSectionCount, 0);
      EXPECT_TRUE(ui->tips.isEmpty());
      continue;
    }
    EXPECT_TRUE(controller->importFileName.isEmpty());
    EXPECT_EQ(mapsText(), maps);
    EXPECT_EQ(globals::setProperty, pending);
    EXPECT_EQ(controller->changedSectionCount, 1);
    EXPECT_DOUBLE_EQ(controller->darkness, 15);
    ASSERT_EQ(ui->tips.size(), 1);
    EXPECT_EQ(ui->tips[0].code, QStringLiteral("0x029"));
    EXPECT_EQ(ui->tips[0].message, QStringLiteral("importFailed:\r\nfileIncorrect"));
  }
}

// Every value whose type ends the refill is refused by the check before an import: a
// value of a type no setting has, put in turn under each key a printer reports.
TEST_F(SettingsFileTest, TheCheckRefusesEveryValueTheRefillCannotRead) {
  const printer_sim::Persona printer = printer_sim::Persona::current();
  struct Map {
    const char *name;
    const ordered_json &reported;
    // A reference to the real global, so writing through it changes what the refill reads, while
    // reported stays intact as the source for the next key.
    ordered_json &global;
  };
  const Map maps[] = {{"allProperty", printer.allProperty, globals::allProperty},
                      {"allInfo", printer.allInfo, globals::allInfo},
                      {"printerSeries", printer.series, globals::printerSeries}};
  const ordered_json wrong = {{"not", "a setting"}};
  QStringList refusedByTheRefill;
  for (const Map &map : maps) {
    for (const auto &[key, value] : map.reported.items()) {
      const QString name = QLatin1String(map.name) + QLatin1Char('.') + QString::fromStdString(key);
      SCOPED_TRACE(name.toStdString());
      // All three maps are restored for each key, so that only one wrong value is present at a
      // time and an exception can be put down to that key.
      globals::allProperty = printer.allProperty;
      globals::allInfo = printer.allInfo;
      globals::printerSeries = printer.series;
      map.global[key] = wrong;
      // The comparison goes one way. A key that the refill accepts is skipped, so the check may be
      // stricter than the refill; but where the refill throws, the check must report the value
      // too.
      try {
        finish(controller->setValues());
        continue;
      } catch (const std::exception &) {
      }
      refusedByTheRefill << name;
      EXPECT_TRUE(settings_file::unfitValue(globals::allProperty, globals::allInfo, globals::printerSeries));
    }
  }
  // The walk reached every part of the refill, the applicator's and both other maps.
  for (const char *read :
       {"allProperty.printDarkness", "allProperty.wifiSavedList", "allProperty.singleTouchTouchOnHoldTime",
        "allProperty.isEnableAccount", "allInfo.errId", "printerSeries.tphDpi"}) {
    // Without this the test would also pass if the refill threw for no key at all.
    EXPECT_TRUE(refusedByTheRefill.contains(QLatin1String(read))) << read;
  }
}

// 100 000 levels (about 200 KB, far under the size limit) would overflow the stack
// when the maps are copied out of the file.
TEST_F(SettingsFileTest, ADeeplyNestedFileIsRefusedLikeAnyBrokenOne) {
  // The brackets are balanced, so this is valid JSON and only its depth can be the reason for a
  // refusal.
  const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
  const QByteArray plain =
      "{\"allProperty\":{\"printMode\":" + deep + "},\"allInfo\":{},\"printerSeries\":{}}";
  QString error;
  EXPECT_FALSE(settings_file::decode(aes::encryptAesChunk(plain, kFileTestKey), &error));
  // The reason is checked as well, because a wrong key or a damaged text would make decode fail
  // just the same.
  EXPECT_TRUE(error.contains(QStringLiteral("nested deeper"))) << error.toStdString();
  readBack();
  const QString before = mapsText();
  writeFile(QStringLiteral("deep.zntu"), aes::encryptAesChunk(plain, kFileTestKey));
  importFrom(QStringLiteral("deep.zntu"));
  EXPECT_FALSE(controller->isImportPending());
  EXPECT_EQ(mapsText(), before);
  ASSERT_EQ(ui->tips.size(), 1);
  EXPECT_EQ(ui->tips[0].message, QStringLiteral("importFailed:\r\nfileIncorrect"));
}

// 400 000 keys (4.4 MB, under the size limit): each key was compared with every key
// before it, minutes of a frozen window.
TEST_F(SettingsFileTest, AFileOfVeryManyKeysIsReadInOnePass) {
  QByteArray info = "{";
  // The keys run from 1000000 to 1399999, so none occurs twice, and an entry takes 12 bytes with
  // its comma.
  for (int i = 0; i < 400000; ++i) {
    info += "\"" + QByteArray::number(1000000 + i) + "\":0,";
  }
  // This last entry closes the list after the trailing comma and brings the count to 400001.
  info += "\"errId\":0}";
  const QByteArray plain = "{\"allProperty\":{},\"allInfo\":" + info + ",\"printerSeries\":{}}";
  const QByteArray file = aes::encryptAesChunk(plain, kFileTestKey);
  // Encryption adds 16 bytes for each 1008, so the limit is checked on the sealed file and not on
  // the text.
  ASSERT_LE(file.size(), settings_file::kMaxImportBytes);
  QString error;
  const auto contents = settings_file::decode(file, &error);
  ASSERT_TRUE(contents) << error.toStdString();
  EXPECT_EQ(contents->allInfo.size(), 400001u);
}

TEST_F(SettingsFileTest, ImportStopsQuietlyWithoutLoginOrFile) {
  readBack();
  exportAllTo(QStringLiteral("a.zntu"));
  ui->tips.clear();
  // Login comes before the file dialog: when it is refused, no dialog opens at all.
  ui->loginAnswer = false;
  importFrom(QStringLiteral("a.zntu"));
  EXPECT_EQ(ui->openDialogs, 0);
  ui->loginAnswer = true;
  ui->openAnswer = std::nullopt;
  finish(controller->importSettings());
  EXPECT_EQ(ui->openDialogs, 1);
  importFrom(QStringLiteral("missing.zntu"));  // vanished between dialog and read
  EXPECT_FALSE(controller->isImportPending());
  // The single tip comes from the missing file, so the refused login and the cancelled dialog were
  // both silent.
  ASSERT_EQ(ui->tips.size(), 1);
  EXPECT_EQ(ui->tips[0].code, QStringLiteral("0x029"));

  // A running batch blocks even a good file, with a tip of its own instead of the one for damaged
  // files.
  controller->isBatchSending = true;
  importFrom(QStringLiteral("a.zntu"));
  EXPECT_FALSE(controller->isImportPending());
  EXPECT_EQ(ui->tips.constLast().message, QStringLiteral("utilityBatchSendInProgress"));
  controller->isBatchSending = false;
}

TEST_F(SettingsFileTest, TheImportedFileDoesNotSpeakForTheConnectedPrinter) {
  // The locator is shared by the whole process, so both services are taken out again at the end;
  // otherwise later tests would find them.
  auto &locator = core::ServiceLocator::instance();
  auto &listener = locator.put<ReportListener>(std::make_unique<ReportListener>());
  // Registered under the interface but cast back to the concrete class, because the test reads the
  // printer name from it. The cast is valid since this very object was just created as that class.
  auto &holder = static_cast<ConnectionStatusHolder &>(
      locator.put<UpdateConnectInfo>(std::make_unique<ConnectionStatusHolder>()));
  // The file of another printer, in an error and with another name.
  readBack();
  // Must run before the maps are replaced below, since the export writes what globals hold at that
  // moment.
  exportAllTo(QStringLiteral("other.zntu"));
  // The connected printer: no error, its own name.
  globals::allProperty = ordered_json{{"printMode", 0}, {"deviceName", "Mine"}};
  globals::allInfo = ordered_json{{"errId", 0}};
  controller->initStatus();
  finish(controller->setValues());
  // Sets the starting point: the refill from the printer itself does pass the name on, so the
  // unchanged name after the import means something.
  ASSERT_EQ(holder.currentPrinterName(), QStringLiteral("Mine"));
  ASSERT_FALSE(listener.isStatusError);

  importFrom(QStringLiteral("other.zntu"));
  ASSERT_TRUE(controller->isImportPending());
  EXPECT_DOUBLE_EQ(controller->darkness, 12.5);  // the file's settings show
  // The file carries another device name and error number 3. Its settings fill the pages, but name
  // and error state stay those of the connected printer.
  EXPECT_EQ(holder.currentPrinterName(), QStringLiteral("Mine"));
  EXPECT_FALSE(listener.isStatusError);
  // Discarding edits keeps the import and refills from it: still not the printer's.
  finish(controller->deleteModifiedProperty());
  EXPECT_EQ(holder.currentPrinterName(), QStringLiteral("Mine"));
  EXPECT_FALSE(listener.isStatusError);

  locator.remove<UpdateConnectInfo>(QString(), true);
  locator.remove<ReportListener>(QString(), true);
}

// An independent reader: the file, cut into 1024-byte blocks, opens with the
// openssl tool under the channel key, block by block, to the exact compact text.
TEST_F(SettingsFileTest, OpensslReadsTheFileBlockByBlock) {
  readBack();
  // Long enough for two full pieces and a tail.
  globals::allProperty["note"] = std::string(2100, 'n');
  exportAllTo(QStringLiteral("peer.zntu"));
  const QByteArray file = readFile(QStringLiteral("peer.zntu"));
  ASSERT_GT(file.size(), 2048);
  QByteArray joined;
  // Each block of 1024 bytes was padded on its own, so each needs its own openssl run. Decrypting
  // the file in one go would remove only the last padding and leave the inner ones in the text.
  for (qsizetype at = 0; at < file.size(); at += 1024) {
    QProcess openssl;
    // The key is given directly in hex with -K, so openssl derives nothing from a password; ECB
    // needs no initialisation vector.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-128-ecb"),
                   QStringLiteral("-K"), QString::fromLatin1(kFileTestKey.toHex())});
    if (!openssl.waitForStarted()) {
      GTEST_SKIP() << "the openssl tool is not installed";
    }
    openssl.write(file.mid(at, 1024));
    // Closing the input tells openssl that the data has ended. Until then it would wait for more,
    // and waitForFinished would time out.
    openssl.closeWriteChannel();
    ASSERT_TRUE(openssl.waitForFinished());
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    const QByteArray piece = openssl.readAllStandardOutput();
    // A full block must give 1008 bytes. For a shorter tail the size is compared with itself, so
    // its contents are checked only through the joined text.
    EXPECT_EQ(piece.size(), at + 1024 <= file.size() ? 1008 : piece.size());
    joined += piece;
  }
  EXPECT_EQ(
      joined,
      QByteArray::fromStdString(
          settings_file::document(globals::allProperty, globals::allInfo, globals::printerSeries).dump()));
}

}  // namespace settings_file_test
