// The release-notes controller: decoding, language choice, what leaves the shown notes
// alone, the measured height, and real fetches from the fake update server.
#include "printers/releasenotes_controller.h"

#include "core/app_config.h"
#include "link/globals.h"
#include "testing/event_pump.h"
#include "testing/flooded_reader.h"
#include "testing/task_wait.h"
#include "update_sim/update_server_simulator.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

namespace {

// A column height the test sets, standing for the screen's measurement.
class FixedReleaseNotesKey : public ReleaseNotesLayoutKey {
 public:
  // Empty stands for a column that is not on screen.
  std::optional<qreal> height;
  std::optional<qreal> heightOnScreen() const override { return height; }
};

// The fixture; the class under test is Releasenotescontroller, which differs in letter case only.
// The language flag is global, so the fixture restores it for the tests that run afterwards.
class ReleaseNotesController : public ::testing::Test {
 protected:
  // The old flag is taken in the initialiser list, before the body overwrites it.
  ReleaseNotesController() : _language(globals::isNonChineseLanguage) {
    globals::isNonChineseLanguage = true;
  }
  ~ReleaseNotesController() override { globals::isNonChineseLanguage = _language; }

  static QByteArray doc(const nlohmann::ordered_json &value) {
    return QByteArray::fromStdString(value.dump());
  }
  static QStringList versions(const Releasenotescontroller &c) {
    QStringList out;
    for (const ReleaseNote &note : c.notes()) {
      out << note.version;
    }
    return out;
  }

  Releasenotescontroller controller;

 private:
  bool _language;
};

struct ContentCase {
  const char *content;
  QStringList lines;
};

void PrintTo(const ContentCase &c, std::ostream *os) {
  *os << c.content;
}

class ReleaseNoteContent : public ::testing::TestWithParam<ContentCase> {};

TEST_P(ReleaseNoteContent, SplitsAtTheThreeCharacterMarker) {
  // nlohmann reads a brace list made up of pairs that start with a string as an object, so this is
  // an array holding one note object.
  const auto array = nlohmann::ordered_json::array(
      {{{"version", "V1"}, {"date", "2026-01-01"}, {"content", GetParam().content}}});
  const QList<ReleaseNote> notes = Releasenotescontroller::notesFrom(array);
  ASSERT_EQ(notes.size(), 1);
  EXPECT_EQ(notes[0].lines, GetParam().lines);
}

// A marker at the start leaves an empty first line, the shorter "@#" does not split, and markup is
// kept as plain characters.
INSTANTIATE_TEST_SUITE_P(Lines, ReleaseNoteContent,
                         ::testing::Values(ContentCase{"a@##b@##c", {"a", "b", "c"}},
                                           ContentCase{"plain", {"plain"}}, ContentCase{"a@#b", {"a@#b"}},
                                           ContentCase{"@##x", {"", "x"}},
                                           ContentCase{"<b>bold</b>", {"<b>bold</b>"}}));

TEST_F(ReleaseNotesController, ANoteWithMissingOrNonTextFieldsKeepsTheOthers) {
  const auto array = nlohmann::ordered_json::parse(R"([
    {"version": "V3", "date": 20260101, "content": "one@##two"},
    {"date": "2025-12-01", "content": ["not", "text"]},
    "not an object",
    {"version": null, "date": "2025-01-01", "content": "last"}
  ])");
  const QList<ReleaseNote> notes = Releasenotescontroller::notesFrom(array);
  // Four elements give four notes: the one that is not an object becomes an empty note instead of
  // being dropped, so positions match the input.
  ASSERT_EQ(notes.size(), 4);
  // The numeric date is read as empty, not turned into digits.
  EXPECT_EQ(notes[0], (ReleaseNote{"V3", "", {"one", "two"}}));
  // Content that is not text counts as empty text, and splitting that gives one empty line, hence
  // {""} and not an empty list.
  EXPECT_EQ(notes[1], (ReleaseNote{"", "2025-12-01", {""}}));
  EXPECT_EQ(notes[2], (ReleaseNote{"", "", {""}}));
  EXPECT_EQ(notes[3], (ReleaseNote{"", "2025-01-01", {"last"}}));
}

TEST_F(ReleaseNotesController, TheInterfaceLanguageChoosesTheArray) {
  const QByteArray sample = update_sim::UpdateServerSimulator::sampleReleaseNotes();
  globals::isNonChineseLanguage = true;
  controller.takeResponse(200, sample);
  EXPECT_EQ(controller.notes().size(), 3);
  // value(0) gives an empty string if there are no lines, where an index would be out of range.
  EXPECT_EQ(controller.notes()[0].lines.value(0), "Firmware path menu remembers several folders");
  globals::isNonChineseLanguage = false;
  // The same body is handed over again, so only the flag can account for the other text.
  controller.takeResponse(200, sample);
  ASSERT_EQ(controller.notes().size(), 3);
  EXPECT_EQ(controller.notes()[0].lines.value(0), QString::fromUtf8("固件路径菜单可记住多个文件夹"));
  EXPECT_EQ(versions(controller), QStringList({"V2.3.0", "V2.2.1", "V2.2.0"}));
}

