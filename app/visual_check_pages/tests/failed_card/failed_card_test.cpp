// The failed-inspection card over the image area beside a simulated camera printer:
// when it rises and falls (the printer's error code as the status listener keeps it,
// the controller's queued decisions), its two forms and buttons, the run-once guard and
// the second confirmation, and each decision's manual result, re-judgement and control
// command with the release confirmed by watching the error code.
#include "page/page_beside_camera_fixture.h"

#include "link/globals.h"
#include "shell/dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"
#include "transport/report_listener.h"
#include "visual_check_pages/visual_area.h"
#include "visual_check_pages/visual_check_failed_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The login in front of a decision, answered as the test says.
class CardLoginGate : public AdminLoginGate {
 public:
  bool answer = true;
  int asked = 0;
  QCoro::Task<bool> showAdminLogin(int) override {
    ++asked;
    co_return answer;
  }
};

class FailedCardTest : public PageBesideCameraFixture {
 protected:
  void SetUp() override {
    PageBesideCameraFixture::SetUp();
    auto &locator = core::ServiceLocator::instance();
    listener = &locator.put<ReportListener>(std::make_unique<ReportListener>());
    auto gateOwned = std::make_unique<CardLoginGate>();
    gate = gateOwned.get();
    locator.put<AdminLoginGate>(std::move(gateOwned));
    globals::allProperty = nlohmann::ordered_json{{"isReprint", true}};
    openPage({1000, 700});
    pumpUntil([this] { return !controller->_refreshViewsInFlight && controller->pendingVisualCommands == 0; },
              20000);
    // In place of the page's report (its own tests show it).
    controller->onRejudgment = [this](bool isError, std::optional<int> resultOverride) -> QCoro::Task<> {
      rejudgements << std::make_pair(isError, resultOverride.value_or(-1));
      co_return;
    };
  }
  void TearDown() override {
    globals::allProperty = nlohmann::ordered_json::object();
    globals::connectType = 1;
    controller->onRejudgment = nullptr;
    PageBesideCameraFixture::TearDown();
    core::ServiceLocator::instance().remove<AdminLoginGate>();
    core::ServiceLocator::instance().remove<ReportListener>();
  }
  PictureArea1 &area() { return *page->pictureArea(); }
  VisualCheckFailedDialog *card() { return area().failedCard(); }
  void setErrorCode(const nlohmann::ordered_json &code) {
    listener->statusDetails["errorCode"] = code;
    emit listener->updated();
    QApplication::processEvents();
  }
  // A failed label the printer paused on: its entry is the current one.
  void pauseOnFailedLabel() {
    controller->recordVerifyResult(QStringLiteral("A1"), true);
    setErrorCode(PictureArea1::VisualPauseCode);
  }
  shell::DialogTips *tip() {
    return qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
  }
  void screen(const QString &name) {
    QApplication::processEvents();
    EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(), name));
  }

  ReportListener *listener = nullptr;
  CardLoginGate *gate = nullptr;
  QList<std::pair<bool, int>> rejudgements;
};

TEST_P(FailedCardTest, ThePauseRaisesTheCardInTheStandardViewOnlyAndNotOverALiveUsbLink) {
  globals::connectType = 0;  // a USB link that is up
  pauseOnFailedLabel();
  EXPECT_FALSE(area()._failedDialogVisible);
  setErrorCode(0);
  globals::connectType = 1;

  controller->viewMode = InspectionViewMode::ocr;
  setErrorCode(PictureArea1::VisualPauseCode);
  EXPECT_TRUE(area()._failedDialogVisible);
  EXPECT_EQ(card(), nullptr);  // waits for the standard view
  controller->viewMode = InspectionViewMode::normal;
  emit controller->changed();
  QApplication::processEvents();
  ASSERT_NE(card(), nullptr);
  EXPECT_EQ(card()->heading()->text(), "Label Inspection Failed");
  EXPECT_EQ(card()->messageLine()->text(), "Error code: 33072");
  EXPECT_EQ(card()->width(), VisualCheckFailedDialog::CardWidth);
  EXPECT_GE(card()->height(), VisualCheckFailedDialog::MinCardHeight);
  EXPECT_NEAR(card()->geometry().center().x(), area().width() / 2, 1);
  screen(QStringLiteral("visual_check_failed_card_error_code"));

  setErrorCode(0);  // the pause ended elsewhere
  EXPECT_EQ(card(), nullptr);
  EXPECT_FALSE(area()._failedDialogVisible);
}

