// The failed-inspection card over the image area beside a simulated camera printer:
// when it rises and falls (the printer's error code as the status listener keeps it,
// the controller's queued decisions), its two forms and buttons, the run-once guard and
// the second confirmation, the badges, the error details and the pill, and each decision's manual result,
// re-judgement and control command with the release confirmed by watching the error code.
#include "page/page_beside_camera_fixture.h"

#include "link/globals.h"
#include "printer_sim/sig_db.h"
#include "shell/dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"
#include "transport/printer_error_db.h"
#include "transport/report_listener.h"
#include "visual_check_pages/failed_card_details.h"
#include "visual_check_pages/visual_area.h"
#include "visual_check_pages/visual_check_failed_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The login in front of a decision, answered as the test says.
class CardLoginGate : public AdminLoginGate {
 public:
  bool answer = true;
  int asked = 0;
  // The coroutine never suspends, so the decision that awaits it has its answer without the test
  // pumping the event loop.
  QCoro::Task<bool> showAdminLogin(int) override {
    ++asked;
    co_return answer;
  }
};

// Puts its own status listener and login gate in the service locator, opens the page and swaps the
// page's re-judgement for a recorder. A test then drives the card from two sides, the listener's
// error code and the controller's queue, and reads the results from the area, the production log
// and the simulated printer.
class FailedCardTest : public PageBesideCameraFixture {
 protected:
  void SetUp() override {
    PageBesideCameraFixture::SetUp();
    auto &locator = core::ServiceLocator::instance();
    listener = &locator.put<ReportListener>(std::make_unique<ReportListener>());
    auto gateOwned = std::make_unique<CardLoginGate>();
    // The raw pointer is taken before ownership moves to the locator. It stays usable until
    // TearDown removes the gate.
    gate = gateOwned.get();
    locator.put<AdminLoginGate>(std::move(gateOwned));
    // With this property true the NG & Reprint button exists, which the tests that click it rely
    // on.
    globals::allProperty = nlohmann::ordered_json{{"isReprint", true}};
    openPage({1920, 1080});
    // Waits for the page's opening refresh and its pending commands to finish, so that they don't
    // mix with what a test does next.
    pumpUntil([this] { return !controller->_refreshViewsInFlight && controller->pendingVisualCommands == 0; },
              20000);
    // In place of the page's report (its own tests show it).
    controller->onRejudgment = [this](bool isError, std::optional<int> resultOverride) -> QCoro::Task<> {
      // A missing override is stored as -1, which keeps it apart from the real overrides 0 and 1.
      rejudgements << std::make_pair(isError, resultOverride.value_or(-1));
      co_return;
    };
  }
  // The globals outlive a test, so they are put back even when a test stopped halfway through an
  // ASSERT. The re-judgement hook captures this fixture and is cleared first, while the two
  // services leave the locator only after the base teardown, so they still exist while it runs.
  void TearDown() override {
    globals::allProperty = nlohmann::ordered_json::object();
    globals::connectType = 1;
    controller->onRejudgment = nullptr;
    PageBesideCameraFixture::TearDown();
    core::ServiceLocator::instance().remove<AdminLoginGate>();
    core::ServiceLocator::instance().remove<ReportListener>();
  }
  PictureArea1 &area() { return *page->pictureArea(); }
  // Null while no card is up. A card that falls and rises again is a new object, so tests ask
  // again after each change instead of keeping the pointer.
  VisualCheckFailedDialog *card() { return area().failedCard(); }
  // Writes into the status the listener keeps and emits its signal by hand, as no report arrives
  // from the printer here. The events are processed before returning, so a caller can check the
  // card at once. The code is JSON because some tests pass text or null in place of a number.
  void setErrorCode(const nlohmann::ordered_json &code) {
    listener->statusDetails["errorCode"] = code;
    emit listener->updated();
    QApplication::processEvents();
  }
  // A failed label the printer paused on: its entry is the current one.
  void pauseOnFailedLabel() {
    // The failed entry is recorded before the pause, so it is already the current log entry when
    // the card rises and ties itself to it.
    controller->recordVerifyResult(QStringLiteral("A1"), true);
    setErrorCode(PictureArea1::VisualPauseCode);
  }
  shell::DialogTips *tip() {
    // Gives null both when no overlay is open and when the top one is not a DialogTips, hence the
    // ASSERT_NE before its message is read.
    return qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
  }
  void screen(const QString &name) {
    QApplication::processEvents();
    EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(), name));
  }

  ReportListener *listener = nullptr;
  CardLoginGate *gate = nullptr;
  // One pair for each re-judgement: the error flag, then the result override, or -1 for none.
  QList<std::pair<bool, int>> rejudgements;
};

