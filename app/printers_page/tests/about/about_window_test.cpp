#include "about/about_fixture.h"

#include "cloud/auth_controller.h"
#include "cloud/zantor_session.h"
#include "core/app_config.h"
#include "core/service_locator.h"
#include "core/text_model.h"
#include "i18n/app_localization.h"
#include "mobile_settings/version_controller.h"
#include "platform/connectivity/connectivity.h"
#include "platform/secure_storage/fake_secure_store.h"
#include "printers_page/about_footer_button.h"
#include "printers_page/about_software.h"
#include "printers_page/report_issue.h"
#include "shell/desktop_runner_link.h"
#include "shell/dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/overlays_dropdown.h"
#include "shell/widgets/widget_list.h"
#include "testing/closed_update_server.h"
#include "testing/task_wait.h"
#include "update_sim/update_server_simulator.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace {

class AboutWindow : public AboutFixture {
 protected:
  void clickSystemInformation() {
    ASSERT_NE(about(), nullptr);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(about()->systemButton(), &release);
  }
  void pressBackdrop() {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(about(), &press);
  }
};

// The runner's build version is the version, a '+' and the build's own number
// (here the version again): the window shows the program's version once.
TEST_F(AboutWindow, ShowsTheProgramsVersionWithoutTheBuildPart) {
  QCoreApplication::setApplicationVersion(QStringLiteral("2.4.5+2.4.5"));
  AboutSoftware *window = openAbout();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->versionLabel()->text(), "\"ZANTOR\" Version : 2.4.5");
  EXPECT_EQ(window->versionLabel()->toolTip(), "\"ZANTOR\" Version : 2.4.5");
  QCoreApplication::setApplicationVersion(QString());
}

TEST_F(AboutWindow, ShowsTheVersionTheRunnerSetAndTheCurrentYear) {
  QCoreApplication::setApplicationVersion(QStringLiteral("2.4.1"));
  AboutSoftware *window = openAbout();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->size(), this->window->size());
  EXPECT_EQ(window->cardRect().size(), QSizeF(AboutSoftware::CardWidth, AboutSoftware::CardHeight));
  EXPECT_EQ(window->versionLabel()->text(), "\"ZANTOR\" Version : 2.4.1");
  EXPECT_TRUE(window->rightsLabel()
                  ->text()
                  .section(QLatin1Char('\n'), 0, 0)
                  .endsWith(QString::number(clock().now().toLocalTime().date().year())));
  EXPECT_EQ(window->accountButton()->params().label, "Login");
  EXPECT_EQ(window->titleLabel()->text(), "Languages");
  EXPECT_EQ(window->languageList()->displayText(), "English");
  EXPECT_NEAR(window->opacity(), 0.99, 0.01);
  grab(QStringLiteral("about_window_en"));
  QCoreApplication::setApplicationVersion(QString());
}

TEST_F(AboutWindow, PickingALanguageRelabelsAtOnceAndOpeningTheListDoesNot) {
  openAbout();
  about()->languageList()->open();
  advance(400);
  auto *localization =
      dynamic_cast<i18n::AppLocalization *>(core::ServiceLocator::instance().tryFind<Localization>());
  EXPECT_EQ(localization->languageIndex(), 0);
  EXPECT_EQ(about()->titleLabel()->text(), "Languages");
  about()->languageList()->openList()->pick(1);
  advance(400);
  EXPECT_EQ(localization->languageIndex(), 1);
  EXPECT_EQ(about()->titleLabel()->text(), "语言");
  EXPECT_EQ(about()->accountButton()->params().label, "登录");
  grab(QStringLiteral("about_window_zh"));
}

struct SystemCase {
  const char *name;
  std::optional<platform::DeviceInformation> answer;
  const char *text;
  bool success;
};

void PrintTo(const SystemCase &c, std::ostream *os) {
  *os << c.name;
}

class AboutSystemInformation : public AboutWindow, public ::testing::WithParamInterface<SystemCase> {};