TEST_P(FailedCardTest, AQueuedDecisionShowsInEveryViewAndOutlivesTheErrorCode) {
  controller->recordVerifyResult(QString(), true);
  controller->viewMode = InspectionViewMode::offset;
  controller->notifyOcrCompareFailureForManualDecision(0);
  QApplication::processEvents();
  ASSERT_NE(card(), nullptr);
  EXPECT_TRUE(area()._manualDecisionMode);
  EXPECT_EQ(card()->heading()->text(), "OCR Fail");
  EXPECT_EQ(card()->messageLine()->text(), "OCR comparison failed. Choose how to handle this label.");
  EXPECT_FALSE(card()->params().showDetails);
  setErrorCode(PictureArea1::VisualPauseCode);
  setErrorCode(0);
  EXPECT_NE(card(), nullptr);
  controller->viewMode = InspectionViewMode::normal;
  screen(QStringLiteral("visual_check_failed_card_manual"));
}

TEST_P(FailedCardTest, NgAndReprintIsOfferedOnlyWhenThePrinterSaysTrue) {
  struct ReprintCase {
    const char *name;
    nlohmann::ordered_json properties;
    bool offered;
  };
  const ReprintCase cases[] = {
      {"true", {{"isReprint", true}}, true},
      {"false", {{"isReprint", false}}, false},
      {"missing", nlohmann::ordered_json::object(), false},
      {"the text true", {{"isReprint", "true"}}, false},
      {"one", {{"isReprint", 1}}, false},
  };
  for (const ReprintCase &c : cases) {
    SCOPED_TRACE(c.name);
    globals::allProperty = c.properties;
    VisualCheckFailedDialog dialog({.code = PictureArea1::VisualPauseCode}, &area());
    EXPECT_EQ(dialog.ngReprintButton() != nullptr, c.offered);
    EXPECT_EQ(dialog.discardButton()->text(), "Discard");
  }
}

TEST_P(FailedCardTest, OneClickRunsOnceAndTheSecondConfirmationAsksFirst) {
  int accepted = 0;
  int reprinted = 0;
  SharedOutcome<Completed> release;
  VisualCheckFailedDialog::Params params;
  params.code = PictureArea1::VisualPauseCode;
  params.onAccept = [&]() -> QCoro::Task<> {
    ++accepted;
    co_await release;
  };
  params.onNgReprint = [&]() -> QCoro::Task<> {
    ++reprinted;
    co_return;
  };
  VisualCheckFailedDialog dialog(params, &area());
  dialog.placeIn(area().size());
  dialog.show();
  dialog.acceptButton()->click();
  EXPECT_TRUE(dialog.busy());
  dialog.acceptButton()->click();  // ignored while the first runs
  EXPECT_EQ(accepted, 1);
  release.set({});
  EXPECT_FALSE(dialog.busy());

  controller->secondaryConfirmEnabled = true;
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
    dialog.ngReprintButton()->click();
    QApplication::processEvents();
    auto *question =
        qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->showMessage(), "Confirm \"Mark NG & Reprint\"?");
    EXPECT_EQ(reprinted, 0);
    if (!confirm)
      screen(QStringLiteral("visual_check_failed_card_confirmation"));
    QTest::mouseClick(confirm ? question->confirmButton() : question->cancelButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(reprinted, confirm ? 1 : 0);
  }
  controller->secondaryConfirmEnabled = false;
}

TEST_P(FailedCardTest, EachDecisionRecordsItsResultReportsAndSendsItsKey) {
  struct DecisionCase {
    const char *name;
    std::function<QPushButton *(VisualCheckFailedDialog *)> button;
    const char *key;
    QString manualResult;
    int resultOverride;
  };
  const DecisionCase cases[] = {
      {"Accept", [](VisualCheckFailedDialog *d) { return d->acceptButton(); }, "printerPrintNext", "OK", 0},
      {"NG & Reprint", [](VisualCheckFailedDialog *d) { return d->ngReprintButton(); }, "printerReprint", "",
       1},
      {"Discard", [](VisualCheckFailedDialog *d) { return d->discardButton(); }, "printerCancel", "NG", 1},
  };
  for (const DecisionCase &c : cases) {
    SCOPED_TRACE(c.name);
    rejudgements.clear();
    pauseOnFailedLabel();
    const int pausedOn = controller->currentLogIndex;
    controller->recordVerifyResult(QString(), false);  // a later label meanwhile
    ASSERT_NE(card(), nullptr);
    const size_t controlsBefore = sim->state().controls().size();
    c.button(card())->click();
    EXPECT_EQ(card(), nullptr);
    EXPECT_TRUE(area()._failedDialogDismissed);
    pumpUntil([&] { return sim->state().controls().size() > controlsBefore; }, 5000);
    EXPECT_EQ(sim->state().controls().back(), (nlohmann::ordered_json{{"key", c.key}}));
    EXPECT_EQ(controller->productionLog[pausedOn].manualResult, c.manualResult);
    EXPECT_EQ(controller->productionLog.last().manualResult, "");
    EXPECT_EQ(rejudgements, (QList<std::pair<bool, int>>{{true, c.resultOverride}}));
    setErrorCode(0);
    EXPECT_FALSE(area()._failedDialogDismissed);
  }
}

