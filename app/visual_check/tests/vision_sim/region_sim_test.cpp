// Region changes against the simulated camera printer: what the printer holds after
// each accept, drawing and withdrawal, the notices the operator sees, and the failure
// paths (a refused message, a message that never comes back).
#include "vision_sim/vision_sim_fixture.h"

#include <gtest/gtest.h>

namespace vision_sim {
namespace {

using nlohmann::ordered_json;

// Records each notice as "start→finish:ok|failed".
class RecordedNotice : public VisualCheckController::OperationNotice {
 public:
  // The list is held by reference and written to as late as the destructor, so it must outlive the
  // notice.
  RecordedNotice(QStringList &log, QString start) : _log(log), _start(std::move(start)) {}
  void finish(const QString &textKey, bool success) override {
    _log << _start + QStringLiteral("→") + textKey +
                (success ? QStringLiteral(":ok") : QStringLiteral(":failed"));
    _finished = true;
  }
  // A notice dropped without finish() leaves an entry too, so an operation that forgets to end its
  // notice fails the next comparison of the list.
  ~RecordedNotice() override {
    if (!_finished)
      _log << _start + QStringLiteral("→(unfinished)");
  }

 private:
  QStringList &_log;
  QString _start;
  bool _finished = false;
};

// The tests set three views side by side: the boxes the simulated printer holds, the controller's
// own lists and marks, and the messages that went between them.
class RegionSimTest : public VisionSimTest {
 protected:
  // The two lists are emptied by separate calls because the simulated printer refuses a map with
  // two keys. The count of messages is taken after them, so sent() starts with the test's own.
  void SetUp() override {
    VisionSimTest::SetUp();
    // The printer starts without regions of its own.
    ASSERT_TRUE(vision().applyTargetInfo(ordered_json{{"userAdhesionRects", ordered_json::array()}}));
    ASSERT_TRUE(vision().applyTargetInfo(ordered_json{{"noVerifyRects", ordered_json::array()}}));
    _infosBefore = vision().targetInfos().size();
    // Every notice the controller asks for writes into the one list of the fixture, in the order
    // in which the notices end.
    controller.operationNoticeFactory = [this](const QString &key) {
      return std::make_unique<RecordedNotice>(notices, key);
    };
    controller.consoleListener = [this](const QString &line) { console << line; };
  }
  void TearDown() override {
    // A message left without a reply ends (by its own time limit) before the controller goes.
    pumpUntil([this] { return controller.pendingVisualCommands == 0; }, 20000);
    VisionSimTest::TearDown();
  }

  // The target-info maps the printer took since the test began, as compact JSON.
  QStringList sent() const {
    QStringList out;
    const QList<printer_sim::Json> infos = sim->visionPc().targetInfos();
    // Starts at the count taken in SetUp, which leaves out the messages that emptied the lists.
    for (qsizetype i = _infosBefore; i < infos.size(); ++i)
      out << QString::fromStdString(infos[i].dump());
    return out;
  }
  // The printer's boxes are whole numbers (QRect), while the controller's lists hold QRectF. That
  // is why the tests check the two sides with different types.
  QList<QRect> printerUser() { return vision().userAdhesionBoxes(); }
  QList<QRect> printerNoVerify() { return vision().noVerifyBoxes(); }
  // Hands over the notices and empties the list, so the next check sees just what came after this
  // call. Calling it without using the result clears the list before a step.
  QStringList takeNotices() { return std::exchange(notices, {}); }

  // A full result with these adhesion boxes (and its manual-boxes read-back).
  void inspect(const char *adhesion) {
    // The boxes are pasted into the text as they are, so the argument must be a complete JSON
    // array such as [[200, 40, 12, 10]].
    sim->queueLabel(printer_sim::SimLabel::fromJson(
        ordered_json::parse(std::string(R"({"pass": false, "adhesion": )") + adhesion + "}")));
    // The label must be queued before it is inspected, and inspected before its result is fetched.
    // The wait for the pending commands lets the read-back of the manual boxes end too; without it
    // a test could look at lists that are about to be replaced.
    sim->inspectLabel();
    run(controller.getVisualData());
    pumpUntil([this] { return controller.pendingVisualCommands == 0; });
  }
  // Refuses a single message, after letting as many pass as skip says: 0 hits the next one, 1 the
  // one after it.
  void refuseNextTargetInfo(int skip = 0) {
    sim->faults().update([skip](printer_sim::Faults &f) {
      f.commandFaults["sendTargetInfo"] = printer_sim::CommandFault{.count = 1, .retCode = 500, .skip = skip};
    });
  }
  // Keeps the rectangles alone, in list order, for comparisons in which the index and the accepted
  // mark don't matter.
  static QList<QRectF> rectsOf(const QList<SelectableRect> &entries) {
    QList<QRectF> out;
    for (const SelectableRect &e : entries)
      out << e.rect;
    return out;
  }

