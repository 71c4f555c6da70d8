// The raw command console's state: the two received views, the command bytes in
// either encoding, and the sends of a command and of a file over a recorded link.
#include "settings/command_controller.h"
#include "settings/settings_ui_hooks.h"

#include "core/manual_clock.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "testing/task_wait.h"
#include "transport/raw_command_client.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using settings::CommandController;

// Tips and bottom notices as the console shows them.
class ConsoleRecordingUi : public BasicSettingsUi {
 public:
  struct Notice {
    QString text;
    std::optional<bool> result;  // none while it is loading
  };
  void showTip(const QString &code, bool, const QString &message) override { tips << code + "|" + message; }
  std::function<void(bool)> showProgressNotice(const QString &text) override {
    notices.append({text, std::nullopt});
    const qsizetype at = notices.size() - 1;
    return [this, at](bool success) { notices[at].result = success; };
  }
  QStringList tips;
  QList<Notice> notices;
};

// A fresh locator with the console's controller and recording screens; the raw
// client's USB link is a recorder (connect type 0).
class CommandConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ServiceLocator::instance().clear();
    ui = &static_cast<ConsoleRecordingUi &>(
        core::ServiceLocator::instance().put<SettingsUiHooks>(std::make_unique<ConsoleRecordingUi>()));
    commands = &settings::commandController();
    QObject::connect(commands, &CommandController::changed, [this] { ++changes; });
    globals::connectType = 0;
    SendCommandData::setLinks(RawCommandLinks{[this](const QByteArray &bytes) -> QCoro::Task<bool> {
                                                sent << bytes;
                                                co_return usbAnswers;
                                              },
                                              [](int) -> QCoro::Task<QByteArray> { co_return QByteArray(); },
                                              {}});
  }
  void TearDown() override {
    SendCommandData::resetForTest();
    core::ServiceLocator::instance().clear();
    globals::connectType = -1;
  }
  bool run(QCoro::Task<bool> task) { return finish(std::move(task)); }
  // One reply as the raw client hands it over.
  void reply(const QByteArray &bytes) {
    SendCommandData client;
    client.onData_listen(bytes);
  }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  ConsoleRecordingUi *ui = nullptr;
  CommandController *commands = nullptr;
  QList<QByteArray> sent;
  bool usbAnswers = true;
  int changes = 0;
};

TEST_F(CommandConsoleTest, TheFirstControllerStaysTheOneInUseAndIsTheClientsReplyView) {
  EXPECT_EQ(&settings::commandController(), commands);
  EXPECT_EQ(core::ServiceLocator::instance().tryFind<CommandReplyView>(), commands);
  EXPECT_TRUE(commands->isAutoInputEnter);
  EXPECT_EQ(commands->encodeIndex, CommandController::kUtf8);
  EXPECT_TRUE(commands->receiveData.isEmpty());
}

TEST_F(CommandConsoleTest, OneReplyGivesTheTextAndItsHexPairs) {
  reply("OK");
  EXPECT_EQ(commands->receiveData, QStringLiteral("OK\n\r\n"));
  EXPECT_EQ(commands->receiveDataText, QStringLiteral("OK\n\r\n"));
  EXPECT_EQ(commands->receiveDataHex, QStringLiteral("4f 4b 0a 0d 0a"));
}

TEST_F(CommandConsoleTest, TheHexSwitchChoosesTheViewAndRepliesKeepBothViewsRight) {
  reply("OK");
  commands->showHexView(true);
  EXPECT_EQ(commands->receiveData, QStringLiteral("4f 4b 0a 0d 0a"));
  // A reply while the hex view is shown: no hex digits get into the text.
  reply(QByteArray("\xff", 1));
  EXPECT_EQ(commands->receiveDataText, QStringLiteral("OK\n\r\n") + QChar(0xff) + QStringLiteral("\n\r\n"));
  EXPECT_EQ(commands->receiveDataHex, QStringLiteral("4f 4b 0a 0d 0a ff 0a 0d 0a"));
  EXPECT_EQ(commands->receiveData, commands->receiveDataHex);
  commands->showHexView(false);
  EXPECT_EQ(commands->receiveData, commands->receiveDataText);
}

TEST_F(CommandConsoleTest, ClearEmptiesAllThreeViews) {
  reply("OK");
  commands->showHexView(true);
  const int before = changes;
  commands->deleteReceiveData();
  EXPECT_TRUE(commands->receiveData.isEmpty());
  EXPECT_TRUE(commands->receiveDataText.isEmpty());
  EXPECT_TRUE(commands->receiveDataHex.isEmpty());
  EXPECT_EQ(changes - before, 1);
  reply("A");
  EXPECT_EQ(commands->receiveData, QStringLiteral("41 0a 0d 0a"));
}

