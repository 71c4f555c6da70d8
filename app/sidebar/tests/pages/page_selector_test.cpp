// The page selector: which entries it lists, where its highlight goes, and what a press
// on an entry checks before the page opens (the tip of each refusal).
#include "support/sidebar_fixture.h"

#include "core/app_config.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "printers/connection_status_holder.h"
#include "shell/dialog_loading.h"
#include "shell/dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "sidebar/page_selector.h"
#include "sidebar/sidebar.h"
#include "sidebar/visual_check_entry_setting.h"
#include "testing/console_capture.h"
#include "testing/task_wait.h"
#include "transport/report_listener.h"

#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <optional>

namespace {

using Json = nlohmann::ordered_json;

// Grants every login request without showing a dialog and counts how often it was asked, so a
// table row can tell whether opening a page went through the login gate.
class CountingLogin final : public AdminLoginGate {
 public:
  int asked = 0;
  // Nothing is awaited here, so the answer is ready at once and a press that asks for a login can
  // still finish within a single step(0).
  QCoro::Task<bool> showAdminLogin(int) override {
    ++asked;
    co_return true;
  }
};

// Fixture for presses on the page entries. It replaces the login gate and the selector's
// printer-side checks with fixed answers, so that the outcome of a press depends on what the test
// sets.
class PageSelectorPress : public SidebarFixture {
 protected:
  PageSelectorPress() {
    // The locator takes over the unique_ptr, which leaves login as a non-owning pointer. put hands
    // back the interface type, so the cast is needed to reach the counter.
    login = &static_cast<CountingLogin &>(
        core::ServiceLocator::instance().put<AdminLoginGate>(std::make_unique<CountingLogin>()));
  }
  // The selector with the given printer-side answers.
  PageSelector &selector(bool series8Or9, std::pair<int, int> maintenance) {
    // The sidebar has to be shown first, because the selector that receives the checks belongs to
    // it.
    Sidebar &bar = showSidebar();
    PageSelectorChecks checks;
    // The answers are captured by value: the lambdas run during a later press, when the parameters
    // of this function are gone.
    checks.isSeries8Or9 = [series8Or9] { return series8Or9; };
    checks.updateMaintenanceData = [this]() -> QCoro::Task<bool> {
      // Counts the reads and reports success each time, so a maintenance refusal in these tests
      // never comes from a failed read.
      ++maintenanceReads;
      co_return true;
    };
    checks.maintenanceCounts = [maintenance] { return maintenance; };
    bar.pageSelector()->setChecks(checks);
    return *bar.pageSelector();
  }
  // Runs one press to its end. It suits presses that finish without a timed wait; a press that has
  // to wait fails the assertion, which is why the running-script test drives onPress itself. The
  // ASSERT leaves this helper only, not the calling test.
  void press(PageSelector &pages, int index) {
    RunningTask<void> pressing(pages.onPress(index));
    step(0);
    ASSERT_TRUE(pressing.done());
  }

