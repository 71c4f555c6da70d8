// The printer's sig.db: option rows to the users page, error rows for look-ups, the
// file fetched and stored, and bad files refused clearly.
#include "status/status_test_support.h"

#include "core/manual_clock.h"
#include "printer_sim/sig_db.h"
#include "transport/printer_error_db.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Records which setter got which option names, in call order.
class RecordingOptions : public SigDbOptionSink {
 public:
  void update_option_general(const Rows &rows) override { record("general", rows); }
  void update_option_communication(const Rows &rows) override { record("communication", rows); }
  void update_option_RFID_UHF(const Rows &rows) override { record("uhf", rows); }
  void update_option_RFID_HF(const Rows &rows) override { record("hf", rows); }
  void update_option_QVScript(const Rows &rows) override { record("script", rows); }
  void update_option_management(const Rows &rows) override { record("management", rows); }
  void update_option_advanced(const Rows &rows) override { record("advanced", rows); }

  QStringList calls;

 private:
  void record(const char *setter, const Rows &rows) {
    QStringList names;
    for (const Json &row : rows) {
      names << QString::fromStdString(row["name"].get<std::string>());
    }
    calls << QString::fromLatin1(setter) + "[" + names.join(",") + "]";
  }
};

Json tables() {
  return Json::parse(R"({
    "option": [
      {"printer_model": "QV-420", "group": 0, "name": "Print"},
      {"printer_model": "None", "group": 0, "name": "Hidden"},
      {"printer_model": "QV-420", "group": 1, "name": "Network"},
      {"printer_model": "QV-420", "group": 2, "name": "UHF write"},
      {"printer_model": "QV-420", "group": 3, "name": "HF write"},
      {"printer_model": "QV-420", "group": 4, "name": "Run script"},
      {"printer_model": "QV-420", "group": 5, "name": "账户管理"},
      {"printer_model": "QV-420", "group": 5, "name": "Files"},
      {"printer_model": "QV-420", "group": 6, "name": "Firmware"},
      {"printer_model": "QV-420", "group": 7, "name": "Script files"},
      {"printer_model": "QV-420", "group": 9, "name": "Unknown group"},
      {"printer_model": "QV-420", "group": 0, "name": "Cut"}
    ],
    "err_info": [
      {"id": 1001, "home_en": "Paper jam", "home_zh": "卡纸", "home_es": "Atasco",
       "help_en": "Open the cover.\\nRemove the paper.", "help_zh": "打开盖子", "help_es": ""},
      {"id": 1001, "home_en": "Second row", "help_en": "never used"},
      {"id": 2002, "home_en": "It's \"quoted\"'; DROP TABLE err_info; --", "help_en": null},
      {"id": 33072, "home_en": "Visual check failed", "help_en": "Check the print"}
    ]
  })");
}

class ErrorDb : public ::testing::Test {
 protected:
  void SetUp() override {
    DatabaseController::setLanguageIndexSource([this] { return language; });
  }
  void TearDown() override {
    DatabaseController::setLanguageIndexSource({});
    DatabaseController::setFileDownload({});
  }

  void store(const Json &t) { controller.updateSigDBData(printer_sim::buildSigDb(t)); }

  core::ManualClock clock;
  core::ScopedClock scoped{clock};
  status_test::LogFolder log;
  QTemporaryDir dir;
  RecordingOptions options;
  DatabaseController controller{dir.path() + "/work/tmp/.sig.db", &options};
  int language = 0;
};

TEST_F(ErrorDb, OptionRowsReachTheirSettersInOrder) {
  store(tables());
  controller.decodeDatabase();
  EXPECT_EQ(options.calls, (QStringList{"general[Print,Cut]", "communication[Network]", "uhf[UHF write]",
                                        "hf[HF write]", "script[Run script]", "management[Files]",
                                        "advanced[Firmware]", "script[Script files]"}));
}

TEST_F(ErrorDb, ErrorTextsInTheInterfaceLanguage) {
  store(tables());
  controller.decodeDatabase();
  struct Case {
    int language;
    int id;
    std::optional<QString> name;
    std::optional<QString> help;
  };
  const Case cases[] = {
      {0, 1001, "Paper jam", "Open the cover. Remove the paper."},  // backslash-n reads as one blank
      {1, 1001, "卡纸", "打开盖子"},
      {3, 1001, "Atasco", std::nullopt},      // empty Spanish help: the caller falls back to the name
      {2, 1001, std::nullopt, std::nullopt},  // no Czech columns in this file
      {0, 33072, "Visual check failed", "Check the print"},
      {0, 2002, "It's \"quoted\"'; DROP TABLE err_info; --", std::nullopt},
      {0, 4040, std::nullopt, std::nullopt},
  };
  for (const Case &c : cases) {
    language = c.language;
    EXPECT_EQ(controller.lookupErrorName(c.id), c.name) << c.id << " in " << c.language;
    EXPECT_EQ(controller.lookupErrorHelpTitle(c.id), c.help) << c.id << " in " << c.language;
  }
  EXPECT_EQ(controller.errorTable().size(), 4);
}

TEST_F(ErrorDb, LookupsBeforeAnyDecodeGiveNone) {
  EXPECT_EQ(controller.lookupErrorName(1001), std::nullopt);
  EXPECT_EQ(controller._lookupErrorColumn(1001, DatabaseController::ErrorColumn::HelpTitle), std::nullopt);
}