TEST_F(CommandConsoleTest, CommandBytesFollowTheLineEndAndEncodingChoices) {
  struct Case {
    QString text;
    bool autoLineEnd;
    int encoding;
    QByteArray bytes;
  };
  const QList<Case> cases{
      {QStringLiteral("中文"), true, CommandController::kGbk, QByteArray::fromHex("d6d0cec40d0a")},
      {QStringLiteral("中文"), true, CommandController::kUtf8, QByteArray::fromHex("e4b8ade696870d0a")},
      {QStringLiteral("中文"), false, CommandController::kGbk, QByteArray::fromHex("d6d0cec4")},
      // Typed line breaks go as typed; the switch adds CR LF at the end only.
      {QStringLiteral("A\nB"), false, CommandController::kUtf8, QByteArray("A\nB")},
      {QStringLiteral("A\nB"), true, CommandController::kUtf8, QByteArray("A\nB\r\n")},
      // A character GBK lacks goes as "?", the rest as typed.
      {QStringLiteral("x") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("中"), false,
       CommandController::kGbk, QByteArray::fromHex("783fd6d0")},
  };
  for (const Case &c : cases) {
    commands->commandTextController.setText(c.text);
    commands->updateInput(c.autoLineEnd);
    commands->update_code(c.encoding);
    EXPECT_EQ(commands->commandBytes().toHex(' '), c.bytes.toHex(' '))
        << c.text.toStdString() << " auto " << c.autoLineEnd << " encoding " << c.encoding;
  }
}

TEST_F(CommandConsoleTest, TypingNotifiesSoTheButtonsFollowAndClearEmptiesTheText) {
  const int before = changes;
  commands->commandTextController.setText(QStringLiteral("~!T"));
  EXPECT_EQ(changes - before, 1);
  commands->updateCommandData();
  EXPECT_TRUE(commands->commandTextController.text().isEmpty());
}

TEST_F(CommandConsoleTest, ASentCommandReachesTheLinkAndStaysInTheField) {
  commands->commandTextController.setText(QStringLiteral("~!T"));
  EXPECT_TRUE(run(commands->sendCommandText()));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0], QByteArray("~!T\r\n"));
  EXPECT_EQ(commands->commandTextController.text(), QStringLiteral("~!T"));
  EXPECT_TRUE(ui->tips.isEmpty());
}

TEST_F(CommandConsoleTest, AFailedCommandSendShowsTheConnectionTip) {
  usbAnswers = false;
  commands->commandTextController.setText(QStringLiteral("~!T"));
  EXPECT_FALSE(run(commands->sendCommandText()));
  ASSERT_EQ(ui->tips.size(), 1);
  EXPECT_TRUE(ui->tips[0].startsWith(QStringLiteral("0x001|"))) << ui->tips[0].toStdString();
  EXPECT_EQ(commands->commandTextController.text(), QStringLiteral("~!T"));
}

TEST_F(CommandConsoleTest, FileSendsEndTheirNoticeWithTheOutcome) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString good = dir.filePath(QStringLiteral("job.prn"));
  {
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("SIZE 50 mm\r\nPRINT 1\r\n\x00\xff", 23));
  }
  const QString unreadable = dir.filePath(QStringLiteral("locked.prn"));
  {
    QFile file(unreadable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("secret");
  }
  QFile::setPermissions(unreadable, QFileDevice::WriteOwner);
  const bool permissionsHold = !QFile(unreadable).open(QIODevice::ReadOnly);  // not so as root

  struct Case {
    QString path;
    bool linkAnswers;
    bool result;
    int sends;
  };
  QList<Case> cases{
      {good, true, true, 1},
      {good, false, false, 1},
      {dir.filePath(QStringLiteral("missing.prn")), true, false, 0},
      {dir.path(), true, false, 0},  // a folder
  };
  if (permissionsHold) {
    cases.append({unreadable, true, false, 0});
  }
  for (const Case &c : cases) {
    sent.clear();
    ui->notices.clear();
    usbAnswers = c.linkAnswers;
    EXPECT_EQ(run(commands->sendFile(c.path)), c.result) << c.path.toStdString();
    EXPECT_EQ(sent.size(), c.sends) << c.path.toStdString();
    ASSERT_EQ(ui->notices.size(), 1) << c.path.toStdString();
    EXPECT_EQ(ui->notices[0].result, std::optional<bool>(c.result)) << c.path.toStdString();
  }
  sent.clear();
  usbAnswers = true;
  ASSERT_TRUE(run(commands->sendFile(good)));
  EXPECT_EQ(sent.value(0), QByteArray("SIZE 50 mm\r\nPRINT 1\r\n\x00\xff", 23));
}

TEST_F(CommandConsoleTest, AnEmptyPathSendsNothingAndShowsNoNotice) {
  EXPECT_FALSE(run(commands->sendFile(QString())));
  EXPECT_TRUE(sent.isEmpty());
  EXPECT_TRUE(ui->notices.isEmpty());
}

}  // namespace