TEST_P(FailedCardTest, ARefusedLoginBringsTheCardBackAndSendsNothing) {
  gate->answer = false;
  pauseOnFailedLabel();
  ASSERT_NE(card(), nullptr);
  card()->acceptButton()->click();
  pumpUntil([this] { return card() != nullptr; }, 1000);
  EXPECT_FALSE(area()._failedDialogDismissed);
  EXPECT_TRUE(sim->state().controls().empty());
  EXPECT_EQ(controller->productionLog[0].manualResult, "");
}

TEST_P(FailedCardTest, TwoQueuedDecisionsRaiseTheCardTwice) {
  controller->recordVerifyResult(QString(), true);
  controller->recordVerifyResult(QString(), true);
  controller->notifyOcrCompareFailureForManualDecision(0);
  controller->notifyGoldenMissingForManualDecision(1);
  QApplication::processEvents();
  ASSERT_NE(card(), nullptr);
  EXPECT_EQ(area()._failedDialogLogIndex, 0);
  card()->discardButton()->click();
  pumpUntil([this] { return card() != nullptr && area()._failedDialogLogIndex == 1; }, 5000);
  EXPECT_EQ(card()->heading()->text(), "Reference image");
  EXPECT_TRUE(card()->messageLine()->text().startsWith("No reference image"));
  EXPECT_EQ(controller->productionLog[0].manualResult, "NG");
}

TEST_P(FailedCardTest, AnUnacknowledgedControlWhilePausedIsConfirmedByThePauseEnding) {
  struct ReleaseCase {
    const char *name;
    const char *key;
    std::optional<qint64> releaseAfterMs;  // none: the pause stays
    const char *logLine;
  };
  const ReleaseCase cases[] = {
      {"released 2 s later", "printerCancel", 2000,
       "printerCancel 成功：打印机已脱离视觉暂停(errorCode 33072→0)"},
      {"still paused after 6 s", "printerCancel", std::nullopt, "printerCancel：打印机 6s 内未脱离暂停"},
      {"Accept still paused after 3 s", "printerPrintNext", std::nullopt,
       "printerPrintNext：打印机 3s 内未脱离暂停"},
  };
  for (const ReleaseCase &c : cases) {
    SCOPED_TRACE(c.name);
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    pauseOnFailedLabel();
    area()._failedDialogDismissed = true;  // as after the operator's click
    area()._failedDialogVisible = false;
    area()._updateFailedCard();
    ASSERT_EQ(card(), nullptr);
    sim->visionPc().refuseControl(1, false);
    if (c.releaseAfterMs)
      clock.callAfter(*c.releaseAfterMs, &area(), [this] { setErrorCode(0); });
    const qint64 start = clock.nowMs();
    EXPECT_TRUE(run(area()._sendControlCommand(QString::fromLatin1(c.key)), 100));
    pumpUntil([&] { return logText().contains(QString::fromUtf8(c.logLine)); }, 1000);
    if (!c.releaseAfterMs) {
      EXPECT_GE(clock.nowMs() - start, QString::fromLatin1(c.key) == "printerPrintNext" ? 3000 : 6000);
      EXPECT_NE(card(), nullptr);  // raised again for the unchanged pause
      ASSERT_NE(tip(), nullptr);
      EXPECT_EQ(tip()->showMessage(), "Sending failed, please check the connection");
    }
    setErrorCode(0);
  }
}

TEST_P(FailedCardTest, AFailedControlWhileNotPausedTellsTheOperatorAndTheCardStaysDown) {
  setErrorCode(0);
  sim->visionPc().refuseControl(1, false);
  EXPECT_FALSE(run(area()._sendControlCommand(QStringLiteral("printerPrintNext"))));
  ASSERT_NE(tip(), nullptr);
  EXPECT_EQ(tip()->showMessage(), "Sending failed, please check the connection");
  EXPECT_EQ(card(), nullptr);
  EXPECT_TRUE(logText().contains(
      QStringLiteral("[控制诊断][控制失败] printerPrintNext：发命令前打印机未处于视觉暂停(errorCode=0)")));
}

TEST_P(FailedCardTest, AnUnreadableErrorCodeCountsAsReleased) {
  for (const nlohmann::ordered_json &code :
       {nlohmann::ordered_json("abc"), nlohmann::ordered_json(nullptr)}) {
    setErrorCode(code);
    EXPECT_EQ(area()._currentPrinterErrorCode(), std::nullopt);
    EXPECT_TRUE(run(area()._waitPrinterLeftVisualBlock(6000)));
  }
  setErrorCode(" 33072 ");
  EXPECT_EQ(area()._currentPrinterErrorCode(), PictureArea1::VisualPauseCode);
  EXPECT_EQ(area()._printerStateSnapshot(), "errorCode=33072(33072=视觉暂停), connected=true");
}

INSTANTIATE_TEST_SUITE_P(Channel, FailedCardTest, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool> &) { return "Plain"; });

}  // namespace
