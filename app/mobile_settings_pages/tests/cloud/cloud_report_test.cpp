/*
 * Runs the phone's issue report and app update check end to end against a simulated cloud on the
 * loopback address. The first fixture writes a configuration file that points storage and cloud at
 * the simulator, so the client code under test sends real requests, which the tests then read
 * back. The second adds a version source and a controller on top and records the pages that would
 * be opened. Time limits are reached by advancing a fake clock once a request is known to have
 * arrived. Configuration, secrets and registered services are shared by the whole process, so
 * TearDown has to put them back.
 */
#include "../report/report_fixture.h"

#include "mobile_settings_pages/app_update_offer_dialog.h"
#include "mobile_settings_pages/record_user_feedback.h"

#include "assistant/doubao_client.h"
#include "assistant/upload_oss.h"
#include "cloud_sim/cloud_simulator.h"
#include "core/app_config.h"
#include "link/app_secrets.h"
#include "mobile_settings/app_version_source.h"
#include "mobile_settings/version_controller.h"
#include "platform/connectivity/connectivity.h"
#include "testing/event_pump.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QFile>

namespace {

using nlohmann::ordered_json;

// The phone's report and version check against the fake cloud on a loopback address
// of its own, with storage credentials configured and the network present.
class CloudReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The simulator starts first because its addresses are written into the configuration below.
    QString error;
    ASSERT_TRUE(sim.start({}, &error)) << error.toStdString();
    // The bucket, key id and secret must match those in the configuration file, since the
    // simulator is told to expect these.
    sim.setOssCredentials(QStringLiteral("test-bucket"), QStringLiteral("KEYID0123456789"),
                          QStringLiteral("secret-0123456789abcdef"));
    const QString config = env.dir.filePath(QStringLiteral("zantor.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(ordered_json{
        {"ossAccessKeyId", "KEYID0123456789"},
        {"ossAccessKeySecret", "secret-0123456789abcdef"},
        {"ossBucket", "test-bucket"},
        {"ossEndpointUrl", sim.ossUrl().toStdString()},
        {"cloudBaseUrl",
         sim.baseUrl().toStdString()}}.dump()));
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The configuration is put in place before app_secrets is reloaded, and TearDown keeps the
    // same order, so the reload does not run against the previous configuration.
    core::AppConfig::setCurrent(
        std::make_shared<const core::AppConfig>(core::AppConfig::Sources{config, {}, false}));
    app_secrets::reload();
    int next = 0;
    // Replaces the choice of letters by a fixed sequence, so uploads get the same names on every
    // run. With a count of 3 it yields 0, 1, 2, 0 and so on; the counter lives inside the lambda.
    UploadOss::setLetterPicker([next](int count) mutable { return next++ % count; });
    core::ServiceLocator::instance().put<platform::Connectivity>(
        std::make_unique<platform::FakeConnectivity>(platform::ConnectivityKinds{true, false}));
  }
  void TearDown() override {
    // The picker is static and would otherwise carry over into later tests.
    UploadOss::setLetterPicker({});
    auto &locator = core::ServiceLocator::instance();
    // A client or controller left in the locator would outlive this test's simulator and be found
    // by the next test.
    locator.remove<DoubaoClient>(QString(), true);
    locator.remove<platform::Connectivity>(QString(), true);
    locator.remove<AppVersionSource>(QString(), true);
    locator.remove<VersionController>(QString(), true);
    app_update_offer_dialog::install();  // as the phone start-up left it
    app_update_offer_dialog::setUrlOpener({});
    core::AppConfig::setCurrent(nullptr);
    app_secrets::reload();
  }
  template <class T>
  T finish(QCoro::Task<T> task) {
    // Pumps events until the task ends, for 10 seconds at most. A timeout is recorded as a failed
    // expectation, which does not stop the test at this point.
    RunningTask<T> running(std::move(task));
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return running.done(); }, 10000));
    return running.take();
  }
  ordered_json feedbackBody() {
    const auto posts = sim.requestsTo(QStringLiteral("/api/feedback"));
    // Expects exactly one report to have been sent, so a repeated one fails here. With none the
    // result is a null JSON value, not a parse error.
    EXPECT_EQ(posts.size(), 1);
    return posts.isEmpty() ? ordered_json() : ordered_json::parse(posts[0].body.toStdString());
  }

  report_test::PhoneSettingsEnvironment env;
  cloud_sim::CloudSimulator sim;
};

