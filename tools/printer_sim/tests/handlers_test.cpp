// The printer's command handlers, its persona files and its error database.
#include "printer_sim/command_handlers.h"
#include "printer_sim/persona.h"
#include "printer_sim/printer_state.h"
#include "printer_sim/sig_db.h"
#include "printer_sim/sim_accounts.h"
#include "printer_sim/sim_files.h"

#include "core/manual_clock.h"

#include "sim_paths.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <map>

using namespace printer_sim;

namespace {

// Calls the printer's command handlers directly, without a socket, and checks both the reply and
// what the command did to the printer's state. A request is built as JSON, with a zero byte and
// file bytes after it where needed, and the encoded reply is taken apart the same way into an
// Answer. The handlers work on one PrinterState for the whole of a test, so later commands see
// what earlier ones changed and their order matters. The tests outside the fixture load personas
// from files or JSON text and check the state built from them.
struct Answer {
  Json json;
  QByteArray binary;
};

class Handlers : public ::testing::Test {
 protected:
  Answer call(const Json &body, const QByteArray &binary = {}) {
    QByteArray data = QByteArray::fromStdString(body.dump());
    // Null means that the request has no binary part at all. An empty array that is not null still
    // adds the zero byte, which makes a request with a file of no bytes.
    if (!binary.isNull()) {
      data += '\0';
      data += binary;
    }
    const QByteArray reply = handlers.handle(data).encode();
    // JSON text cannot contain a raw zero byte, so the first one marks the end of the JSON, even
    // if the binary has zeros of its own.
    const qsizetype zero = reply.indexOf('\0');
    Answer a;
    a.json = Json::parse(reply.left(zero < 0 ? reply.size() : zero).toStdString());
    if (zero >= 0) {
      a.binary = reply.mid(zero + 1);
      EXPECT_EQ(a.json["data"]["offset"], zero + 1);  // the binary's place in the data area
      EXPECT_EQ(a.json["data"]["size"], a.binary.size());
    }
    return a;
  }
  // Wraps the data in the fields a host sends around a command. The request number is the same in
  // each call, and the echo test below expects this 7 back.
  Answer cmd(const std::string &name, const Json &data, const QByteArray &binary = {}) {
    return call(
        Json{{"cmd", name}, {"source", "utility"}, {"target", "main"}, {"rquestId", 7}, {"data", data}},
        binary);
  }

  // Must stay above the handlers, which are built from it: members are initialised in the order of
  // their declaration.
  PrinterState state{Persona::current()};
  CommandHandlers handlers{state};
};

}  // namespace

TEST_F(Handlers, ACommandNestedTooDeeplyIsRefusedAndChangesNothing) {
  // The text is put together by hand and handed over as bytes, so that only the printer's own
  // parser has to deal with the 100000 levels. It is balanced and closed, which leaves the depth
  // as the reason to refuse it.
  const QByteArray deep = R"({"cmd":"setProperty","rquestId":3,"data":{"darkness":9,"x":)" +
                          QByteArray(100000, '[') + QByteArray(100000, ']') + "}}";
  const QByteArray reply = handlers.handle(deep).encode();
  const Json answer =
      Json::parse(reply.left(reply.indexOf('\0') < 0 ? reply.size() : reply.indexOf('\0')).toStdString());
  EXPECT_NE(answer.dump().find("the command is not JSON: nested deeper than 512 levels"), std::string::npos)
      << answer.dump();
  EXPECT_TRUE(state.setPropertyLog().empty());
  // The command is refused while it is being parsed, before it is recorded. That differs from a
  // command that parses and is then turned down, which does appear in the logs.
  EXPECT_TRUE(state.commands().isEmpty());
}

TEST_F(Handlers, EveryReplyNamesTheCommandAndEchoesTheRequestNumber) {
  for (const char *name : {"getAllInfo", "getAllProperty", "getPrinterSeries", "getWifiInfo"}) {
    const Answer a = cmd(name, Json::object());
    EXPECT_EQ(a.json["retCmd"], name);
    EXPECT_EQ(a.json["retCode"], 200);
    EXPECT_EQ(a.json["rquestId"], 7);
    EXPECT_EQ(a.json["source"], "main");
  }
  // These two commands hand out the persona's objects as they are.
  EXPECT_EQ(cmd("getAllInfo", Json::object()).json["data"], state.persona().allInfo);
  EXPECT_EQ(cmd("getPrinterSeries", Json::object()).json["data"], state.persona().series);
  const Answer unknown = cmd("noSuchCommand", Json::object());
  // An unknown command still gets a complete reply with its own name in it, so the host can match
  // the two.
  EXPECT_EQ(unknown.json["retCode"], 404);
  EXPECT_EQ(unknown.json["retCmd"], "noSuchCommand");
  // An array is valid JSON but no command, so it gets 400 and not the 404 of an unknown name.
  EXPECT_EQ(call(Json::array({1})).json["retCode"], 400);
}

