// The contact report with a printer connected: its log files fetched over the real
// channel into the log folder, packed into one archive and uploaded beside the report.
#include "../../../command/tests/files_sim/command_sim_fixture.h"

#include "assistant/chat_history_view_model.h"
#include "assistant/dify_config.h"
#include "assistant/doubao_client.h"
#include "assistant/omi_chat_controller.h"
#include "assistant/user_report_view_model.h"
#include "cloud/zantor_http_client.h"
#include "cloud_sim/cloud_simulator.h"
#include "command/cmd_info.h"
#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "link/globals.h"
#include "support/oss_test_settings.h"
#include "support/zip_entries.h"
#include "testing/printer_globals_reset.h"
#include "testing/source_dir.h"

#include <nlohmann/json.hpp>

namespace {

using command_sim::CommandSimTest;

// Joins two simulators: the command fixture's printer, which delivers the log files, and a cloud
// that takes the archive and the report. SetUp connects no printer, because the tests differ in
// what the printer holds; each test connects its own before it calls record().
class UserReportSim : public CommandSimTest {
 protected:
  void SetUp() override {
    // The printer globals outlive a test, so they are reset before the base fixture starts and
    // again in TearDown.
    testing_support::resetPrinterGlobals();
    CommandSimTest::SetUp();
    ChatHistoryViewModel::setDocumentsFolder(documents.path());
    core::setPreferences(&prefs);
    DifyConfig::resetForTests();
    QString error;
    ASSERT_TRUE(cloud.start({}, &error)) << error.toStdString();
    storage = std::make_unique<testing_support::OssTestSettings>(cloud);
    // The address is known only once the cloud runs, so this has to follow cloud.start.
    ZantorHttpClient::setBase(cloud.baseUrl());
    ZantorHttpClient::setLanguageCodeProvider([] { return QStringLiteral("en"); });
    DoubaoClient::registerOnce();
    controller = &OmiChatController::registerOnce();
    controller->onInit();
    controller->sessionID = QStringLiteral("session-1");
    controller->animateChat = false;
  }
  void TearDown() override {
    storage.reset();
    CommandSimTest::TearDown();
    core::ServiceLocator::instance().clear();
    ZantorHttpClient::setLanguageCodeProvider({});
    ZantorHttpClient::setBase(std::nullopt);
    DifyConfig::resetForTests();
    // prefs is a member and goes with the fixture, so the global pointer to it has to be cleared
    // before that.
    core::setPreferences(nullptr);
    testing_support::resetPrinterGlobals();
    ChatHistoryViewModel::setDocumentsFolder(QString());
  }
  // The printer of the test's channel holding these log files.
  void connectWithLogs(const QList<QPair<QString, QByteArray>> &logs) {
    // The files are added to a copy of the persona before connecting, so the simulated printer has
    // them from the start.
    printer_sim::Persona chosen = command_sim::persona(GetParam());
    for (const auto &[name, content] : logs) {
      chosen.files.push_back({4, name, content, QStringLiteral("2026-03-07 12:00:00")});
    }
    connectPrinter(chosen);
  }
  // Runs a report with fixed contact details and no attachments, so an upload seen by a test can
  // only be the log archive. The name Ann comes back in the object key.
  void record() {
    RunningTask<void> running(
        controller->recordUserInfo(QStringLiteral("Ann"), QStringLiteral("a@b.c"), QStringLiteral("1"), {}));
    pumpUntil(
        [&] {
          // The cloud is synced on each poll, before the task is asked whether it has ended.
          cloud.sync();
          return running.done();
        },
        2000);
    ASSERT_TRUE(running.done());
  }
  // Gives the body of the last report posted, or a null value when none was. A null value contains
  // no keys, so the checks on it fail instead of throwing a parse error.
  nlohmann::ordered_json report() {
    const auto posts = cloud.requestsTo(QStringLiteral("/api/feedback"));
    return posts.isEmpty() ? nlohmann::ordered_json()
                           : nlohmann::ordered_json::parse(posts.last().body.toStdString());
  }

