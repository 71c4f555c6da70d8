// The chat history on disk: the session file a chat leaves, the list a load finds,
// renames, deletes and the replay of a stored session, in a documents folder of the
// test's own, on a stopped clock, with the fake cloud answering.
#include "assistant/chat_history_view_model.h"
#include "assistant/chat_session_repository.h"
#include "i18n/app_localization.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "printers/printers_controller.h"
#include "support/omi_fixture.h"
#include "testing/task_wait.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <unistd.h>

#include <ctime>
#include <iterator>

namespace {

// Adds the paths, file helpers and lookups that the history tests share. The documents folder
// comes from OmiFixture, and the sessions lie under history/unknown_user within it.
class ChatHistory : public OmiFixture {
 protected:
  void SetUp() override {
    // Session times are local: one zone for every machine.
    oldZone = qgetenv("TZ");
    qputenv("TZ", "UTC");
    // Makes the C library take up the changed variable.
    tzset();
    // Comes after the zone is set, so whatever the fixture builds already sees UTC, and before the
    // controller is used.
    OmiFixture::SetUp();
    controller->animateChat = false;
    QString error;
    // Every question gets the same answer, so the tests can compare stored text exactly.
    ASSERT_TRUE(sim.setOmiScript(R"([{"match": {"any": true}, "answer": "Load a new roll."}])", &error));
  }
  void TearDown() override {
    // The fixture goes first, while the zone it was built under still holds.
    OmiFixture::TearDown();
    // qgetenv gives an empty value for an unset variable, so in that case the variable is removed
    // rather than set to nothing.
    if (oldZone.isEmpty()) {
      qunsetenv("TZ");
    } else {
      qputenv("TZ", oldZone);
    }
    tzset();
  }