TEST_F(Handlers, DetectAdAnswersTheRequestedSensorsReadingsAsSetAtRunTime) {
  EXPECT_EQ(cmd("getDetectAd", Json{{"type", 0}}).json["data"],
            Json({{"adValue", state.persona().sensors["0"]}}));
  EXPECT_EQ(cmd("getDetectAd", Json{{"type", 3}}).json["data"]["adValue"], state.persona().sensors["3"]);
  // Readings are set by number here, while the persona holds them under text keys such as "3". The
  // checks after this show that sensor 3 changed and sensor 0 did not.
  state.setSensorReadings(3, Json::array({1, 2.5}));
  EXPECT_EQ(cmd("getDetectAd", Json{{"type", 3}}).json["data"]["adValue"], Json::array({1, 2.5}));
  EXPECT_EQ(cmd("getDetectAd", Json{{"type", 0}}).json["data"]["adValue"], state.persona().sensors["0"]);
  // The value is passed on as given, even when it is no list, so a test can make the printer
  // answer with odd data.
  state.setSensorReadings(1, "not a list");
  EXPECT_EQ(cmd("getDetectAd", Json{{"type", 1}}).json["data"]["adValue"], "not a list");
  // Null readings are no error: the reply has code 200 and null as its data.
  state.setSensorReadings(2, nullptr);
  const Answer empty = cmd("getDetectAd", Json{{"type", 2}});
  EXPECT_EQ(empty.json["retCode"], 200);
  EXPECT_TRUE(empty.json["data"].is_null());
  // A number past the last sensor, a number sent as text and a null are each refused.
  for (const Json &bad : {Json(4), Json("0"), Json()}) {
    EXPECT_EQ(cmd("getDetectAd", Json{{"type", bad}}).json["retCode"], 400) << bad.dump();
  }
  // Six good requests and three refused ones: the request is recorded before its type is judged.
  EXPECT_EQ(state.detectAdRequests().size(), 9u);
  EXPECT_EQ(state.detectAdRequests().front(), Json({{"type", 0}}));
}

TEST_F(Handlers, SetPropertyStoresKnownKeysInPlaceAndNamesUnknownOnes) {
  const Answer a = cmd("setProperty", Json{{"printDarkness", 3}, {"bogus", 1}});
  // One unknown key turns the code into 404, but the known key sent along with it is stored all
  // the same.
  EXPECT_EQ(a.json["retCode"], 404);
  EXPECT_NE(a.json["errorMsg"].get<std::string>().find("bogus"), std::string::npos);
  EXPECT_EQ(state.allProperty()["printDarkness"], 3);
  EXPECT_FALSE(state.allProperty().contains("bogus"));
  // The first key is still the persona's first, so storing a value has not moved the settings
  // around.
  EXPECT_EQ(state.allProperty().begin().key(), state.persona().allProperty.begin().key());
}

TEST_F(Handlers, SetPropertyLeavesTheReadOnlyListsAsThePrinterHasThem) {
  const Json before = state.allProperty();
  // Sends two read-only keys and a writable one together, to show that the read-only ones neither
  // fail the command nor keep the other from being stored.
  const Answer a = cmd(
      "setProperty",
      Json{{"wifiSavedList", Json::array()}, {"ipv4Mac", "02:00:00:00:00:99"}, {"deviceName", "Renamed"}});
  EXPECT_EQ(a.json["retCode"], 200);  // accepted: the read-only keys are known, only not written
  EXPECT_EQ(state.allProperty()["wifiSavedList"], before["wifiSavedList"]);
  EXPECT_EQ(state.allProperty()["ipv4Mac"], before["ipv4Mac"]);
  EXPECT_EQ(state.allProperty()["deviceName"], "Renamed");
}

TEST_F(Handlers, UploadChecksTheOffsetOfItsFileBytes) {
  // Five-byte name, ten bytes, request 7: the file starts at position 125.
  const QByteArray content = "0123456789";
  const Json body = Json{{"cmd", "fileUpload"},
                         {"source", "utility"},
                         {"target", "main"},
                         {"rquestId", 7},
                         {"data", {{"type", 3}, {"name", "a.txt"}, {"size", 10}, {"offset", 125}}}};
  // The JSON is 124 characters long and the zero byte follows it, so the file starts at 125. If
  // the body above changes in length, this stops the test before the offsets in it mislead.
  ASSERT_EQ(body.dump().size() + 1, 125u);
  EXPECT_EQ(call(body, content).json["retCode"], 200);
  EXPECT_EQ(state.file(3, QStringLiteral("a.txt"))->content, content);

  struct Case {
    const char *what;
    Json data;
  };
  // The name b.txt is as long as a.txt and 11 has as many digits as 10, so 125 stays the right
  // offset in the second case and only the size is wrong. In the first case 124 is the position of
  // the zero byte itself.
  const Case bad[] = {
      {"offset one short", {{"type", 3}, {"name", "b.txt"}, {"size", 10}, {"offset", 124}}},
      {"size differs", {{"type", 3}, {"name", "b.txt"}, {"size", 11}, {"offset", 125}}},
      {"no name", {{"type", 3}, {"size", 10}, {"offset", 111}}},
  };
  for (const Case &c : bad) {
    Json b = body;
    b["data"] = c.data;
    EXPECT_EQ(call(b, content).json["retCode"], 400) << c.what;
  }
  // A refused upload must leave no file behind, not even an incomplete one.
  EXPECT_FALSE(state.file(3, QStringLiteral("b.txt")));
}