TEST_P(AboutSystemInformation, ShowsTheSystemOrTheFallback) {
  const SystemCase &c = GetParam();
  device->answer = c.answer;
  openAbout();
  clickSystemInformation();
  advance(c.answer ? 50 : system_information::kQueryTimeoutMs + 50);
  ASSERT_NE(shownTip(), nullptr);
  EXPECT_EQ(shownTip()->showMessage(), QString::fromUtf8(c.text));
  EXPECT_EQ(shownTip()->iconType(), c.success);
  EXPECT_EQ(log.contains(QStringLiteral("[AboutSoftware.getSystemInformation] 读取系统信息失败")),
            !c.success);
  EXPECT_FALSE(about()->isReadingSystemInformation());
}

INSTANTIATE_TEST_SUITE_P(
    Device, AboutSystemInformation,
    ::testing::Values(SystemCase{"NameAndRelease",
                                 platform::DeviceInformation{" Debian GNU/Linux 12 ", "(bookworm) "},
                                 "Debian GNU/Linux 12  (bookworm)", true},
                      SystemCase{"Blank", platform::DeviceInformation{"   ", ""}, "Unknown system", true},
                      SystemCase{"TooSlow", std::nullopt, "Unknown system", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AboutWindow, TwoQuickClicksReadTheSystemOnce) {
  device->answer.reset();
  openAbout();
  clickSystemInformation();
  advance(100);
  clickSystemInformation();
  advance(system_information::kQueryTimeoutMs + 50);
  EXPECT_EQ(device->reads, 1);
  EXPECT_EQ(tipsShown(), 1);
}

TEST_F(AboutWindow, AClosedWindowShowsNoSystemTip) {
  device->answer.reset();
  openAbout();
  clickSystemInformation();
  about()->closeButton()->setFocus();
  about()->hideSelf();
  advance(system_information::kQueryTimeoutMs + 50);
  EXPECT_EQ(tipsShown(), 0);
}

TEST_F(AboutWindow, AFailedUpdateCheckShowsTheFailureTip) {
  desktop_runner_link::resetState();
  openAbout();
  RunningTask<void> check(about()->updateApp());
  advance(20);
  ASSERT_NE(shownTip(), nullptr);
  EXPECT_EQ(shownTip()->showMessage(), "Failed to fetch updates");
  EXPECT_FALSE(shownTip()->iconType());
  EXPECT_FALSE(about()->isUpdateChecking());
}

// The Linux build knows it has no update check: the button says so, not that a fetch
// failed, and no check is tried.
class PackagedBuildUpdater : public app_entry::DesktopUpdater {
 public:
  void addListener(app_entry::UpdaterListener *) override {}
  void setScheduledCheckInterval(int) override {}
  void setFeedURL(const QString &) override {}
  void checkForUpdatesInBackground() override { ++checks; }
  void checkForUpdates() override { ++checks; }
  std::optional<QString> notInThisBuild() const override { return QStringLiteral("packages bring updates"); }
  int checks = 0;
};

TEST_F(AboutWindow, ABuildWithoutAnUpdateCheckSaysSoInsteadOfAFailure) {
  desktop_runner_link::resetState();
  PackagedBuildUpdater updater;
  RunningTask<void> init(desktop_runner_link::initializeDesktopUpdater(&updater));
  openAbout();
  RunningTask<void> check(about()->updateApp());
  advance(20);
  ASSERT_NE(shownTip(), nullptr);
  EXPECT_EQ(shownTip()->showMessage(),
            "This build has no update check: a newer version comes as a newer package.");
  EXPECT_TRUE(shownTip()->iconType());
  EXPECT_EQ(updater.checks, 0);
  desktop_runner_link::resetState();
}

TEST_F(AboutWindow, TheBackdropFadesAndTheCloseButtonDoesNot) {
  openAbout();
  pressBackdrop();
  advance(200);
  EXPECT_LT(about()->opacity(), 0.9);
  advance(AboutSoftware::FadeMs);
  EXPECT_EQ(about(), nullptr);

  openAbout();
  about()->closeButton()->setFocus();
  QMetaObject::invokeMethod(about()->closeButton(), [b = about()->closeButton()] {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(b, &key);
  });
  advance(200);
  ASSERT_NE(about(), nullptr);
  EXPECT_NEAR(about()->opacity(), 0.99, 0.01);
  advance(AboutSoftware::FadeMs);
  EXPECT_EQ(about(), nullptr);
}

TEST_F(AboutWindow, LoggingInTurnsTheButtonIntoMyProfileWhichClosesTheWindow) {
  std::function<void()> closeLogin;
  int profiles = 0;
  account_windows::setHooks([&](std::function<void()> onClosed) { closeLogin = std::move(onClosed); },
                            [&] { ++profiles; });
  openAbout();
  about()->accountButton()->params().onPressed();
  ASSERT_TRUE(closeLogin);
  // The login window signs in through the session; closing it publishes the session.
  platform::FakeSecureStore keyring;
  platform::ScopedSecureStore scopedKeyring{keyring};
  AuthTokens tokens;
  tokens.accessToken = QStringLiteral("at");
  tokens.refreshToken = QStringLiteral("rt");
  tokens.user = AppUser{QStringLiteral("Ann"), QStringLiteral("ann@x.org"), QString()};
  RunningTask<void> adopting(ZantorSession::instance().adopt(tokens));
  ASSERT_TRUE(adopting.done());
  closeLogin();
  advance(20);
  ASSERT_NE(about(), nullptr);
  EXPECT_EQ(about()->accountButton()->params().label, "My Profile");
  about()->accountButton()->params().onPressed();
  advance(20);
  EXPECT_EQ(profiles, 1);
  EXPECT_EQ(about(), nullptr);
  account_windows::setHooks({}, {});
  RunningTask<void> clearing(ZantorSession::instance().clear());
  ASSERT_TRUE(clearing.done());
}

// The whole report against the fake cloud: the log to the object storage, then the
// feedback record.
class AboutReportEndToEnd : public AboutWindow {
 protected:
  void sendReport() {
    sdk_func::info(QStringLiteral("printer went offline"));
    openAbout();
    about()->reportButton()->params().onPressed();
    advance(400);
    ASSERT_NE(reportDialog(), nullptr);
    typeDescription(QStringLiteral("  labels come out blank  "));
    reportDialog()->contactModel().setText(QStringLiteral(" 555-0100 "));
    pickType(2);
    reportDialog()->confirmButton()->params().onPressed();
    advance(ReportIssueOverlay::SubmitDelayMs + 20);
    ASSERT_TRUE(until([&] { return tipsShown() > 0; }));
  }
};

TEST_F(AboutReportEndToEnd, TheLogAndTheRecordReachTheCloud) {
  sendReport();
  EXPECT_TRUE(cloud.rejections().isEmpty()) << cloud.rejections().join(';').toStdString();
  ASSERT_EQ(cloud.acceptedKeys().size(), 1);
  const QString key = cloud.acceptedKeys()[0];
  EXPECT_TRUE(key.startsWith(QStringLiteral("zantor_user_submit/")));
  EXPECT_TRUE(key.contains(QStringLiteral("/user_submit/error_log/")));
  EXPECT_TRUE(key.endsWith(QStringLiteral(".txt")));
  EXPECT_TRUE(cloud.uploadedFiles()[0].contains("printer went offline"));
  const auto posts = cloud.requestsTo(QStringLiteral("/api/feedback"));
  ASSERT_EQ(posts.size(), 1);
  const auto body = nlohmann::ordered_json::parse(posts[0].body.toStdString());
  EXPECT_EQ(body["question_resource"], "app");
  EXPECT_EQ(body["chat_history"], "non OMI Question feedback");
  EXPECT_EQ(body["phone"], "555-0100");
  EXPECT_EQ(body["log_path"], (cloud.ossUrl() + QLatin1Char('/') + key).toStdString());
  EXPECT_EQ(body["user_input"], "[Connection Issue] labels come out blank");
  for (const char *absent : {"name", "email", "printer_info", "user_media_paths"}) {
    EXPECT_FALSE(body.contains(absent)) << absent;
  }
  ASSERT_NE(shownTip(), nullptr);
  EXPECT_EQ(shownTip()->showMessage(), "Thank you for your feedback, the issue has been submitted");
  EXPECT_TRUE(shownTip()->iconType());
  EXPECT_FALSE(log.contains(QStringLiteral("about-secret-000000000000000000")));
  grab(QStringLiteral("about_report_success"));
}

TEST_F(AboutReportEndToEnd, ARefusingCloudGivesTheFailureTip) {
  cloud.setFeedbackStatus(500);
  sendReport();
  ASSERT_NE(shownTip(), nullptr);
  EXPECT_EQ(shownTip()->showMessage(), "Submission failed, please check the network and try again");
  EXPECT_FALSE(shownTip()->iconType());
}

TEST_F(AboutWindow, TheDialogWithBothErrors) {
  openAbout();
  about()->reportButton()->params().onPressed();
  advance(400);
  ASSERT_NE(reportDialog(), nullptr);
  reportDialog()->confirmButton()->params().onPressed();
  advance(50);
  EXPECT_FALSE(reportDialog()->_validateInputs());
  EXPECT_EQ(reportDialog()->issueTypeError(), "Please Select Issue Type");
  grab(QStringLiteral("about_report_errors"));
  shell::ShowDialogTips::overlayControllers().hideOverlay();
  advance(500);
  grab(QStringLiteral("about_report_errors_form"));
}

}  // namespace

namespace {

// The about window registers the firmware state once: opened twice within a second,
// it starts one silent firmware check, two seconds after the first opening.
TEST_F(AboutWindow, OpeningTwiceWithinASecondStartsOneFirmwareCheck) {
  update_sim::UpdateServerSimulator server;
  ASSERT_TRUE(server.listen(update_sim::pickLoopbackAddress()));
  qputenv("ZANTOR_UPDATE_SERVER_URL", server.baseUrl().toString().toUtf8());
  qputenv("ZANTOR_FIRMWARE_ALLOW_LOOPBACK_HTTP", "true");
  const std::shared_ptr<const core::AppConfig> config = core::AppConfig::current();
  core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(core::AppConfig::defaultSources()));
  server.setRoute(QStringLiteral("/release/version.json"),
                  update_sim::Route{200, update_sim::UpdateServerSimulator::versionFile({})});
  auto &locator = core::ServiceLocator::instance();
  locator.remove<VersionController>(QString(), true);
  locator.remove<platform::Connectivity>(QString(), true);
  locator.put<platform::Connectivity>(
      std::make_unique<platform::FakeConnectivity>(platform::ConnectivityKinds{true, false}));

  openAbout();
  pressBackdrop();
  advance(AboutSoftware::FadeMs + 50);
  ASSERT_EQ(about(), nullptr);
  openAbout();
  ASSERT_NE(about(), nullptr);
  const auto requests = [&] {
    return server.requestCount(QStringLiteral("GET"), QStringLiteral("/release/version.json"));
  };
  advance(2100);
  // The request travels over a real loopback socket: the harness waits for it in real
  // time (bounded), the code's own time stays still.
  const auto arrived = [&](int count, qint64 boundMs) {
    QElapsedTimer guard;
    guard.start();
    while (requests() < count && guard.elapsed() < boundMs) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return requests() >= count;
  };
  EXPECT_TRUE(arrived(1, 5000));
  advance(3000);
  EXPECT_FALSE(arrived(2, 500));
  EXPECT_EQ(requests(), 1);

  locator.remove<platform::Connectivity>(QString(), true);
  locator.remove<VersionController>(QString(), true);
  qunsetenv("ZANTOR_FIRMWARE_ALLOW_LOOPBACK_HTTP");
  qunsetenv("ZANTOR_UPDATE_SERVER_URL");
  testing_support::useClosedUpdateServer();
  core::AppConfig::setCurrent(config);
}

}  // namespace
