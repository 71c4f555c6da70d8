#include "../../../command/tests/files_sim/command_sim_fixture.h"

#include "command/send_and_await.h"
#include "link/reply_payload_main.h"

#include "assistant/chat_history_view_model.h"
#include "assistant/chat_item.h"
#include "assistant/dify_config.h"
#include "assistant/doubao_client.h"
#include "assistant/long_form_view_model.h"
#include "assistant/omi_chat_controller.h"
#include "assistant/printer_interaction_view_model.h"
#include "assistant/printer_manager.h"
#include "cloud/zantor_http_client.h"
#include "cloud_sim/cloud_simulator.h"
#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "i18n/app_localization.h"
#include "mobile_settings/utility_controller.h"
#include "testing/printer_globals_reset.h"
#include "transport/report_listener.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>

namespace {

using command_sim::CommandSimTest;
using nlohmann::ordered_json;

// The replies the fake cloud gives to the questions of these tests.
const char *const kScript = R"({"rules": [
  {"match": {"query": "backlash"}, "answer": "<param>\nbacklashOffset\n</param>"},
  {"match": {"query": "darkness"}, "answer": "<param>\nprintDarkness\n</param>"},
  {"match": {"query": "status"}, "answer": "<status>\nnow\n</status>"},
  {"match": {"query": "calibrate"}, "answer": "<command>\ncalibrationMediaAndRfid\n</command>"},
  {"match": {"query": "check"}, "answer": "<command>\ncheckOtaUpdates\n</command>"},
  {"match": {"query": "update"}, "answer": "<command>\notaUpdatesNonQVScript\n</command>"},
  {"match": {"query": "rfid"}, "answer": "<command>\nrfidReadNext\n</command>"},
  {"match": {"query": "phone update"}, "answer": "<command>\notaUpdates\n</command>"},
  {"match": {"query": "setting isAutoPrintSpeedAdjust"}, "answer": "<param>\nisAutoPrintSpeedAdjust\n</param>"},
  {"match": {"query": "setting insideOfPaperRoll"}, "answer": "<param>\ninsideOfPaperRoll\n</param>"},
  {"match": {"query": "setting printDirection"}, "answer": "<param>\nprintDirection\n</param>"},
  {"match": {"query": "setting uhfRegion"}, "answer": "<param>\nuhfRegion\n</param>"},
  {"match": {"query": "setting rfidReadPower"}, "answer": "<param>\nrfidReadPower\n</param>"},
  {"match": {"query": "setting deviceName"}, "answer": "<param>\ndeviceName\n</param>"},
  {"match": {"query": "setting tphDpi"}, "answer": "<param>\ntphDpi\n</param>"},
  {"match": {"query": "setting rfidModuleType"}, "answer": "<param>\nrfidModuleType\n</param>"},
  {"any": true, "answer": "?"}
]})";

