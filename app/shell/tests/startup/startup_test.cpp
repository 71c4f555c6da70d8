/*
 * Runs app_main::main under a recording fixture and checks its step order, its early exits and
 * what it leaves registered, then tests some start-up helpers on their own. Startup replaces the
 * step, exit and single-instance hooks with recorders and sends logs and state to temporary
 * folders. A case sets its cloud address through ScopedCloudBase before calling main, because the
 * start-up checks that address, and then moves the test clock with advance to let the suspended
 * start-up go on. Further cases cover the address rule, window minimum, video switch, open gate
 * and worker starts.
 */
#include "assistant/doubao_client.h"
#include "assistant/omi_chat_controller.h"
#include "cloud/auth_controller.h"
#include "cloud/zantor_http_client.h"
#include "cloud/zantor_session.h"
#include "cloud_sim/cloud_simulator.h"
#include "core/app_config.h"
#include "core/app_folders.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/uncaught_errors.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_settings/utility_controller.h"
#include "platform/secure_storage/fake_secure_store.h"
#include "shell/app_main.h"
#include "shell/app_process.h"
#include "shell/cloud_base_address.h"
#include "shell/desktop_runner_link.h"
#include "shell/global_error_logging.h"
#include "shell/label_editor_documents.h"
#include "shell/menu_page_controller.h"
#include "shell/min_window.h"
#include "shell/startup_znte_open_gate.h"
#include "shell/video_debug.h"
#include "shell/worker_manager.h"
#include "support/fake_documents.h"
#include "support/shell_fixture.h"
#include "testing/event_pump.h"
#include "testing/task_wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Points the configuration at a file holding the given cloud base address.
class ScopedCloudBase {
 public:
  // The address goes in through the defaults file, with no user file and the environment switched
  // off, so settings on the machine that runs the tests cannot change a case.
  explicit ScopedCloudBase(const QString &address, bool allowLocal = false) {
    const QString file = dir.path() + "/zantor.json";
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    nlohmann::ordered_json settings{{"cloudBaseUrl", address.toStdString()}};
    // Without the allowance the key is left out altogether, rather than written with another
    // value.
    if (allowLocal) {
      settings["cloudAllowLocalBase"] = "1";
    }
    f.write(settings.dump().c_str());
    // Closing flushes the JSON to disk, so the configuration built next finds a complete file.
    f.close();
    core::AppConfig::setCurrent(std::make_shared<core::AppConfig>(
        core::AppConfig::Sources{.userFile = {}, .defaultsFile = file, .useEnvironment = false}));
  }
  // The body runs before the members are destroyed, so the configuration is dropped while its file
  // still exists.
  ~ScopedCloudBase() { core::AppConfig::setCurrent(nullptr); }
  QTemporaryDir dir;
};

// Catches what the process writes to standard error.
class StderrCapture {
 public:
  // Redirects descriptor 2 itself rather than the stderr stream, so direct writes to the
  // descriptor are caught as well as stdio output. The flush comes first, or text buffered earlier
  // would end up in the capture.
  StderrCapture() : _file(_dir.path() + "/stderr.txt") {
    std::fflush(stderr);
    _saved = dup(2);
    FILE *f = std::fopen(_file.toLocal8Bit().constData(), "w");
    dup2(fileno(f), 2);
    // Descriptor 2 is a duplicate of its own after dup2, so closing the stream leaves the
    // redirection in place.
    std::fclose(f);
  }
  ~StderrCapture() { restore(); }
  // Ends the capture before reading: restore flushes what is still buffered into the file.
  // Anything written to standard error afterwards goes to the old target and is missing from a
  // second call's text.
  QString text() {
    restore();
    QFile f(_file);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
  }

 private:
  void restore() {
    // The value -1 marks a capture that has already ended, so the destructor does nothing after
    // text() has run.
    if (_saved < 0)
      return;
    std::fflush(stderr);
    dup2(_saved, 2);
    close(_saved);
    _saved = -1;
  }
  // Declared before _file, whose initializer uses this folder's path; members are initialized in
  // declaration order.
  QTemporaryDir _dir;
  QString _file;
  int _saved = -1;
};