TEST_F(Handlers, FileTimesAreListedInThePrintersOwnForm) {
  struct Case {
    QDateTime when;
    const char *text;
  };
  // The two dates differ in the width of the day: a single digit is padded with a space, not a
  // zero. The line end is part of the text.
  const Case cases[] = {
      {QDateTime(QDate(2024, 1, 5), QTime(12, 34, 56), Qt::UTC), "Fri Jan  5 12:34:56 2024\n"},
      {QDateTime(QDate(2025, 11, 23), QTime(8, 5, 0), Qt::UTC), "Sun Nov 23 08:05:00 2025\n"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(printerFileTime(c.when), QString::fromLatin1(c.text));
  }

  // Fixes the time before the upload, so the time the printer gives the file is known and can be
  // compared exactly.
  core::ManualClock clock(QDateTime(QDate(2024, 2, 9), QTime(7, 0, 0), Qt::UTC).toMSecsSinceEpoch());
  core::ScopedClock scoped(clock);
  const Json body = Json{{"cmd", "fileUpload"},
                         {"source", "utility"},
                         {"target", "main"},
                         {"rquestId", 7},
                         {"data", {{"type", 3}, {"name", "a.txt"}, {"size", 1}, {"offset", 0}}}};
  Json sized = body;
  // The offset is part of the text whose length it depends on, so it is worked out twice. With
  // offset 0 the JSON has 121 characters, which gives 122. Writing that in makes it 123
  // characters, which gives 124, and as that also has three digits the length no longer changes.
  sized["data"]["offset"] = sized.dump().size() + 1;
  sized["data"]["offset"] = sized.dump().size() + 1;
  ASSERT_EQ(call(sized, "x").json["retCode"], 200);
  // A file without a time is listed without the field, rather than with an empty one.
  state.putFile(3, QStringLiteral("undated.txt"), "y", QString());
  const Json listed = cmd("fileInquire", {{"type", 3}}).json["data"]["fileList"];
  // The checks in the loop run only for names that are found, so this makes sure that the uploaded
  // file was really among them.
  bool sawUpload = false;
  for (const Json &e : listed) {
    if (e["name"] == "a.txt") {
      sawUpload = true;
      EXPECT_EQ(e["lastChangeTime"], printerFileTime(clock.now()).toStdString());
    }
    if (e["name"] == "undated.txt") {
      EXPECT_FALSE(e.contains("lastChangeTime"));
    }
  }
  EXPECT_TRUE(sawUpload);
}

TEST_F(Handlers, TheFileTreePersonaHoldsFoldersFolderRowsAndRotatedLogs) {
  PrinterState tree{withFileTree(Persona::current())};
  QStringList formats;
  for (const SimFile &f : tree.files(6)) {
    formats << f.name;
  }
  for (const char *name : {"a.json", "b.JSON", "c.txt", "forms/"}) {
    EXPECT_TRUE(formats.contains(QString::fromLatin1(name))) << name;
  }
  EXPECT_TRUE(tree.file(4, QStringLiteral("system.log.1")));
  EXPECT_TRUE(tree.file(3, QStringLiteral("a/b/a/inner.txt")));
  // Starts from an empty persona, so the 2000 files are the generated ones alone.
  const Persona many = withManyFiles(Persona{}, 2000);
  ASSERT_EQ(many.files.size(), 2000u);
  // The folders take the digits of the number from the last to the first: 543 gives d3, e4 and f5.
  // This spreads the files over many folders.
  EXPECT_EQ(many.files[543].name, QStringLiteral("d3/e4/f5/image00543.bmp"));
}

TEST_F(Handlers, DownloadCarriesTheFileAfterTheJson) {
  const Answer a = cmd("fileDownload", Json{{"type", 3}, {"name", "hello.py"}});
  EXPECT_EQ(a.json["retCode"], 200);
  // The file comes back byte for byte. call() has already checked that the offset and size in the
  // reply fit it.
  EXPECT_EQ(a.binary, QByteArray("print('hello')\n"));
  EXPECT_EQ(cmd("fileDownload", Json{{"type", 3}, {"name", "missing"}}).json["retCode"], 404);
  // Label formats are kept plain on the printer.
  EXPECT_EQ(cmd("fileDownload", Json{{"type", 6}, {"name", "shipping.json"}}).binary,
            QByteArray("{\"width\":100,\"height\":60}"));
}

TEST_F(Handlers, TheErrorDatabaseIsAnSqliteFileWithBothTables) {
  const Answer a = cmd("fileDownload", Json{{"type", 8}, {"name", "sig.db"}});
  ASSERT_EQ(a.json["retCode"], 200);
  ASSERT_TRUE(a.binary.startsWith("SQLite format 3"));
  // SQLite opens a database by its path, so the downloaded bytes go into a temporary folder that
  // removes itself at the end of the test.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("sig.db"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(a.binary);
  // Closing writes out what is still buffered. SQLite would otherwise find a file that is cut
  // short.
  file.close();
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
  // Gives the first column of the first row as text, which is why counts are compared with "2" and
  // not 2. Without a row the result is an empty string, and the comparison then fails.
  auto scalar = [db](const char *sql) {
    sqlite3_stmt *stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    std::string out;
    if (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
      out = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
    }
    // Each statement has to be finalised before the database is closed, or sqlite3_close() refuses
    // to close it. Passing null after a failed prepare does no harm.
    sqlite3_finalize(stmt);
    return out;
  };
  EXPECT_EQ(scalar("SELECT count(*) FROM option"), "2");
  // The column name is in double quotes because GROUP is a keyword in SQL.
  EXPECT_EQ(scalar("SELECT \"group\" FROM option WHERE printer_model = 'None'"), "1");
  EXPECT_EQ(scalar("SELECT home_zh FROM err_info WHERE id = 1001"), "缺纸");
  // The stored text holds a backslash and the letter n, two characters, and not a line break.
  EXPECT_EQ(scalar("SELECT help_en FROM err_info WHERE id = 1001"), "Load paper\\nthen press feed");
  sqlite3_close(db);
}

TEST_F(Handlers, InquireListsOneTypeAndDeleteUndoesTheHostsQuoting) {
  // A name with a quote in it, to see how the delete command deals with the quoting.
  state.putFile(3, QStringLiteral("it's.py"), "x", QStringLiteral("2026-01-01 00:00:00"));
  const Answer listing = cmd("fileInquire", Json{{"type", 3}});
  ASSERT_EQ(listing.json["retCode"], 200);
  std::vector<std::string> names;
  for (const Json &e : listing.json["data"]["fileList"]) {
    names.push_back(e["name"]);
    EXPECT_TRUE(e.contains("size") && e.contains("lastChangeTime"));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"hello.py", "it's.py"}));
  // A quote sent as it is would end the printer's quoting early: the delete is refused.
  EXPECT_EQ(cmd("fileDelete", Json{{"fileList", Json::array({Json{{"name", "it's.py"}, {"type", 3}}})}})
                .json["retCode"],
            400);
  EXPECT_TRUE(state.file(3, QStringLiteral("it's.py")));
  // In C++ the text reads it'\''s.py, the usual shell form: close the quote, add an escaped quote,
  // open it again. The printer has to turn this back into it's.py to find the file.
  const Answer del =
      cmd("fileDelete", Json{{"fileList", Json::array({Json{{"name", "it'\\''s.py"}, {"type", 3}}})}});
  EXPECT_EQ(del.json["retCode"], 200);
  EXPECT_FALSE(state.file(3, QStringLiteral("it's.py")));
  // A name that is quoted correctly but not on the printer gets 404, as opposed to the 400 for bad
  // quoting above.
  EXPECT_EQ(cmd("fileDelete", Json{{"fileList", Json::array({Json{{"name", "gone"}, {"type", 3}}})}})
                .json["retCode"],
            404);
}