// The assistant's printer requests end to end: replies from the fake cloud, the reads
// and control commands on a simulated printer of its own, the real settings
// controller and the real confirmation road (the dialog itself is the test's).
class PrinterInteractionSim : public CommandSimTest {
 protected:
  void SetUp() override {
    resetReadBack();
    CommandSimTest::SetUp();
    ASSERT_TRUE(documents.isValid());
    ChatHistoryViewModel::setDocumentsFolder(documents.path());
    globals::isNonChineseLanguage = true;
    core::setPreferences(&prefs);
    DifyConfig::resetForTests();
    QString error;
    ASSERT_TRUE(cloud.start({}, &error)) << error.toStdString();
    ASSERT_TRUE(cloud.setOmiScript(QByteArray(kScript), &error)) << error.toStdString();
    ZantorHttpClient::setBase(cloud.baseUrl());
    ZantorHttpClient::setLanguageCodeProvider([] { return QStringLiteral("en"); });
    auto &locator = core::ServiceLocator::instance();
    locator.remove<Localization>(QString(), true);
    locator.put<Localization>(std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en_US"))));
    MobileUtilityController::registerOnce();
    DoubaoClient::registerOnce();
    controller = &OmiChatController::registerOnce();
    controller->onInit();
    controller->sessionID = QStringLiteral("session-1");
    controller->animateChat = false;
    savedDialog = PrinterInteractionViewModel::confirmDialog;
    PrinterInteractionViewModel::confirmDialog = [this](QString title, QString message,
                                                        QString confirmText) -> QCoro::Task<bool> {
      dialogs << title + QLatin1Char('|') + message + QLatin1Char('|') + confirmText;
      co_return dialogAnswer;
    };
    ordered_json *props = &chosen.allProperty;
    (*props)["backlashOffset"] = 1.5;
    (*props)["printDarkness"] = 12.0;
  }

  void TearDown() override {
    PrinterInteractionViewModel::confirmDialog = savedDialog;
    CommandSimTest::TearDown();
    core::ServiceLocator::instance().clear();
    ZantorHttpClient::setLanguageCodeProvider({});
    ZantorHttpClient::setBase(std::nullopt);
    DifyConfig::resetForTests();
    core::setPreferences(nullptr);
    resetReadBack();
    globals::isNonChineseLanguage = false;
    ChatHistoryViewModel::setDocumentsFolder(QString());
  }

  void start() { connectPrinter(chosen); }

  // The assistant's printer: a dozen settings, an RFID module with two tags on the
  // encoder, on the channel of the test.
  static printer_sim::Persona assistantPersona(bool encrypted) {
    printer_sim::Persona p = printer_sim::Persona::load(
        testing_support::sourceDir() + QStringLiteral("/tools/printer_sim/personas/assistant.json"));
    p.aesChannel = encrypted;
    return p;
  }

  // No settings or tags of another case stay behind.
  static void resetReadBack() {
    testing_support::resetPrinterGlobals();
    globals::allProperty = ordered_json::object();
    sdk_func::postInfoData = nullptr;
  }

  // Asks the question and waits until its answer has been carried out: the reply is
  // in, rendered, and no printer request shows the loading indicator any more.
  void ask(const char *question, qint64 horizonMs = 1000) {
    const qsizetype before = controller->chatItems.size();
    RunningTask<void> sending(controller->sendChatText(QString::fromLatin1(question)));
    pumpUntil(
        [&] {
          cloud.sync();
          return sending.done() && controller->chatItems.size() > before + 2 &&
                 !controller->isRenderingResponse() && !controller->showLoading;
        },
        horizonMs);
  }

  // The assistant's texts and options after the last question.
  QStringList answer() const {
    QStringList out;
    for (const ChatItem &item : controller->chatItems) {
      if (item.kind() == QLatin1String("user")) {
        out.clear();
      } else if (item.kind() == QLatin1String("system") || item.kind() == QLatin1String("option")) {
        out << item.kind() + QLatin1Char(':') + item.content();
      }
    }
    return out;
  }

  QStringList controlKeys() const {
    QStringList keys;
    for (const ordered_json &c : sim->state().controls()) {
      keys << QString::fromStdString(c.value("key", ""));
    }
    return keys;
  }
  int count(const char *command) const {
    return int(sim->state().commands().count(QString::fromLatin1(command)));
  }
  PrinterInteractionViewModel &vm() { return controller->printer(); }
  void allowAlways() { prefs.setBool(QStringLiteral("allowOMISendCommand"), true); }

  static QString calibrationDialog() {
    return QStringLiteral(
        "Confirm printer action|OMI is about to run: Media & RFID calibration. This will change the "
        "printer's state. Continue?|Confirm");
  }

  QTemporaryDir documents;
  core::MemoryPreferences prefs;
  cloud_sim::CloudSimulator cloud;
  OmiChatController *controller = nullptr;
  printer_sim::Persona chosen = command_sim::persona(GetParam());
  std::function<QCoro::Task<bool>(QString, QString, QString)> savedDialog;
  QStringList dialogs;
  bool dialogAnswer = false;
};

TEST_P(PrinterInteractionSim, ASettingIsReadOnceAndAnsweredAsTheSettingsPageShowsIt) {
  start();
  allowAlways();
  ask("backlash", 20000);
  EXPECT_EQ(answer(), QStringList{QStringLiteral("system:1.50 mm")});
  EXPECT_EQ(count("getAllProperty"), 1);
  EXPECT_EQ(count("getAllInfo"), 1);
  EXPECT_EQ(count("getPrinterSeries"), 1);
  EXPECT_TRUE(controlKeys().isEmpty());
  EXPECT_EQ(vm().requestCode, -1);
  // The darkness is the settings page's text, one decimal.
  ask("darkness", 20000);
  EXPECT_EQ(answer(), QStringList{QStringLiteral("system:12.0")});
}

TEST_P(PrinterInteractionSim, WithoutAccessNothingIsReadUntilTheUserAllows) {
  start();
  ask("backlash");
  EXPECT_EQ(answer().size(), 5);
  EXPECT_EQ(answer().last(), QStringLiteral("option:Deny always"));
  EXPECT_EQ(count("getAllProperty"), 0);
  RunningTask<void> allowed([this]() -> QCoro::Task<> {
    co_await controller->setAllowOMISendCommand(true, true);
    co_await controller->commuteWithPrinter();
  }());
  pumpUntil([&] { return allowed.done(); }, 20000);
  EXPECT_EQ(answer().last(), QStringLiteral("system:1.50 mm"));
  EXPECT_EQ(count("getAllProperty"), 1);
  EXPECT_TRUE(prefs.getBool(QStringLiteral("allowOMISendCommand")));
}

TEST_P(PrinterInteractionSim, WithoutASettingsControllerTheRequestStaysForALaterRun) {
  start();
  allowAlways();
  core::ServiceLocator::instance().remove<MobileUtilityController>(QString(), true);
  ask("backlash");
  EXPECT_EQ(answer(), QStringList{QStringLiteral("system:Error")});
  EXPECT_EQ(vm().requestCode, 0);
  EXPECT_EQ(vm().parameterName, QStringLiteral("backlashOffset"));
  EXPECT_FALSE(controller->showLoading);
  MobileUtilityController::registerOnce();
  RunningTask<void> again(controller->commuteWithPrinter());
  pumpUntil([&] { return again.done(); }, 20000);
  EXPECT_EQ(answer().last(), QStringLiteral("system:1.50 mm"));
  EXPECT_EQ(count("getAllProperty"), 1);
}

// Without a printer nothing is read: the answer is an error, not a default value.
TEST_P(PrinterInteractionSim, WithoutALinkTheSettingIsAnErrorNotItsDefault) {
  start();
  allowAlways();
  run(sdk_func::closeSdkPack());
  globals::isConnected = false;
  ask("backlash", 20000);
  EXPECT_EQ(answer(), QStringList{QStringLiteral("system:Error")});
  EXPECT_EQ(vm().requestCode, 0);
  EXPECT_EQ(count("getAllProperty"), 0);
}

TEST_P(PrinterInteractionSim, AnUnknownStatusIsAnError) {
  start();
  allowAlways();
  ask("status");
  EXPECT_EQ(answer(), QStringList{QStringLiteral("system:Error")});
  EXPECT_EQ(vm().requestCode, -1);
}

// The status is the text the status port last gave, as the listener holds it.
TEST_P(PrinterInteractionSim, TheStatusIsTheListenersText) {
  start();
  allowAlways();
  auto &listener = core::ServiceLocator::instance().put<ReportListener>(
      std::make_unique<ReportListener>(ReportListenerTransport{}, ReportListener::Platform::mobile));
  listener.statusText = QStringLiteral("Paper out");
  ask("status");
  EXPECT_EQ(answer(), QStringList{QStringLiteral("system:Paper out")});
  EXPECT_EQ(vm().requestCode, -1);
  EXPECT_TRUE(controlKeys().isEmpty());
}

TEST_P(PrinterInteractionSim, CalibrationAsksEveryTimeEvenWithAccessAlwaysAllowed) {
  start();
  allowAlways();
  dialogAnswer = false;
  ask("calibrate");
  EXPECT_EQ(dialogs, QStringList{calibrationDialog()});
  EXPECT_TRUE(controlKeys().isEmpty());
  EXPECT_EQ(answer(), QStringList{QStringLiteral("system:Cancelled. No command was sent to the printer.")});
  dialogAnswer = true;
  ask("calibrate", 5000);
  EXPECT_EQ(dialogs, (QStringList{calibrationDialog(), calibrationDialog()}));
  EXPECT_EQ(controlKeys(), QStringList{QStringLiteral("calibrationMediaAndRfid")});
  EXPECT_EQ(sim->state().controls().front(), (ordered_json{{"key", "calibrationMediaAndRfid"}}));
  EXPECT_EQ(answer(), QStringList{});
  EXPECT_EQ(vm().lastCommandSucceeded, std::optional<bool>(true));
}

TEST_P(PrinterInteractionSim, ACheckRunsWithoutADialog) {
  start();
  allowAlways();
  ask("check", 5000);
  EXPECT_TRUE(dialogs.isEmpty());
  EXPECT_EQ(controlKeys(), QStringList{QStringLiteral("checkOtaUpdates")});
}

TEST_P(PrinterInteractionSim, TheUpdateRunsAfterItsCheckAndNotAfterAFailedOne) {
  start();
  allowAlways();
  dialogAnswer = true;
  ask("update", 5000);
  ASSERT_EQ(dialogs.size(), 1);
  EXPECT_TRUE(dialogs.front().contains(QLatin1String("run: Firmware OTA update.")));
  EXPECT_EQ(controlKeys(), (QStringList{"checkOtaUpdates", "otaUpdatesNonQVScript"}));
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["control"] = {1, 500, 0}; });
  ask("update", 5000);
  EXPECT_EQ(controlKeys(), (QStringList{"checkOtaUpdates", "otaUpdatesNonQVScript"}));
  EXPECT_EQ(answer(), QStringList{QStringLiteral("system:Error")});
  EXPECT_EQ(vm().lastCommandSucceeded, std::optional<bool>(false));
}