class Startup : public ShellFixture {
 protected:
  // Everything the start-up could touch is redirected before a case calls main: log folder,
  // current folder, state folder and hooks. The previous folder and variable are kept for the
  // destructor.
  Startup() {
    sdk_func::setLogDirectory(logs.path());
    sdk_func::setConsoleSink(nullptr);
    previousCwd = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    // A state folder of this test's own: the error log lands there, not in the cwd.
    previousState = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    app_main::setStepObserver([this](const QString &s) { steps << s; });
    // The exit code is only recorded, so a case can assert on it and the test program runs on.
    app_process::setExitHook([this](int code) { exitCodes << code; });
    desktop_runner_link::resetState();
    start.mainWindow = window.get();
    start.channel = &channel;
    // firstInstance is read when the start-up calls this function, so a case can still set it to
    // false after the fixture is built.
    start.singleInstance = [this](const QStringList &, const QString &pipe, app_entry::SecondStartHandler) {
      pipeNames << pipe;
      return firstInstance;
    };
  }
  // The step and exit hooks capture this, so they must be cleared before the object goes. The
  // current folder is left here too, before the temporary folders are removed with the members.
  ~Startup() override {
    app_main::setStepObserver({});
    app_process::setExitHook({});
    desktop_runner_link::resetState();
    QDir::setCurrent(previousCwd);
    qputenv("XDG_STATE_HOME", previousState);
    globals::workingDirectory.clear();
    globals::cacheDirectory.clear();
    sdk_func::setConsoleSink(stderr);
    sdk_func::setLogDirectory({});
  }
  // Reads the log anew at each call, so a case can look before and after moving the clock. A log
  // that does not exist gives an empty string, so a check that some text is absent also passes
  // when nothing was logged.
  QString errorLog() {
    EXPECT_FALSE(QFile::exists(cwd.path() + "/Error.log")) << "the error log is never in the start folder";
    QFile f(state.path() + "/zantor/Error.log");
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
  }

  QTemporaryDir logs;
  QTemporaryDir cwd;
  QTemporaryDir state;
  QString previousCwd;
  QByteArray previousState;
  app_entry::UtilityChannel channel;
  app_entry::AppStart start;
  bool firstInstance = true;
  QStringList steps;
  QStringList pipeNames;
  QList<int> exitCodes;
};

// Compares the whole list of steps, so an added, missing or moved step in the start-up fails here
// and the expected list has to change with it.
TEST_F(Startup, RunsItsStepsInOrder) {
  ScopedCloudBase base("https://cloud.example.com/api");
  start.arguments = {"/home/u/label.znte"};
  auto running = app_main::main(start);
  advance(10);
  EXPECT_EQ(steps,
            (QStringList{"uiBindings", "installGlobalErrorLogging", "localeData", "editorUnitPreference",
                         "setMinWindow", "initializeAllWorkers", "workingDirectory", "cloudBaseCheck",
                         "singleInstance", "showWindow", "initializeVideo", "loadCompatibilityMode",
                         "loadCompatPrinterSettings", "initializeControllers", "runApp",
                         "startUnsavedDocumentsBridge", "registerDesktopUpdater", "installChannelHandler"}));
  EXPECT_TRUE(exitCodes.isEmpty());
  // The error log and the fetched copies go to the user's folders, never the start folder.
  EXPECT_EQ(globals::workingDirectory, core::appStateFolder());
  EXPECT_EQ(globals::cacheDirectory, core::appCacheFolder());
  EXPECT_EQ(globals::startupFilePath, "/home/u/label.znte");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "ZANTOR");
  EXPECT_TRUE(channel.hasAppHandler());
  EXPECT_TRUE(core::ServiceLocator::instance().isRegistered<MenuPageController>());
  // the assistant's controller is registered once and linked to its chat client
  auto *assistant = core::ServiceLocator::instance().tryFind<OmiChatController>();
  auto *chatClient = core::ServiceLocator::instance().tryFind<DoubaoClient>();
  ASSERT_TRUE(assistant && chatClient);
  // Compares pointers: the chat client must hold the very controller that the locator hands out,
  // not a second one.
  EXPECT_EQ(chatClient->chatController, assistant);
  // the pipe name is the same 32 characters in every run
  ASSERT_EQ(pipeNames.size(), 1);
  EXPECT_EQ(pipeNames.first().size(), 32);
  EXPECT_EQ(pipeNames.first(), app_main::singleInstancePipeName());
}