// The field notifies is true for answers with status 200 and a JSON object within the size limit:
// they raise changed although the notes stay. The refused ones leave document() untouched as well.
struct KeptCase {
  const char *name;
  int status;
  QByteArray body;
  bool notifies;
};

void PrintTo(const KeptCase &c, std::ostream *os) {
  *os << c.name;
}

class ReleaseNotesKept : public ReleaseNotesController, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(ReleaseNotesKept, TheShownNotesStayAsTheyWere) {
  // Puts V1 on show first; a body that got through would replace it with V9 or with nothing.
  controller.takeResponse(200, doc({{"EN", {{{"version", "V1"}, {"date", "d"}, {"content", "c"}}}}}));
  ASSERT_EQ(versions(controller), QStringList({"V1"}));
  const nlohmann::ordered_json before = controller.document();
  // Created after the first response, so that its signal is not counted.
  QSignalSpy changed(&controller, &Releasenotescontroller::changed);
  controller.takeResponse(GetParam().status, GetParam().body);
  EXPECT_EQ(versions(controller), QStringList({"V1"}));
  EXPECT_EQ(changed.count(), GetParam().notifies ? 1 : 0);
  if (!GetParam().notifies) {
    EXPECT_EQ(controller.document(), before);
  }
}

// The filler alone is MaxDocumentBytes long, so the JSON around it takes the last body over the
// limit; it is otherwise well formed and names V9. The case names end up in the test names, where
// GoogleTest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, ReleaseNotesKept,
    ::testing::Values(KeptCase{"Status500", 500, R"({"EN": []})", false},
                      KeptCase{"Status404", 404, "{}", false},
                      KeptCase{"OnlyTheOtherLanguage", 200, R"({"CN": [{"version": "V9"}]})", true},
                      KeptCase{"LanguageKeyNotAnArray", 200, R"({"EN": {"version": "V9"}})", true},
                      KeptCase{"EmptyObject", 200, "{}", true}, KeptCase{"NotJson", 200, "<html>", false},
                      KeptCase{"NotAnObject", 200, "[1, 2]", false},
                      KeptCase{"LargerThanOneMiB", 200,
                               QByteArray(R"({"EN": [{"version": "V9", "content": ")") +
                                   QByteArray(Releasenotescontroller::MaxDocumentBytes, 'x') + "\"}]}",
                               false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReleaseNotesController, AfterLayoutNotifiesOnlyWhenTheHeightChanges) {
  QSignalSpy changed(&controller, &Releasenotescontroller::changed);
  FixedReleaseNotesKey key;
  controller.afterLayout(key);  // not on screen
  EXPECT_EQ(changed.count(), 0);
  key.height = 240;
  // A hundred layouts at one height notify once. A listener that lays out again on changed would
  // otherwise never settle.
  for (int frame = 0; frame < 100; ++frame) {
    controller.afterLayout(key);
  }
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(controller.measuredHeight(), 240);
  // A new height is told once more, and repeating it is again silent.
  key.height = 310;
  controller.afterLayout(key);
  controller.afterLayout(key);
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(controller.measuredHeight(), 310);
}

struct ServerCase {
  const char *url;
  bool accepted;
};

void PrintTo(const ServerCase &c, std::ostream *os) {
  *os << c.url;
}

// Needs no controller, as isAcceptedServer is called on the class itself.
class ReleaseNotesServer : public ::testing::TestWithParam<ServerCase> {};

TEST_P(ReleaseNotesServer, OnlyHttpsOrPlainHttpToLoopback) {
  EXPECT_EQ(Releasenotescontroller::isAcceptedServer(QUrl(GetParam().url)), GetParam().accepted)
      << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ReleaseNotesServer,
    ::testing::Values(ServerCase{"https://update.zantor.example", true},
                      ServerCase{"HTTPS://update.zantor.example/base/", true},
                      ServerCase{"http://127.0.0.1:8080", true}, ServerCase{"http://127.44.3.2:1", true},
                      ServerCase{"http://[::1]:80", true}, ServerCase{"http://update.zantor.example", false},
                      ServerCase{"http://10.0.0.5", false}, ServerCase{"ftp://127.0.0.1", false},
                      ServerCase{"", false}, ServerCase{"https://", false}));

TEST_F(ReleaseNotesController, TheAddressComesFromTheConfiguration) {
  QTemporaryDir dir;
  QFile defaults(dir.filePath("zantor.json"));
  ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
  defaults.write(R"({"updateServerUrl": "https://updates.example.test/app"})");
  // Closing flushes the buffered bytes, so the configuration finds the whole file.
  defaults.close();
  // No user file is given and the environment is switched off, so the address can only come from
  // the defaults file.
  core::AppConfig::setCurrent(std::make_shared<core::AppConfig>(core::AppConfig::Sources{
      .userFile = {}, .defaultsFile = defaults.fileName(), .useEnvironment = false}));
  EXPECT_EQ(controller.serverUrl(), QUrl("https://updates.example.test/app"));
  // The configuration is shared by the whole process, so it is withdrawn before the temporary
  // directory goes.
  core::AppConfig::setCurrent(nullptr);
}

TEST_F(ReleaseNotesController, ARefusedAddressIsUnreachableWithoutARequest) {
  controller.setServerUrl(QUrl("http://update.zantor.example"));
  RunningTask<std::optional<int>> fetch(controller.getReleasenotes());
  // The task is finished although no events have been processed since it began, so the refusal
  // comes before any wait on the network.
  ASSERT_TRUE(fetch.done());
  EXPECT_EQ(fetch.take(), Releasenotescontroller::Unreachable);
}

// Real fetches over loopback from the fake update server.
class ReleaseNotesFetch : public ReleaseNotesController {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no fetch is tried without a
    // listening server.
    ASSERT_TRUE(server.listen(update_sim::pickLoopbackAddress()));
    controller.setServerUrl(server.baseUrl());
  }
  // std::nullopt means that there is no error to tell, not that new notes arrived: a 500 answer
  // gives it too. The value -99 stands for a fetch that did not finish in time and equals none of
  // the expected results.
  std::optional<int> fetch() {
    RunningTask<std::optional<int>> task(controller.getReleasenotes());
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // has one to return; the line below therefore checks done() again before take().
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return task.done(); }, 10000));
    return task.done() ? task.take() : std::optional<int>(-99);
  }
  update_sim::UpdateServerSimulator server;
};