// The phone's own update key is not an action a reply may name.
TEST_P(PrinterInteractionSim, ThePhoneUpdateKeyIsRefused) {
  start();
  allowAlways();
  dialogAnswer = true;
  ask("phone update", 5000);
  EXPECT_TRUE(dialogs.isEmpty());
  EXPECT_TRUE(controlKeys().isEmpty());
  EXPECT_EQ(answer(), QStringList{QStringLiteral("system:Error")});
}

TEST_P(PrinterInteractionSim, AFailedControlIsAnErrorAndTheGuideTakesItsFalseLine) {
  start();
  allowAlways();
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["control"] = {1, 500, 0}; });
  ask("check", 5000);
  EXPECT_EQ(answer(), QStringList{QStringLiteral("system:Error")});
  EXPECT_EQ(vm().lastCommandSucceeded, std::optional<bool>(false));
  EXPECT_TRUE(logged(QStringLiteral("ERROR"), QStringLiteral("[PrinterManager] checkOtaUpdates is failed")));
  // The guide's next step follows the failure.
  LongFormViewModel &guide = controller->longForm();
  guide.longFormAnswer = {QStringLiteral("Zero"), QStringLiteral("One"), QStringLiteral("Two"),
                          QStringLiteral("Three")};
  guide.longFormAnswerActive = true;
  // (While a guide is open the user's words go to the guide, so the reply comes in as
  // the cloud's answer would.)
  RunningTask<void> rendering(controller->addMsgToController(
      QStringLiteral("<result>\ntrue#appCmd JumpTo:2\nfalse#appCmd JumpTo:3\n</result>"), std::nullopt,
      false));
  pumpUntil([&] { return rendering.done() && guide.longFormAnswerIndex == 3; });
  stepClockSettled(1000);
  EXPECT_TRUE(answer().contains(QStringLiteral("system:Three")));
  EXPECT_FALSE(answer().contains(QStringLiteral("system:Two")));
}

