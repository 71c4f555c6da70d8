/*
 * Runs replies of the assistant through the real chat controller and checks what reaches the
 * printer and what the chat shows. A reply is rendered, its request is stored in the view model,
 * access is checked, an action with side effects is confirmed, and then the port, the settings or
 * the status is used. The fixture replaces those ends with its own members, which the tests set
 * before rendering and read afterwards. Time stands still unless a test moves it, so a waiting
 * dialog or poll goes on only through runUntil or advance.
 */
#include "assistant/printer_command_service.h"
#include "assistant/printer_interaction_view_model.h"
#include "core/clock.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "link/reply_payload_main.h"
#include "support/omi_fixture.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

using Json = nlohmann::ordered_json;

// Records every action it is asked for; each answers its configured result, and the
// RFID read can push tag data as the printer would.
class RecordingPort final : public PrinterCommandPort {
 public:
  QCoro::Task<bool> calibrationMediaAndRfid() override { co_return record("calibrationMediaAndRfid"); }
  QCoro::Task<bool> rfidReadNext() override {
    const bool ok = record("rfidReadNext");
    // The tags are written to the shared place before the result is returned, so they are there
    // when the caller resumes. They are pushed whatever the result is.
    if (push) {
      sdk_func::postInfoData = *push;
    }
    co_return ok;
  }
  QCoro::Task<bool> checkOtaUpdates() override { co_return record("checkOtaUpdates"); }
  // Records the action name used in replies, which differs from the method name, so the tables can
  // compare calls with action names.
  QCoro::Task<bool> otaUpdatePrinterNonQVScript() override { co_return record("otaUpdatesNonQVScript"); }

  bool record(const char *name) {
    calls << QLatin1String(name);
    return result;
  }
  QStringList calls;
  // Stays in force for all calls until a test changes it.
  bool result = true;
  std::optional<Json> push;
};

// A confirmation the test answers; every question is recorded.
struct Confirmation {
  QStringList asked;
  std::optional<bool> answer;  // none: the dialog stays open
};

class PrinterInteractionTest : public OmiFixture {
 protected:
  // The port must exist before useTestSeams copies it into the view model. The controller comes
  // from the base fixture, which therefore has to be set up first.
  void SetUp() override {
    OmiFixture::SetUp();
    controller->animateChat = false;
    port = std::make_shared<RecordingPort>();
    useTestSeams();
  }

  // The test's printer port, confirmation, status and settings read in the chat's
  // printer interaction.
  void useTestSeams() {
    // The pointer is shared, so the test can read calls while the view model uses the port.
    vm().commandService.port = port;
    vm().confirmSideEffect = [this](QString label) -> QCoro::Task<bool> {
      confirmation.asked << label;
      // The open dialog is a wait in steps of 10 ms on the test clock; it ends only while
      // something moves that clock.
      while (!confirmation.answer) {
        co_await core::clock().delay(10);
      }
      const bool answer = *confirmation.answer;
      // An answer serves one question. Without the reset the second action of a reply would be
      // confirmed by the answer meant for the first.
      confirmation.answer.reset();
      co_return answer;
    };
    vm().statusText = [this] { return status; };
    vm().readSettings = [this]() -> QCoro::Task<> {
      // Counted before the failure is thrown, so settingsReads includes the reads that failed.
      ++settingsReads;
      if (readThrows) {
        throw std::runtime_error("no printer");
      }
      // The settings arrive in the global property store, as the code under test looks them up
      // there after the read and not in a return value.
      globals::allProperty = properties;
      co_return;
    };
  }

  // Goes through the controller at each call, so after a restart it reaches the new view model and
  // not the removed one.
  PrinterInteractionViewModel &vm() { return controller->printer(); }

  // Grants access for this run only; nothing is written to the preferences.
  void allow() { controller->allowSendCommand = true; }