// Checks the conditions on a card raised by the error code: link type, view mode and the code
// itself. The visible flag says that a card is due, while the widget exists only where it may be
// shown, so the two can differ.
TEST_P(FailedCardTest, ThePauseRaisesTheCardInTheStandardViewOnlyAndNotOverALiveUsbLink) {
  globals::connectType = 0;  // a USB link that is up
  pauseOnFailedLabel();
  EXPECT_FALSE(area()._failedDialogVisible);
  // Clears the pause before the link type changes, so that the next code arrives as a new pause
  // and not as a repeat of the old one.
  setErrorCode(0);
  globals::connectType = 1;

  // Assigning the field emits nothing. The area notices the new view through the listener's signal
  // in the next call.
  controller->viewMode = InspectionViewMode::ocr;
  setErrorCode(PictureArea1::VisualPauseCode);
  EXPECT_TRUE(area()._failedDialogVisible);
  EXPECT_EQ(card(), nullptr);  // waits for the standard view
  controller->viewMode = InspectionViewMode::normal;
  // The view was assigned directly, so the signal that makes the area look at it again has to be
  // sent by hand.
  emit controller->changed();
  QApplication::processEvents();
  ASSERT_NE(card(), nullptr);
  EXPECT_EQ(card()->heading()->text(), "Label Inspection Failed");
  EXPECT_EQ(card()->messageLine()->text(), "Error code: 33072");
  EXPECT_EQ(card()->width(), VisualCheckFailedDialog::CardWidth);
  EXPECT_GE(card()->height(), VisualCheckFailedDialog::MinCardHeight);
  // One pixel of tolerance covers integer rounding when the card and the area can't be centred
  // exactly.
  EXPECT_NEAR(card()->geometry().center().x(), area().width() / 2, 1);
  // Moves the test clock past the slide, so the picture shows the card at rest.
  clock.advance(VisualCheckFailedDialog::SlideInMs);
  screen(QStringLiteral("visual_check_failed_card_error_code"));

  setErrorCode(0);  // the pause ended elsewhere
  EXPECT_EQ(card(), nullptr);
  EXPECT_FALSE(area()._failedDialogVisible);
}

// A card from the controller's queue follows other rules than one from the error code: it shows
// outside the standard view, has its own heading and text, and does not depend on the printer
// being paused.
TEST_P(FailedCardTest, AQueuedDecisionShowsInEveryViewAndOutlivesTheErrorCode) {
  controller->recordVerifyResult(QString(), true);
  controller->viewMode = InspectionViewMode::offset;
  // The 0 is the index in the production log of the entry recorded above.
  controller->notifyOcrCompareFailureForManualDecision(0);
  QApplication::processEvents();
  ASSERT_NE(card(), nullptr);
  EXPECT_TRUE(area()._manualDecisionMode);
  EXPECT_EQ(card()->heading()->text(), "OCR Fail");
  EXPECT_EQ(card()->messageLine()->text(), "OCR comparison failed. Choose how to handle this label.");
  EXPECT_FALSE(card()->params().showDetails);
  // A pause that comes and goes would take down an error-code card. The manual card must survive
  // both steps, since its decision is still open.
  setErrorCode(PictureArea1::VisualPauseCode);
  setErrorCode(0);
  EXPECT_NE(card(), nullptr);
  controller->viewMode = InspectionViewMode::normal;
  clock.advance(VisualCheckFailedDialog::SlideInMs);
  screen(QStringLiteral("visual_check_failed_card_manual"));
}