// The log goes up first and the media follow in the order they were attached, so key 0 is the log
// and keys 1 to 3 are the media. The report then has to name the same addresses in the same
// places.
TEST_F(CloudReportTest, ThreeAttachmentsAreUploadedInOrderAndListed) {
  FeedbackPayload payload;
  payload.issueType = QStringLiteral("UI Issue");
  payload.description = QStringLiteral("steps: open, print");
  payload.contactInfo = QStringLiteral("555 0100");
  for (const char *name : {"one.jpg", "two.png", "three.mp4"}) {
    const QString path = env.dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // Each file contains its own name, so the uploaded bytes show which file arrived at which
    // place.
    file.write(QByteArray(name));
    payload.attachments << path;
  }
  payload.logFile = env.writeFile(QStringLiteral("snapshot.txt"), 10);
  payload.deleteLogSnapshot = true;
  ASSERT_TRUE(finish(mobile_settings::recordUserFeedback(payload)));
  EXPECT_TRUE(sim.rejections().isEmpty()) << sim.rejections().join(';').toStdString();
  const QStringList keys = sim.acceptedKeys();
  ASSERT_EQ(keys.size(), 4);
  EXPECT_TRUE(keys[0].contains(QStringLiteral("user_submit/error_log")));
  const QList<QByteArray> files = sim.uploadedFiles();
  EXPECT_EQ(files.mid(1), (QList<QByteArray>{"one.jpg", "two.png", "three.mp4"}));
  const ordered_json body = feedbackBody();
  QString media;
  for (int i = 1; i < 4; ++i) {
    EXPECT_TRUE(keys[i].contains(QStringLiteral("user_submit/media")));
    // Every address is followed by a comma and a line break, the last one included, so the
    // expected text ends with a separator as well.
    media += sim.ossUrl() + QLatin1Char('/') + keys[i] + QStringLiteral(",\n");
  }
  EXPECT_EQ(body["user_media_paths"], media.toStdString());
  EXPECT_EQ(body["log_path"], (sim.ossUrl() + QLatin1Char('/') + keys[0]).toStdString());
  // The issue type goes in brackets on a line of its own above the description.
  EXPECT_EQ(body["user_input"], "[UI Issue]\nsteps: open, print");
  EXPECT_EQ(body["phone"], "555 0100");
  EXPECT_EQ(body["question_resource"], "app");
  EXPECT_EQ(body["chat_history"], "non OMI Question feedback");
  EXPECT_FALSE(QFile::exists(*payload.logFile));  // handed over and removed after success
}

TEST_F(CloudReportTest, NoAttachmentsAndNoLogMakeNoUpload) {
  FeedbackPayload payload;
  // A type of nothing but blanks counts as none, so no bracket line is written, and the
  // description loses its outer spaces: "  only words " arrives as "only words".
  payload.issueType = QStringLiteral("  ");
  payload.description = QStringLiteral("  only words ");
  ASSERT_TRUE(finish(mobile_settings::recordUserFeedback(payload)));
  EXPECT_EQ(sim.countOf(QStringLiteral("POST /oss")), 0);
  const ordered_json body = feedbackBody();
  // The keys must be absent altogether; an empty string in their place would fail.
  EXPECT_FALSE(body.contains("log_path"));
  EXPECT_FALSE(body.contains("user_media_paths"));
  EXPECT_EQ(body["user_input"], "only words");
}