  // Renders a reply and lets its requests run, moving the clock in small steps.
  void render(const QString &reply) {
    // The 10 ms steps also drive the waits of the dialog and the port. The extra second lets work
    // started by the reply finish before the test looks at it. A failed ASSERT leaves only this
    // helper, not the test that called it.
    RunningTask<void> rendering(controller->addMsgToController(reply, std::nullopt, false));
    ASSERT_TRUE(runUntil([&] { return rendering.done(); }, 10));
    advance(1000);
  }

  // Keeps the system and option lines only, so the expected lists need not repeat the other items
  // of the chat.
  QStringList systemTexts() const {
    QStringList out;
    for (const QString &item : itemsText()) {
      if (item.startsWith(QLatin1String("system:")) || item.startsWith(QLatin1String("option:"))) {
        out << item;
      }
    }
    return out;
  }

  std::shared_ptr<RecordingPort> port;
  Confirmation confirmation;
  QString status;
  Json properties = Json::object();
  bool readThrows = false;
  int settingsReads = 0;
};

// The name stands on a line of its own between the tags, because the parser works line by line: on
// one line with its tag it would not become content.
QString commandBlock(const QString &name) {
  return QStringLiteral("<command>\n") + name + QStringLiteral("\n</command>");
}

// A command line is compared exactly with the four action names; nothing else
// reaches the printer, and no dialog is shown for it.
struct CommandLineCase {
  const char *name;
  const char *line;
};

class AllowList : public PrinterInteractionTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(AllowList, AnythingButAnExactActionNameSendsNothing) {
  // Access is granted and a yes is ready, so the name comparison is the only thing left that can
  // stop the command.
  allow();
  confirmation.answer = true;
  render(commandBlock(QString::fromUtf8(GetParam().line)));
  EXPECT_TRUE(confirmation.asked.isEmpty());
  EXPECT_TRUE(port->calls.isEmpty());
  EXPECT_EQ(systemTexts(), QStringList{QStringLiteral("system:Error")});
  // -1 means no request is pending. The refused line leaves nothing behind that a later run could
  // send.
  EXPECT_EQ(vm().requestCode, -1);
  EXPECT_EQ(vm().lastCommandSucceeded, std::optional<bool>(false));
}