  QStringList notices;
  QStringList console;

 private:
  qsizetype _infosBefore = 0;
};

// The whole entry of one notice, from its start text to its end, so a comparison covers both.
const QString kSending = QStringLiteral("sending→visualCheckSent:ok");
const QString kSendFailed = QStringLiteral("sending→visualCheckSendFailed:failed");

TEST_P(RegionSimTest, AcceptDrawAndWithdrawEachMatchesThePrinterAfterEveryStep) {
  inspect("[[200, 40, 12, 10], [230, 120, 8, 8]]");
  ASSERT_EQ(controller.selectableRects.size(), 2);
  ASSERT_TRUE(controller.userAdhesionRects.isEmpty());

  // Accept a detected defect: once on the printer, the second time refused locally.
  EXPECT_TRUE(run(controller.sendSingleSelectableRectToPrinter(0)));
  EXPECT_EQ(printerUser(), (QList<QRect>{{200, 40, 12, 10}}));
  EXPECT_TRUE(controller.selectableRects[0].isAccepted);
  // Accepting it again counts as success, but nothing goes out: sent() below still has one
  // message. The operator gets a notice that the region exists already.
  EXPECT_TRUE(run(controller.sendSingleSelectableRectToPrinter(0)));
  EXPECT_EQ(sent(), QStringList{R"({"userAdhesionRects":[[200,40,12,10]]})"});
  EXPECT_EQ(takeNotices(),
            (QStringList{kSending, QStringLiteral("visualCheckAcceptedRegionAlreadyExists→"
                                                  "visualCheckAcceptedRegionAlreadyExists:ok")}));

  // Draw an accepted region (fractions truncated on the wire) and a skip-check region.
  EXPECT_TRUE(
      run(controller.addSelectionAsAcceptedRectToPrinter(QRectF(QPointF(10.9, 10.2), QPointF(40.5, 30.7)))));
  // Width and height are cut off on their own: 40.5 - 10.9 = 29.6 gives 29, and 30.7 - 10.2 = 20.5
  // gives 20. Cutting the corners first would have given a width of 40 - 10 = 30.
  EXPECT_EQ(printerUser(), (QList<QRect>{{200, 40, 12, 10}, {10, 10, 29, 20}}));
  // The index in the line is the place in the controller's list of drawn regions, 0, although the
  // region is the second one on the printer. The coordinates are those from before the cut.
  EXPECT_EQ(
      console.last(),
      QStringLiteral("已添加并发送新的用户粘连矩形，索引: 0, 坐标: Rect.fromLTRB(10.9, 10.2, 40.5, 30.7)"));
  EXPECT_TRUE(run(controller.addNoVerifyRectToPrinter(QRectF(100, 100, 40, 40))));
  EXPECT_TRUE(run(controller.addNoVerifyRectToPrinter(QRectF(150, 100, 20, 20))));
  EXPECT_EQ(printerNoVerify(), (QList<QRect>{{100, 100, 40, 40}, {150, 100, 20, 20}}));
  // The accepted defect and the drawn region count; the two skip-check regions don't.
  EXPECT_EQ(controller.acceptedRegionCount(), 2);

  // A new full result reads them back from the printer.
  inspect("[[200, 40, 12, 10], [230, 120, 8, 8]]");
  EXPECT_FALSE(controller.selectableRects[0].isAccepted);  // a new result starts unaccepted
  // The read-back brings in all the boxes the printer holds. The accepted defect now stands in
  // this list as well, and the drawn region has the whole numbers that were sent. From here on
  // position 1 is the drawn region.
  EXPECT_EQ(rectsOf(controller.userAdhesionRects), (QList<QRectF>{{200, 40, 12, 10}, {10, 10, 29, 20}}));
  EXPECT_EQ(rectsOf(controller.noVerifyRects), (QList<QRectF>{{100, 100, 40, 40}, {150, 100, 20, 20}}));

  // Withdraw each: the drawn region, the first skip-check region, then the defect.
  EXPECT_TRUE(run(controller.sendUserCancelAdhesionRectsToPrinter({1})));
  EXPECT_EQ(printerUser(), (QList<QRect>{{200, 40, 12, 10}}));
  EXPECT_EQ(sent().last(), R"({"userCancelAdhesionRects":[1]})");
  // The point lies on the left edge, which belongs to the region, and just above the bottom edge
  // at 100 + 40 = 140, which doesn't.
  EXPECT_TRUE(run(controller.removeNoVerifyRectAtOriginalPointFromPrinter(QPointF(100, 139.9))));
  EXPECT_EQ(printerNoVerify(), (QList<QRect>{{150, 100, 20, 20}}));
  ASSERT_EQ(controller.noVerifyRects.size(), 1);
  EXPECT_EQ(controller.noVerifyRects[0].index, 1);  // index fields are not renumbered
  EXPECT_TRUE(run(controller.sendUserCancelAdhesionRectsToPrinter({0})));
  EXPECT_TRUE(printerUser().isEmpty());
  EXPECT_EQ(controller.acceptedRegionCount(), 0);

  // A point on the right edge of the remaining region names none.
  takeNotices();
  // The region runs from 150 to 170 across, and 170 is already outside. Finding nothing to delete
  // is reported as a success, with a notice saying so.
  EXPECT_TRUE(run(controller.removeNoVerifyRectAtOriginalPointFromPrinter(QPointF(170, 110))));
  EXPECT_EQ(takeNotices(),
            QStringList{QStringLiteral("visualCheckNoItemsToDelete→visualCheckNoItemsToDelete:ok")});
  EXPECT_EQ(printerNoVerify().size(), 1);
}

TEST_P(RegionSimTest, WithdrawingADrawnRegionDropsThatRegionNotTheAcceptedDefectBeforeIt) {
  inspect("[[200, 40, 12, 10]]");
  ASSERT_TRUE(run(controller.sendSingleSelectableRectToPrinter(0)));
  ASSERT_TRUE(run(controller.addSelectionAsAcceptedRectToPrinter(QRectF(10, 10, 30, 20))));
  ASSERT_EQ(printerUser(), (QList<QRect>{{200, 40, 12, 10}, {10, 10, 30, 20}}));
  ASSERT_EQ(controller.userAdhesionRects.size(), 1);  // the printer holds [A, B], the controller [B]

  // Position 0 is meant in the controller's list. It has to be turned into the place the same
  // rectangle has on the printer, 1; sent as it is, it would delete the accepted defect.
  EXPECT_TRUE(run(controller.sendUserCancelAdhesionRectsToPrinter({0})));
  EXPECT_EQ(sent().last(), R"({"userCancelAdhesionRects":[1]})");
  EXPECT_EQ(printerUser(), (QList<QRect>{{200, 40, 12, 10}}));
  EXPECT_TRUE(controller.userAdhesionRects.isEmpty());
  EXPECT_TRUE(controller.selectableRects[0].isAccepted);
  // The record of sent regions loses the withdrawn one alone. The defect is still on the printer
  // and has to stay known as sent, while the drawn region may be sent again.
  EXPECT_TRUE(controller._isRectAlreadySent(QRectF(200, 40, 12, 10)));
  EXPECT_FALSE(controller._isRectAlreadySent(QRectF(10, 10, 30, 20)));
}

TEST_P(RegionSimTest, AWithdrawalThePrinterCannotPlaceChangesNothing) {
  ASSERT_TRUE(run(controller.addSelectionAsAcceptedRectToPrinter(QRectF(10, 10, 30, 20))));
  takeNotices();
  // The printer lost the region meanwhile (cleared on its own panel).
  ASSERT_TRUE(vision().applyTargetInfo(ordered_json{{"userAdhesionRects", ordered_json::array()}}));
  // Counted after the printer was changed directly, so just what the controller sends would raise
  // it.
  const qsizetype before = sent().size();
  EXPECT_FALSE(run(controller.sendUserCancelAdhesionRectsToPrinter({0})));
  EXPECT_EQ(sent().size(), before);  // no cancel went out
  // The region stays in the local list even though the printer has lost it: a withdrawal that
  // fails leaves both sides as they were.
  EXPECT_EQ(controller.userAdhesionRects.size(), 1);
  EXPECT_EQ(takeNotices(), QStringList{kSendFailed});

  // Without a read-back of the printer's boxes, neither.
  ASSERT_TRUE(
      vision().applyTargetInfo(ordered_json{{"userAdhesionRects", ordered_json::array({{10, 10, 30, 20}})}}));
  // The region is back on the printer, so this time it is the failed read-back that stops the
  // withdrawal. Without the printer's list the position to cancel can't be found.
  vision().overrideStatus(0x601, -3);
  EXPECT_FALSE(run(controller.sendUserCancelAdhesionRectsToPrinter({0})));
  EXPECT_EQ(printerUser().size(), 1);
  EXPECT_EQ(controller.userAdhesionRects.size(), 1);
}

TEST_P(RegionSimTest, CancellingPositionsSendsThemOnceHighestFirst) {
  ASSERT_TRUE(vision().applyTargetInfo(ordered_json{
      {"userAdhesionRects", ordered_json::array({{1, 1, 5, 5}, {20, 20, 5, 5}, {40, 40, 5, 5}})}}));
  // The boxes were put on the printer directly, so the controller learns of them through this
  // read-back.
  run(controller.fetchManualBoxesViaPassthrough());
  ASSERT_EQ(controller.userAdhesionRects.size(), 3);

  // The second 2 is dropped as a repeat and 7 as out of range, which leaves 2 and 0. The higher
  // goes first because removing an entry moves up those behind it: with 0 gone first, position 2
  // would no longer exist.
  EXPECT_TRUE(run(controller.sendUserCancelAdhesionRectsToPrinter({2, 0, 2, 7})));
  EXPECT_EQ(sent().last(), R"({"userCancelAdhesionRects":[2,0]})");
  EXPECT_EQ(printerUser(), (QList<QRect>{{20, 20, 5, 5}}));
  ASSERT_EQ(controller.userAdhesionRects.size(), 1);
  EXPECT_EQ(controller.userAdhesionRects[0].index, 1);
  EXPECT_EQ(controller.userAdhesionRects[0].rect, QRectF(20, 20, 5, 5));

  takeNotices();
  // Positions count here, not index fields. The one entry left has index 1 but stands at position
  // 0, so neither -1 nor 1 names anything.
  EXPECT_TRUE(run(controller.sendUserCancelAdhesionRectsToPrinter({-1, 1})));
  EXPECT_EQ(takeNotices(),
            QStringList{QStringLiteral("visualCheckNoItemsToDelete→visualCheckNoItemsToDelete:ok")});
}

TEST_P(RegionSimTest, ASelectionMarksTheRegionsWhoseCentreIsInside) {
  // Selection 100..200 both ways; centres on its left, top, right and bottom edges,
  // inside while covered only partly, and outside.
  inspect(
      "[[90, 140, 20, 20], [140, 90, 20, 20], [190, 140, 20, 20], [140, 190, 20, 20],"
      " [180, 180, 30, 30], [300, 300, 5, 5]]");
  EXPECT_TRUE(run(controller.sendSelectionAcceptedRectsToPrinter(QRectF(100, 100, 100, 100))));
  // The centres decide, with the left and top edges counted in and the right and bottom ones out:
  // (100,150) and (150,100) are taken, (200,150) and (150,200) are not. The fifth box reaches out
  // to 210, but its centre (195,195) is inside, so it goes too.
  EXPECT_EQ(sent(), QStringList{R"({"userAdhesionRects":[[90,140,20,20],[140,90,20,20],[180,180,30,30]]})"});
  QList<bool> accepted;
  for (const SelectableRect &entry : controller.selectableRects)
    accepted << entry.isAccepted;
  EXPECT_EQ(accepted, (QList<bool>{true, true, false, false, true, false}));
  EXPECT_EQ(controller.acceptedRectIndexes, (QList<int>{0, 1, 4}));
  EXPECT_EQ(console.last(), QStringLiteral("已将 3 个绿色区域标记为可接受并发送到打印机"));

  // Again: nothing new.
  takeNotices();
  // This selection covers all six boxes. The three accepted before are left out, and the message
  // carries the other three.
  EXPECT_TRUE(run(controller.sendSelectionAcceptedRectsToPrinter(QRectF(0, 0, 400, 400))));
  EXPECT_EQ(sent().size(), 2);
  EXPECT_EQ(sent().last(), R"({"userAdhesionRects":[[190,140,20,20],[140,190,20,20],[300,300,5,5]]})");
}

TEST_P(RegionSimTest, AGreenRegionEqualToADrawnOneIsOnThePrinterAlready) {
  inspect("[[200, 40, 12, 10]]");
  // Differs from the detected box by 0.05 in x and in height, and must still count as the same
  // region.
  ASSERT_TRUE(run(controller.addSelectionAsAcceptedRectToPrinter(QRectF(200.05, 40, 12, 10.05))));
  const qsizetype before = sent().size();
  takeNotices();
  EXPECT_TRUE(run(controller.sendSelectionAcceptedRectsToPrinter(QRectF(0, 0, 320, 200))));
  EXPECT_EQ(sent().size(), before);
  // The box is noted as sent, so that later passes skip it, but it isn't marked accepted: what the
  // printer holds is the drawn region.
  EXPECT_TRUE(controller.sentAcceptedRectIndexes.contains(0));
  EXPECT_FALSE(controller.selectableRects[0].isAccepted);
  EXPECT_EQ(takeNotices(), QStringList{QStringLiteral("visualCheckNoNewAcceptedRegionsToSend→"
                                                      "visualCheckNoNewAcceptedRegionsToSend:ok")});
  // The next pass skips it as sent.
  EXPECT_TRUE(run(controller.sendSelectionAcceptedRectsToPrinter(QRectF(0, 0, 320, 200))));
  EXPECT_EQ(console.last(), QStringLiteral("区域 0 已经发送过，跳过重复发送"));
}

TEST_P(RegionSimTest, RemovingTheOnlyAcceptedRegionSendsOnlyTheEmptyList) {
  inspect("[[200, 40, 12, 10]]");
  ASSERT_TRUE(run(controller.sendSingleSelectableRectToPrinter(0)));
  // Removal works by clearing the printer's whole list and sending again what is to stay. Nothing
  // is left here, so no second message follows the empty list.
  EXPECT_TRUE(run(controller.removeSelectableAcceptedRegionFromPrinter(0)));
  EXPECT_EQ(sent(),
            (QStringList{R"({"userAdhesionRects":[[200,40,12,10]]})", R"({"userAdhesionRects":[]})"}));
  EXPECT_TRUE(printerUser().isEmpty());
  EXPECT_FALSE(controller.selectableRects[0].isAccepted);
  // The key must go as well, or the same region could not be accepted again later.
  EXPECT_TRUE(controller.sentRectKeys.isEmpty());
}

TEST_P(RegionSimTest, RemovingAnAcceptedRegionResendsTheOthers) {
  inspect("[[200, 40, 12, 10], [230, 120, 8, 8]]");
  ASSERT_TRUE(run(controller.sendSelectionAcceptedRectsToPrinter(QRectF(0, 0, 320, 200))));
  ASSERT_TRUE(run(controller.addSelectionAsAcceptedRectToPrinter(QRectF(10, 10, 30, 20))));
  EXPECT_TRUE(run(controller.removeSelectableAcceptedRegionFromPrinter(0)));
  // After the clear, the accepted defects that remain are sent before the drawn regions, so the
  // printer's order can differ from the order in which they were added.
  EXPECT_EQ(printerUser(), (QList<QRect>{{230, 120, 8, 8}, {10, 10, 30, 20}}));
  EXPECT_EQ(controller.acceptedRectIndexes, QList<int>{1});
  // A key is x, y, width and height with one decimal each. The removed defect has none left, while
  // both regions that were sent again do.
  EXPECT_EQ(controller.sentRectKeys,
            (QSet<QString>{QStringLiteral("230.0,120.0,8.0,8.0"), QStringLiteral("10.0,10.0,30.0,20.0")}));
}

TEST_P(RegionSimTest, AFailedResendAfterTheClearLetsTheOperatorPutTheRegionsBack) {
  inspect("[[200, 40, 12, 10], [230, 120, 8, 8]]");
  ASSERT_TRUE(run(controller.sendSelectionAcceptedRectsToPrinter(QRectF(0, 0, 320, 200))));
  takeNotices();
  refuseNextTargetInfo(/*skip=*/1);  // the clear goes through, the re-send is refused
  EXPECT_FALSE(run(controller.removeSelectableAcceptedRegionFromPrinter(0)));
  EXPECT_EQ(takeNotices(), QStringList{kSendFailed});
  // The clear had already taken effect when the second message was refused, so the printer now
  // holds less than the marks on the screen say.
  EXPECT_TRUE(printerUser().isEmpty());
  EXPECT_TRUE(controller.selectableRects[0].isAccepted);  // local marks unchanged
  EXPECT_TRUE(controller.selectableRects[1].isAccepted);
  // The records of what was sent follow the printer and not the marks. If they were kept, the step
  // below would be turned down as already sent.
  EXPECT_TRUE(controller.sentRectKeys.isEmpty());
  EXPECT_TRUE(controller.sentAcceptedRectIndexes.isEmpty());

  // The operator puts the second one back.
  EXPECT_TRUE(run(controller.sendSingleSelectableRectToPrinter(1)));
  // An ordinary sending notice, not the one for a region that exists already, although the mark on
  // this region was still set.
  EXPECT_EQ(takeNotices(), QStringList{kSending});
  EXPECT_EQ(printerUser(), (QList<QRect>{{230, 120, 8, 8}}));
}

TEST_P(RegionSimTest, ARefusedMessageChangesNothingLocally) {
  inspect("[[200, 40, 12, 10]]");
  struct Case {
    const char *name;
    // Holds a function that starts the operation, not a task already begun, so that nothing goes
    // out before the refusal for its case is set up.
    std::function<QCoro::Task<bool>()> op;
  };
  const Case cases[] = {
      {"accept", [this] { return controller.sendSingleSelectableRectToPrinter(0); }},
      {"select", [this] { return controller.sendSelectionAcceptedRectsToPrinter(QRectF(0, 0, 320, 200)); }},
      {"draw", [this] { return controller.addSelectionAsAcceptedRectToPrinter(QRectF(1, 1, 5, 5)); }},
      {"skip-check", [this] { return controller.addNoVerifyRectToPrinter(QRectF(1, 1, 5, 5)); }},
  };
  // The cases follow one another without a reset, and the first two concern the same box. If a
  // refused message left a key or a mark behind, the next case would find its box already sent.
  for (const Case &c : cases) {
    takeNotices();
    refuseNextTargetInfo();
    EXPECT_FALSE(run(c.op())) << c.name;
    EXPECT_EQ(takeNotices(), QStringList{kSendFailed}) << c.name;
    EXPECT_EQ(controller.acceptedRegionCount(), 0) << c.name;
    EXPECT_TRUE(controller.noVerifyRects.isEmpty()) << c.name;
    EXPECT_TRUE(controller.sentRectKeys.isEmpty()) << c.name;
  }
  EXPECT_TRUE(printerUser().isEmpty());
  // Zero-size drawings are refused before anything is sent or shown.
  EXPECT_FALSE(run(controller.addSelectionAsAcceptedRectToPrinter(QRectF(1, 1, 0, 5))));
  // A negative height is turned down like the zero width above. The loop has already emptied the
  // notices, so the next check speaks for these two calls.
  EXPECT_FALSE(run(controller.addNoVerifyRectToPrinter(QRectF(1, 1, 5, -2))));
  EXPECT_TRUE(notices.isEmpty());
  // The refused messages don't show up here either: the list holds those the printer took.
  EXPECT_TRUE(sent().isEmpty());
}

TEST_P(RegionSimTest, ResetClearsThePrinterAndTheLocalLists) {
  inspect("[[200, 40, 12, 10]]");
  ASSERT_TRUE(run(controller.sendSingleSelectableRectToPrinter(0)));
  ASSERT_TRUE(run(controller.addSelectionAsAcceptedRectToPrinter(QRectF(10, 10, 30, 20))));
  ASSERT_TRUE(run(controller.addNoVerifyRectToPrinter(QRectF(100, 100, 40, 40))));
  takeNotices();

  // The first message goes unanswered: the 5 s limit ends it, nothing is cleared locally.
  sim->faults().update([](printer_sim::Faults &f) { f.noReply = 1; });
  // The limit of 6000 ms lies above the controller's own 5 s, so it is the controller that ends
  // the wait and shows its timeout notice.
  run(controller.resetAdhesionRects(), 6000);
  EXPECT_EQ(takeNotices(),
            QStringList{QStringLiteral("visualCheckResetting→visualCheckResetTimedOut:failed")});
  EXPECT_EQ(console.last(), QStringLiteral("重置数据发送超时（5秒）"));
  // The accepted defect and the drawn region are both still counted. Local lists may be emptied
  // only once the printer has confirmed, since it may still hold the regions.
  EXPECT_EQ(controller.acceptedRegionCount(), 2);
  EXPECT_EQ(controller.noVerifyRects.size(), 1);
  EXPECT_TRUE(controller.selectableRects[0].isAccepted);
  // The message itself still waits for its reply until the link gives up on it.
  stepClockSettled(6000);

  // Refused: "Reset Failed".
  refuseNextTargetInfo();
  run(controller.resetAdhesionRects());
  EXPECT_EQ(takeNotices(), QStringList{QStringLiteral("visualCheckResetting→resetFail:failed")});
  EXPECT_EQ(controller.acceptedRegionCount(), 2);

  // Taken: both lists cleared on the printer and locally; the detected regions stay.
  run(controller.resetAdhesionRects());
  EXPECT_EQ(takeNotices(), QStringList{QStringLiteral("visualCheckResetting→resetSuccessfully:ok")});
  EXPECT_TRUE(printerUser().isEmpty());
  EXPECT_TRUE(printerNoVerify().isEmpty());
  EXPECT_EQ(controller.selectableRects.size(), 1);
  // The detected box stays because it belongs to the inspection result; the reset takes away its
  // accepted mark alone.
  EXPECT_FALSE(controller.selectableRects[0].isAccepted);
  EXPECT_EQ(controller.acceptedRegionCount(), 0);
  EXPECT_TRUE(controller.noVerifyRects.isEmpty());
  EXPECT_TRUE(controller.sentRectKeys.isEmpty());
  // One request after three resets: the two that failed ended before they came to the template.
  EXPECT_EQ(vision().requestCount(0x102), 1);  // the OCR template was cleared too
}

TEST_P(RegionSimTest, ThePrinterRefusesTargetInfoItCannotRead) {
  // In turn: no key, a box with three numbers, a fraction, an index given as text, two keys at
  // once, and an unknown key.
  const char *bad[] = {
      R"({})",
      R"({"userAdhesionRects": [[1, 2, 3]]})",
      R"({"noVerifyRects": [[1, 2, 3, 4.5]]})",
      R"({"userCancelAdhesionRects": ["0"]})",
      R"({"userAdhesionRects": [], "noVerifyRects": []})",
      R"({"somethingElse": []})",
  };
  ASSERT_TRUE(
      vision().applyTargetInfo(ordered_json{{"userAdhesionRects", ordered_json::array({{1, 2, 3, 4}})}}));
  // A refused map must not be applied in part. The one with two keys shows it best: its empty
  // userAdhesionRects would clear the box if it were carried out before the second key was
  // noticed.
  for (const char *data : bad) {
    EXPECT_FALSE(vision().applyTargetInfo(ordered_json::parse(data))) << data;
    EXPECT_EQ(printerUser().size(), 1) << data;
  }
  // Positions that name nothing are passed over without a refusal: 5 is beyond the list, the first
  // 0 removes the one box, and the second 0 finds none left.
  EXPECT_TRUE(vision().applyTargetInfo(ordered_json::parse(R"({"userCancelAdhesionRects": [5, 0, 0]})")));
  EXPECT_TRUE(printerUser().isEmpty());
}

// Every test here runs once, with false as its parameter. Since the name function ignores the
// value, adding true would give two tests the same name.
INSTANTIATE_TEST_SUITE_P(Channel, RegionSimTest, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool> &) { return "Plain"; });

}  // namespace
}  // namespace vision_sim