TEST_F(CloudReportTest, ARefusedReportOrAStalledUploadKeepsTheSnapshot) {
  FeedbackPayload payload;
  payload.issueType = QStringLiteral("Other");
  payload.description = QStringLiteral("x");
  payload.logFile = env.writeFile(QStringLiteral("snapshot.txt"), 10);
  payload.deleteLogSnapshot = true;
  // First case: the cloud refuses the report itself. The snapshot is marked for deletion, yet it
  // has to survive because it goes only after a success.
  sim.setFeedbackStatus(500);
  EXPECT_FALSE(finish(mobile_settings::recordUserFeedback(payload)));
  EXPECT_TRUE(QFile::exists(*payload.logFile));
  // Either log line will do, since the refusal may be noted by the report code or by the client
  // beneath it.
  EXPECT_TRUE(env.log.text().contains(QStringLiteral("[SystemSettings/recordUserFeedback] 上报失败: ")) ||
              env.log.text().contains(QStringLiteral("[DoubaoClient/saveUserSubmitInfo]")));

  // The status is set back to 200 so that the silent upload is the only thing that can fail the
  // second attempt.
  sim.setFeedbackStatus(200);
  cloud_sim::RouteFault never;
  never.kind = cloud_sim::RouteFault::Kind::NeverAnswer;
  sim.addFault(QStringLiteral("POST /oss"), never);
  RunningTask<bool> stalled(mobile_settings::recordUserFeedback(payload));
  // The clock moves only after the upload has reached the cloud, so the limit expires on a request
  // that is really waiting. It is a fake clock, so the limit costs no real time.
  ASSERT_TRUE(testing_support::processEventsUntil(
      [&] { return sim.countOf(QStringLiteral("POST /oss")) == 1; }, 10000));
  env.clock().advance(mobile_settings::kFeedbackUploadLimitMs);
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return stalled.done(); }, 10000));
  EXPECT_FALSE(stalled.take());
  EXPECT_TRUE(QFile::exists(*payload.logFile));
  EXPECT_EQ(sim.countOf(QStringLiteral("POST /api/feedback")), 1);  // only the refused one
}

// The cloud client gives up on its own after 15 s; the report's 30 s bound is the outer
// one. Either way a late answer is a failure and the snapshot stays.
TEST_F(CloudReportTest, AFeedbackAnswerThatComesTooLateIsAFailure) {
  FeedbackPayload payload;
  payload.description = QStringLiteral("x");
  payload.logFile = env.writeFile(QStringLiteral("snapshot.txt"), 10);
  payload.deleteLogSnapshot = true;
  cloud_sim::RouteFault late;
  late.kind = cloud_sim::RouteFault::Kind::Delay;
  // 40 seconds lies beyond both bounds, so whichever of them ends the wait, the answer has not
  // arrived by then.
  late.delayMs = 40000;
  sim.addFault(QStringLiteral("POST /api/feedback"), late);
  RunningTask<bool> sending(mobile_settings::recordUserFeedback(payload));
  ASSERT_TRUE(testing_support::processEventsUntil(
      [&] { return sim.countOf(QStringLiteral("POST /api/feedback")) == 1; }, 10000));
  // Advancing by the report's own limit passes the client's shorter one too, so the test does not
  // depend on which fires first.
  env.clock().advance(mobile_settings::kFeedbackSubmitLimitMs);
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return sending.done(); }, 10000));
  EXPECT_FALSE(sending.take());
  EXPECT_TRUE(QFile::exists(*payload.logFile));
}

TEST_F(CloudReportTest, ASuccessWithoutTheDeleteMarkKeepsTheFile) {
  FeedbackPayload payload;
  payload.description = QStringLiteral("x");
  // deleteLogSnapshot is left at its default here, which shows that a successful report alone does
  // not remove the file.
  payload.logFile = env.writeFile(QStringLiteral("kept.txt"), 10);
  ASSERT_TRUE(finish(mobile_settings::recordUserFeedback(payload)));
  EXPECT_TRUE(QFile::exists(*payload.logFile));
}