TEST_P(FailedCardTest, NgAndReprintIsOfferedOnlyWhenThePrinterSaysTrue) {
  struct ReprintCase {
    const char *name;
    nlohmann::ordered_json properties;
    bool offered;
  };
  // Only the JSON boolean true offers the button. The text "true" and the number 1 are here
  // because a loose conversion would accept them as well.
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
    // The property is set before the dialog is built because the buttons are checked straight
    // after construction, with no event or update in between.
    VisualCheckFailedDialog dialog({.code = PictureArea1::VisualPauseCode}, &area());
    EXPECT_EQ(dialog.ngReprintButton() != nullptr, c.offered);
    EXPECT_EQ(dialog.discardButton()->text(), "Discard");
    EXPECT_FALSE(dialog.discardButton()->icon().isNull());
    // Qt takes a single "&" in a button's text as a shortcut mark, so a visible one has to be
    // doubled.
    if (dialog.ngReprintButton()) {
      // The label's own "&", on one line.
      EXPECT_EQ(dialog.ngReprintButton()->text(), "NG && Reprint");
      EXPECT_LE(dialog.ngReprintButton()->sizeHint().height(), 40);
    }
  }
}

// Builds the dialog directly with its own callbacks, which allows an action to be held open for as
// long as the test needs and its runs to be counted.
TEST_P(FailedCardTest, OneClickRunsOnceAndTheSecondConfirmationAsksFirst) {
  int accepted = 0;
  int reprinted = 0;
  // Holds the accept action at its co_await until set() is called, which keeps the dialog busy in
  // between.
  SharedOutcome<Completed> release;
  VisualCheckFailedDialog::Params params;
  params.code = PictureArea1::VisualPauseCode;
  // A suspended lambda coroutine still reads its captures through the closure, so the closure must
  // outlive the wait. Here params and the counters are declared before the dialog and live to the
  // end of the test.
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
  // Setting the outcome resumes the action inside this call, so busy() is already false on the
  // next line without pumping events.
  release.set({});
  EXPECT_FALSE(dialog.busy());

  controller->secondaryConfirmEnabled = true;
  // Cancelling comes first on purpose: the count is then still 0 when the second question opens,
  // so the same check before the answer holds in both rounds. Only the confirmed round takes it to
  // 1.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
    dialog.ngReprintButton()->click();
    // The question opens from the click's coroutine, so the events are processed before the
    // overlay is looked up.
    QApplication::processEvents();
    auto *question =
        qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->showMessage(), "Confirm \"Mark NG & Reprint\"?");
    EXPECT_EQ(reprinted, 0);
    if (!confirm) {
      clock.advance(VisualCheckFailedDialog::SlideInMs);
      screen(QStringLiteral("visual_check_failed_card_confirmation"));
    }
    QTest::mouseClick(confirm ? question->confirmButton() : question->cancelButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(reprinted, confirm ? 1 : 0);
  }
  controller->secondaryConfirmEnabled = false;
}

// Runs each button through the whole path: the card falls, the paused label's entry takes the
// manual result, the re-judgement is called with its override and the control key reaches the
// printer. NG & Reprint leaves the manual result empty but still re-judges with 1, as Discard
// does.
TEST_P(FailedCardTest, EachDecisionRecordsItsResultReportsAndSendsItsKey) {
  struct DecisionCase {
    const char *name;
    // A function and not a button, since each round raises a new card with new buttons.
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
    // Kept before the next label is recorded, because that moves the current entry on. The
    // decision belongs to the label the printer paused on, so this entry must change and the last
    // one must stay empty.
    const int pausedOn = controller->currentLogIndex;
    controller->recordVerifyResult(QString(), false);  // a later label meanwhile
    ASSERT_NE(card(), nullptr);
    // The simulator keeps the controls of earlier rounds, so a new one is recognised by the count
    // growing.
    const size_t controlsBefore = sim->state().controls().size();
    c.button(card())->click();
    EXPECT_EQ(card(), nullptr);
    // The printer still reports the pause at this point. The dismissed flag is what keeps the card
    // from rising again for the same code until the command has taken effect.
    EXPECT_TRUE(area()._failedDialogDismissed);
    pumpUntil([&] { return sim->state().controls().size() > controlsBefore; }, 5000);
    EXPECT_EQ(sim->state().controls().back(), (nlohmann::ordered_json{{"key", c.key}}));
    EXPECT_EQ(controller->productionLog[pausedOn].manualResult, c.manualResult);
    EXPECT_EQ(controller->productionLog.last().manualResult, "");
    // The error flag is true for Accept too. Only the override, 0 against 1, tells an accepted
    // label from a rejected one.
    EXPECT_EQ(rejudgements, (QList<std::pair<bool, int>>{{true, c.resultOverride}}));
    // The end of the pause clears the dismissed flag. Without that the next round's pause would
    // raise no card.
    setErrorCode(0);
    EXPECT_FALSE(area()._failedDialogDismissed);
  }
}