// No tags pushed within the poll's 2 s: no RFID text, and no error for a good control.
TEST_P(PrinterInteractionSim, AnRfidReadWithoutTagsShowsNothing) {
  start();
  allowAlways();
  sdk_func::postInfoData =
      ordered_json{{"allRFIDData", ordered_json::array({{{"key", "EPC"}, {"value", "OLD"}}})}};
  ask("rfid", 5000);
  EXPECT_EQ(controlKeys(), QStringList{QStringLiteral("rfidReadNext")});
  EXPECT_EQ(answer(), QStringList{});
  EXPECT_EQ(vm().lastCommandSucceeded, std::optional<bool>(true));
}

TEST_P(PrinterInteractionSim, AControlNeverAnsweredIsAnErrorAfterAMinute) {
  start();
  allowAlways();
  sim->faults().update([](printer_sim::Faults &f) { f.commandDelayMs["control"] = 70000; });
  RunningTask<void> sending(controller->sendChatText(QStringLiteral("check")));
  pumpUntil([&] { return controlKeys().size() == 1 || count("control") == 1; }, 1000);
  stepClockSettled(59000);
  EXPECT_FALSE(answer().contains(QStringLiteral("system:Error")));
  pumpUntil([&] { return answer().contains(QStringLiteral("system:Error")); }, 2000);
  EXPECT_EQ(vm().lastCommandSucceeded, std::optional<bool>(false));
}