TEST_F(Handlers, UserCommandsKeepTheAccounts) {
  struct Step {
    Json data;
    int code;
  };
  // The steps run in order against one printer, and each relies on those before it. Ann's password
  // goes from pw1 to pw2 by a change that needs the old one, then to pw3 by a reset that does not.
  // Her last login uses the right password and still gets 401, because the account has been
  // deleted. Adding her twice gives 409, and deleting an empty list succeeds.
  const Step steps[] = {
      {{{"fun", "login"}, {"userName", "admin"}, {"userPassword", "admin"}}, 200},
      {{{"fun", "login"}, {"userName", "admin"}, {"userPassword", "nope"}}, 401},
      {{{"fun", "add"}, {"userName", "ann"}, {"userPassword", "pw1"}, {"userAuthority", {"print"}}}, 200},
      {{{"fun", "add"}, {"userName", "ann"}, {"userPassword", "pw1"}, {"userAuthority", {"print"}}}, 409},
      {{{"fun", "changePassword"}, {"userName", "ann"}, {"userOldPassword", "bad"}, {"userNewPassword", "x"}},
       401},
      {{{"fun", "changePassword"},
        {"userName", "ann"},
        {"userOldPassword", "pw1"},
        {"userNewPassword", "pw2"}},
       200},
      {{{"fun", "login"}, {"userName", "ann"}, {"userPassword", "pw2"}}, 200},
      {{{"fun", "resetPassword"}, {"userName", "ann"}, {"userPassword", "pw3"}}, 200},
      {{{"fun", "setAccountAuthorityList"}, {"userName", "ann"}, {"accountAuthorityList", {"files"}}}, 200},
      {{{"fun", "getAccountAuthorityList"}, {"userName", "ann"}}, 200},
      {{{"fun", "del"}, {"userNameList", Json::array({"ann"})}}, 200},
      {{{"fun", "login"}, {"userName", "ann"}, {"userPassword", "pw3"}}, 401},
      {{{"fun", "del"}, {"userNameList", Json::array()}}, 200},
  };
  for (const Step &s : steps) {
    const Answer a = cmd("user", s.data);
    EXPECT_EQ(a.json["retCmd"], "user");
    EXPECT_EQ(a.json["retCode"], s.code) << s.data.dump();
    // The list must be the one set in the step before, not the "print" she was added with.
    if (s.data["fun"] == "getAccountAuthorityList") {
      EXPECT_EQ(a.json["data"]["accountAuthorityList"], Json::array({"files"}));
    }
  }
}

TEST_F(Handlers, SettingsPasswordIsCheckedAndChanged) {
  EXPECT_EQ(cmd("userLogin", Json{{"username", "user"}, {"password", "123456"}}).json["retCode"], 200);
  // The reply to this command carries a different name from the request, so a host that matches
  // replies by name has to expect checkPassword.
  EXPECT_EQ(cmd("userLogin", Json{{"username", "user"}, {"password", "nope"}}).json["retCmd"],
            "checkPassword");
  // The change is sent under another user name than the login, and yet the login as "user" takes
  // the new password afterwards.
  EXPECT_EQ(cmd("changePassword", Json{{"username", "8jima"}, {"password", "654321"}}).json["retCode"], 200);
  EXPECT_EQ(cmd("userLogin", Json{{"username", "user"}, {"password", "654321"}}).json["retCode"], 200);
}

