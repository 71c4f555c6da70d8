// Whose chats are whose: a session belongs to the user who began it. A change of the
// signed-in user ends the open session, whose items stay in its owner's folder, and
// starts a fresh one in the new user's; the files on disk after the change.
#include "assistant/chat_history_view_model.h"
#include "cloud/auth_controller.h"
#include "core/service_locator.h"
#include "support/omi_fixture.h"
#include "testing/task_wait.h"

#include <QDir>
#include <QFile>

namespace {

class ChatOwner : public OmiFixture {
 protected:
  void SetUp() override {
    // The account is there before the assistant links to it, as at start-up.
    AuthController::registerOnce();
    auth = AuthController::registered();
    OmiFixture::SetUp();
    controller->animateChat = false;
    QString error;
    ASSERT_TRUE(sim.setOmiScript(R"([{"match": {"any": true}, "answer": "Load a new roll."}])", &error));
  }

  QString folderOf(const QString &user) const {
    return documents.filePath(QStringLiteral("history/") + user);
  }
  QStringList sessionsIn(const QString &user) const {
    return QDir(folderOf(user)).entryList(QDir::Files, QDir::Name);
  }
  // The questions and answers of a stored session, in order.
  QStringList contentOf(const QString &user, const QString &session) const {
    QFile file(folderOf(user) + QLatin1Char('/') + session);
    if (!file.open(QIODevice::ReadOnly)) {
      return {QStringLiteral("no file")};
    }
    const auto record = nlohmann::ordered_json::parse(file.readAll().toStdString(), nullptr, false);
    QStringList out;
    for (const auto &item : record.value("chat_content", nlohmann::ordered_json::array())) {
      if (item.contains("question")) {
        out << QStringLiteral("Q:") + QString::fromStdString(item.at("question").get<std::string>());
      } else if (item.contains("answer")) {
        out << QStringLiteral("A:") +
                   QString::fromStdString(item.at("answer").at("message").get<std::string>());
      }
    }
    return out;
  }
  // A question asked and its answer stored.
  void chat(const QString &user, const QString &question) {
    const QString session = controller->sessionID;
    RunningTask<void> asking(controller->sendChatText(question, true));
    ASSERT_TRUE(runUntil(
        [&] { return contentOf(user, session).contains(QStringLiteral("A:Load a new roll.")); }, 50));
    ASSERT_TRUE(runUntil([&] { return asking.done(); }, 50));
  }
  void become(const std::optional<AppUser> &user) {
    if (user) {
      auth->setSignedIn(*user);
    } else {
      auth->signOut();
    }
    advance(300);
  }

  AuthController *auth = nullptr;
};

AppUser user(const char *id) {
  AppUser u;
  u.id = QString::fromLatin1(id);
  u.name = QStringLiteral("Name of ") + u.id;
  return u;
}

TEST_F(ChatOwner, AChangeOfUserLeavesEachChatInItsOwnersFolder) {
  struct Case {
    const char *name;
    std::optional<AppUser> first;
    std::optional<AppUser> then;
  };
  const Case cases[] = {
      {"sign-out", user("user-1"), std::nullopt},
      {"sign-in", std::nullopt, user("user-2")},
      {"another user", user("user-1"), user("user-2")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QDir(documents.filePath(QStringLiteral("history"))).removeRecursively();
    become(c.first);
    controller->cleanUp();
    RunningTask<void> loading(controller->initOmiChatHistory());
    ASSERT_TRUE(runUntil([&] { return loading.done(); }));
    controller->sessionID = QStringLiteral("first-session");
    const QString firstUser = c.first ? c.first->id : QStringLiteral("unknown_user");
    const QString thenUser = c.then ? c.then->id : QStringLiteral("unknown_user");

    chat(firstUser, QStringLiteral("Paper Out"));
    become(c.then);
    // The open chat ended with the change: a fresh session with nothing of the first.
    EXPECT_NE(controller->sessionID, QStringLiteral("first-session"));
    EXPECT_FALSE(controller->sessionID.isEmpty());
    EXPECT_TRUE(controller->chatItems.isEmpty());
    chat(thenUser, QStringLiteral("Ribbon Out"));

    EXPECT_EQ(sessionsIn(firstUser), QStringList{QStringLiteral("first-session")});
    EXPECT_EQ(contentOf(firstUser, QStringLiteral("first-session")),
              (QStringList{"Q:Paper Out", "A:Load a new roll."}));
    ASSERT_EQ(sessionsIn(thenUser), QStringList{controller->sessionID});
    EXPECT_EQ(contentOf(thenUser, controller->sessionID),
              (QStringList{"Q:Ribbon Out", "A:Load a new roll."}));
    // The list the new user sees holds the new user's chat alone.
    ASSERT_EQ(controller->omiChatHistory().size(), 1);
    EXPECT_EQ(controller->omiChatHistory()[0].id, controller->sessionID);
  }
}

TEST_F(ChatOwner, AnAnswerOnItsWayWhenTheUserChangesIsNotStoredForTheNewUser) {
  become(user("user-1"));
  controller->sessionID = QStringLiteral("first-session");
  RunningTask<void> asking(controller->sendChatText(QStringLiteral("Paper Out"), true));
  ASSERT_TRUE(runUntil(
      [&] { return contentOf(QStringLiteral("user-1"), QStringLiteral("first-session")).size() == 1; }));
  become(std::nullopt);
  advance(5000);
  EXPECT_EQ(contentOf(QStringLiteral("user-1"), QStringLiteral("first-session")).value(0),
            QStringLiteral("Q:Paper Out"));
  EXPECT_TRUE(sessionsIn(QStringLiteral("unknown_user")).isEmpty());
  EXPECT_TRUE(controller->chatItems.isEmpty());
}

TEST_F(ChatOwner, TheSameUserSignedInAgainKeepsTheOpenChat) {
  become(user("user-1"));
  controller->sessionID = QStringLiteral("first-session");
  chat(QStringLiteral("user-1"), QStringLiteral("Paper Out"));
  AppUser renamed = user("user-1");
  renamed.name = QStringLiteral("Ada");  // the profile edited: still the same account
  become(renamed);
  EXPECT_EQ(controller->sessionID, QStringLiteral("first-session"));
  EXPECT_FALSE(controller->chatItems.isEmpty());
}

}  // namespace