// The label editors' display unit is read before the first screen, in either layout.
TEST_F(Startup, TheStoredDisplayUnitHoldsFromTheFirstScreen) {
  ScopedCloudBase base("https://cloud.example.com/api");
  // The unit lives in a process-wide object. Setting mm first keeps an inch left by an earlier
  // case from passing for one read from the preferences.
  EditorUnitPreference::instance().setUnit(EditorUnit::mm);
  prefs.setString(EditorUnitPreference::kPreferenceKey, QStringLiteral("inch"));
  EditorUnit atFirstScreen = EditorUnit::mm;
  // Takes the place of the fixture's recorder, so steps stays empty in this case. The unit is
  // sampled at the moment showWindow is reported, because a check after main would also accept a
  // unit loaded too late.
  app_main::setStepObserver([&](const QString &step) {
    if (step == QLatin1String("showWindow")) {
      atFirstScreen = EditorUnitPreference::instance().unit();
    }
  });
  auto running = app_main::main(start);
  advance(10);
  EXPECT_EQ(atFirstScreen, EditorUnit::inch);
  // Puts the shared unit back for the cases that follow.
  EditorUnitPreference::instance().setUnit(EditorUnit::mm);
}

// The phone settings are registered at start-up and rebuild their choices when the
// language changes.
TEST_F(Startup, PhoneSettingsFollowTheLanguage) {
  ScopedCloudBase base("https://cloud.example.com/api");
  auto running = app_main::main(start);
  advance(10);
  auto &locator = core::ServiceLocator::instance();
  auto *phone = locator.tryFind<MobileUtilityController>();
  ASSERT_TRUE(phone);
  // The lists are there from the start, in the start language, so a printer's mode
  // shows by name before any language change.
  const QStringList english{i18n::tr(QStringLiteral("DEF_LANG_DIRECT_THERMAL")),
                            i18n::tr(QStringLiteral("DEF_LANG_THERMAL_TRANSFER"))};
  EXPECT_EQ(phone->printModeOptions, english);
  auto *localization = dynamic_cast<i18n::AppLocalization *>(locator.tryFind<Localization>());
  ASSERT_TRUE(localization);
  RunningTask<void> change(localization->setLanguage(1));
  advance(10);
  ASSERT_TRUE(change.done());
  change.take();
  // These texts are translated now, after the switch, while english was filled before it. The list
  // must equal the new texts and, below, differ from the old ones, so a list that was never
  // rebuilt fails.
  EXPECT_EQ(phone->printModeOptions, (QStringList{i18n::tr(QStringLiteral("DEF_LANG_DIRECT_THERMAL")),
                                                  i18n::tr(QStringLiteral("DEF_LANG_THERMAL_TRANSFER"))}));
  EXPECT_NE(phone->printModeOptions, english);
  EXPECT_EQ(localization->languageIndex(), 1);
}

