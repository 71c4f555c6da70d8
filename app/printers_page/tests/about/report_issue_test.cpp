#include "about/about_fixture.h"

#include "cloud/auth_controller.h"
#include "cloud/internet_check.h"
#include "core/text_model.h"
#include "i18n/app_localization.h"
#include "printers_page/about_software.h"
#include "printers_page/report_issue.h"
#include "shell/dialog_tips.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/overlays_dropdown.h"
#include "shell/widgets/widget_list.h"
#include "testing/task_wait.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryFile>

namespace {

using Answer = StubResolver::Answer;

struct ProbeCase {
  const char *name;
  QStringList hosts;
  QList<Answer> answers;  // per host, in order
  bool online;
  QStringList looked;     // the names resolved, in order
  qint64 decidedAfterMs;  // test-clock time the check needs
};

void PrintTo(const ProbeCase &c, std::ostream *os) {
  *os << c.name;
}

class InternetCheck : public AboutFixture, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(InternetCheck, TriesTheNamesInTurnOnTheTestClock) {
  const ProbeCase &c = GetParam();
  resolver->answers.clear();
  for (int i = 0; i < c.answers.size(); ++i) {
    resolver->answers[c.hosts[i]] = c.answers[i];
  }
  RunningTask<bool> check(internet_check::isOnline(c.hosts));
  if (c.decidedAfterMs > 0) {
    advance(c.decidedAfterMs - 20);
    EXPECT_FALSE(check.done());
  }
  advance(40);
  ASSERT_TRUE(check.done());
  EXPECT_EQ(check.take(), c.online);
  EXPECT_EQ(resolver->lookups, c.looked);
}

INSTANTIATE_TEST_SUITE_P(
    Probes, InternetCheck,
    ::testing::Values(
        ProbeCase{
            "FirstAnswers", {"a.test", "b.test"}, {Answer::Address, Answer::Address}, true, {"a.test"}, 0},
        ProbeCase{"FailureMovesOn",
                  {"a.test", "b.test"},
                  {Answer::Failure, Answer::Address},
                  true,
                  {"a.test", "b.test"},
                  0},
        ProbeCase{"TimeOutMovesOn",
                  {"a.test", "b.test"},
                  {Answer::Never, Answer::Address},
                  true,
                  {"a.test", "b.test"},
                  internet_check::kProbeTimeoutMs},
        ProbeCase{"NoneAnswers",
                  {"a.test", "b.test", "c.test"},
                  {Answer::Never, Answer::Failure, Answer::Never},
                  false,
                  {"a.test", "b.test", "c.test"},
                  2 * internet_check::kProbeTimeoutMs},
        // Address literals prove nothing about the network: they are not probed.
        ProbeCase{"LiteralsAreSkipped", {"8.8.8.8", "2001:4860:4860::8888"}, {}, false, {}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

class ReportIssue : public AboutFixture {
 protected:
  void openDialog() {
    auto slot = std::make_shared<shell::OverlayControllers>();
    _slot = slot;
    slot->showOverlay(std::make_unique<ReportIssueOverlay>(
        *slot, [this](report_issue::IssueReport report) { submitted.push_back(std::move(report)); }));
    advance(400);
    ASSERT_NE(reportDialog(), nullptr);
  }
  void confirm() {
    reportDialog()->confirmButton()->params().onPressed();
    advance(50);
  }
  std::vector<report_issue::IssueReport> submitted;

 private:
  std::shared_ptr<shell::OverlayControllers> _slot;
};

struct ValidationCase {
  const char *name;
  const char *description;
  int type;  // -1: none picked
  const char *tip;
  const char *descriptionError;
};

void PrintTo(const ValidationCase &c, std::ostream *os) {
  *os << c.name;
}

class ReportValidation : public ReportIssue, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(ReportValidation, ShowsTheFirstErrorAndKeepsTheDialog) {
  const ValidationCase &c = GetParam();
  openDialog();
  typeDescription(QString::fromUtf8(c.description));
  if (c.type >= 0) {
    pickType(c.type);
  }
  confirm();
  ASSERT_NE(shownTip(), nullptr);
  EXPECT_EQ(shownTip()->showMessage(), QString::fromUtf8(c.tip));
  EXPECT_FALSE(shownTip()->iconType());
  EXPECT_EQ(reportDialog()->descriptionError(), QString::fromUtf8(c.descriptionError));
  EXPECT_EQ(reportDialog()->descriptionErrorLabel()->isVisible(), *c.descriptionError != 0);
  // No type picked: the list still shows the first one.
  EXPECT_EQ(reportDialog()->typeList()->displayText(),
            c.type >= 0 ? QStringLiteral("UI Issue") : QStringLiteral("Functional Issue"));
  EXPECT_TRUE(submitted.empty());
  EXPECT_NE(reportOverlay(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Form, ReportValidation,
    ::testing::Values(ValidationCase{"Empty", "", -1, "Please input Issue Description",
                                     "Please input Issue Description"},
                      ValidationCase{"NoType", "prints nothing", -1, "Please Select Issue Type", ""},
                      ValidationCase{"BlanksOnly", "  \n\t ", 1, "Please input Issue Description",
                                     "Please input Issue Description"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReportIssue, OpeningTheTypeListChoosesNothing) {
  openDialog();
  reportDialog()->typeList()->open();
  advance(400);
  EXPECT_FALSE(reportDialog()->chosenType().has_value());
}

TEST_F(ReportIssue, OfflineGivesTheNetworkTipWithoutValidating) {
  resolver->answers.clear();
  openDialog();
  confirm();
  advance(2 * internet_check::kProbeTimeoutMs + 50);
  ASSERT_NE(shownTip(), nullptr);
  EXPECT_EQ(shownTip()->showMessage(), "Network Disconnected, Please Check the Network Settings");
  EXPECT_TRUE(reportDialog()->descriptionError().isEmpty());
  EXPECT_TRUE(submitted.empty());
  EXPECT_TRUE(cloud.requests().isEmpty());
}

TEST_F(ReportIssue, AValidReportIsTrimmedAndArrivesAfterTheFade) {
  log.text();  // the log exists from the fixture's first entries on
  sdk_func::info(QStringLiteral("report me"));
  openDialog();
  typeDescription(QStringLiteral("  cuts labels short \n"));
  reportDialog()->contactModel().setText(QStringLiteral("  555-0100 "));
  pickType(1);
  confirm();  // 50 ms pass
  EXPECT_TRUE(submitted.empty());
  advance(ReportIssueOverlay::FadeInOutMs - 50 + 10);
  EXPECT_EQ(reportOverlay(), nullptr);  // gone once faded
  EXPECT_TRUE(submitted.empty());
  advance(ReportIssueOverlay::SubmitDelayMs - ReportIssueOverlay::FadeInOutMs);
  ASSERT_EQ(submitted.size(), 1u);
  const report_issue::IssueReport &report = submitted[0];
  EXPECT_EQ(report.issueType, "UI Issue");
  EXPECT_EQ(report.description, "cuts labels short");
  EXPECT_EQ(report.contactInfo, "555-0100");
  ASSERT_TRUE(report.logFile);
  const QString path = report.logFile->fileName();
  EXPECT_TRUE(path.endsWith(QStringLiteral(".txt")));
  EXPECT_EQ(QFile::permissions(path) &
                (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  QFile copy(path);
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_TRUE(copy.readAll().contains("report me"));
  copy.close();
  submitted.clear();
  EXPECT_FALSE(QFile::exists(path));  // removed with the report
}

TEST_F(ReportIssue, WithoutALogTheReportStillGoes) {
  QFile::remove(sdk_func::getLogFile());
  ASSERT_FALSE(QFile::exists(sdk_func::getLogFile()));
  openDialog();
  typeDescription(QStringLiteral("x"));
  pickType(0);
  confirm();
  advance(ReportIssueOverlay::SubmitDelayMs + 20);
  ASSERT_EQ(submitted.size(), 1u);
  EXPECT_FALSE(submitted[0].logFile);
}

TEST_F(ReportIssue, TheSignedInUsersPhoneFillsTheContact) {
  AuthController::registerOnce();
  AuthController::registered()->setSignedIn(
      AppUser{QStringLiteral("Ann"), QString(), QStringLiteral("555-7")});
  openDialog();
  EXPECT_EQ(reportDialog()->contactModel().text(), "555-7");
}

TEST(ReportUserInput, TheTypeGoesAheadOfTheDescription) {
  report_issue::IssueReport report;
  report.issueType = QStringLiteral("Other");
  report.description = QStringLiteral("text");
  EXPECT_EQ(about_software::userInputFor(report), "[Other] text");
}

}  // namespace

// The issue type list shows each type whole, in each of the four languages (the Spanish
// "Problema de funcionamiento" is the longest), and stays within the dialog.
class ReportTypesWhole : public ReportIssue, public ::testing::WithParamInterface<int> {};

TEST_P(ReportTypesWhole, EveryTypeShowsWholeInTheList) {
  auto &localization = static_cast<i18n::AppLocalization &>(
      core::ServiceLocator::instance().put<Localization>(std::make_unique<i18n::AppLocalization>()));
  RunningTask<void> switching(localization.setLanguage(GetParam()));
  advance(50);
  ASSERT_TRUE(switching.done());
  openDialog();
  ui_widgets::WidgetList *list = reportDialog()->typeList();
  QStringList types;
  for (const QString &key : report_issue::issueTypeKeys()) {
    types << i18n::tr(key);
  }
  for (int i = 0; i < types.size(); ++i) {
    list->setParams({.items = types, .selectedIndex = i, .width = qreal(list->width())});
    EXPECT_EQ(list->shownText(), list->displayText()) << "language " << GetParam();
    // Open, the list shows the chosen type whole at its top as well.
    list->open();
    advance(50);
    ui_widgets::OverlayDropdown *open = nullptr;
    for (auto *shown : window->findChildren<ui_widgets::OverlayDropdown *>()) {
      if (shown->isVisible()) {
        open = shown;
      }
    }
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->shownSelectedText(), list->displayText()) << "language " << GetParam();
    open->hide();
    advance(400);
  }
  EXPECT_LE(list->mapTo(reportDialog(), QPoint(list->width(), 0)).x(), reportDialog()->width() - 20);
}

INSTANTIATE_TEST_SUITE_P(Languages, ReportTypesWhole, ::testing::Range(0, 4));