// The login stands before everything a decision does, so a refusal must leave no trace: no
// control, no manual result, and the card up again with its dismissal undone.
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
  // The index is part of the condition because a card alone could still be the first one. The
  // second decision is shown only once the first is settled.
  pumpUntil([this] { return card() != nullptr && area()._failedDialogLogIndex == 1; }, 5000);
  EXPECT_EQ(card()->heading()->text(), "Reference image");
  EXPECT_TRUE(card()->messageLine()->text().startsWith("No reference image"));
  EXPECT_EQ(controller->productionLog[0].manualResult, "NG");
}

// When a control sent during a pause gets no acknowledgement, the error code decides: leaving
// 33072 in time counts as success. The limit depends on the key, 6 s for printerCancel and 3 s for
// printerPrintNext, so the release after 2000 ms falls inside the first.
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
    // Removes the message of the round before, so that a tip found later belongs to this one.
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    pauseOnFailedLabel();
    // Sets the flags a click would leave behind, without running a decision that would send a
    // command of its own.
    area()._failedDialogDismissed = true;  // as after the operator's click
    area()._failedDialogVisible = false;
    area()._updateFailedCard();
    ASSERT_EQ(card(), nullptr);
    sim->visionPc().refuseControl(1, false);
    // Scheduled before the command is sent, because the wait for the release then moves the test
    // clock on to this moment.
    if (c.releaseAfterMs)
      clock.callAfter(*c.releaseAfterMs, &area(), [this] { setErrorCode(0); });
    const qint64 start = clock.nowMs();
    // The result is true in each of the three cases, even where the pause stays. Which way it went
    // shows in the log line awaited next.
    EXPECT_TRUE(run(area()._sendControlCommand(QString::fromLatin1(c.key)), 100));
    pumpUntil([&] { return logText().contains(QString::fromUtf8(c.logLine)); }, 1000);
    if (!c.releaseAfterMs) {
      // A lower bound: the command may not give up before its full limit has passed on the test
      // clock.
      EXPECT_GE(clock.nowMs() - start, QString::fromLatin1(c.key) == "printerPrintNext" ? 3000 : 6000);
      EXPECT_NE(card(), nullptr);  // raised again for the unchanged pause
      ASSERT_NE(tip(), nullptr);
      EXPECT_EQ(tip()->showMessage(), "Sending failed, please check the connection");
    }
    // Ends the pause that two of the cases leave standing, so the next one starts from a released
    // printer.
    setErrorCode(0);
  }
}

// With no pause before the command there is no release to watch for, so the missing
// acknowledgement is a failure at once: false is returned and the operator is told.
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

// Text that is no number and null both read as no code, and the wait for the release then succeeds
// instead of running to its limit. A number given as text still counts, with the blanks around it
// ignored: " 33072 " reads as 33072.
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

// Puts the results of a label that failed every check in the controller.
void failEveryCheck(VisualCheckController &c, QList<int> codes) {
  // The signal goes out once, after the codes, flags and OCR result are all in place, so the card
  // never sees half of them.
  c.postInfoErrorCodes = std::move(codes);
  c.hasOffsetError = true;
  c.hasContentError = true;
  OcrInspectionResult ocr;
  ocr.ok = false;
  c.latestOcrResult = ocr;
  emit c.changed();
  QApplication::processEvents();
}