TEST_F(Handlers, ASettingsResetPutsThePersonasSettingsBackAndOtherControlsKeepThem) {
  const Json original = state.allProperty()["printDarkness"];
  ASSERT_EQ(cmd("setProperty", Json{{"printDarkness", 3}}).json["retCode"], 200);
  // This reset leaves the print settings alone, so the value stays at 3 until the next command
  // puts the persona's value back.
  EXPECT_EQ(cmd("control", Json{{"key", "resetNetworkSettings"}}).json["retCode"], 200);
  EXPECT_EQ(state.allProperty()["printDarkness"], 3);
  EXPECT_EQ(cmd("control", Json{{"key", "resetSettings"}}).json["retCode"], 200);
  EXPECT_EQ(state.allProperty()["printDarkness"], original);
  // Both resets are recorded, whether or not they touched the settings.
  EXPECT_EQ(state.controls().size(), 2u);
}

TEST_F(Handlers, LabelFormatKeysActOnTheFormatFilesAndAreNotStored) {
  // Reads the list anew at each call, so it shows the files as the last command left them.
  auto names = [&] {
    QStringList out;
    for (const SimFile &f : state.files(6)) {
      out << f.name;
    }
    return out;
  };
  ASSERT_EQ(names(), QStringList{"shipping.json"});
  // A format key and an ordinary setting in one command: the first makes a file, the second is
  // stored.
  EXPECT_EQ(cmd("setProperty", Json{{"labelFormatSave", "Shelf.json"}, {"printDarkness", 4}}).json["retCode"],
            200);
  EXPECT_EQ(names(), (QStringList{"Shelf.json", "shipping.json"}));
  EXPECT_EQ(state.allProperty()["printDarkness"], 4);
  EXPECT_FALSE(state.allProperty().contains("labelFormatSave"));
  // The pair is the old name and the new one, so this renames the file.
  EXPECT_EQ(cmd("setProperty", Json{{"labelFormatModify", {"Shelf.json", "Box.json"}}}).json["retCode"], 200);
  EXPECT_EQ(names(), (QStringList{"Box.json", "shipping.json"}));
  EXPECT_EQ(cmd("setProperty", Json{{"labelFormatApply", "Box.json"}}).json["retCode"], 200);
  EXPECT_EQ(cmd("setProperty", Json{{"labelFormatRemove", "Box.json"}}).json["retCode"], 200);
  EXPECT_EQ(names(), QStringList{"shipping.json"});

  // A name that is missing or names no format is refused, and nothing else of it stored.
  const Json refused[] = {Json{{"labelFormatSave", ""}}, Json{{"labelFormatRemove", "Box.json"}},
                          Json{{"labelFormatApply", "Box.json"}, {"printDarkness", 9}},
                          Json{{"labelFormatModify", {"Box.json", "Crate.json"}}},
                          Json{{"labelFormatModify", "Box.json"}}};
  // The code must be neither 200 nor 404. An unknown key gets 404, so a different code shows that
  // the key was recognised and its value turned down.
  for (const Json &data : refused) {
    const int code = cmd("setProperty", data).json["retCode"];
    EXPECT_NE(code, 200) << data.dump();
    EXPECT_NE(code, 404) << data.dump();
  }
  // Still 4: the 9 sent along with the refused apply was not stored. That differs from a command
  // with an unknown key, whose other settings are kept.
  EXPECT_EQ(state.allProperty()["printDarkness"], 4);
  EXPECT_EQ(names(), QStringList{"shipping.json"});
  // Four accepted commands and five refused ones, as the log takes them in before they are judged.
  EXPECT_EQ(state.setPropertyLog().size(), 9u);
}

TEST_F(Handlers, ControlIsRecordedAndCannedRepliesServeOtherCommands) {
  EXPECT_EQ(cmd("control", Json{{"feed", 1}}).json["retCode"], 200);
  ASSERT_EQ(state.controls().size(), 1u);
  EXPECT_EQ(state.controls()[0], (Json{{"feed", 1}}));

  Persona p = Persona::current();
  // The canned reply is put into the persona before the state is built from it. It gives only the
  // code and the data for a command that is looked up by its name.
  p.cannedReplies = Json{{"getActiveModules", {{"retCode", 200}, {"data", {{"activeModules", {"rfid"}}}}}}};
  PrinterState canned(p);
  CommandHandlers h(canned);
  const QByteArray reply =
      h.handle(R"({"cmd":"getActiveModules","source":"utility","target":"main","rquestId":1,"data":{}})")
          .encode();
  // The whole reply can be parsed at once, since it has no binary part.
  const Json json = Json::parse(reply.toStdString());
  EXPECT_EQ(json["data"]["activeModules"], Json::array({"rfid"}));
}

// The parameter is a file name in the personas folder, and the tests below run once for each name
// listed in the instantiation.
class ShippedPersona : public ::testing::TestWithParam<const char *> {};