  ChatHistoryViewModel &history() { return controller->history(); }
  QString userFolder() const { return documents.filePath(QStringLiteral("history/unknown_user")); }
  // A file that cannot be opened reads as empty.
  QByteArray fileBytes(const QString &path) const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Makes the parent folders as well, which lets a test place a file in a subfolder in one call.
  // The file is closed, and so written out, on return.
  void writeBytes(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // A stored session of the current user, as a chat would have left it.
  void storeSession(const QString &id, const QString &content) {
    // The content goes in as raw JSON and has to be a complete array. All three values are put in
    // by one arg() call, so a percent sign in one of them is not taken for a placeholder. The dir
    // and sessionID together name the file just written, which deleting relies on.
    writeBytes(
        userFolder() + QLatin1Char('/') + id,
        QStringLiteral(R"({"dir":"%1","sessionID":"%2","image":"","ip":"","printerName":"","userName":"",)"
                       R"("last_modified":"","chat_content":%3})")
            .arg(userFolder(), id, content)
            .toUtf8());
  }
  void load() {
    RunningTask<void> loading(controller->initOmiChatHistory());
    ASSERT_TRUE(runUntil([&] { return loading.done(); }));
  }
  // Tests look sessions up by id because the order of a loaded list is not something they rely on.
  // Gives -1 for an id that is not listed.
  int indexOf(const QString &id) const {
    const ChatSessions &sessions = controller->omiChatHistory();
    for (int i = 0; i < sessions.size(); ++i) {
      if (sessions[i].id == id) {
        return i;
      }
    }
    return -1;
  }
  // The feedback item carries the message id as its content. The search runs from the end to find
  // the newest one, and an empty result means that no bar is there yet, which lets callers poll
  // it.
  QString lastFeedbackId() const {
    for (auto it = controller->chatItems.crbegin(); it != controller->chatItems.crend(); ++it) {
      if (it->kind() == QLatin1String("getFeedBack")) {
        return it->content();
      }
    }
    return {};
  }

  QByteArray oldZone;
};

TEST_F(ChatHistory, AChatLeavesItsSessionFile) {
  // Left running on purpose: the file is examined first with the question alone and again once the
  // answer is in.
  RunningTask<void> asking(controller->sendChatText(QStringLiteral("Paper Out"), true));
  const QString path = userFolder() + QStringLiteral("/session-1");
  // The first item makes the user's folder, the file and one entry at the end of the list.
  ASSERT_TRUE(runUntil([&] { return QFileInfo::exists(path) && controller->omiChatHistory().size() == 1; }));
  EXPECT_EQ(storedSession().at("chat_content").size(), 1u);
  ASSERT_EQ(controller->omiChatHistory().size(), 1);
  EXPECT_EQ(controller->omiChatHistory()[0].id, QStringLiteral("session-1"));
  // For the user alone.
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther | QFileDevice::ExeOther;
  // The folders are checked along with the file, as each of them is made by the save and needs its
  // own permissions.
  for (const QString &made : {documents.filePath(QStringLiteral("history")), userFolder(), path}) {
    EXPECT_EQ(QFileInfo(made).permissions() & others, QFileDevice::Permissions()) << made.toStdString();
  }
  EXPECT_TRUE(QFileInfo(path).permissions().testFlag(QFileDevice::WriteOwner));
  EXPECT_FALSE(QFileInfo(path).permissions().testFlag(QFileDevice::ExeOwner));

  // The answer rewrites the file with both.
  ASSERT_TRUE(runUntil([&] { return !lastFeedbackId().isEmpty(); }, 50));
  // The id on the feedback bar must be the one stored with the answer, so it goes into the
  // expected text below.
  const QString messageId = lastFeedbackId();
  EXPECT_EQ(QUuid::fromString(messageId).version(), QUuid::Random);
  // Compared byte for byte, not as parsed JSON, so the order of the keys and the lack of spaces
  // are fixed too.
  const QByteArray expected =
      QStringLiteral(R"({"dir":"%1","sessionID":"session-1","image":"assets/OMI_page/user_new.svg",)"
                     R"("ip":"","printerName":"Not Connected","userName":"unknown_user",)"
                     R"("last_modified":"2026/01/01 12:00AM","chat_content":[{"question":"Paper Out"},)"
                     R"({"answer":{"message":"Load a new roll.","messageID":"%2"}}]})")
          .arg(userFolder(), messageId)
          .toUtf8();
  // Waiting for the answer moves the clock, so the save may show a later minute than midnight.
  // That minute is replaced by 12:00AM before comparing; if none has passed, the replacement
  // changes nothing.
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(core::clock().nowMs()).toUTC();
  QByteArray actual = fileBytes(path);
  // The answer comes a moment later; the minute shown is the save's own.
  EXPECT_EQ(actual.replace(QLocale::c().toString(now, QStringLiteral("yyyy/MM/dd hh:mmAP")).toUtf8(),
                           QByteArray("2026/01/01 12:00AM")),
            expected);
  // The second save updates the entry of the open session instead of adding another.
  EXPECT_EQ(controller->omiChatHistory().size(), 1);
}

// The address and name come from the current mobile printer and the picture from the label's
// model, so all of these globals have to be set before saving.
TEST_F(ChatHistory, AConnectedPrinterNamesTheSession) {
  globals::isConnected = true;
  globals::label.model = QStringLiteral("QV420");
  globals::setCurrentMobilePrinter(nlohmann::ordered_json{{"IP", "127.4.5.6"}, {"name", "QV420-SIM"}});
  // Saved directly as a question (false) without a message id, so no answer from the cloud is
  // involved.
  RunningTask<void> saving(controller->saveCurrentSession(QStringLiteral("Hi"), false, std::nullopt));
  ASSERT_TRUE(runUntil([&] { return saving.done(); }));
  const nlohmann::ordered_json record = storedSession();
  EXPECT_EQ(record.at("ip"), "127.4.5.6");
  EXPECT_EQ(record.at("printerName"), "QV420-SIM");
  EXPECT_EQ(record.at("image"), PrintersController::modelPic(QStringLiteral("QV420")).toStdString());
  // Keeps the check above honest: it would also pass if both sides were the picture used without a
  // printer.
  EXPECT_NE(record.at("image"), "assets/OMI_page/user_new.svg");
}

TEST_F(ChatHistory, AnAnswerWithoutIdIsStoredWithNullAndReplayedWithout) {
  RunningTask<void> saving(controller->saveCurrentSession(QStringLiteral("Two lines"), true, std::nullopt));
  ASSERT_TRUE(runUntil([&] { return saving.done(); }));
  // The key stays in the record with a null value instead of being left out.
  EXPECT_TRUE(storedSession().at("chat_content")[0].at("answer").at("messageID").is_null());

  const QByteArray before = fileBytes(userFolder() + QStringLiteral("/session-1"));
  controller->clearOmiSystemText();
  RunningTask<void> replaying(controller->restoreOmiChatHistory(controller->omiChatHistory()[0]));
  ASSERT_TRUE(runUntil([&] { return replaying.done(); }, 10));
  EXPECT_TRUE(itemsText().contains(QStringLiteral("system:Two lines")));
  advance(400);
  EXPECT_FALSE(lastFeedbackId().isEmpty());  // a fresh id for the feedback bar only
  // The id made for the bar is not written back: showing a stored session must not change its
  // file.
  EXPECT_EQ(fileBytes(userFolder() + QStringLiteral("/session-1")), before);
}

TEST_F(ChatHistory, AReplayAddsNothingToTheFileOrTheCloud) {
  // The \n in these raw strings is a JSON escape. Once parsed, the message has four lines, and the
  // option tags are handled as in a live answer.
  storeSession(QStringLiteral("old"),
               QStringLiteral(R"([{"question":"Paper Out"},{"answer":{"message":"Open the cover.\n<option>\n)"
                              R"(1. Done\n</option>","messageID":"m-1"}}])"));
  load();
  const QByteArray before = fileBytes(userFolder() + QStringLiteral("/old"));
  RunningTask<void> replaying(controller->restoreOmiChatHistory(controller->omiChatHistory()[0]));
  // Everything is there after the replay's own short waits.
  advance(50);
  // The replayed session becomes the open one, so questions asked afterwards belong to it.
  EXPECT_EQ(controller->sessionID, QStringLiteral("old"));
  // Animation is off only while the replay runs, which puts all lines there at once; it is checked
  // to be on again below.
  EXPECT_FALSE(controller->animateChat);
  // Only the first four items, as the option and later the feedback follow them.
  EXPECT_EQ(itemsText().mid(0, 4),
            (QStringList{"user:Paper Out", "space:", "system:Open the cover.", "space:"}));
  EXPECT_TRUE(itemsText().contains(QStringLiteral("option:1. Done")));
  // 50 + 300 = 350 ms, when the feedback bar is due. It shows the stored id m-1, not a new one.
  advance(300);
  ASSERT_TRUE(replaying.done());
  EXPECT_TRUE(controller->animateChat);
  EXPECT_FALSE(controller->showKeyboard);
  EXPECT_EQ(lastFeedbackId(), QStringLiteral("m-1"));
  EXPECT_EQ(fileBytes(userFolder() + QStringLiteral("/old")), before);
  // Lets any upload already queued go out first, so that a count of zero means something.
  drain();
  EXPECT_EQ(sim.countOf(QStringLiteral("POST /api/omi/messages")), 0);
}