// The app update check: the cloud's record against the installed 1.9.0.
class AppUpdateCheckTest : public CloudReportTest {
 protected:
  void SetUp() override {
    CloudReportTest::SetUp();
    // Set before the controller is created. The part from the plus sign on is not shown: the tests
    // expect versionText() to be "1.9.0".
    QCoreApplication::setApplicationVersion(QStringLiteral("1.9.0+1.9.0"));
    auto &locator = core::ServiceLocator::instance();
    // Passes the controller's question on to the cloud client, so a check travels over HTTP to the
    // simulator and its faults apply.
    struct Source : AppVersionSource {
      QCoro::Task<ordered_json> checkVersion() override {
        auto asking = DoubaoClient::registerOnce().versionRecord();
        co_return co_await std::move(asking);
      }
    };
    locator.put<AppVersionSource>(std::make_unique<Source>());
    // The locator owns the controller and this is only a borrowed pointer, valid until the base
    // TearDown removes it.
    controller = &locator.put(std::make_unique<VersionController>());
    app_update_offer_dialog::install();
    // Records the address instead of starting a browser, and returns true to report success. It
    // captures the fixture, so it must be cleared before the fixture dies, which the base TearDown
    // does.
    app_update_offer_dialog::setUrlOpener([this](const QUrl &url) {
      opened << url.toString();
      return true;
    });
  }
  void TearDown() override {
    QCoreApplication::setApplicationVersion(QString());
    CloudReportTest::TearDown();
  }
  QStringList opened;
  VersionController *controller = nullptr;
};

TEST_F(AppUpdateCheckTest, TheRecordDecidesBetweenLatestAndTheOffer) {
  // An empty record and one that names the installed version both end as "latest". In the second
  // row latestVersion is 1.9.0, so the mandatory 2.0.0 beside it brings no offer; it counts in a
  // later test where latestVersion is empty.
  struct Row {
    const char *answer;
    QString last;
  } rows[] = {
      {"{}", QStringLiteral("info:") + report_test::tx("latestVersionTips")},
      {R"({"latestVersion":"1.9.0","mandatoryVersion":"2.0.0"})",
       QStringLiteral("info:") + report_test::tx("latestVersionTips")},
      {R"({"latestVersion":"1.9.0"})", QStringLiteral("info:") + report_test::tx("latestVersionTips")},
  };
  for (const auto &row : rows) {
    // Cleared for each row, because the first and last entries are compared: the progress notice
    // opens the check and the verdict closes it.
    env.notices->shown.clear();
    sim.setVersionAnswer(row.answer);
    finish(controller->checkForUpdate());
    ASSERT_FALSE(env.notices->shown.isEmpty()) << row.answer;
    EXPECT_EQ(env.notices->shown.first(), QStringLiteral("progress:") + report_test::tx("checkUpdateTips"));
    EXPECT_EQ(env.notices->shown.last(), row.last) << row.answer;
    EXPECT_EQ(controller->versionText(), QStringLiteral("1.9.0"));
    EXPECT_EQ(env.notices->durations.last(), 3000);
    EXPECT_TRUE(env.notices->confirmations.isEmpty());
  }
}

// A check whose question the cloud did not answer found out nothing: it says it failed,
// never that the app is the latest.
TEST_F(AppUpdateCheckTest, AQueryThatFailedIsSaidAsAFailureNotAsTheLatest) {
  // Keeps the fault type's default values, which the table below lists as "status 500".
  cloud_sim::RouteFault server;
  cloud_sim::RouteFault cut;
  cut.kind = cloud_sim::RouteFault::Kind::CutBody;
  cut.cutAfterBytes = 3;
  cloud_sim::RouteFault silent;
  silent.kind = cloud_sim::RouteFault::Kind::NeverAnswer;
  const struct {
    const char *name;
    cloud_sim::RouteFault fault;
  } failures[] = {{"status 500", server}, {"a cut answer", cut}, {"no answer", silent}};
  // The record would say "latest" if it were received whole, so a failure that was swallowed could
  // not pass for the expected error.
  sim.setVersionAnswer(R"({"latestVersion":"1.9.0"})");
  for (const auto &failure : failures) {
    SCOPED_TRACE(failure.name);
    sim.clearFaults();
    sim.addFault(QStringLiteral("GET /api/version"), failure.fault);
    env.notices->shown.clear();
    // The simulator's count keeps growing over the loop, so each round waits for one more request
    // than before.
    const int asked = sim.countOf(QStringLiteral("GET /api/version"));
    RunningTask<void> checking(controller->checkForUpdate());
    ASSERT_TRUE(testing_support::processEventsUntil(
        [&] { return sim.countOf(QStringLiteral("GET /api/version")) == asked + 1; }, 10000));
    env.clock().advance(20000);  // past the client's own limit, for the cloud that never answers
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return checking.done(); }, 10000));
    ASSERT_FALSE(env.notices->shown.isEmpty());
    EXPECT_EQ(
        env.notices->shown.last().toStdString(),
        (QStringLiteral("error:") + report_test::tx("DEF_LANG_CHECK_FOR_UPDATES_FAILURE")).toStdString());
  }
}