  CountingLogin *login = nullptr;
  int maintenanceReads = 0;
};

// Complete maintenance data: both keys are present and neither is null. Rows that leave out the
// switch time or set it to null expect kGetFail instead. It must stay above kPressCases, which
// copies it during initialization.
const Json kDayIntervals{{"intervalDateSwitch", 1}, {"openIntervalDateSwitchTime", 1767225600}};
// First the routine count, then the preventative one, as the console line "routine=3
// preventative=2" shows. A pair such as {4, 0} is refused even though it has routine tasks.
const std::pair<int, int> kTasks{3, 2};

// A refusal's tip as the user reads it: its code and its English text.
struct ExpectedTip {
  // The code does not identify a tip by itself: "0x010" belongs both to the network-only tip and
  // to the user management tip. The tests in the table therefore compare the text as well.
  const char *code;
  const char *text;
};
const ExpectedTip kNotSupportOption{"0x0036", "The current printer does not support this setting"};
const ExpectedTip kOnlySupportNetwork{"0x010", "QV Script is only supported for network-connected printers."};
const ExpectedTip kConnectFail{
    "0x001", "Printer connection error \nPlease check the printer connection or restart the printer"};
const ExpectedTip kUsersControlSupport{
    "0x010",
    "The current printer firmware does not support \"User management\". "
    "Please upgrade the printer firmware version to \"1.7.0.23\" or later."};
const ExpectedTip kFirmwareLowerTips{"0x012", "Please update the printer firmware to the latest version."};
const ExpectedTip kGetFail{
    "0x002", "Data Fetch failed, Please check the printer connection or connect to a printer first"};
const ExpectedTip kFileUploading{"0x0035", "File upload ongoing, please wait..."};

// One press: the state of printer and application before it, and the tip or page expected after
// it.
struct PressCase {
  const char *name;
  // The entry's index in the menu, which is also the value of selectedMainMenu once its page is
  // open.
  int entry;
  bool connected;
  // 0 is USB and 1 is Ethernet, as the row names show. It is applied even when connected is false,
  // so an unconnected row with 1 proves that the type alone does not count as a network
  // connection.
  int connectType;
  bool series8Or9;
  // nullopt leaves the key out of the device information, while "" stores an empty version.
  std::optional<const char *> version;  // "appQvVersion" of the device information
  // An empty initializer gives a JSON null, which the test turns into an empty object.
  Json allProperty;
  std::pair<int, int> maintenance;
  bool uploading;
  const ExpectedTip *tip;  // the refusal's tip, or null when the page opens
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PressCase. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const PressCase &c, std::ostream *os) {
  *os << c.name;
}

const PressCase kPressCases[] = {
    {"scripts over Ethernet, series 8: series first",
     2,
     true,
     1,
     true,
     "1.7.3.5",
     {},
     kTasks,
     false,
     &kNotSupportOption},
    {"scripts over USB", 2, true, 0, false, "1.7.3.5", {}, kTasks, false, &kOnlySupportNetwork},
    {"scripts unconnected", 2, false, 1, false, "1.7.3.5", {}, kTasks, false, &kOnlySupportNetwork},
    {"scripts over Ethernet", 2, true, 1, false, "1.7.3.5", {}, kTasks, false, nullptr},
    {"users unconnected", 4, false, 1, false, "1.7.3.5", {}, kTasks, false, &kConnectFail},
    {"users series 9", 4, true, 1, true, "1.7.3.5", {}, kTasks, false, &kNotSupportOption},
    {"users 1.7.0.22", 4, true, 1, false, "1.7.0.22", {}, kTasks, false, &kUsersControlSupport},
    {"users without a version", 4, true, 1, false, std::nullopt, {}, kTasks, false, &kUsersControlSupport},
    {"users 1.7.0.23", 4, true, 1, false, "1.7.0.23", {}, kTasks, false, nullptr},
    {"maintenance unconnected", 5, false, 1, false, "1.7.3.5", kDayIntervals, kTasks, false, &kConnectFail},
    {"maintenance 1.7.3.4, data complete", 5, true, 1, false, "1.7.3.4", kDayIntervals, kTasks, false,
     &kFirmwareLowerTips},
    {"maintenance empty version, data complete", 5, true, 1, false, "", kDayIntervals, kTasks, false,
     nullptr},
    {"maintenance 1.7.3.5 without the switch time",
     5,
     true,
     1,
     false,
     "1.7.3.5",
     {{"intervalDateSwitch", 1}},
     kTasks,
     false,
     &kGetFail},
    {"maintenance 1.7.3.5, switch time null",
     5,
     true,
     1,
     false,
     "1.7.3.5",
     {{"intervalDateSwitch", 1}, {"openIntervalDateSwitchTime", nullptr}},
     kTasks,
     false,
     &kGetFail},
    {"maintenance without preventative tasks",
     5,
     true,
     1,
     false,
     "1.7.3.5",
     kDayIntervals,
     {4, 0},
     false,
     &kGetFail},
    {"maintenance V1.7.10.0 over USB", 5, true, 0, false, "V1.7.10.0", kDayIntervals, kTasks, false, nullptr},
    {"dashboard while a file uploads", 3, true, 1, false, "1.7.3.5", {}, kTasks, true, &kFileUploading},
    {"settings unconnected", 0, false, 1, false, std::nullopt, {}, {0, 0}, false, nullptr},
    {"label editor", 6, false, 1, true, std::nullopt, {}, {0, 0}, false, nullptr},
};

// Adds the table row to the press fixture, so the parameterized test can use selector(), press()
// and the login counter.
class PageSelectorTable : public PageSelectorPress, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PageSelectorTable, ChecksEachEntryInOrder) {
  const PressCase &c = GetParam();
  // The globals are assigned after the connection, so the row's values are the ones in force
  // whatever connecting has put there.
  if (c.connected)
    connectPrinter(QStringLiteral("Desk"), QStringLiteral("UID1"), QStringLiteral("QV-4"), c.connectType);
  globals::connectType = c.connectType;
  globals::allInfo = Json::object();
  if (c.version)
    globals::allInfo["appQvVersion"] = *c.version;
  // Lookups by key need an object, and a row without properties carries null.
  globals::allProperty = c.allProperty.is_null() ? Json::object() : c.allProperty;
  globals::isFileUploading = c.uploading;
  PageSelector &pages = selector(c.series8Or9, c.maintenance);
  // Starting on the dashboard makes each opening a visible change, since no row that opens a page
  // has entry 3.
  menu->update_mainMenuSelect(3);  // the dashboard is the page shown before
  step(0);
  // The page is read back instead of being taken as 3, so the refusal check compares with what the
  // controller really shows.
  const int before = menu->selectedMainMenu;
  press(pages, c.entry);
  if (c.tip) {
    shell::DialogTips *tip = shownTip();
    // Stops the test here when no tip is shown, as the lines below dereference it.
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->shownCode(), QString::fromUtf8(c.tip->code));
    EXPECT_EQ(tip->showMessage(), QString::fromUtf8(c.tip->text));
    EXPECT_EQ(menu->selectedMainMenu, before);
  } else {
    EXPECT_EQ(shownTip(), nullptr);
    EXPECT_EQ(menu->selectedMainMenu, c.entry);
    EXPECT_EQ(globals::mainMenuIndex, c.entry);
    // File management, scripts and user management ask for the login exactly once. Settings,
    // maintenance and the label editor must open without asking, so a stray request fails the row
    // too.
    const bool needsLogin = c.entry == 1 || c.entry == 2 || c.entry == 4;
    EXPECT_EQ(login->asked, needsLogin ? 1 : 0);
  }
}

// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique, so row names must still differ after the replacement.
INSTANTIATE_TEST_SUITE_P(Entries, PageSelectorTable, ::testing::ValuesIn(kPressCases),
                         [](const ::testing::TestParamInfo<PressCase> &info) {
                           std::string name;
                           for (const char *p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// Two sources disagree about the version. The connected printer's own value has to win, and its
// surrounding blanks have to be trimmed before the comparison.
TEST_F(PageSelectorPress, TheCurrentPrintersVersionDecidesTheMaintenanceBlock) {
  connectPrinter(QStringLiteral("Desk"), QStringLiteral("UID1"), QStringLiteral("QV-4"), 1);
  holder->currentConnectedPrinter().set("appQvVersion", " 1.7.3.4 ");
  globals::allInfo = Json{{"appQvVersion", "1.7.3.5"}};
  globals::allProperty = kDayIntervals;
  ConsoleCapture console;
  PageSelector &pages = selector(false, kTasks);
  press(pages, 5);
  ASSERT_NE(shownTip(), nullptr);
  EXPECT_EQ(shownTip()->shownCode(), QStringLiteral("0x012"));
  // The data is read once even though the version refuses the page.
  EXPECT_EQ(maintenanceReads, 1);
  const QString printed = console.text();
  EXPECT_TRUE(
      printed.contains(QStringLiteral("maintenance entry data: routine=3 preventative=2 intervalDateSwitch=1 "
                                      "openIntervalDateSwitchTime=1767225600")))
      << printed.toStdString();
  EXPECT_TRUE(printed.contains(
      QStringLiteral("maintenance entry appQvVersion: 1.7.3.4, minimum: 1.7.3.5, tooLow: true")));
}

// No printer is connected and no version is set. The block needs a known version below the
// minimum, so an empty one answers false, and the console line tells this case from a version that
// passed.
TEST_F(PageSelectorPress, AnUnknownVersionIsNotBlocked) {
  ConsoleCapture console;
  PageSelector &pages = selector(false, kTasks);
  EXPECT_FALSE(pages._isMaintenanceFirmwareTooLow());
  EXPECT_TRUE(
      console.text().contains(QStringLiteral("maintenance entry appQvVersion is empty, skip version block")));
}

// A page change while a script runs has to wait under a loading cover, and the page may change
// only once that wait is over.
TEST_F(PageSelectorPress, ARunningScriptIsStoppedUnderTheCoverFirst) {
  auto &listener = core::ServiceLocator::instance().put<ReportListener>(std::make_unique<ReportListener>());
  listener.qvScriptRunning = true;
  PageSelector &pages = selector(false, kTasks);
  // Started by hand because this press is still pending after step(0), which press() would report
  // as a failure.
  RunningTask<void> pressing(pages.onPress(3));
  step(0);
  QWidget *cover = window->findChild<shell::DialogLoading *>();
  ASSERT_NE(cover, nullptr);
  // The two steps bracket the wait: still pending at 1900, finished by 1900 + 150 = 2050. A
  // changed delay in the selector needs these numbers changed with it.
  step(1900);
  EXPECT_FALSE(pressing.done());
  EXPECT_EQ(menu->selectedMainMenu, 0);
  EXPECT_NE(window->findChild<shell::DialogLoading *>(), nullptr);
  step(150);
  EXPECT_TRUE(pressing.done());
  // The cover is looked up again, since the pointer taken earlier may refer to a dialog that is
  // already destroyed.
  EXPECT_EQ(window->findChild<shell::DialogLoading *>(), nullptr);
  EXPECT_EQ(menu->selectedMainMenu, 3);
  EXPECT_EQ(globals::mainMenuIndex, 3);
}

TEST_F(PageSelectorPress, CompatibilityModeListsOnlyTheLabelEditor) {
  // The flag has to be set before onInit and before the sidebar is built, so that both the
  // selected page and the list follow the mode.
  globals::compatibilityMode = true;
  menu->onInit();
  Sidebar &bar = showSidebar();
  const QList<SidebarMenuItem *> items = bar.pageSelector()->items();
  ASSERT_EQ(items.size(), 1);
  // The entry keeps its menu index 6 although it is the first row. The highlight goes by the row
  // and so stays at offset 0.
  EXPECT_EQ(items[0]->params().index, 6);
  EXPECT_TRUE(items[0]->params().selected);
  EXPECT_EQ(items[0]->params().title, QStringLiteral("Label Editor"));
  EXPECT_DOUBLE_EQ(bar.pageSelector()->highlightOffset(), 0);
  saveScreen(QStringLiteral("sidebar_compatibility_mode"));
}

TEST_F(PageSelectorPress, NormalModeListsSevenEntriesAndTheHighlightMoves) {
  Sidebar &bar = showSidebar();
  QStringList titles;
  for (SidebarMenuItem *item : bar.pageSelector()->items())
    titles << item->params().title;
  EXPECT_EQ(titles, (QStringList{"Utility", "File Management", "QV Script", "Dashboard", "Account Management",
                                 "Maintenance Center", "Label Editor"}));
  // Clicks the real widget, which also covers the path from the item to the selector's press
  // handling.
  click(bar.pageSelector()->items()[3]);
  step(0);
  EXPECT_EQ(menu->selectedMainMenu, 3);
  // The target jumps at once to the fourth row, 3 rows of 28 = 84, while the offset follows by
  // animation: between 0 and 84 after 140, and at 84 after 340.
  EXPECT_DOUBLE_EQ(bar.pageSelector()->highlightTarget(), 84);
  step(140);
  EXPECT_GT(bar.pageSelector()->highlightOffset(), 0);
  EXPECT_LT(bar.pageSelector()->highlightOffset(), 84);
  step(200);
  EXPECT_DOUBLE_EQ(bar.pageSelector()->highlightOffset(), 84);
  EXPECT_TRUE(bar.pageSelector()->items()[3]->params().selected);
}

// A window of 1200 still gets the narrow bar without the quick-access panel; 1201 is the first
// wide one.
TEST_F(PageSelectorPress, TheBreakpointIsTwelveHundred) {
  struct Case {
    int width;
    int sidebarWidth;
    bool panel;
    int itemWidth;
  };
  for (const Case &c : {Case{1200, 52, false, 40}, Case{1201, 239, true, 223}}) {
    SCOPED_TRACE(c.width);
    Sidebar &bar = showSidebar(c.width);
    EXPECT_EQ(bar.width(), c.sidebarWidth);
    EXPECT_EQ(bar.quickAccess() != nullptr, c.panel);
    EXPECT_EQ(bar.pageSelector()->items()[0]->width(), c.itemWidth);
  }
  // Now one bar is resized across the limit in both directions. The same object has to drop its
  // panel and build it again, and flush() lets the resize take effect before the checks.
  Sidebar &bar = showSidebar(1280);
  window->resize(1100, 720);
  flush();
  EXPECT_FALSE(bar.isWide());
  EXPECT_EQ(bar.quickAccess(), nullptr);
  window->resize(1300, 720);
  flush();
  EXPECT_TRUE(bar.isWide());
  ASSERT_NE(bar.quickAccess(), nullptr);
}

}  // namespace

namespace {

TEST(VisualCheckPageSetting, OnlyItsOnWordsTurnThePageOn) {
  struct Case {
    // nullopt means the setting is absent. It gives the same result as an empty text: off, with no
    // problem reported.
    std::optional<QString> text;
    bool enabled;
    bool problem;
  };
  const Case cases[] = {
      {std::nullopt, false, false},
      {QStringLiteral("true"), true, false},
      {QStringLiteral(" TRUE "), true, false},
      {QStringLiteral("1"), true, false},
      {QStringLiteral("yes"), true, false},
      {QStringLiteral("on"), true, false},
      {QStringLiteral("false"), false, false},
      {QStringLiteral("0"), false, false},
      {QStringLiteral(""), false, false},
      {QStringLiteral("maybe"), false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text.value_or(QStringLiteral("<unset>")).toStdString());
    // Declared inside the loop, so a message from one case cannot count for the next. Only whether
    // there is a message is compared, not its wording.
    QString problem;
    EXPECT_EQ(sidebar::parseVisualCheckPageSetting(c.text, &problem), c.enabled);
    EXPECT_EQ(!problem.isEmpty(), c.problem) << problem.toStdString();
  }
}

// The setting as a deployment gives it: the user's settings file, with the environment
// above it.
class VisualCheckEntry : public PageSelectorPress {
 protected:
  // Writes the settings file and makes a configuration from it the current one. Call it before
  // showing the sidebar, and after changing the environment variable. A second call overwrites the
  // file, since WriteOnly truncates it.
  void useUserFile(const QByteArray &json) {
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zantor.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
    // Closing flushes the buffered text to disk before the configuration reads the path.
    file.close();
    core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(
        core::AppConfig::Sources{.userFile = path, .defaultsFile = {}, .useEnvironment = true}));
  }
  // The environment and the current configuration outlive a test, so both are reset here, which
  // also happens when an ASSERT ends the test early. The temporary directory still exists at this
  // point, as members are destroyed after the destructor's body.
  ~VisualCheckEntry() override {
    qunsetenv("ZANTOR_VISUAL_CHECK_PAGE");
    core::AppConfig::setCurrent(nullptr);
  }
  static QList<int> indices(PageSelector &pages) {
    QList<int> listed;
    for (SidebarMenuItem *item : pages.items())
      listed << item->params().index;
    return listed;
  }
  QTemporaryDir dir;
};

TEST_F(VisualCheckEntry, TheSettingListsTheVisualCheckPageAndAPressOpensIt) {
  useUserFile(R"({"visualCheckPage": true})");
  Sidebar &bar = showSidebar(1600, 900);
  PageSelector &pages = *bar.pageSelector();
  // An ASSERT, because the lines below take the last item to be the visual check entry.
  ASSERT_EQ(indices(pages), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  const SidebarMenuItem::Params &entry = pages.items().last()->params();
  EXPECT_EQ(entry.title, QStringLiteral("Cortalis"));
  EXPECT_EQ(entry.iconAsset, QStringLiteral("assets/sidebar/visualcheck.svg"));
  click(pages.items().last());
  step(0);
  EXPECT_EQ(menu->selectedMainMenu, 7);
  EXPECT_EQ(globals::mainMenuIndex, 7);
  step(300);
  // The highlight sits on the eighth row.
  EXPECT_DOUBLE_EQ(pages.highlightOffset(), 7 * SidebarMenuItem::Height);
  EXPECT_TRUE(pages.items().last()->params().selected);
  saveScreen(QStringLiteral("sidebar_visual_check_entry"));
}

// Covers the precedence: the environment beats the file, and compatibility mode beats the setting.
TEST_F(VisualCheckEntry, OffByDefaultByTheEnvironmentAndInCompatibilityMode) {
  struct Case {
    const char *name;
    QByteArray userFile;
    const char *environment;  // ZANTOR_VISUAL_CHECK_PAGE, none when null
    bool compatibility;
    QList<int> listed;
  };
  const QList<int> normal{0, 1, 2, 3, 4, 5, 6};
  const Case cases[] = {
      {"no setting", "{}", nullptr, false, normal},
      {"shipped false", R"({"visualCheckPage": false})", nullptr, false, normal},
      {"the environment over the file", R"({"visualCheckPage": true})", "false", false, normal},
      {"the environment alone", "{}", "true", false, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"compatibility mode lists the editor alone", R"({"visualCheckPage": true})", nullptr, true, {6}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The variable is removed explicitly when a case has none; otherwise the "true" of the fourth
    // case would still apply in the fifth.
    if (c.environment)
      qputenv("ZANTOR_VISUAL_CHECK_PAGE", c.environment);
    else
      qunsetenv("ZANTOR_VISUAL_CHECK_PAGE");
    globals::compatibilityMode = c.compatibility;
    useUserFile(c.userFile);
    Sidebar &bar = showSidebar();
    EXPECT_EQ(indices(*bar.pageSelector()), c.listed);
  }
  // The last case leaves this global true, and the class's destructor resets only the environment
  // and the configuration.
  globals::compatibilityMode = false;
}

}  // namespace
