// The bar's guarded printer actions without a printer: the administrator gate's
// answers, light calibration refused while the bar is busy, and the title's tap
// counter that starts the configuration update.
#include "page/page_fixture.h"

#include "shell/dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/show_dialog_tips.h"
#include "shell/widgets/topbar_text.h"
#include "support/fake_login_gate.h"
#include "testing/task_wait.h"
#include "visual_check_pages/visual_check_top_bar.h"

#include <QMouseEvent>
#include <QTest>

#include <stdexcept>

namespace visual_check_page_test {
namespace {

class PrinterActionsTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    auto owned = std::make_unique<FakeLoginGate>();
    gate = owned.get();
    core::ServiceLocator::instance().put<AdminLoginGate>(std::move(owned));
    sdk_func::setConsoleSink(nullptr);
  }
  void TearDown() override {
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    PageTest::TearDown();
  }
  visual_check::TopbarState &state() { return page->topbar()->state(); }
  shell::DialogTips *tip() {
    return qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
  }
  QString tipText() {
    shell::DialogTips *shown = tip();
    return shown ? shown->showMessage() : QString();
  }
  QString logText() const {
    QFile file(sdk_func::getLogFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  FakeLoginGate *gate = nullptr;
};

TEST_F(PrinterActionsTest, TheGatePassesOnlyAConnectedLoggedInAdministrator) {
  struct Case {
    const char *name;
    bool connected;
    FakeLoginGate::Answer answer;
    bool passes;
    int gateCalls;
    QString tip;
  };
  const QString connectFail =
      QString::fromStdString(shell::Tips().connectFail().at("showMessage").get<std::string>());
  const Case cases[] = {
      {"disconnected", false, FakeLoginGate::Answer::loggedIn, false, 0, connectFail},
      {"logged in or accounts off", true, FakeLoginGate::Answer::loggedIn, true, 1, {}},
      {"login cancelled or refused", true, FakeLoginGate::Answer::refused, false, 1, {}},
      {"login failed", true, FakeLoginGate::Answer::throws, false, 1,
       QStringLiteral("An error occurred during login. Please try again")},
  };
  openPage({1000, 700});
  for (const Case &c : cases) {
    globals::isConnected = c.connected;
    gate->answer = c.answer;
    gate->asked = 0;
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    EXPECT_EQ(finish(state()._checkLoginAndShowDialog()), c.passes) << c.name;
    EXPECT_EQ(gate->asked, c.gateCalls) << c.name;
    EXPECT_EQ(tipText(), c.tip) << c.name;
    if (!c.tip.isEmpty())
      EXPECT_FALSE(tip()->iconType()) << c.name;
  }
  EXPECT_EQ(gate->lockWaitMs, 5);  // the gate's default lock wait
  EXPECT_TRUE(logText().contains(QStringLiteral("登录验证失败: login link lost")));
}

TEST_F(PrinterActionsTest, CalibrationWhileTheBarIsBusyDoesNothingNotEvenTheGate) {
  openPage({1000, 700});
  globals::isConnected = true;
  state()._isOperating = true;
  state()._operationMessage = QStringLiteral("更新配置");
  for (const QString &how : {QStringLiteral("menu"), QStringLiteral("direct")}) {
    RunningTask<void> task(how == QLatin1String("menu")
                               ? state()._onSettingsMenuSelected(QStringLiteral("light_calibration"))
                               : state()._handleLightCalibration());
    QApplication::processEvents();
    EXPECT_TRUE(task.done()) << how.toStdString();
    EXPECT_EQ(gate->asked, 0) << how.toStdString();
    EXPECT_EQ(shell::ShowDialogTips::overlayControllers().entry(), nullptr) << how.toStdString();
    EXPECT_EQ(state()._operationMessage, QStringLiteral("更新配置"));
  }
}

TEST_F(PrinterActionsTest, FiveQuickTitleTapsStartTheUpdateAndAPauseStartsAgain) {
  struct Case {
    const char *name;
    QList<qint64> gapsMs;  // before each tap after the first
    int finalCount;
    int starts;
  };
  const Case cases[] = {
      {"four quick, a pause, one", {100, 100, 100, 2001}, 1, 0},
      {"five with gaps of exactly 2 s", {2000, 2000, 2000, 2000}, 0, 1},
      {"a gap just over 2 s before the fifth", {100, 100, 100, 2001, 100, 100, 100, 100}, 0, 1},
      {"nine quick", {50, 50, 50, 50, 50, 50, 50, 50}, 4, 1},
      {"ten quick: taps 6 to 10 are a new series", {50, 50, 50, 50, 50, 50, 50, 50, 50}, 0, 2},
  };
  openPage({1000, 700});
  globals::isConnected = false;  // each start ends at once with the connect-failed tip
  for (const Case &c : cases) {
    state()._titleClickCount = 0;
    state()._lastTitleClickTime.reset();
    QStringList counted;
    state().debugListener = [&](const QString &line) {
      if (line.startsWith(QStringLiteral("Vision OSR 点击次数: ")))
        counted << line.mid(line.indexOf(QStringLiteral(": ")) + 2);
    };
    int starts = 0;
    const auto tap = [&] {
      state()._handleVisionOsrClick();
      QApplication::processEvents();
      if (shell::ShowDialogTips::overlayControllers().entry()) {
        ++starts;
        shell::ShowDialogTips::overlayControllers().hideOverlay();
      }
    };
    tap();
    for (qint64 gap : c.gapsMs) {
      clock.advance(gap);
      tap();
    }
    EXPECT_EQ(state()._titleClickCount, c.finalCount) << c.name;
    EXPECT_EQ(starts, c.starts) << c.name;
    EXPECT_EQ(counted.size(), c.gapsMs.size() + 1) << c.name;
  }
  state().debugListener = nullptr;
  EXPECT_EQ(gate->asked, 0);  // disconnected: not even the gate
}

TEST_F(PrinterActionsTest, ATapOnTheBarTitleCounts) {
  openPage({1000, 700});
  QWidget *title = page->topbar()->title();
  QTest::mouseClick(title, Qt::LeftButton);
  QTest::mouseClick(title, Qt::LeftButton);
  EXPECT_EQ(state()._titleClickCount, 2);
  QTest::mouseClick(title, Qt::RightButton);
  EXPECT_EQ(state()._titleClickCount, 2);
}

}  // namespace
}  // namespace visual_check_page_test