TEST_F(AppUpdateCheckTest, ANewerMandatoryVersionIsOfferedAndItsPageOpened) {
  // With latestVersion empty the mandatory version decides: 2.0.0 is newer than the installed
  // 1.9.0, so it is offered and its https page is opened.
  sim.setVersionAnswer(R"({"latestVersion":"","mandatoryVersion":"2.0.0","url":"https://example.com/get"})");
  finish(controller->checkForUpdate());
  ASSERT_EQ(env.notices->confirmations.size(), 1);
  EXPECT_EQ(
      env.notices->confirmations[0].message,
      i18n::tr(QStringLiteral("LinuxUpdateAvailable"), {{QStringLiteral("ver"), QStringLiteral("2.0.0")}}));
  EXPECT_EQ(env.notices->confirmations[0].iconType, DialogIconType::info);
  EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.com/get")});
  EXPECT_FALSE(env.notices->shown.contains(QStringLiteral("error:") + report_test::tx("downloadFailedTips")));

  // A plain-http page is not handed to the browser.
  sim.setVersionAnswer(R"({"latestVersion":"2.1.0","url":"http://example.com/get"})");
  finish(controller->checkForUpdate());
  // The count is still 1 from the first offer: 2.1.0 is newer, but its page was not opened and an
  // error notice was shown instead.
  EXPECT_EQ(opened.size(), 1);
  EXPECT_EQ(env.notices->shown.last(),
            QStringLiteral("error:") + report_test::tx("LinuxUpdateOpenBrowserFailed"));
}

TEST_F(AppUpdateCheckTest, WithoutNetworkNothingIsAsked) {
  // The cast holds because SetUp registered a FakeConnectivity under the Connectivity type.
  auto &fake = static_cast<platform::FakeConnectivity &>(
      core::ServiceLocator::instance().find<platform::Connectivity>());
  fake.kinds = {};
  finish(controller->checkForUpdate());
  // Comparing the whole list shows that the network error is the only notice; not even the
  // progress one comes before it.
  EXPECT_EQ(env.notices->shown, QStringList{QStringLiteral("error:") + report_test::tx("networkErrorTips")});
  EXPECT_EQ(sim.countOf(QStringLiteral("GET /api/version")), 0);
}

TEST(AppChangelogTest, KeepsNewerObjectsLastFirst) {
  // The version is set before the controller reads it, as the filter compares each entry with the
  // installed one.
  QCoreApplication::setApplicationVersion(QStringLiteral("1.9"));
  VersionController controller;
  RunningTask<void> reading(controller.initVersion());
  // Against 1.9, the entry 1.8 is older, 1.9 is equal and "" names no version, so all three go, as
  // does the plain string. That leaves 2.0 and 2.1, returned in reverse order of the input.
  const auto kept = controller._filterChangelog(ordered_json::parse(
      R"([{"version":"1.8"},{"version":"2.0"},"not an object",{"version":"2.1"},{"version":"1.9"},{"version":""}])"));
  EXPECT_EQ(kept, ordered_json::parse(R"([{"version":"2.1"},{"version":"2.0"}])"));
  // Input that is not an array gives an empty array, so a caller can loop over the result without
  // checking its type.
  EXPECT_EQ(controller._filterChangelog(ordered_json::object()), ordered_json::array());
  QCoreApplication::setApplicationVersion(QString());
}

}  // namespace