TEST_P(PrinterInteractionSim, ACommandLockHeldMoreThanFiveSecondsIsAnError) {
  start();
  allowAlways();
  ASSERT_TRUE(run(sdk_func::waitLastCmdFinish(0, QStringLiteral("other"))));
  ask("check", 6000);
  sdk_func::_releaseSdkCommandLock();
  EXPECT_EQ(answer(), QStringList{QStringLiteral("system:Error")});
  EXPECT_TRUE(controlKeys().isEmpty());
}

// The tags come from the encoder after the read, as a frame the printer sends of its own;
// only what arrives within the poll's 2 s is shown.
TEST_P(PrinterInteractionSim, AnRfidReadShowsTheTagsTheEncoderPushes) {
  struct Case {
    const char *name;
    std::optional<ordered_json> tags;
    qint64 pushDelayMs;
    int skippedPushes;
    QStringList expected;
  };
  const QString twoTags =
      QStringLiteral("system:RFID Data") + QChar(0xFF1A) + QStringLiteral("EPC: 3000ABCD TID: E2801160 ");
  const QString none = QStringLiteral("system:RFID Data") + QChar(0xFF1A);
  const ordered_json tags =
      ordered_json::array({{{"key", "EPC"}, {"value", "3000ABCD"}}, {{"key", "TID"}, {"value", "E2801160"}}});
  const std::vector<Case> cases = {
      {"two tags", tags, 100, 0, {twoTags}},        {"an empty list", ordered_json::array(), 100, 0, {none}},
      {"a skipped push", tags, 100, 1, {}},         {"a late push within the wait", tags, 1900, 0, {twoTags}},
      {"a push after the wait", tags, 2500, 0, {}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    if (sim) {  // each case on a printer of its own
      run(sdk_func::closeSdkPack());
      sim->stop();
      globals::isConnected = false;
    }
    chosen = assistantPersona(GetParam());
    chosen.rfidTags = k.tags;
    chosen.rfidPushDelayMs = k.pushDelayMs;
    start();
    allowAlways();
    sim->faults().update([&](printer_sim::Faults &f) { f.rfidPushesSkipped = k.skippedPushes; });
    // Tags an earlier read left behind are not this read's.
    sdk_func::postInfoData =
        ordered_json{{"allRFIDData", ordered_json::array({{{"key", "EPC"}, {"value", "OLD"}}})}};
    ask("rfid", 5000);
    EXPECT_EQ(controlKeys(), QStringList{QStringLiteral("rfidReadNext")});
    EXPECT_EQ(answer(), k.expected);
    EXPECT_EQ(vm().lastCommandSucceeded, std::optional<bool>(true));
    // A push that comes after the wait reaches the record all the same, and the link
    // stays in step for the next command.
    stepClockSettled(1000);
    ask("backlash", 20000);
    EXPECT_EQ(answer(), QStringList{QStringLiteral("system:1.50 mm")});
  }
}

// A frame the printer sends unasked lands in the posted record over the network link,
// and the next exchange goes on in step.
TEST_P(PrinterInteractionSim, AnUnaskedDataFrameReachesThePostedRecord) {
  chosen = assistantPersona(GetParam());
  start();
  ASSERT_TRUE(run(PrinterManager::rfidReadNext()));
  pumpUntil(
      [] { return sdk_func::postInfoData.is_object() && sdk_func::postInfoData.contains("allRFIDData"); },
      1000);
  EXPECT_EQ(sdk_func::postInfoData,
            (ordered_json{{"allRFIDData", ordered_json::array({{{"key", "EPC"}, {"value", "3000ABCD"}},
                                                               {{"key", "TID"}, {"value", "E2801160"}}})}}));
  EXPECT_TRUE(run(PrinterManager::checkOtaUpdates()));
  EXPECT_EQ(controlKeys(), (QStringList{"rfidReadNext", "checkOtaUpdates"}));
}

// The printer refuses one key only: the update stops after its failed check, while a
// calibration on the same printer goes through.
TEST_P(PrinterInteractionSim, AControlFailsOnlyForItsOwnKey) {
  chosen = assistantPersona(GetParam());
  chosen.controlOutcomes["checkOtaUpdates"] = printer_sim::ControlOutcome{500, "no update server"};
  start();
  allowAlways();
  dialogAnswer = true;
  ask("update", 5000);
  ASSERT_EQ(dialogs.size(), 1);
  EXPECT_EQ(controlKeys(), QStringList{QStringLiteral("checkOtaUpdates")});
  EXPECT_EQ(answer(), QStringList{QStringLiteral("system:Error")});
  EXPECT_EQ(vm().lastCommandSucceeded, std::optional<bool>(false));
  EXPECT_TRUE(logged(QStringLiteral("ERROR"), QStringLiteral("[PrinterManager] checkOtaUpdates is failed")));
  ask("calibrate", 5000);
  EXPECT_EQ(controlKeys(), (QStringList{"checkOtaUpdates", "calibrationMediaAndRfid"}));
  EXPECT_EQ(answer(), QStringList{});
  EXPECT_EQ(vm().lastCommandSucceeded, std::optional<bool>(true));
  // An armed fault is counted: the next check is answered as the persona says again,
  // and one armed for the calibration fails that key once.
  sim->faults().update([](printer_sim::Faults &f) {
    f.controlOutcomes["calibrationMediaAndRfid"] = {1, printer_sim::ControlOutcome{503}};
  });
  ask("calibrate", 5000);
  EXPECT_EQ(answer(), QStringList{QStringLiteral("system:Error")});
  ask("calibrate", 5000);
  EXPECT_EQ(answer(), QStringList{});
  EXPECT_EQ(controlKeys().count(QStringLiteral("calibrationMediaAndRfid")), 3);
}

// The assistant's printer answers its settings as the formatter shows them: a switch, a
// two-way number, a choice in and out of its range, reals, a text and the series' own.
TEST_P(PrinterInteractionSim, TheAssistantPrinterAnswersItsSettings) {
  chosen = assistantPersona(GetParam());
  start();
  allowAlways();
  const std::vector<std::pair<const char *, QString>> rows = {
      {"backlash", QStringLiteral("1.50 mm")},
      {"darkness", QStringLiteral("12.0")},
      {"setting isAutoPrintSpeedAdjust", QStringLiteral("No")},
      {"setting insideOfPaperRoll", QStringLiteral("1.5 inch")},
      {"setting printDirection", QStringLiteral("180°")},
      {"setting uhfRegion", QStringLiteral("Error")},
      {"setting rfidReadPower", QStringLiteral("25.0 dBm")},
      {"setting deviceName", QStringLiteral("Line 3 labeller")},
      {"setting tphDpi", QStringLiteral("300 dpi")},
      {"setting rfidModuleType", QStringLiteral("Module Type3")},
  };
  for (const auto &[question, shown] : rows) {
    SCOPED_TRACE(question);
    ask(question, 20000);
    EXPECT_EQ(answer(), QStringList{QStringLiteral("system:") + shown});
  }
  // Every question read the settings afresh, and none of them sent a command.
  EXPECT_EQ(count("getAllProperty"), int(rows.size()));
  EXPECT_TRUE(controlKeys().isEmpty());
}

// Tags the encoder reports after the poll, while the next command waits for its answer,
// do not stand in for that answer.
TEST_P(PrinterInteractionSim, ALatePushDoesNotStandInForTheNextAnswer) {
  chosen = assistantPersona(GetParam());
  chosen.rfidPushDelayMs = 2500;
  start();
  allowAlways();
  ask("rfid", 5000);
  EXPECT_EQ(answer(), QStringList{});
  sim->faults().update([](printer_sim::Faults &f) { f.commandDelayMs["getAllProperty"] = 1500; });
  ask("backlash", 20000);
  EXPECT_EQ(answer(), QStringList{QStringLiteral("system:1.50 mm")});
  // The settings read that the tags ran into answers, and the link stays in step.
  sim->faults().update([](printer_sim::Faults &f) { f.commandDelayMs.clear(); });
  ask("setting tphDpi", 20000);
  EXPECT_EQ(answer(), QStringList{QStringLiteral("system:300 dpi")});
}

// A stored session is outside input (it can be copied or edited): continuing it draws
// its answers and the printer's stored results, and sends nothing to the printer or
// the cloud, however much access the user has given.
TEST_P(PrinterInteractionSim, ContinuingAStoredChatNeverAsksThePrinter) {
  chosen = assistantPersona(GetParam());
  start();
  allowAlways();
  dialogAnswer = true;
  const QString folder = documents.filePath(QStringLiteral("history/unknown_user"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const ordered_json record = {
      {"dir", folder.toStdString()},
      {"sessionID", "stored"},
      {"chat_content",
       ordered_json::array({
           {{"question", "settings"}},
           {{"answer",
             {{"message", "Your backlash:\n<param>\nbacklashOffset\n</param>"}, {"messageID", "m-1"}}}},
           {{"answer", {{"message", "1.50 mm"}, {"messageID", nullptr}, {"printerResult", true}}}},
           {{"answer", {{"message", "<status>\nnow\n</status>"}, {"messageID", "m-2"}}}},
           {{"answer",
             {{"message", "<command>\ncalibrationMediaAndRfid\n</command>"}, {"messageID", "m-3"}}}},
           {{"answer",
             {{"message",
               "<command>\nrfidReadNext\n</command>\nRead again:\n<command>\nrfidReadNext\n"
               "</command>"},
              {"messageID", "m-4"}}}},
           {{"answer", {{"message", "<result>\ntrue#appCmd JumpTo:1\n</result>"}, {"messageID", "m-5"}}}},
           {{"answer",
             {{"message", "<link>\nhttps://docs.example/{language}/guide\n</link>"}, {"messageID", "m-6"}}}},
       })}};
  {
    QFile file(folder + QStringLiteral("/stored"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(record.dump()));
  }
  RunningTask<void> loading(controller->initOmiChatHistory());
  pumpUntil([&] { return loading.done(); });
  ASSERT_EQ(controller->omiChatHistory().size(), 1);
  const int commandsBefore = int(sim->state().commands().size());
  const int chatsBefore = cloud.countOf(QStringLiteral("POST /api/omi/chat"));
  RunningTask<void> replaying(controller->restoreOmiChatHistory(controller->omiChatHistory()[0]));
  pumpUntil([&] { return replaying.done(); }, 5000);
  stepClockSettled(3000);
  cloud.sync();

  EXPECT_EQ(int(sim->state().commands().size()), commandsBefore);
  EXPECT_TRUE(controlKeys().isEmpty());
  EXPECT_TRUE(dialogs.isEmpty());
  EXPECT_EQ(cloud.countOf(QStringLiteral("POST /api/omi/chat")), chatsBefore);
  EXPECT_EQ(answer(), (QStringList{"system:Your backlash:", "system:1.50 mm", "system:Read again:"}));
  // Nothing of the stored answers is left pending for the live chat.
  EXPECT_EQ(vm().requestCode, -1);
  EXPECT_FALSE(controller->showLoading);
  EXPECT_FALSE(controller->executor().commandActive);
  EXPECT_FALSE(controller->executor().resultActive);
  // The chat goes on live: a new question's printer request is carried out.
  ask("backlash", 20000);
  EXPECT_EQ(answer(), QStringList{QStringLiteral("system:1.50 mm")});
  EXPECT_EQ(count("getAllProperty"), 1);
}

// What the printer gave in a live chat is kept in the session as that text, so a later
// replay shows it without reading the printer again.
TEST_P(PrinterInteractionSim, APrinterResultIsStoredAndReplayedAsText) {
  start();
  allowAlways();
  ask("backlash", 20000);
  ASSERT_EQ(count("getAllProperty"), 1);
  stepClockSettled(500);
  ASSERT_EQ(controller->omiChatHistory().size(), 1);
  const ordered_json stored = *controller->omiChatHistory()[0].record;
  ASSERT_EQ(stored.at("chat_content").size(), 3u);
  EXPECT_EQ(
      stored.at("chat_content")[2],
      (ordered_json{{"answer", {{"message", "1.50 mm"}, {"messageID", nullptr}, {"printerResult", true}}}}));
  controller->clearOmiSystemText();
  RunningTask<void> replaying(controller->restoreOmiChatHistory(controller->omiChatHistory()[0]));
  pumpUntil([&] { return replaying.done(); }, 5000);
  EXPECT_EQ(answer(), QStringList{QStringLiteral("system:1.50 mm")});
  EXPECT_EQ(count("getAllProperty"), 1);
}

INSTANTIATE_TEST_SUITE_P(Channels, PrinterInteractionSim, ::testing::Values(false, true),
                         [](const auto &info) {
                           return info.param ? std::string("Encrypted") : std::string("Plain");
                         });

}  // namespace