  QTemporaryDir documents;
  core::MemoryPreferences prefs;
  cloud_sim::CloudSimulator cloud;
  std::unique_ptr<testing_support::OssTestSettings> storage;
  OmiChatController *controller = nullptr;
};

// A file keeps its subfolder on disk but not in the archive: error/error.log is downloaded to that
// path and packed as error.log.
TEST_P(UserReportSim, TheArchiveHoldsTheLogFilesThePrinterDelivered) {
  connectWithLogs({{QStringLiteral("main.log"), QByteArray("main line\n")},
                   {QStringLiteral("error/error.log"), QByteArray("error line\n")}});
  record();
  // Asserted, not just expected, because first() below must not be called on an empty list; the
  // cloud's rejections tell why an upload is absent.
  ASSERT_EQ(cloud.uploadedFiles().size(), 1) << cloud.rejections().join(';').toStdString();
  EXPECT_EQ(testing_support::zipEntries(cloud.uploadedFiles().first()),
            (QStringList{QStringLiteral("main.log"), QStringLiteral("error.log")}));
  const QStringList keys = cloud.acceptedKeys();
  ASSERT_EQ(keys.size(), 1);
  EXPECT_TRUE(keys.first().contains(QStringLiteral("/Ann/logs/")) &&
              keys.first().endsWith(QStringLiteral(".zip")))
      << keys.first().toStdString();
  // The report names the archive by its full address: the storage address, a slash and the
  // accepted key.
  EXPECT_EQ(report()["log_path"], (cloud.ossUrl() + QLatin1Char('/') + keys.first()).toStdString());
  // The downloads stay in the log folder; the archive does not.
  const QString folder = UserReportViewModel::logFolder();
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/main.log")));
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/error/error.log")));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/logs.zip")));
}

TEST_P(UserReportSim, APrinterWithoutLogFilesStillSendsAnEmptyArchive) {
  connectWithLogs({});
  record();
  ASSERT_EQ(cloud.uploadedFiles().size(), 1) << cloud.rejections().join(';').toStdString();
  // Having no entries is not the same as having no upload: the count above has already shown that
  // an archive arrived.
  EXPECT_EQ(testing_support::zipEntries(cloud.uploadedFiles().first()), QStringList());
  EXPECT_TRUE(report().contains("log_path"));
}

// The assistant's shipped printer on the test's channel: the log files it keeps go
// into the archive under their own names, in the order the report asks for them.
TEST_P(UserReportSim, TheAssistantsPrinterSendsItsLogFiles) {
  printer_sim::Persona shipped = printer_sim::Persona::load(
      testing_support::sourceDir() + QStringLiteral("/tools/printer_sim/personas/assistant.json"));
  // The channel set in the loaded file is replaced by the parameter, so both runs use the same
  // printer data and differ only in the channel.
  shipped.aesChannel = GetParam();
  connectPrinter(shipped);
  record();
  ASSERT_EQ(cloud.uploadedFiles().size(), 1) << cloud.rejections().join(';').toStdString();
  EXPECT_EQ(testing_support::zipEntries(cloud.uploadedFiles().first()),
            (QStringList{QStringLiteral("main.log"), QStringLiteral("Lcdui.log"), QStringLiteral("error.log"),
                         QStringLiteral("labelLog.json"), QStringLiteral("ethernet.log")}));
}

// The report's printer information is what the printer reported, without its network
// names and passwords.
TEST_P(UserReportSim, TheUploadedReportLeavesOutThePrintersSecrets) {
  printer_sim::Persona shipped = printer_sim::Persona::load(
      testing_support::sourceDir() + QStringLiteral("/tools/printer_sim/personas/assistant.json"));
  shipped.aesChannel = GetParam();
  // Put into the persona before connecting, so that getAllInfo reports them like the printer's
  // other fields.
  shipped.allInfo["ssid"] = "LabelFloor";
  shipped.allInfo["password"] = "floor-pass-1";
  connectPrinter(shipped);
  ASSERT_TRUE(run(sdk_func::getAllInfo()));
  // Shows that the password did reach the application. Without this, its absence from the report
  // would prove nothing.
  ASSERT_EQ(globals::allInfo.value("password", ""), "floor-pass-1");
  record();
  ASSERT_TRUE(report().contains("printer_info"));
  const QString info = QString::fromStdString(report()["printer_info"].get<std::string>());
  // A harmless field must be there, so that an empty text cannot pass the checks below.
  EXPECT_TRUE(info.contains(QLatin1String("deviceSN: QV42000A55C1"))) << info.toStdString();
  // Field names and values are both searched for, ignoring case, so a leftover field such as
  // APPassword would be caught by "password".
  for (const char *hidden : {"ssid", "password", "LabelFloor", "floor-pass-1"}) {
    EXPECT_FALSE(info.contains(QLatin1String(hidden), Qt::CaseInsensitive)) << hidden;
  }
}

INSTANTIATE_TEST_SUITE_P(Channels, UserReportSim, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           // Names the two runs: false gives a test name ending in /Plain, true
                           // one ending in /Encrypted.
                           return info.param ? std::string("Encrypted") : std::string("Plain");
                         });

}  // namespace