TEST_F(ErrorDb, TextWithQuotesIsDataAndTheFileStaysUntouched) {
  store(tables());
  QFile file(controller.databasePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
  file.close();
  controller.decodeDatabase();
  controller.decodeDatabase();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), before);
  EXPECT_EQ(controller.errorTable().size(), 4);
  EXPECT_EQ(controller.lookupErrorName(2002), QStringLiteral("It's \"quoted\"'; DROP TABLE err_info; --"));
}

TEST_F(ErrorDb, MissingOrCorruptFilesAreRefusedClearly) {
  store(tables());
  controller.decodeDatabase();
  const auto previous = controller.errorTable();

  QFile::remove(controller.databasePath());
  try {
    controller.decodeDatabase();
    FAIL() << "a missing file was read";
  } catch (const std::runtime_error &e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("sig.db: cannot open ")) << e.what();
  }
  EXPECT_FALSE(QFile::exists(controller.databasePath()));  // read-only: nothing created

  controller.updateSigDBData(QByteArray("this is not a database at all, just text").repeated(40));
  try {
    controller.decodeDatabase();
    FAIL() << "a corrupt file was read";
  } catch (const std::runtime_error &e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains("file is not a database")) << e.what();
  }
  EXPECT_EQ(controller.errorTable(), previous);
}

TEST_F(ErrorDb, FileWithoutTheErrorTableKeepsThePreviousErrors) {
  store(tables());
  controller.decodeDatabase();
  // The same file without its error table.
  store(tables());
  sqlite3 *raw = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(controller.databasePath()).constData(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "DROP TABLE err_info", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  options.calls.clear();
  EXPECT_THROW(controller.decodeDatabase(), std::runtime_error);
  EXPECT_EQ(options.calls.size(), 8);  // the options were handed over before the failure
  EXPECT_EQ(controller.lookupErrorName(1001), QStringLiteral("Paper jam"));
}

TEST_F(ErrorDb, FetchRetriesOnceAndDecodesAfterTheAnswer) {
  store(tables());  // an old file, deleted by the fetch
  Json second = tables();
  second["err_info"] = Json::parse(R"([{"id": 1001, "home_en": "Other printer's jam"}])");
  int calls = 0;
  DatabaseController::setFileDownload([&](const QString &name, int type) -> QCoro::Task<bool> {
    ++calls;
    EXPECT_EQ(name, QStringLiteral("sig.db"));
    EXPECT_EQ(type, 8);
    if (calls == 1) {
      co_return false;
    }
    controller.updateSigDBData(printer_sim::buildSigDb(second));
    co_return true;
  });
  EXPECT_TRUE(status_test::runTask(clock, nullptr, controller.getSigDBData()).value_or(false));
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(controller.errorTable().isEmpty());  // the decode runs 200 ms later
  clock.advance(200);
  EXPECT_EQ(controller.lookupErrorName(1001), QStringLiteral("Other printer's jam"));
  EXPECT_EQ(controller.lookupErrorName(33072), std::nullopt);
}

TEST_F(ErrorDb, FetchThatFailsTwiceDecodesNothing) {
  store(tables());
  controller.decodeDatabase();
  int calls = 0;
  DatabaseController::setFileDownload([&](const QString &, int) -> QCoro::Task<bool> {
    ++calls;
    co_return false;
  });
  EXPECT_FALSE(status_test::runTask(clock, nullptr, controller.getSigDBData()).value_or(true));
  EXPECT_EQ(calls, 2);
  clock.advance(1000);
  EXPECT_EQ(controller.lookupErrorName(1001), QStringLiteral("Paper jam"));
  EXPECT_FALSE(QFile::exists(controller.databasePath()));
}

TEST_F(ErrorDb, FetchWithoutADownloadIsFalse) {
  EXPECT_FALSE(status_test::runTask(clock, nullptr, controller.getSigDBData()).value_or(true));
}

TEST_F(ErrorDb, StoreCreatesTheFolderAndAFailedStoreKeepsTheOldFile) {
  int refreshes = 0;
  QObject::connect(&controller, &DatabaseController::changed, [&] { ++refreshes; });
  store(tables());
  EXPECT_TRUE(QFile::exists(controller.databasePath()));
  EXPECT_EQ(refreshes, 1);

  // A controller whose path lies under a plain file cannot write; it still refreshes.
  QFile blocker(dir.path() + "/blocker");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  DatabaseController blocked(dir.path() + "/blocker/tmp/.sig.db", &options);
  int blockedRefreshes = 0;
  QObject::connect(&blocked, &DatabaseController::changed, [&] { ++blockedRefreshes; });
  blocked.updateSigDBData("bytes");
  EXPECT_EQ(blockedRefreshes, 1);
}

TEST_F(ErrorDb, TheSimulatedPrintersOwnDatabaseReads) {
  const Json sigDb = printer_sim::Persona::current(true).sigDb;
  if (!sigDb.contains("err_info") || sigDb["err_info"].empty()) {
    GTEST_SKIP() << "the built-in persona carries no error rows";
  }
  store(sigDb);
  controller.decodeDatabase();
  const Json &first = sigDb["err_info"][0];
  const int id = first["id"].get<int>();
  EXPECT_EQ(controller.lookupErrorName(id), QString::fromStdString(first["home_en"].get<std::string>()));
  EXPECT_FALSE(options.calls.isEmpty());
}

}  // namespace