TEST_P(ShippedPersona, LoadsAndDiffersOnlyWhereMeant) {
  const QString path = sim_test::personasDir() + QStringLiteral("/") + QString::fromLatin1(GetParam());
  const Persona p = Persona::load(path);
  // Only current_aes.json may ask for the encrypted channel. A file added to the list of names is
  // therefore expected to use the plain one, unless this line changes too.
  EXPECT_EQ(p.aesChannel, QString::fromLatin1(GetParam()) == QLatin1String("current_aes.json"));
  EXPECT_EQ(p.pid.size(), 9);
  EXPECT_FALSE(p.allInfo.empty());
  EXPECT_FALSE(p.allProperty.empty());
  EXPECT_TRUE(p.scripts.count(QStringLiteral("hello.py")));
  EXPECT_FALSE(p.channelKey) << "shipped personas take the key from the configuration";
  const PrinterState state(p);
  // Neither file has to be looked for in the persona's list: the state is asked for them under the
  // types and names a host would use.
  EXPECT_TRUE(state.file(8, QStringLiteral("sig.db")));
  EXPECT_TRUE(state.file(5, QStringLiteral("printerIdentify.json")));
}

// The assistant's printer keeps log files, some in folders, under the names a contact
// report asks for.
TEST(ShippedPersonaLogs, TheAssistantsPrinterHoldsLogFilesUnderTheirPaths) {
  const PrinterState state(Persona::load(sim_test::personasDir() + QStringLiteral("/assistant.json")));
  for (const char *path : {"main.log", "Lcdui.log", "error/error.log", "labelLog/labelLog.json",
                           "transport/ethernet/ethernet.log"}) {
    const auto file = state.file(4, QLatin1String(path));
    ASSERT_TRUE(file) << path;
    EXPECT_FALSE(file->content.isEmpty()) << path;
  }
  // One log is left out, so a host that asks for a fixed set of names also meets a missing one.
  EXPECT_FALSE(state.file(4, QStringLiteral("trace/trace.log")));
}

// These names are given by hand, so a new persona file gets the checks above only once it is added
// here.
INSTANTIATE_TEST_SUITE_P(Files, ShippedPersona, ::testing::Values("current_aes.json", "plain.json"));

// Each shipped printer is a printer of its own: run side by side, no two of them may
// answer with one serial (the phone would take them for one printer).
TEST(ShippedPersonas, NoTwoShareASerial) {
  const QDir dir(sim_test::personasDir());
  const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  // Without this a wrong folder would give an empty list and the test would pass without having
  // checked anything.
  ASSERT_GE(files.size(), 5);
  std::map<QString, QString> ownerOf;
  for (const QString &file : files) {
    const Persona p = Persona::load(dir.filePath(file));
    // A set keeps equal serials once. After the empty ones are taken out, exactly one may be left,
    // whichever of the places the persona fills in.
    QSet<QString> serials{p.uid, p.check.serial, p.usb.serial};
    for (const char *key : {"uid", "serialNumber", "deviceSN"}) {
      serials << QString::fromStdString(p.allInfo.value(key, std::string()));
    }
    if (!p.usbProbeReply.isEmpty()) {
      // The fields of the probe reply are separated by asterisks, and the serial is the fourth, so
      // there must be at least four before it is read.
      const QList<QByteArray> fields = p.usbProbeReply.split('*');
      ASSERT_GE(fields.size(), 4) << file.toStdString();
      serials << QString::fromLatin1(fields[3]);
    }
    serials.remove(QString());
    EXPECT_EQ(serials.size(), 1) << file.toStdString() << " answers with more than one serial: "
                                 << QStringList(serials.begin(), serials.end()).join(u' ').toStdString();
    for (const QString &serial : serials) {
      // emplace() does not replace an existing entry. If the serial was seen before, fresh is
      // false and the entry still names the file that had it first, which the message then
      // reports.
      const auto [at, fresh] = ownerOf.emplace(serial, file);
      EXPECT_TRUE(fresh) << file.toStdString() << " has the serial of " << at->second.toStdString() << ": "
                         << serial.toStdString();
    }
  }
}

// A printer has one name: the demo's printers answer the search with the name their
// settings give, which the program's header and status bar show.
TEST(ShippedPersonas, TheDemoPrintersAnswerWithTheNameTheirSettingsGive) {
  const QDir dir(sim_test::personasDir());
  for (const char *file : {"current_aes.json", "camera_printer.json", "maintenance.json", "plain.json"}) {
    const Persona p = Persona::load(dir.filePath(QString::fromLatin1(file)));
    // A persona without the setting gives an empty string here, which does not match a printer
    // that has a name.
    EXPECT_EQ(QString::fromStdString(p.allProperty.value("deviceName", std::string())), p.name) << file;
  }
}

TEST(PersonaFile, IdentityFileMayBeAnyJsonValue) {
  const Persona p = Persona::fromJson(Json::parse(R"({"identify": [{"bspVersion": "1.0"}]})"));
  EXPECT_TRUE(p.identify.is_array());
  const PrinterState state(p);
  // The file is the value written out as compact JSON, here a list, with no object put around it.
  EXPECT_EQ(state.file(5, QStringLiteral("printerIdentify.json"))->content,
            QByteArray(R"([{"bspVersion":"1.0"}])"));
}