// Two rows begin with a valid action name and go on after it; they show that the whole line is
// compared and not just its start. The others differ in a letter's case, in a blank or by naming
// something that is not in the list.
INSTANTIATE_TEST_SUITE_P(Replies, AllowList,
                         ::testing::Values(CommandLineCase{"PhoneOnlyUpdate", "otaUpdates"},
                                           CommandLineCase{"OtherCase", "CalibrationMediaAndRfid"},
                                           CommandLineCase{"InnerBlank", "rfid ReadNext"},
                                           CommandLineCase{"SettingsWrite", "setProperty"},
                                           CommandLineCase{
                                               "InjectedKey",
                                               "calibrationMediaAndRfid\\\",\\\"key\\\":\\\"otaUpdates"},
                                           CommandLineCase{"Prefix", "checkOtaUpdatesX"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The actions of the table: which ask first, what they send.
struct PrinterActionCase {
  const char *name;
  const char *action;
  // The labels shown in the confirmation, not the action names; empty for an action that runs
  // without a question.
  QStringList asked;
  QStringList calls;
};

class Actions : public PrinterInteractionTest, public ::testing::WithParamInterface<PrinterActionCase> {};

TEST_P(Actions, ConfirmedActionsRunAsNamed) {
  // allowSendCommand is not set here, so access comes from the stored preference alone. It does
  // not replace the confirmation: calibration and firmware update still ask, and only the check
  // for updates goes straight through.
  prefs.setBool(QStringLiteral("allowOMISendCommand"), true);  // "Allow always" stored
  confirmation.answer = true;
  render(commandBlock(QLatin1String(GetParam().action)));
  EXPECT_EQ(confirmation.asked, GetParam().asked);
  EXPECT_EQ(port->calls, GetParam().calls);
  EXPECT_EQ(systemTexts(), QStringList{});
  EXPECT_EQ(vm().lastCommandSucceeded, std::optional<bool>(true));
}

INSTANTIATE_TEST_SUITE_P(Table, Actions,
                         ::testing::Values(PrinterActionCase{"Calibration",
                                                             "calibrationMediaAndRfid",
                                                             {"Media & RFID calibration"},
                                                             {"calibrationMediaAndRfid"}},
                                           PrinterActionCase{
                                               "Check", "checkOtaUpdates", {}, {"checkOtaUpdates"}},
                                           PrinterActionCase{"Update",
                                                             "otaUpdatesNonQVScript",
                                                             {"Firmware OTA update"},
                                                             {"otaUpdatesNonQVScript"}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PrinterInteractionTest, RefusedConfirmationSendsNothingEvenWithAccessStoredAsAlways) {
  prefs.setBool(QStringLiteral("allowOMISendCommand"), true);
  confirmation.answer = false;
  render(commandBlock(QStringLiteral("calibrationMediaAndRfid")));
  EXPECT_EQ(confirmation.asked, QStringList{QStringLiteral("Media & RFID calibration")});
  EXPECT_TRUE(port->calls.isEmpty());
  EXPECT_EQ(systemTexts(),
            QStringList{QStringLiteral("system:Cancelled. No command was sent to the printer.")});
  // Refusing clears the command as well as the code, unlike a failed action, which keeps its name.
  EXPECT_EQ(vm().sendingCommand, QString());
  EXPECT_EQ(vm().requestCode, -1);
}

TEST_F(PrinterInteractionTest, AReplacementWhileTheDialogIsOpenDoesNotRunUnderThatConfirmation) {
  allow();
  RunningTask<void> first(controller->addMsgToController(
      commandBlock(QStringLiteral("calibrationMediaAndRfid")), std::nullopt, false));
  // No answer is set, so the first request now hangs in its dialog. This is the state in which the
  // second one has to arrive.
  ASSERT_TRUE(runUntil([&] { return confirmation.asked.size() == 1; }, 10));
  // A second rendering beside the running one asks for the firmware update.
  RunningTask<void> second(vm().requestCommand(QStringLiteral("otaUpdatesNonQVScript")));
  advance(100);
  // The second request is dropped at once and not queued. Otherwise the yes given below, meant for
  // the calibration, could start the firmware update.
  EXPECT_EQ(
      logged(QStringLiteral("[PrinterInteraction] a printer action is running; this request is ignored")), 1);
  confirmation.answer = true;
  ASSERT_TRUE(runUntil([&] { return first.done() && second.done(); }, 10));
  advance(1000);
  EXPECT_EQ(port->calls, QStringList{QStringLiteral("calibrationMediaAndRfid")});
  EXPECT_EQ(confirmation.asked.size(), 1);
}

TEST_F(PrinterInteractionTest, TwoPermissionClicksRunThePendingActionOnce) {
  render(commandBlock(QStringLiteral("checkOtaUpdates")));
  // 2 is the code of a pending command. Without access the request is kept and the options are
  // shown.
  ASSERT_EQ(vm().requestCode, 2);
  port->calls.clear();
  // allowThisTime, then allowAlways, as the option buttons do.
  auto clicked = [this](bool always) -> QCoro::Task<> {
    co_await controller->setAllowOMISendCommand(true, always);
    co_await controller->commuteWithPrinter();
  };
  vm().confirmSideEffect = {};
  // The pending check for updates needs no confirmation and would be over too soon. The
  // calibration does ask, and its 500 ms wait keeps the first click busy while the second comes
  // in.
  vm().sendingCommand = QStringLiteral("calibrationMediaAndRfid");
  vm().confirmSideEffect = [this](QString label) -> QCoro::Task<bool> {
    confirmation.asked << label;
    co_await core::clock().delay(500);
    co_return true;
  };
  // Both clicks start before the clock moves, so they truly overlap. The lambda is kept in a
  // variable because its coroutines read the captured this from it after they resume.
  RunningTask<void> once(clicked(false));
  RunningTask<void> twice(clicked(true));
  ASSERT_TRUE(runUntil([&] { return once.done() && twice.done(); }, 10));
  // Two clicks lead to one question and one call: the second finds the action already running.
  EXPECT_EQ(port->calls, QStringList{QStringLiteral("calibrationMediaAndRfid")});
  EXPECT_EQ(confirmation.asked.size(), 1);
}

TEST_F(PrinterInteractionTest, OneReplyWithTwoActionsAsksForEachInTurn) {
  allow();
  RunningTask<void> rendering(controller->addMsgToController(
      commandBlock(QStringLiteral("calibrationMediaAndRfid")) + QLatin1Char('\n') +
          commandBlock(QStringLiteral("otaUpdatesNonQVScript")),
      std::nullopt, false));
  ASSERT_TRUE(runUntil([&] { return confirmation.asked.size() == 1; }, 10));
  // The no is used up by the first question, so the second dialog stays open until it gets an
  // answer of its own.
  confirmation.answer = false;
  ASSERT_TRUE(runUntil([&] { return confirmation.asked.size() == 2; }, 10));
  EXPECT_EQ(confirmation.asked.last(), QStringLiteral("Firmware OTA update"));
  confirmation.answer = true;
  ASSERT_TRUE(runUntil([&] { return rendering.done(); }, 10));
  advance(1000);
  // Refusing the calibration does not cancel the rest of the reply, and the yes for the update
  // does not bring the calibration back.
  EXPECT_EQ(port->calls, QStringList{QStringLiteral("otaUpdatesNonQVScript")});
}

TEST_F(PrinterInteractionTest, AFailedActionShowsErrorAndIsHandedToTheResultLines) {
  allow();
  port->result = false;
  render(commandBlock(QStringLiteral("checkOtaUpdates")));
  EXPECT_EQ(systemTexts(), QStringList{QStringLiteral("system:Error")});
  EXPECT_EQ(vm().lastCommandSucceeded, std::optional<bool>(false));
  // The name outlives the failure, so the result lines can still tell which action it was.
  EXPECT_EQ(vm().sendingCommand, QStringLiteral("checkOtaUpdates"));
}

// The RFID read: only tags pushed after this read count; the poll gives up after 2 s.
struct RfidReadCase {
  const char *name;
  std::optional<Json> earlier;  // left by an earlier read
  std::optional<Json> push;     // pushed by this read
  // What the port returns for the read itself, separate from whether tags were pushed.
  bool result;
  QStringList texts;
};

class RfidRead : public PrinterInteractionTest, public ::testing::WithParamInterface<RfidReadCase> {};

TEST_P(RfidRead, ShowsTheTagsThisReadPushed) {
  allow();
  // Placed in the shared data before the reply is rendered, as left over from a read before. If
  // the read did not clear it first, these tags would be shown as new.
  if (GetParam().earlier) {
    sdk_func::postInfoData = *GetParam().earlier;
  }
  port->push = GetParam().push;
  port->result = GetParam().result;
  render(commandBlock(QStringLiteral("rfidReadNext")));
  // Together with the second inside render this passes the 2 s of the poll, so a row without a
  // push has given up by the time the texts are compared.
  advance(2500);
  EXPECT_EQ(systemTexts(), GetParam().texts);
  EXPECT_EQ(port->calls, QStringList{QStringLiteral("rfidReadNext")});
}

// In a braced JSON value a list of pairs that start with a string becomes an object, so the array
// is spelled out with Json::array. Each tag is shown as key, colon, value and a blank, which
// leaves a blank at the end: "EPC: 3000ABCD TID: E2801160 ".
const Json kRfidTwoTags = {{"allRFIDData", Json::array({{{"key", "EPC"}, {"value", "3000ABCD"}},
                                                        {{"key", "TID"}, {"value", "E2801160"}}})}};
// An empty list is still an answer from the printer: the heading appears alone, while no push at
// all shows nothing.
const Json kRfidNoTags = {{"allRFIDData", Json::array()}};

// A successful read without tags stays silent, and only a failed one shows "Error". The last row
// has old tags and no push, and must look the same as no push.
INSTANTIATE_TEST_SUITE_P(
    Reads, RfidRead,
    ::testing::Values(
        RfidReadCase{"TwoTags",
                     std::nullopt,
                     kRfidTwoTags,
                     true,
                     {QStringLiteral("system:RFID Data\uFF1AEPC: 3000ABCD TID: E2801160 ")}},
        RfidReadCase{
            "EmptyList", std::nullopt, kRfidNoTags, true, {QStringLiteral("system:RFID Data\uFF1A")}},
        RfidReadCase{"NoPush", std::nullopt, std::nullopt, true, {}},
        RfidReadCase{"NoPushFailed", std::nullopt, std::nullopt, false, {QStringLiteral("system:Error")}},
        RfidReadCase{"EarlierTagsAreNotThisRead", kRfidTwoTags, std::nullopt, true, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Who may reach the printer: the stored or this run's choice, else the user is asked.
TEST_F(PrinterInteractionTest, WithoutAccessTheUserIsAskedWithTheFourOptions) {
  properties = {{"backlashOffset", 1.5}};
  render(QStringLiteral("<param>\nbacklashOffset\n</param>"));
  EXPECT_EQ(
      systemTexts(),
      (QStringList{QStringLiteral("system:In order to better help you solve the printer problem, you need to "
                                  "allow OMI to get the printer settings"),
                   "option:Allow this time", "option:Allow always", "option:Deny this time",
                   "option:Deny always"}));
  // 0 is the code of a request for a setting. It stays stored together with the parameter name
  // while the user decides, and the printer's settings are not read before that.
  EXPECT_EQ(vm().requestCode, 0);
  EXPECT_EQ(vm().parameterName, QStringLiteral("backlashOffset"));
  EXPECT_EQ(settingsReads, 0);
  // The user allows: the stored request runs.
  RunningTask<void> allowed([this]() -> QCoro::Task<> {
    // Access has to be set before the stored request runs, since commuteWithPrinter does nothing
    // for the printer without it.
    co_await controller->setAllowOMISendCommand(true);
    co_await controller->commuteWithPrinter();
  }());
  ASSERT_TRUE(runUntil([&] { return allowed.done(); }, 10));
  // The number 1.5 is shown with two decimals and the unit of this parameter.
  EXPECT_EQ(systemTexts().last(), QStringLiteral("system:1.50 mm"));
  EXPECT_EQ(settingsReads, 1);
  EXPECT_EQ(vm().requestCode, -1);
}

// "Allow always" is kept in the preferences: after a restart of the assistant the
// next request runs without asking.
TEST_F(PrinterInteractionTest, AllowAlwaysHoldsAfterARestart) {
  render(QStringLiteral("<param>\nbacklashOffset\n</param>"));
  ASSERT_EQ(vm().requestCode, 0);
  // The second true is the "always" that writes the choice to the preferences; the test above
  // leaves it out.
  RunningTask<void> allowed(controller->setAllowOMISendCommand(true, true));
  ASSERT_TRUE(runUntil([&] { return allowed.done(); }, 10));
  core::ServiceLocator::instance().remove<OmiChatController>(QString(), true);
  // The old controller is gone, so the fixture's pointer is set anew before anything uses it or
  // vm().
  controller = &OmiChatController::registerOnce();
  controller->onInit();
  controller->animateChat = false;
  // The choice for this run is not carried over. Whatever lets the next request through must come
  // from the preferences.
  EXPECT_FALSE(controller->allowSendCommand);
  // The new view model has none of the test's replacements yet; without this call the request
  // would go to the real settings read.
  useTestSeams();
  properties = {{"backlashOffset", 1.5}};
  render(QStringLiteral("<param>\nbacklashOffset\n</param>"));
  EXPECT_EQ(systemTexts(), QStringList{QStringLiteral("system:1.50 mm")});
  EXPECT_EQ(settingsReads, 1);
}

TEST_F(PrinterInteractionTest, AskedBeforeAndNotAllowedDropsTheRequest) {
  // Stands for a user who was already asked in this chat and did not allow access. The four
  // options are then not shown again; a notice appears and the request is cleared.
  vm().hasRequiredCommutePermission = true;
  render(commandBlock(QStringLiteral("checkOtaUpdates")));
  EXPECT_EQ(systemTexts(),
            QStringList{QStringLiteral("system:OMI cannot get the printer status, please manually input")});
  EXPECT_EQ(vm().requestCode, -1);
  EXPECT_TRUE(port->calls.isEmpty());
  // Nothing runs without access, even when asked to run.
  vm().requestCode = 2;
  // Builds a pending command by hand, so that the access check in commuteWithPrinter itself is
  // tested and not only the one made when a reply comes in.
  vm().sendingCommand = QStringLiteral("checkOtaUpdates");
  RunningTask<void> forced(controller->commuteWithPrinter());
  ASSERT_TRUE(runUntil([&] { return forced.done(); }, 10));
  EXPECT_TRUE(port->calls.isEmpty());
}

TEST_F(PrinterInteractionTest, StatusLogsItsCaseAndAnEmptyStatusIsAnError) {
  allow();
  render(QStringLiteral("<status>\nnow\n</status>"));
  EXPECT_EQ(logged(QStringLiteral("需要获取打印机状态")), 1);
  EXPECT_EQ(logged(QStringLiteral("已获取打印机交互权限")), 1);
  EXPECT_EQ(systemTexts(), QStringList{QStringLiteral("system:Error")});
  // An empty status ends the request for good, unlike a settings read that fails, which keeps its
  // code.
  EXPECT_EQ(vm().requestCode, -1);
  status = QStringLiteral("Ready");
  render(QStringLiteral("<status>\nnow\n</status>"));
  EXPECT_EQ(systemTexts().last(), QStringLiteral("system:Ready"));
}

TEST_F(PrinterInteractionTest, AFailedSettingsReadKeepsTheRequestForALaterRun) {
  allow();
  readThrows = true;
  render(QStringLiteral("<param>\nbacklashOffset\n</param>"));
  EXPECT_EQ(systemTexts(), QStringList{QStringLiteral("system:Error")});
  // The code survives the failure, so the same request can run again without a new reply.
  EXPECT_EQ(vm().requestCode, 0);
  // The loading sign must go even when the read throws, or the chat would seem busy for ever.
  EXPECT_FALSE(controller->showLoading);
  readThrows = false;
  properties = {{"backlashOffset", 1.5}};
  // No reply is rendered here; the parameter name and code kept from the failed run are all it
  // needs.
  RunningTask<void> again(controller->commuteWithPrinter());
  ASSERT_TRUE(runUntil([&] { return again.done(); }, 10));
  EXPECT_EQ(systemTexts().last(), QStringLiteral("system:1.50 mm"));
  // One read that threw and one that succeeded.
  EXPECT_EQ(settingsReads, 2);
}

// The arguments are the parameter name, the request code and the command. For a command the
// message uses its confirmation label; checkOtaUpdates has none, so its own name appears. With
// code -1 and a parameter name the text speaks of a setting to type in by hand.
TEST(PrinterInteractionTexts, RefusalNamesTheRequest) {
  EXPECT_EQ(PrinterInteractionViewModel::denyRequestMessage({}, 2, QStringLiteral("calibrationMediaAndRfid")),
            QStringLiteral("Declined: \"Media & RFID calibration\" will not be run"));
  EXPECT_EQ(PrinterInteractionViewModel::denyRequestMessage({}, 2, QStringLiteral("checkOtaUpdates")),
            QStringLiteral("Declined: \"checkOtaUpdates\" will not be run"));
  EXPECT_EQ(
      PrinterInteractionViewModel::denyRequestMessage(QStringLiteral("printSpeed"), -1, {}),
      QStringLiteral("OMI cannot get printer settings, please manually input parameter\uFF1AprintSpeed"));
}

}  // namespace