// One rejected address and the opening part of the message expected for it, looked for both on
// standard error and after the [API_BASE] tag in the log.
struct BadBase {
  const char *address;
  const char *reasonPart;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it a failing case would show the struct's raw bytes.
void PrintTo(const BadBase &c, std::ostream *os) {
  *os << (*c.address ? c.address : "(empty)");
}
class UnusableCloudBase : public Startup, public ::testing::WithParamInterface<BadBase> {};

TEST_P(UnusableCloudBase, EndsWith78AfterItsTwoLines) {
  ScopedCloudBase base(GetParam().address);
  StderrCapture captured;
  auto running = app_main::main(start);
  // Runs the start-up as far as its 300 ms wait without letting any of that time pass; the exit
  // code 78 must come only after the next advance.
  advance(0);
  EXPECT_TRUE(exitCodes.isEmpty());                 // not before the 300 ms wait
  EXPECT_TRUE(errorLog().contains("[API_BASE] "));  // the line is in the log first
  advance(300);
  EXPECT_EQ(exitCodes, QList<int>{78});
  const QString err = captured.text();
  EXPECT_TRUE(err.contains("[ZANTOR] ")) << err.toStdString();
  EXPECT_TRUE(err.contains(GetParam().reasonPart)) << err.toStdString();
  const QString logged = errorLog();
  EXPECT_TRUE(logged.contains("][API_BASE] " + QString::fromUtf8(GetParam().reasonPart)))
      << logged.toStdString();
  EXPECT_TRUE(logged.contains(GetParam().reasonPart));
  EXPECT_EQ(steps.last(), "cloudBaseCheck");  // nothing below ran
  EXPECT_FALSE(window->windowTitle() == "ZANTOR");
}
// The rows cover an empty address, one without a scheme, and this machine by name and by number.
// The text is matched with contains, so a row may give just the beginning of its message.
INSTANTIATE_TEST_SUITE_P(
    Addresses, UnusableCloudBase,
    ::testing::Values(BadBase{"", "API_BASE 为空：release 构建必须指向生产后端（"},
                      BadBase{"cloud.example.com", "API_BASE 不是合法的 http(s) 地址：cloud.example.com"},
                      BadBase{"http://localhost:8080",
                              "API_BASE 指向本机（http://localhost:8080）：发布包会把全部账号 / OMI "
                              "请求打到用户自己的电脑"},
                      BadBase{"https://127.0.0.1/", "API_BASE 指向本机（https://127.0.0.1/）"}));

// The same localhost address ends the start-up in the cases above; with the setting on, all steps
// run and a single log line names the setting.
TEST_F(Startup, TheDevelopmentSettingLetsALocalCloudThroughWithOneLine) {
  ScopedCloudBase base("http://localhost:8080", true);
  auto running = app_main::main(start);
  advance(10);
  EXPECT_TRUE(exitCodes.isEmpty());
  EXPECT_EQ(steps.last(), "installChannelHandler");
  EXPECT_EQ(errorLog().count("cloudAllowLocalBase"), 1) << errorLog().toStdString();
}

// The account restore starts once the start-up's own work is done, not during it,
// and signs the stored session in with one renewal.
TEST_F(Startup, AStoredSessionIsRestoredAfterTheStartUpWithOneRenewal) {
  cloud_sim::CloudSimulator sim;
  ASSERT_TRUE(sim.start());
  sim.addUser({QStringLiteral("ann@x.org"), QStringLiteral("secret-pw1")});
  platform::FakeSecureStore keyring;
  // Declared after keyring, so it is destroyed first and the store outlives its use as the current
  // one.
  platform::ScopedSecureStore scopedKeyring{keyring};
  // The token is taken from the simulator directly, not through the refresh route, so the count of
  // refresh requests is still 0 when the start-up begins.
  keyring.entries.insert(QStringLiteral("zantor_refresh_token"),
                         sim.issueTokens(QStringLiteral("ann@x.org")).refreshToken);
  // The simulator's address is allowed as a local one; otherwise the cloud base check could end
  // the start-up.
  ScopedCloudBase base(sim.baseUrl(), true);
  const QString refresh = QStringLiteral("POST /auth/token/refresh");
  auto running = app_main::main(start);
  AuthController *auth = AuthController::registered();
  ASSERT_TRUE(auth);
  EXPECT_FALSE(auth->isLoggedIn());
  EXPECT_EQ(sim.countOf(refresh), 0);
  // The restore talks to the simulator over real events, so this loop processes them for at most
  // 10 seconds and syncs the simulator along the way, instead of advancing the clock.
  EXPECT_TRUE(testing_support::processEventsUntil([&] { return auth->isLoggedIn(); }, 10000,
                                                  QEventLoop::AllEvents, [&] { sim.sync(); }));
  EXPECT_EQ(sim.countOf(refresh), 1);
  ASSERT_TRUE(auth->currentUser());
  EXPECT_EQ(auth->currentUser()->email, QStringLiteral("ann@x.org"));
  // The session is a process-wide object; clearing it keeps the signed-in user out of later cases.
  RunningTask<void> clearing(ZantorSession::instance().clear());
  EXPECT_TRUE(clearing.done());
  auth->checkLoginStatus();
}

// The cloud client asks the language controller of the moment for every request.
TEST_F(Startup, CloudRequestsCarryTheLanguageInForce) {
  ScopedCloudBase base("https://cloud.example.com");
  // Removes a provider left by an earlier start-up, so the one found below was set by this run.
  ZantorHttpClient::setLanguageCodeProvider({});
  auto running = app_main::main(start);
  advance(10);
  ASSERT_TRUE(ZantorHttpClient::languageCodeProvider());
  auto *loc = i18n::registeredLocalization();
  ASSERT_TRUE(loc);
  EXPECT_EQ(ZantorHttpClient::languageCodeProvider()(), loc->languageCode());
  RunningTask<void> switching(loc->setLanguage(3));
  advance(10);
  // The first call fetches the provider and the second asks it for the code. Asking again after
  // the switch shows that the code is not fixed when the provider is installed.
  EXPECT_EQ(ZantorHttpClient::languageCodeProvider()(), "es");
  // Returns to language 0 before the case ends.
  RunningTask<void> back(loc->setLanguage(0));
  advance(10);
}

TEST_F(Startup, TheDevelopmentSettingWaivesOnlyTheLocalRule) {
  // This address breaks two rules: it is local and has no http scheme. The setting lifts only the
  // first, so the start-up still ends with 78, and the line about the allowance must not appear.
  ScopedCloudBase base("localhost:80", true);
  auto running = app_main::main(start);
  advance(300);
  EXPECT_EQ(exitCodes, QList<int>{78});
  EXPECT_FALSE(errorLog().contains("cloudAllowLocalBase"));
}

TEST_F(Startup, ASecondInstanceEndsWithZeroBeforeTheWindowShows) {
  ScopedCloudBase base("https://cloud.example.com");
  // Makes the single-instance check report that another instance is running. The exit comes
  // without any wait, unlike the 300 ms before code 78.
  firstInstance = false;
  auto running = app_main::main(start);
  advance(0);
  EXPECT_EQ(exitCodes, QList<int>{0});
  EXPECT_EQ(steps.last(), "singleInstance");
}

// A returned value is an error and an empty optional means the address is accepted. The IPv6
// loopback counts as local, and an address of blanks alone is refused.
TEST(CloudBaseAddress, AcceptsAnAddressWithSchemeAndRemoteHost) {
  EXPECT_FALSE(cloud_base_address::baseConfigurationError("https://cloud.example.com/v1").has_value());
  EXPECT_TRUE(cloud_base_address::baseConfigurationError("https://[::1]/").has_value());
  EXPECT_TRUE(cloud_base_address::baseConfigurationError("   ").has_value());
}

// One row of display sizes with its expected minimum. The layout comes last with a default, so
// desktop rows can leave it out.
struct MinCase {
  QSize primary;
  QList<min_window::Display> displays;
  QSize expected;
  core::AppLayout layout = core::AppLayout::desktop;
};

void PrintTo(const MinCase &c, std::ostream *os) {
  *os << c.primary.width() << "x" << c.primary.height() << ", " << c.displays.size() << " displays";
}
class MinWindow : public ::testing::TestWithParam<MinCase> {};
TEST_P(MinWindow, FollowsTheDisplaySizes) {
  EXPECT_EQ(min_window::minimumWindowSize(GetParam().primary, GetParam().displays, GetParam().layout),
            GetParam().expected);
}
// On the desktop the rows start from 900x660 at a primary width of 1920 and from 600x500 at 1919.
// Displays then cap each axis at their size less 8: an 800x600 display turns 900x660 into 792x592,
// and a usable height of 400 turns 500 into 392. The phone layout starts from 360x640 instead, and
// a usable height of 600 lowers that to 592.
INSTANTIATE_TEST_SUITE_P(
    Displays, MinWindow,
    ::testing::Values(
        MinCase{{1920, 1080}, {{{1920, 1080}, {1920, 1040}}}, {900, 660}},
        MinCase{{1919, 1080}, {{{1919, 1080}, {}}}, {600, 500}},
        MinCase{{1920, 1080}, {{{1920, 1080}, {}}, {{800, 600}, {800, 600}}}, {792, 592}},
        MinCase{{2560, 1440}, {{{0, 0}, {0, 0}}}, {900, 660}},  // no positive size: caps stay infinite
        MinCase{{1920, 1080}, {}, {900, 660}},                  // empty list: the primary alone
        MinCase{{1366, 768}, {{{1366, 768}, {1366, 400}}}, {600, 392}},
        // The phone layout: a phone's minimum on any primary display, capped the same way.
        MinCase{{1920, 1080}, {{{1920, 1080}, {1920, 1040}}}, {360, 640}, core::AppLayout::phone},
        MinCase{{1366, 768}, {{{1366, 768}, {1366, 600}}}, {360, 592}, core::AppLayout::phone}));

TEST(VideoDebug, OnOnlyForExactlyOne) {
  EXPECT_TRUE(video_debug::videoDebugFromEnvironment("1", true));
  for (const char *off : {"true", " 1", "1 ", "0", ""})
    EXPECT_FALSE(video_debug::videoDebugFromEnvironment(off, true)) << off;
  // The second argument is a condition of its own: when it is false, even the exact value 1 leaves
  // the switch off.
  EXPECT_FALSE(video_debug::videoDebugFromEnvironment("1", false));
}

// The third path has the ending on a folder, not on its last part, so it gives no line.
// Backslashes come out as forward slashes.
TEST(ArgumentConsole, NamesTheDocumentKindsByTheLastPathPart) {
  EXPECT_EQ(app_main::argumentConsoleLines({"C:\\x\\a.zntu", "/b/c.znte", "/d.zntv/e.txt", "/f.zntv"}),
            (QStringList{"打印机配置文件：C:/x/a.zntu", "标签模板文件：/b/c.znte", "视觉校验文件：/f.zntv"}));
}

class Gate : public ShellFixture {};

TEST_F(Gate, ActionsWaitForTheBootstrapThenRunOneAtATimeInQueueOrder) {
  StartupZnteOpenGate gate;
  QStringList events;
  // Builds an action without starting it. The failing one throws after logging its end, so both of
  // its entries are expected in the list.
  auto action = [&](QString name, qint64 ms, bool fail) {
    return [&events, name, ms, fail]() -> QCoro::Task<int> {
      events << name + " begins";
      co_await core::clock().delay(ms);
      events << name + " ends";
      if (fail)
        throw std::runtime_error("failed");
      co_return int(ms);
    };
  };
  std::optional<int> first;
  bool secondFailed = false;
  std::optional<int> third;
  // A coroutine made from a lambda reads its captures through the lambda object, so these
  // functions and the run lambdas below are named locals that live until the queue is done.
  std::function<QCoro::Task<int>()> actA = action("A", 100, false);
  std::function<QCoro::Task<int>()> actB = action("B", 10, true);
  std::function<QCoro::Task<int>()> actC = action("C", 10, false);
  auto runA = [&]() -> QCoro::Task<> {
    QCoro::Task<int> queued = gate.runAfterReady<int>(actA);
    first = co_await std::move(queued);
  };
  auto runB = [&]() -> QCoro::Task<> {
    try {
      QCoro::Task<int> queued = gate.runAfterReady<int>(actB);
      co_await std::move(queued);
    } catch (const std::runtime_error &) {
      secondFailed = true;
    }
  };
  auto runC = [&]() -> QCoro::Task<> {
    QCoro::Task<int> queued = gate.runAfterReady<int>(actC);
    third = co_await std::move(queued);
  };
  // QCoro tasks begin running when called, so each call queues its action at once and the order of
  // these three lines is the queue order.
  auto a = runA();
  auto b = runB();
  auto c = runC();
  advance(500);
  EXPECT_TRUE(events.isEmpty());  // nothing before the bootstrap ends
  gate.markReady();
  // The actions take 100 + 10 + 10 = 120 ms one after another, so 200 ms is enough for all three.
  advance(200);
  EXPECT_EQ(events, (QStringList{"A begins", "A ends", "B begins", "B ends", "C begins", "C ends"}));
  EXPECT_EQ(first, 100);
  EXPECT_TRUE(secondFailed);  // its error passes on, the queue goes on
  EXPECT_EQ(third, 10);
  gate.markStarted();
  EXPECT_THROW(gate.markStarted(), std::logic_error);
}

TEST_F(Gate, ASecondStartOpensItsLabelDocumentAfterTheBootstrapOnly) {
  // The gate is the process's own: start from a closed one whatever ran before.
  app_main::startupZnteOpenGate() = StartupZnteOpenGate();
  auto &documents = static_cast<FakeDocuments &>(
      core::ServiceLocator::instance().put<LabelEditorDocuments>(std::make_unique<FakeDocuments>()));
  auto &menu =
      core::ServiceLocator::instance().put<MenuPageController>(std::make_unique<MenuPageController>());
  // The ending is matched without regard to case, so .ZNTE counts as a label document. The .zntu
  // file sent below never appears among the opened ones.
  auto one = app_main::onSecondWindow({"/docs/Shelf.ZNTE"});
  auto two = app_main::onSecondWindow({"/docs/b.znte"});
  auto settings = app_main::onSecondWindow({"/docs/printer.zntu"});
  // The fake needs 20 ms to open a document, so an open that did not wait for the gate would be
  // visible after these 100 ms.
  advance(100);
  EXPECT_TRUE(documents.opened.isEmpty());
  app_main::startupZnteOpenGate().markReady();
  advance(200);
  EXPECT_EQ(documents.opened, (QStringList{"/docs/Shelf.ZNTE", "/docs/b.znte"}));
  EXPECT_EQ(menu.selectedMainMenu, 6);
}

class Workers : public ShellFixture {};

TEST_F(Workers, StartInOrderAndAFailureDoesNotStopTheNext) {
  QTemporaryDir logs;
  sdk_func::setLogDirectory(logs.path());
  sdk_func::setConsoleSink(nullptr);
  // starts() gives access to the shared list itself, so a copy is kept to put back at the end.
  auto saved = WorkerManager::starts();
  QStringList started;
  for (auto &[name, start] : WorkerManager::starts()) {
    const QString n = name;
    // Replaces only the function of each entry; names and order stay the program's own, which is
    // what the expected list checks.
    start = [&started, n]() -> QCoro::Task<> {
      started << n;
      co_await core::clock().delay(5);
      // Throws after the delay, so the failure arrives from a worker start that was already
      // suspended, not from the call itself.
      if (n == "UsbIsolateWorker.start")
        throw std::runtime_error("no USB library");
    };
  }
  auto all = WorkerManager::initializeAllWorkers();
  // Four starts of 5 ms each take 20 ms in sequence, well within this step.
  advance(50);
  EXPECT_EQ(started, (QStringList{"MsgIsolateWorker.start", "UsbIsolateWorker.start",
                                  "DriverIsolateWorker.start", "EthRxWorker.start"}));
  QFile log(sdk_func::getLogFile());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_EQ(text.count("[WorkerManager] UsbIsolateWorker.start 失败，其他 worker 继续初始化/释放"), 1);
  EXPECT_TRUE(text.contains("no USB library"));
  EXPECT_FALSE(text.contains("[WorkerManager] EthRxWorker.start"));
  // The replaced functions refer to the local list started, so they must not stay in the shared
  // list after this case.
  WorkerManager::starts() = saved;
  sdk_func::setConsoleSink(stderr);
  sdk_func::setLogDirectory({});
}

}  // namespace

// The start-up installs the error logging; a later installation must not chain a second
// pair of hooks, which would write every error twice.
TEST_F(Startup, SecondErrorLoggingInstallationWritesNoSecondEntry) {
  ScopedCloudBase base("https://cloud.example.com/api");
  auto running = app_main::main(start);
  advance(10);
  global_error_logging::installGlobalErrorLogging();
  // The error is handed straight to the reporter without being thrown, and a second pair of hooks
  // would show as a count of 2 below.
  global_error_logging::reportUncaughtError(std::make_exception_ptr(std::runtime_error("lost work")),
                                            QStringLiteral("detached"));
  QFile log(logs.filePath("logs.txt"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_EQ(text.count(QStringLiteral("[UnhandledAsyncError] detached: lost work")), 1) << text.toStdString();
  ASSERT_TRUE(global_error_logging::asyncErrorHook());
  EXPECT_TRUE(global_error_logging::asyncErrorHook()(QStringLiteral("answered")));
}