TEST_F(ChatHistory, ALoadListsEverySoundFileUnderTheUsersFolder) {
  storeSession(QStringLiteral("a"), QStringLiteral(R"([{"question":"first"}])"));
  // Valid JSON, but a session has to be an object, so it is skipped like the truncated file below.
  writeBytes(userFolder() + QStringLiteral("/array"), "[1, 2]");
  writeBytes(userFolder() + QStringLiteral("/broken"), "{\"dir\":");
  // The entry is listed as "renamed": the file's name gives the id, not the sessionID inside.
  writeBytes(userFolder() + QStringLiteral("/renamed"), R"({"sessionID":"something-else"})");
  // Subfolders are searched as well, and the id is the bare file name without the folder.
  writeBytes(userFolder() + QStringLiteral("/older/inner"), R"({"sessionID":"inner"})");
  const bool root = ::geteuid() == 0;  // root reads every file
  if (!root) {
    writeBytes(userFolder() + QStringLiteral("/locked"), R"({"sessionID":"locked"})");
    // With no permissions left, opening the file fails for an ordinary user, and it must count as
    // damaged without stopping the load.
    QFile::setPermissions(userFolder() + QStringLiteral("/locked"), QFileDevice::Permissions());
  }
  load();
  QStringList ids;
  for (const ChatSessionEntry &entry : controller->omiChatHistory()) {
    ids << entry.id;
  }
  // Folder listings come in no fixed order.
  ids.sort();
  EXPECT_EQ(ids, (QStringList{"a", "inner", "renamed"}));
  // Each damaged file is reported once, with its full path.
  EXPECT_EQ(logged(QStringLiteral("[ChatSessionRepository] 跳过损坏会话文件 ") + userFolder() +
                   QStringLiteral("/array")),
            1);
  EXPECT_EQ(logged(QStringLiteral("[ChatSessionRepository] 跳过损坏会话文件 ") + userFolder() +
                   QStringLiteral("/broken")),
            1);
  if (!root) {
    EXPECT_EQ(logged(QStringLiteral("[ChatSessionRepository] 跳过损坏会话文件 ") + userFolder() +
                     QStringLiteral("/locked")),
              1);
  }
  EXPECT_FALSE(controller->historyLoading());
}

// A first start has no history folder; loading makes it instead of failing.
TEST_F(ChatHistory, AMissingFolderIsMadeAndTheListStaysEmpty) {
  load();
  EXPECT_TRUE(QFileInfo(userFolder()).isDir());
  EXPECT_TRUE(controller->omiChatHistory().isEmpty());
}