TEST(PersonaFile, BadValuesAreNamed) {
  struct Case {
    const char *json;
    const char *message;
  };
  // Each message has to name the key that is wrong, so that whoever edits a persona file can find
  // the place. The last case is valid JSON but no object.
  const Case cases[] = {
      {R"({"pid": "short"})", "\"pid\" must be nine characters"},
      {R"({"aesChannel": "yes"})", "\"aesChannel\" must be true or false"},
      {R"({"discoveryFields": 7})", "\"discoveryFields\" must be 8, 9 or 10"},
      {R"({"usb": {"id": "../x"}})", "\"id\" may hold only letters"},
      {R"({"files": [{"type": 3}]})", "\"files\" entries need a name"},
      {R"({"check": {"layout": "wide"}})", "\"layout\" must be"},
      {R"([1])", "one JSON object"},
  };
  for (const Case &c : cases) {
    try {
      Persona::fromJson(Json::parse(c.json));
      // Reached only if the bad value was accepted without an exception.
      ADD_FAILURE() << c.json;
    } catch (const std::invalid_argument &e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(HandlersAccounts, AddAndDeleteAnswerWithTheNamesTheSettingsNowCarry) {
  // This persona carries account names in its settings, which is what makes the replies below
  // return a list.
  PrinterState state{withPrinterAccounts(Persona::current(), true, QStringLiteral("admin-pw"))};
  CommandHandlers handlers{state};
  auto user = [&](const Json &data) {
    const Json body{
        {"cmd", "user"}, {"source", "utility"}, {"target", "main"}, {"rquestId", 1}, {"data", data}};
    return Json::parse(handlers.handle(QByteArray::fromStdString(body.dump())).encode().toStdString());
  };
  const Json start = Json::array({"op1", "op2", "old", "modified"});
  EXPECT_EQ(state.allProperty()["userNameList"], start);

  const Json added =
      user({{"fun", "add"}, {"userName", "ann"}, {"userPassword", "p"}, {"userAuthority", {}}});
  const Json withAnn = Json::array({"op1", "op2", "old", "modified", "ann"});
  // The reply has the complete new list and not just the added name, and the settings must carry
  // the same one.
  EXPECT_EQ(added["data"], (Json{{"userNameList", withAnn}}));
  EXPECT_EQ(state.allProperty()["userNameList"], withAnn);

  // Takes out one of the original accounts and the new one in a single command. The remaining
  // names keep their order.
  const Json deleted = user({{"fun", "del"}, {"userNameList", {"op2", "ann"}}});
  const Json left = Json::array({"op1", "old", "modified"});
  EXPECT_EQ(deleted["data"], (Json{{"userNameList", left}}));
  EXPECT_EQ(state.allProperty()["userNameList"], left);

  // A printer whose settings carry no account names keeps it that way.
  PrinterState plain{Persona::current()};
  // Setting the accounts must not create the list where the settings had none.
  plain.setUsers({});
  EXPECT_FALSE(plain.allProperty().contains("userNameList"));
}

TEST(HandlersAccounts, TheAccountPrinterHasThePrintersOptionRowsAndSettableAccountSwitch) {
  PrinterState state{withPrinterAccounts(Persona::current(), false, QStringLiteral("admin-pw"))};
  const Json rows = state.persona().sigDb["option"];
  // The counts make sure that the special rows occur once each, as a repeated row would go
  // unnoticed in a plain search.
  int none = 0, accountPage = 0, maxId = 0;
  bool switchUser = false;
  for (const Json &row : rows) {
    EXPECT_EQ(row.size(), 10u);
    none += row["printer_model"] == "None";
    accountPage += row["name"] == "账户管理" && row["group"] == 5;
    switchUser |= row["id"] == kSwitchUserOptionId;
    maxId = std::max(maxId, row["id"].get<int>());
  }
  EXPECT_EQ(none, 1);
  EXPECT_EQ(accountPage, 1);
  EXPECT_TRUE(switchUser);
  EXPECT_GE(maxId, 60);
  // The builder has to accept the rows, since the printer offers them to the host as a database
  // file.
  EXPECT_NO_THROW(buildSigDb(state.persona().sigDb));
  EXPECT_TRUE(state.setProperties(Json{{"isEnableAccount", true}}).isEmpty());
  EXPECT_EQ(state.allProperty()["isEnableAccount"], true);
}

namespace {

// The saved networks' names as the printer reports them.
std::vector<std::string> handlersSavedNames(const PrinterState &state) {
  std::vector<std::string> names;
  // The settings are kept in a local variable because the loop walks a list inside them.
  const Json settings = state.allProperty();
  for (const Json &record : settings["wifiSavedList"]) {
    names.push_back(record["ssid"].get<std::string>());
  }
  return names;
}

}  // namespace

TEST_F(Handlers, WifiListAnswersTheNetworksInRangeWithoutTheirPasswords) {
  const Json list = cmd("getWifiInfo", Json::object()).json["data"]["WifiList"];
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.size(), 3u);
  for (const Json &network : list) {
    EXPECT_TRUE(network.contains("wifiSsid") && network.contains("wifiSignal") &&
                network.contains("wifiIsWpa"));
    // The passwords exist on the printer's side, where a join is checked against them, but they
    // must not go out with the list.
    EXPECT_FALSE(network.contains("password"));
  }
}

TEST_F(Handlers, WifiActionsChangeTheSavedListAndTheJoinedNetworkAndAreNeverStored) {
  // Kept to prove below that a refused command left the print setting as it was. The saved list
  // grows through this test in a fixed order, and later checks use the positions: LabelFloor 0,
  // Dock 1, Warehouse 2, Guest 3.
  const Json before = state.allProperty();
  // Add: a new saved record; the password goes with it.
  ASSERT_EQ(
      cmd("setProperty", Json{{"addWifiSsid", "Dock"}, {"addWifiSecurity", 3}, {"addWifiPassword", "d0ck"}})
          .json["retCode"],
      200);
  // Adding a network only saves it: no network is joined yet, as the check after the refused join
  // shows.
  EXPECT_EQ(handlersSavedNames(state), (std::vector<std::string>{"LabelFloor", "Dock"}));
  EXPECT_EQ(state.allProperty()["wifiSavedList"][1]["password"], "d0ck");
  // Join in range: a wrong password is refused and changes nothing.
  EXPECT_EQ(cmd("setProperty", Json{{"setAvailableWifiSsid", "Warehouse"},
                                    {"setAvailableWifiPwd", "nope"},
                                    {"printDarkness", 3.0}})
                .json["retCode"],
            400);
  EXPECT_EQ(state.allInfo()["ssid"], "");
  // The command is refused as a whole, so the setting sent along with the wrong password is not
  // stored either.
  EXPECT_EQ(state.allProperty()["printDarkness"], before["printDarkness"]);
  ASSERT_EQ(
      cmd("setProperty", Json{{"setAvailableWifiSsid", "Warehouse"}, {"setAvailableWifiPwd", "stock-2024"}})
          .json["retCode"],
      200);
  EXPECT_EQ(state.allInfo()["ssid"], "Warehouse");
  // A successful join also saves the network, at the end of the list.
  EXPECT_EQ(handlersSavedNames(state), (std::vector<std::string>{"LabelFloor", "Dock", "Warehouse"}));
  // An open network needs no password.
  EXPECT_EQ(cmd("setProperty", Json{{"setAvailableWifiSsid", "Guest"}, {"setAvailableWifiPwd", ""}})
                .json["retCode"],
            200);
  EXPECT_EQ(state.allInfo()["ssid"], "Guest");
  // An empty password was enough for Guest but does not get this name accepted.
  EXPECT_EQ(
      cmd("setProperty", Json{{"setAvailableWifiSsid", "Far"}, {"setAvailableWifiPwd", ""}}).json["retCode"],
      400);
  // Per-network settings: of the named network, or without a name of the joined one.
  ASSERT_EQ(cmd("setProperty", Json{{"knownWifiSsid", "LabelFloor"},
                                    {"knownWifiIsIpv4Dhcp", false},
                                    {"knownWifiIpv4Addr", "10.0.0.7"}})
                .json["retCode"],
            200);
  EXPECT_EQ(state.allProperty()["wifiSavedList"][0]["isIpv4Dhcp"], false);
  EXPECT_EQ(state.allProperty()["wifiSavedList"][0]["ipv4Addr"], "10.0.0.7");
  EXPECT_NE(state.allInfo()["ipv4Addr"], "10.0.0.7");  // not the joined network
  // Without a name the setting goes to the joined network, which is Guest at this point. It has to
  // show up both in the current connection and in Guest's saved record at position 3.
  ASSERT_EQ(cmd("setProperty", Json{{"knownWifiIsAutoReconnect", false}}).json["retCode"], 200);
  EXPECT_EQ(state.allInfo()["isAutoReconnect"], false);
  EXPECT_EQ(state.allProperty()["wifiSavedList"][3]["isAutoReconnect"], false);
  // Connect, disconnect and forget known networks.
  ASSERT_EQ(cmd("setProperty", Json{{"connectKnownWifi", "LabelFloor"}}).json["retCode"], 200);
  EXPECT_EQ(state.allInfo()["ssid"], "LabelFloor");
  EXPECT_EQ(state.allInfo()["ipv4Addr"], "10.0.0.7");  // the record's addressing comes along
  // Dock is saved but not joined, so there is nothing to disconnect.
  EXPECT_EQ(cmd("setProperty", Json{{"disConnectKnownWifi", "Dock"}}).json["retCode"], 400);
  ASSERT_EQ(cmd("setProperty", Json{{"disConnectKnownWifi", "LabelFloor"}}).json["retCode"], 200);
  EXPECT_EQ(state.allInfo()["ssid"], "");
  ASSERT_EQ(cmd("setProperty", Json{{"forgetKnownWifi", "Dock"}}).json["retCode"], 200);
  // The first forget removed the record, so the same command now names an unknown network.
  EXPECT_EQ(cmd("setProperty", Json{{"forgetKnownWifi", "Dock"}}).json["retCode"], 400);
  // Only Dock is gone, and the others have moved up without changing their order. Disconnecting
  // did not remove LabelFloor from the list.
  EXPECT_EQ(handlersSavedNames(state), (std::vector<std::string>{"LabelFloor", "Warehouse", "Guest"}));
  // None of the action keys became a setting.
  for (const QString &key : PrinterState::kWifiActionKeys) {
    EXPECT_FALSE(state.allProperty().contains(key.toStdString())) << key.toStdString();
  }
}