TEST_F(ReleaseNotesFetch, AGetOfTheDocumentFillsTheNotes) {
  EXPECT_EQ(fetch(), std::nullopt);
  EXPECT_EQ(versions(controller), QStringList({"V2.3.0", "V2.2.1", "V2.2.0"}));
  // The whole request list is compared, so a repeated or additional request would fail here.
  EXPECT_EQ(server.requests(), QStringList({"GET /releaseNotes.json"}));
}

TEST_F(ReleaseNotesFetch, AnErrorStatusOrAnOversizedDocumentIsNotUnreachable) {
  // Fills the three notes that the last check expects to find still there.
  ASSERT_EQ(fetch(), std::nullopt);
  server.setRoute("/releaseNotes.json", {500, "{}"});
  EXPECT_EQ(fetch(), std::nullopt);
  // Too large is said as such, not as a server out of reach.
  server.setRoute("/releaseNotes.json",
                  {200, "{\"EN\": [], \"pad\": \"" +
                            QByteArray(2 * Releasenotescontroller::MaxDocumentBytes, 'p') + "\"}"});
  EXPECT_EQ(fetch(), Releasenotescontroller::TooLarge);
  EXPECT_EQ(controller.notes().size(), 3);
}

// A server that sends without pause is stopped within buffers of the document's cap,
// as the bytes arrive, and the notes stay as they were.
TEST_F(ReleaseNotesFetch, AFloodIsStoppedAtTheCapAndSaidTooLarge) {
  ASSERT_EQ(fetch(), std::nullopt);
  using testing_support::HttpFloodPeer;
  const QHostAddress address = testing_support::ownFloodAddress();
  // Chunked framing comes without a Content-Length, so the size cannot be refused from the headers
  // and has to be counted while the body arrives.
  HttpFloodPeer peer(address, {HttpFloodPeer::Framing::Chunked, std::nullopt});
  ASSERT_NE(peer.port(), 0);
  controller.setServerUrl(QUrl(QStringLiteral("http://%1:%2").arg(address.toString()).arg(peer.port())));
  RunningTask<std::optional<int>> task(controller.getReleasenotes());
  // The peer counts what it has sent, which runs ahead of what the controller has read by whatever
  // sits in the buffers between them; the margin of 8 MiB leaves room for that.
  constexpr qint64 kMargin = 8 * 1024 * 1024;
  const auto run = testing_support::runAgainstFlood(
      peer, [&] { return task.done(); }, Releasenotescontroller::MaxDocumentBytes + kMargin);
  EXPECT_TRUE(run.stalledUnderLimit) << "the peer sent " << run.sentWhenStalled << " bytes unread";
  // Fatal, because take() below needs a finished task.
  ASSERT_TRUE(run.done) << "the peer sent " << peer.bodyBytesSent() << " bytes and the fetch goes on";
  EXPECT_EQ(task.take(), Releasenotescontroller::TooLarge);
  EXPECT_LT(peer.bodyBytesSent(), Releasenotescontroller::MaxDocumentBytes + kMargin);
  // The three notes of the first fetch are still there, so no part of the flood was taken over.
  EXPECT_EQ(controller.notes().size(), 3);
}

TEST_F(ReleaseNotesFetch, AStoppedServerIsUnreachable) {
  // The controller keeps the address it fetched from in other tests, so the result comes from the
  // failed connection and not from the address check.
  server.close();
  EXPECT_EQ(fetch(), Releasenotescontroller::Unreachable);
}

}  // namespace