TEST_F(ChatHistory, RenamingStoresATrimmedTitleOrRemovesIt) {
  storeSession(QStringLiteral("s"), QStringLiteral(R"([{"question":"Paper Out"}])"));
  // Begins with an answer, so there is no question to derive a title from; used near the end for
  // the empty title.
  storeSession(QStringLiteral("answer-first"),
               QStringLiteral(R"([{"answer":{"message":"Hi","messageID":null}}])"));
  load();
  // Stays valid for the whole test, because renaming neither reloads nor reorders the list.
  const int s = indexOf(QStringLiteral("s"));
  struct Case {
    const char *name;
    QString title;
    QString display;
    bool stored;
  };
  // The order matters: the second case has a stored title to remove only because the first one set
  // it. Without it the display falls back to the first question, "Paper Out".
  const Case cases[] = {
      {"trimmed", QStringLiteral("  My chat  "), QStringLiteral("My chat"), true},
      {"blanks remove it", QStringLiteral("   "), QStringLiteral("Paper Out"), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RunningTask<bool> renaming(
        ChatHistoryViewModel::renameSessionIn(controller->omiChatHistory(), s, c.title));
    ASSERT_TRUE(runUntil([&] { return renaming.done(); }));
    EXPECT_TRUE(renaming.take());
    const nlohmann::ordered_json onDisk =
        nlohmann::ordered_json::parse(fileBytes(userFolder() + QStringLiteral("/s")).toStdString());
    // A blank title removes the key altogether; no empty string is stored.
    EXPECT_EQ(onDisk.contains("title"), c.stored);
    if (c.stored) {
      EXPECT_EQ(std::prev(onDisk.end()).key(), "title");  // at the end of the record
      EXPECT_EQ(onDisk.at("title"), "My chat");
    }
    EXPECT_EQ(ChatHistoryViewModel::sessionDisplayTitle(*controller->omiChatHistory()[s].record), c.display);
  }
  EXPECT_EQ(ChatHistoryViewModel::derivedSessionTitle(
                *controller->omiChatHistory()[indexOf(QStringLiteral("answer-first"))].record),
            QString());

  // The file gone: false, the title in memory unchanged.
  QFile::remove(userFolder() + QStringLiteral("/s"));
  RunningTask<bool> renaming(ChatHistoryViewModel::renameSessionIn(controller->omiChatHistory(), s, "New"));
  ASSERT_TRUE(runUntil([&] { return renaming.done(); }));
  EXPECT_FALSE(renaming.take());
  // The title in memory may change only once the file has been written, so a failed rename leaves
  // the list in step with what was shown before.
  EXPECT_EQ(ChatHistoryViewModel::sessionDisplayTitle(*controller->omiChatHistory()[s].record),
            QStringLiteral("Paper Out"));
  // An index past the end of the list is answered with false as well.
  RunningTask<bool> outside(ChatHistoryViewModel::renameSessionIn(controller->omiChatHistory(), 99, "x"));
  ASSERT_TRUE(runUntil([&] { return outside.done(); }));
  EXPECT_FALSE(outside.take());
}

TEST_F(ChatHistory, DeletingRemovesTheEntryAndOnlyFilesInTheHistory) {
  // Lies directly in the documents folder, two levels above the user's folder. From there
  // "../../thesis.odt" leads to exactly this file, as does a dir of the documents folder with the
  // plain name.
  const QString outside = documents.filePath(QStringLiteral("thesis.odt"));
  writeBytes(outside, "years of work");
  storeSession(QStringLiteral("open"), QStringLiteral(R"([{"question":"a"}])"));
  storeSession(QStringLiteral("other"), QStringLiteral(R"([{"question":"b"}])"));
  storeSession(QStringLiteral("gone"), QStringLiteral(R"([{"question":"c"}])"));
  // A copied or edited record naming a file of the user's elsewhere.
  writeBytes(userFolder() + QStringLiteral("/evil"),
             QStringLiteral(R"({"dir":"%1","sessionID":"thesis.odt","chat_content":[]})")
                 .arg(documents.path())
                 .toUtf8());
  writeBytes(userFolder() + QStringLiteral("/climb"),
             R"({"dir":"","sessionID":"../../thesis.odt","chat_content":[]})");
  load();
  // Removed only after loading, so the list still has an entry whose file is missing.
  QFile::remove(userFolder() + QStringLiteral("/gone"));
  controller->sessionID = QStringLiteral("open");
  // Gives the chat something to lose, so that clearing it can be seen.
  controller->chatItems = {ChatItem(QStringLiteral("user"), QStringLiteral("a"))};

  struct Case {
    const char *name;
    QString id;
    bool chatCleared;
  };
  // The open session comes last: deleting it empties the chat, and the cases before it check that
  // the chat is still there.
  const Case cases[] = {
      {"another session", QStringLiteral("other"), false},
      {"a file already gone", QStringLiteral("gone"), false},
      {"a record pointing outside", QStringLiteral("evil"), false},
      {"a record climbing out", QStringLiteral("climb"), false},
      {"the open session", QStringLiteral("open"), true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Looked up anew each time, as every deletion shifts the entries behind it.
    const int index = indexOf(c.id);
    ASSERT_GE(index, 0);
    const qsizetype before = controller->omiChatHistory().size();
    RunningTask<void> deleting(controller->clearCurrentOmiChatHistory(index));
    // Deleting takes 300 ms, even when there is no file to remove; it must still be running one
    // millisecond before.
    advance(299);
    EXPECT_FALSE(deleting.done());
    advance(1);
    ASSERT_TRUE(deleting.done());
    // The entry goes in every case, also where the file was left alone or was already gone.
    EXPECT_EQ(controller->omiChatHistory().size(), before - 1);
    EXPECT_EQ(indexOf(c.id), -1);
    EXPECT_EQ(controller->chatItems.isEmpty(), c.chatCleared);
  }
  // Two of the deleted records led to this file, and it has to be untouched.
  EXPECT_EQ(fileBytes(outside), QByteArray("years of work"));
  EXPECT_FALSE(QFileInfo::exists(userFolder() + QStringLiteral("/other")));
  EXPECT_FALSE(QFileInfo::exists(userFolder() + QStringLiteral("/open")));
  // The poisoned records themselves are still on disk: their own file was never named.
  EXPECT_TRUE(QFileInfo::exists(userFolder() + QStringLiteral("/evil")));
}

TEST_F(ChatHistory, DeletingAllGoesOneAfterTheOther) {
  for (const char *id : {"a", "b", "c"}) {
    storeSession(QString::fromLatin1(id), QStringLiteral(R"([{"question":"q"}])"));
  }
  load();
  RunningTask<void> clearing(controller->clearOmiChatHistory());
  // One deletion takes 300 ms, so exactly one of the three is done here. The other two need 600 ms
  // more, 900 in all; deletions running side by side would have emptied the list by now.
  advance(300);
  EXPECT_EQ(controller->omiChatHistory().size(), 2);
  advance(600);
  ASSERT_TRUE(clearing.done());
  EXPECT_TRUE(controller->omiChatHistory().isEmpty());
  EXPECT_TRUE(QDir(userFolder()).isEmpty());
}

// Letters, digits, hyphens, underscores and dots stay as they are; other characters are
// percent-encoded, so a slash becomes %2F and an id can never span two folders. "." and ".." would
// name the folder itself or its parent, so their dots are encoded. In "../x" the dots are encoded
// along with the slash, though the dot in "user-1_a.b" stays.
TEST(ChatHistoryUserFolder, OnlyOnePlainSegmentIsUsedAsItIs) {
  struct Case {
    const char *id;
    const char *folder;
  };
  const Case cases[] = {
      {"user-1_a.b", "user-1_a.b"},
      {"../x", "%2E%2E%2Fx"},
      {".", "%2E"},
      {"..", "%2E%2E"},
      {"a b", "a%20b"},
      {"a/b", "a%2Fb"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ChatHistoryViewModel::userFolderName(QString::fromLatin1(c.id)), QString::fromLatin1(c.folder))
        << c.id;
  }
}

TEST(ChatSessionTitles, StoredDerivedAndShown) {
  const auto record = [](const char *json) { return nlohmann::ordered_json::parse(json); };
  EXPECT_EQ(ChatHistoryViewModel::storedSessionTitle(record(R"({"title":"  T  "})")), QStringLiteral("T"));
  // A title that is not text counts as none, without an error.
  EXPECT_EQ(ChatHistoryViewModel::storedSessionTitle(record(R"({"title":5})")), QString());
  EXPECT_EQ(ChatHistoryViewModel::derivedSessionTitle(record(R"({"chat_content":[]})")), QString());
  // A question stored as a number is still shown, as its digits.
  EXPECT_EQ(ChatHistoryViewModel::derivedSessionTitle(record(R"({"chat_content":[{"question":7}]})")),
            QStringLiteral("7"));
  // A title of blanks is trimmed to nothing, and the first question takes its place.
  EXPECT_EQ(
      ChatHistoryViewModel::sessionDisplayTitle(record(R"({"title":" ","chat_content":[{"question":"Q"}]})")),
      QStringLiteral("Q"));
}

}  // namespace