// The badges follow the controller while the card is up: none without failures, then one for each
// failed check. Clicking one changes the view, which takes the error-code card down until the
// standard view returns.
TEST_P(FailedCardTest, TheBadgesFollowTheLastResultsAndLeadToTheirViews) {
  globals::isNonChineseLanguage = true;
  // Starts from no failures, so the badges checked later can only come from failEveryCheck.
  controller->postInfoErrorCodes.clear();
  controller->hasOffsetError = controller->hasContentError = false;
  controller->latestOcrResult.reset();
  pauseOnFailedLabel();
  ASSERT_NE(card(), nullptr);
  EXPECT_EQ(card()->detailsBadge(), nullptr);
  EXPECT_EQ(card()->ocrBadge(), nullptr);
  EXPECT_EQ(card()->offsetBadge(), nullptr);
  EXPECT_EQ(card()->contentBadge(), nullptr);

  failEveryCheck(*controller, {5, 7});
  ASSERT_NE(card()->detailsBadge(), nullptr);
  // The number in brackets is the count of error codes, 2 for {5, 7}.
  EXPECT_TRUE(card()->detailsBadge()->text().endsWith("Details (2)"));
  ASSERT_NE(card()->ocrBadge(), nullptr);
  EXPECT_TRUE(card()->ocrBadge()->text().endsWith("OCR Fail"));
  ASSERT_NE(card()->offsetBadge(), nullptr);
  EXPECT_TRUE(card()->offsetBadge()->text().endsWith("Offset fail"));
  ASSERT_NE(card()->contentBadge(), nullptr);
  EXPECT_TRUE(card()->contentBadge()->text().endsWith("Content fail"));
  // Maps each badge's bottom right corner into the card's coordinates, to show that the card has
  // grown enough not to clip them.
  for (QWidget *badge :
       {static_cast<QWidget *>(card()->detailsBadge()), static_cast<QWidget *>(card()->contentBadge())})
    EXPECT_TRUE(card()->rect().contains(badge->mapTo(card(), badge->rect().bottomRight())));
  clock.advance(VisualCheckFailedDialog::SlideInMs);
  screen(QStringLiteral("visual_check_failed_card_badges"));

  globals::isNonChineseLanguage = false;
  // The language is a plain global, so the badges take their new texts only when the controller
  // signals a change.
  emit controller->changed();
  QApplication::processEvents();
  EXPECT_TRUE(card()->offsetBadge()->text().endsWith("打印内容偏移"));
  EXPECT_TRUE(card()->contentBadge()->text().endsWith("印刷内容"));
  globals::isNonChineseLanguage = true;

  // Each badge leads to its view; the card of the error code waits for the standard one.
  struct BadgeCase {
    const char *name;
    QPushButton *(VisualCheckFailedDialog::*badge)() const;
    InspectionViewMode view;
  };
  controller->currentOcrTemplate = OcrTemplateConfig{};
  const BadgeCase cases[] = {
      {"content", &VisualCheckFailedDialog::contentBadge, InspectionViewMode::printCheck},
      {"offset", &VisualCheckFailedDialog::offsetBadge, InspectionViewMode::offset},
      {"ocr", &VisualCheckFailedDialog::ocrBadge, InspectionViewMode::ocr},
  };
  for (const BadgeCase &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(card(), nullptr);
    // Held only for the click. The view change takes this card down, and the checks below ask for
    // the card afresh.
    VisualCheckFailedDialog *before = card();
    (before->*c.badge)()->click();
    QApplication::processEvents();
    EXPECT_EQ(controller->viewMode, c.view);
    EXPECT_EQ(card(), nullptr);
    controller->setViewMode(InspectionViewMode::normal);
    QApplication::processEvents();
    ASSERT_NE(card(), nullptr);
    EXPECT_FALSE(card()->minimized());
  }
  controller->currentOcrTemplate.reset();
  // The other checks still fail here, so the details badge is shown to depend on the codes alone.
  failEveryCheck(*controller, {});
  EXPECT_EQ(card()->detailsBadge(), nullptr);
  globals::isNonChineseLanguage = false;
}

// Covers where the lines come from: the error database by code, then the last result's failure
// lines in their place, with the offset diagnostics added after either.
TEST_P(FailedCardTest, TheDetailsListTheCodesOrTheResultsFailureLines) {
  QTemporaryDir dir;
  auto &errors = core::ServiceLocator::instance().put<DatabaseController>(
      std::make_unique<DatabaseController>(dir.path() + "/.sig.db", nullptr));
  // Three codes give the three outcomes. 5 has a help text, which is shown; 6 has an empty one, so
  // its title "Ribbon out" is used; 7 is not in the table and gets the fall-back text.
  errors.updateSigDBData(printer_sim::buildSigDb(nlohmann::ordered_json::parse(R"({
    "option": [],
    "err_info": [{"id": 5, "home_en": "Head error", "help_en": "Clean the print head"},
                 {"id": 6, "home_en": "Ribbon out", "help_en": ""}]
  })")));
  errors.decodeDatabase();
  // Failure lines or offset diagnostics left in the controller would replace or extend the codes'
  // lines.
  controller->categoryDescriptions.clear();
  controller->latestOffsetResult.reset();
  pauseOnFailedLabel();
  failEveryCheck(*controller, {5, 6, 7});
  ASSERT_NE(card(), nullptr);
  card()->detailsBadge()->click();
  QApplication::processEvents();
  failed_card_details::ErrorDetailsDialog *details = card()->errorDetailsDialog();
  ASSERT_NE(details, nullptr);
  QStringList shown;
  for (QLabel *line : details->findChildren<QLabel *>(QStringLiteral("errorDetailLine")))
    shown << line->text();
  EXPECT_EQ(shown,
            (QStringList{"1. Clean the print head", "2. Ribbon out", "3. Error 7 (no description found)"}));
  EXPECT_LE(details->card()->width(), failed_card_details::ErrorDetailsDialog::MaxWidth);
  EXPECT_LE(details->card()->height(), failed_card_details::ErrorDetailsDialog::MaxHeight);
  clock.advance(VisualCheckFailedDialog::SlideInMs);
  screen(QStringLiteral("visual_check_failed_card_details"));
  QTest::mouseClick(details->findChild<QPushButton *>(QStringLiteral("errorDetailsClose")), Qt::LeftButton);
  // Closing deletes the dialog later, and an ordinary processEvents() can leave such deletions
  // waiting, so they are delivered explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(card()->errorDetailsDialog(), nullptr);

  // A failed offset check adds its diagnostics after the codes' lines.
  OffsetResult offset;
  offset.valid = true;
  offset.anchorNcc = 0.5;
  offset.contentNcc = 0.25;
  controller->latestOffsetResult = offset;
  const QStringList diagnostics = controller->offsetErrorDiagnosticLines();
  // With no diagnostics the comparisons below would pass without showing that they are appended.
  ASSERT_FALSE(diagnostics.isEmpty());
  EXPECT_EQ(failed_card_details::errorDetailLines(controller, &errors, {5, 7}),
            QStringList({"Clean the print head", "Error 7 (no description found)"}) + diagnostics);
  // The last result's failure lines replace the codes' lines.
  controller->categoryDescriptions = {"Region 2: text differs"};
  EXPECT_EQ(failed_card_details::errorDetailLines(controller, &errors, {5, 7}),
            QStringList{"Region 2: text differs"} + diagnostics);
  // Neither source: the codes' fall-back text only.
  EXPECT_EQ(failed_card_details::errorDetailLines(nullptr, nullptr, {5}),
            QStringList{"Error 5 (no description found)"});
  controller->categoryDescriptions.clear();
  controller->latestOffsetResult.reset();
  controller->hasOffsetError = controller->hasContentError = false;
  controller->latestOcrResult.reset();
  controller->postInfoErrorCodes.clear();
  core::ServiceLocator::instance().remove<DatabaseController>();
}

TEST_P(FailedCardTest, TheCardSlidesInThenFoldsIntoAPulsingPillAndBack) {
  pauseOnFailedLabel();
  ASSERT_NE(card(), nullptr);
  const int h = card()->height();
  // The free height is shared unevenly, 1.75 parts of 2 above the card. With an area 900 high and
  // a card of 300, 600 * 1.75 / 2 = 525 lies above it and 75 below.
  const int rest = int((area().height() - h) * 1.75 / 2);
  // The clock hasn't moved yet, so the card is still near the start of its slide, more than half
  // its height below its resting place.
  EXPECT_GT(card()->slideOffset(), 0.5);
  EXPECT_GT(card()->y(), rest + h / 2);
  clock.advance(VisualCheckFailedDialog::SlideInMs + 50);
  EXPECT_EQ(card()->slideOffset(), 0);
  EXPECT_EQ(card()->y(), rest);
  EXPECT_EQ(card()->minimizeButton()->toolTip(), "Minimize");
  EXPECT_EQ(card()->minimizeButton()->size(), QSize(30, 30));
  {
    QWidget *minimize = card()->minimizeButton();
    // The hover is driven by events sent directly, so it does not depend on where the real pointer
    // is.
    QEnterEvent enter(QPointF(15, 15), QPointF(15, 15), QPointF(15, 15));
    QApplication::sendEvent(minimize, &enter);
    EXPECT_TRUE(minimize->property("hovered").toBool());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(minimize, &leave);
    EXPECT_FALSE(minimize->property("hovered").toBool());
  }
  QTest::mouseClick(card()->minimizeButton(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(card()->minimized());
  EXPECT_TRUE(card()->pill()->isVisible());
  // Folding counts at once: the card is minimized and the pill visible while the old look is still
  // fading out.
  EXPECT_TRUE(card()->crossFading());
  clock.advance(VisualCheckFailedDialog::CrossFadeMs / 2);
  screen(QStringLiteral("visual_check_failed_card_cross_fade"));
  clock.advance(VisualCheckFailedDialog::CrossFadeMs);
  // Flushes deferred deletions, so that whatever the finished fade leaves to be deleted is gone
  // before the next checks.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(card()->crossFading());
  EXPECT_EQ(card()->pillHeading()->text(), "Inspection Failed");
  EXPECT_EQ(card()->pillSuffix()->text(), "· 33072");
  EXPECT_EQ(card()->pill()->toolTip(), "Expand inspection alert");
  EXPECT_EQ(card()->height(), VisualCheckFailedDialog::PillHeight);
  // The pill sits lower than the card, with 1.89 parts of 2 above it: of 800 free pixels, 756 are
  // above and 44 below.
  EXPECT_NEAR(card()->y(), (area().height() - VisualCheckFailedDialog::PillHeight) * 1.89 / 2, 1);
  clock.advance(600);
  screen(QStringLiteral("visual_check_failed_card_pill"));
  QTest::mouseClick(card()->pill(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(card()->minimized());
  EXPECT_EQ(card()->width(), VisualCheckFailedDialog::CardWidth);
  // Takes down the error-code card, so that the next one comes from the queue.
  setErrorCode(0);

  // The manual form: the given title, "· OCR", never the details badge.
  controller->postInfoErrorCodes = {5};
  // An error code is present in the controller, which shows that the manual form leaves the
  // details badge out by its kind and not for lack of codes.
  controller->recordVerifyResult(QString(), true);
  controller->notifyOcrCompareFailureForManualDecision(0);
  QApplication::processEvents();
  ASSERT_NE(card(), nullptr);
  EXPECT_EQ(card()->detailsBadge(), nullptr);
  card()->setMinimized(true);
  EXPECT_EQ(card()->pillHeading()->text(), "OCR Fail");
  EXPECT_EQ(card()->pillSuffix()->text(), "· OCR");
  controller->postInfoErrorCodes.clear();

  // Folding and unfolding keeps a running action running.
  SharedOutcome<Completed> release;
  int accepted = 0;
  VisualCheckFailedDialog::Params params;
  params.code = PictureArea1::VisualPauseCode;
  params.showDetails = true;
  params.onAccept = [&]() -> QCoro::Task<> {
    ++accepted;
    co_await release;
  };
  VisualCheckFailedDialog dialog(params, &area());
  dialog.show();
  dialog.acceptButton()->click();
  EXPECT_TRUE(dialog.busy());
  // Folding and unfolding must neither end the held action nor free the buttons. The next click is
  // therefore ignored and the count stays at 1 until the release is set.
  dialog.setMinimized(true);
  dialog.setMinimized(false);
  EXPECT_TRUE(dialog.busy());
  dialog.acceptButton()->click();
  EXPECT_EQ(accepted, 1);
  release.set({});
  EXPECT_FALSE(dialog.busy());
}

// The TEST_P bodies run only through an instantiation. This one gives the single value false, so
// each test runs once, under the name "Plain".
INSTANTIATE_TEST_SUITE_P(Channel, FailedCardTest, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool> &) { return "Plain"; });

}  // namespace
