// Each status line reaches the status listener, the visual check or the heartbeat
// as its kind says; malformed values only log.
#include "status_test_support.h"

#include "core/service_locator.h"
#include "link/globals.h"
#include "transport/heartbeat.h"
#include "transport/printer_error_db.h"
#include "transport/report_dispatch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using transport_func::_dispatchStatusReport;

namespace {

// Feeds single decrypted lines to the dispatcher without any network and records what comes out in
// the listener, the visual-check hooks and the log.
class Dispatch : public ::testing::Test {
 protected:
  // These values are process-wide, so a figure left by an earlier test would show up in the next
  // one's "left" calls. -1 stands for an amount not reported yet.
  void SetUp() override {
    transport_func::mediaLeft = -1;
    transport_func::ribbonLeft = -1;
    transport_func::disposablesLeftByAddress.clear();
    globals::lastStatusReportIp.clear();
    core::ServiceLocator::instance().put<VisualCheckHooks>(
        std::make_unique<status_test::RecordingVisualHooks>());
    // The locator owns the hooks and this is only a view of them. It dangles once the locator is
    // cleared, so a test that clears it must not touch visual afterwards. The cast holds because
    // the object put in just above has exactly this type.
    visual = static_cast<status_test::RecordingVisualHooks *>(
        &core::ServiceLocator::instance().find<VisualCheckHooks>());
  }
  void TearDown() override { core::ServiceLocator::instance().clear(); }

  void dispatch(const QString &line) { _dispatchStatusReport(line, *heartbeat, fakeSession); }

  // Declaration order matters here: the scoped clock and the installed listener refer to the
  // members before them and must be destroyed first.
  core::ManualClock clock;
  core::ScopedClock scoped{clock};
  status_test::LogFolder log;
  status_test::RecordingListener listener;
  status_test::ScopedListener installed{listener};
  std::shared_ptr<transport_func::Heartbeathandle> heartbeat =
      std::make_shared<transport_func::Heartbeathandle>(nullptr, QStringLiteral("127.9.8.7"));
  QTcpSocket *fakeSession = reinterpret_cast<QTcpSocket *>(0x1234);  // identity only, never used
  status_test::RecordingVisualHooks *visual = nullptr;
};

// An error line gives status, head flag and error code, then optionally host and message:
// "2,1,1001" becomes status 2, headOpen 1, errorCode 1001. With fewer than three values, or a
// status that is no number, nothing is reported. An empty list of calls means the line must not
// reach the listener.
TEST_F(Dispatch, LinesReachTheListenerAsTheirKindSays) {
  struct Case {
    QString line;
    QStringList calls;
  };
  const Case cases[] = {
      {"req;status;5", {"statusEx 5 ip=127.9.8.7 headOpen=0 errorCode=0 host= msg="}},
      {"req;status;x", {}},
      {"req;error;2,1,1001", {"statusEx 2 ip=127.9.8.7 headOpen=1 errorCode=1001 host= msg="}},
      {"req;error;2,1,1001,host,Jam",
       {"statusEx 2 ip=127.9.8.7 headOpen=1 errorCode=1001 host=host msg=Jam"}},
      {"req;error;4,0,0,10.0.0.9,another utility connect",
       {"statusEx 4 ip=127.9.8.7 headOpen=0 errorCode=0 host=10.0.0.9 msg=another utility connect"}},
      {"req;error;2,1", {}},
      {"req;error;a,1,1001", {}},
      {"req;qvscript;1", {"qvscript qvscript running"}},
      {"req;qvscript;2", {"qvscript qvscript run over"}},
      {"req;qvscript;3", {}},
      {"req;frameImage;12", {"frames 12"}},
      {"req;frameImage;many", {}},
      {"req;upgrade;50,1/3", {"upgrade 50,1/3"}},
      {"req;visual_cisStart;77", {}},
      {"req;foo", {}},
      {"req;unknown;1", {}},
      {"req;status;7;extra;fields", {"statusEx 7 ip=127.9.8.7 headOpen=0 errorCode=0 host= msg="}},
  };
  for (const Case &c : cases) {
    // Each row is judged alone, so calls from the row before must be gone.
    listener.calls.clear();
    dispatch(c.line);
    EXPECT_EQ(listener.calls, c.calls) << c.line.toStdString();
  }
  // This kind makes no listener call, so the log is the only place where its handling shows.
  EXPECT_GE(log.count(QStringLiteral("CIS在线校验触发(收到 req;visual_cisStart): jobId=77")), 1);
}

TEST_F(Dispatch, StatusReportCarriesItsSessionAndMarksTheReportingPrinter) {
  dispatch(QStringLiteral("req;status;0"));
  ASSERT_EQ(listener.sessions.size(), 1);
  EXPECT_EQ(listener.sessions[0], fakeSession);
  EXPECT_EQ(globals::lastStatusReportIp, QStringLiteral("127.9.8.7"));
}

// Each report carries the stored value of the other kind: media 40 arrives while ribbon is still
// -1, then ribbon 70 repeats the 40. A value that is no number makes no call at all.
TEST_F(Dispatch, MediaAndRibbonAreBothPassedOnEveryReport) {
  dispatch(QStringLiteral("req;medialeft;40"));
  dispatch(QStringLiteral("req;ribbonleft;70"));
  dispatch(QStringLiteral("req;ribbonleft;lots"));
  EXPECT_EQ(listener.calls, (QStringList{"left 40 -1 ip=127.9.8.7", "left 40 70 ip=127.9.8.7"}));
}

// Only a leading 1 asks for storage, with false, and whatever follows its comma is ignored; 2 and
// x ask for nothing.
TEST_F(Dispatch, VisualCheckImageStorage) {
  dispatch(QStringLiteral("req;visual;1"));
  dispatch(QStringLiteral("req;visual;1,extra"));
  dispatch(QStringLiteral("req;visual;2"));
  dispatch(QStringLiteral("req;visual;x"));
  EXPECT_EQ(visual->storage, (QList<bool>{false, false}));
  // A failed check asks to store the failed image and reports the status too.
  dispatch(QStringLiteral("req;error;2,0,33072"));
  EXPECT_EQ(visual->storage, (QList<bool>{false, false, true}));
  EXPECT_EQ(listener.calls, QStringList{"statusEx 2 ip=127.9.8.7 headOpen=0 errorCode=33072 host= msg="});
}

// The number is compared with pingCounter itself, not with the number the ping carried, so 3 is
// refused and 4 accepted.
TEST_F(Dispatch, PongCountsOnlyWhenItCarriesThePingCounter) {
  heartbeat->pingCounter = 4;  // the latest ping carried 3
  dispatch(QStringLiteral("pong;3"));
  EXPECT_FALSE(heartbeat->pongReceived);
  dispatch(QStringLiteral("pong;4"));
  EXPECT_TRUE(heartbeat->pongReceived);
  // Lowered again so that a wrongly accepted bare pong would be seen.
  heartbeat->pongReceived = false;
  dispatch(QStringLiteral("pong"));  // no number: logged as a failure of the line
  EXPECT_FALSE(heartbeat->pongReceived);
  EXPECT_EQ(log.count(QStringLiteral("[status端口] 报文处理异常(pong): ")), 1);
}

TEST_F(Dispatch, PostInfoVisualErrorGroupsReachTheVisualCheck) {
  // 12 items: two complete groups of five, the last two ignored; the second group's
  // values as text and a decimal.
  dispatch(
      QStringLiteral("req;postInfo;0;{\"cmd\":\"post\",\"data\":{\"errId\":33072,"
                     "\"paramList\":[101,1,2,30,40,\"102\",5.7,\"6\",70,80,103,9]}}"));
  ASSERT_EQ(visual->errorCodes.size(), 1);
  // The first value of each group is its id: 101 from the first five, 102 from the next five
  // although it comes as text. The remaining 103 and 9 do not fill a group.
  EXPECT_EQ(visual->errorCodes[0], (QList<int>{101, 102}));
  EXPECT_EQ(visual->fetches, QStringList{"1/0"});
  EXPECT_TRUE(listener.calls.isEmpty());
}

// Only the group with the unusable id "x" is lost; the one after it still gives 7. The errId is
// accepted as text too, and the length field of 0 does not stop the JSON from being decoded.
TEST_F(Dispatch, PostInfoGroupWithoutAnIdIsSkipped) {
  dispatch(QStringLiteral(
      "req;postInfo;0;{\"data\":{\"errId\":\"33072\",\"paramList\":[\"x\",1,2,3,4,7,1,2,3,4]}}"));
  ASSERT_EQ(visual->errorCodes.size(), 1);
  EXPECT_EQ(visual->errorCodes[0], QList<int>{7});
}

TEST_F(Dispatch, PostInfoJsonContainingSemicolonsIsDecodedWhole) {
  dispatch(QStringLiteral(
      "req;postInfo;60;{\"data\":{\"errId\":33072,\"note\":\"a;b;c\",\"paramList\":[5,0,0,1,1]}}"));
  ASSERT_EQ(visual->errorCodes.size(), 1);
  EXPECT_EQ(visual->errorCodes[0], QList<int>{5});
  EXPECT_GE(log.count(QStringLiteral("\"note\":\"a;b;c\"")), 1);
}

// An array is valid JSON but no object, and it ends in the same log line as broken JSON, hence the
// count of 2.
TEST_F(Dispatch, PostInfoThatIsNotAnObjectOnlyLogs) {
  dispatch(QStringLiteral("req;postInfo;3;[1]"));
  dispatch(QStringLiteral("req;postInfo;3;{broken"));
  EXPECT_TRUE(visual->errorCodes.isEmpty());
  EXPECT_EQ(log.count(QStringLiteral("postInfo JSON 解析失败: ")), 2);
}

// A peer answering as a printer sends a report nested 20 000 levels deep (40 KB,
// under the report limit): refused before anything walks it.
TEST_F(Dispatch, PostInfoNestedTooDeepIsRefusedWithALogLine) {
  // The brackets balance, so the text is well formed and its depth alone is the reason for the
  // refusal.
  const QString deep = QString(20000, QLatin1Char('[')) + QString(20000, QLatin1Char(']'));
  dispatch(QStringLiteral("req;postInfo;0;{\"data\":{\"errId\":33072,\"paramList\":") + deep +
           QStringLiteral("}}"));
  EXPECT_TRUE(visual->errorCodes.isEmpty());
  EXPECT_EQ(log.count(QStringLiteral("postInfo JSON 解析失败: nested deeper than 512 levels")), 1);
}

// The search goes three levels into data: job.deep.serialNo is found, while the uid one level
// further down is not.
TEST_F(Dispatch, PostInfoSerialFieldsAreLoggedWithTheirPath) {
  dispatch(QStringLiteral(
      "req;postInfo;0;{\"data\":{\"SN\":\"A1\",\"job\":{\"barcode\":\"B2\",\"deep\":{\"serialNo\":3,"
      "\"deeper\":{\"uid\":\"too deep\"}}},\"other\":1}}"));
  EXPECT_EQ(log.count(QStringLiteral("[postInfo] SN相关字段: SN=A1, job.barcode=B2, job.deep.serialNo=3")),
            1);
  EXPECT_EQ(log.count(QStringLiteral("too deep")), 0);
}

TEST_F(Dispatch, PostInfoPasswordsNeverReachTheLog) {
  dispatch(QStringLiteral(
      "req;postInfo;0;{\"data\":{\"errId\":33072,\"userPassword\":\"hunter2\",\"paramList\":[]}}"));
  EXPECT_EQ(log.count(QStringLiteral("hunter2")), 0);
  // Proves that the report was processed and logged, so the missing password is not just the
  // result of an empty log.
  EXPECT_GE(log.count(QStringLiteral("[postInfo][visual] errId=33072")), 1);
}

TEST_F(Dispatch, TrackedFieldsInVisitingOrder) {
  // The ordered type keeps the order of the document; the default json type sorts its keys and
  // would put "a" before "uid". Names match whatever their case and also as part of a longer name,
  // as in mySerial, but sn2 is not taken.
  const auto data = nlohmann::ordered_json::parse(
      R"({"uid":"u","a":{"Product_Order":"p","b":{"mySerial":"s"}},"sn2":"no"})");
  const auto fields = transport_func::_trackedPostInfoFields(data);
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0].first, QStringLiteral("uid"));
  EXPECT_EQ(fields[1].first, QStringLiteral("a.Product_Order"));
  EXPECT_EQ(fields[2].first, QStringLiteral("a.b.mySerial"));
}

TEST_F(Dispatch, WithoutAListenerReportsAreDroppedWithALogLine) {
  // Takes out the listener that the fixture installed, which therefore must stay without calls.
  transport_func::setChangeUi(nullptr);
  dispatch(QStringLiteral("req;status;5"));
  EXPECT_EQ(log.count(QStringLiteral("[status端口] 未登记状态监听，丢弃上报: status")), 1);
  EXPECT_TRUE(listener.calls.isEmpty());
}

TEST_F(Dispatch, WithoutAVisualCheckTheStatusStillGoesThrough) {
  // From here on visual points to a destroyed object, so this test looks only at the listener and
  // the log.
  core::ServiceLocator::instance().clear();
  dispatch(QStringLiteral("req;error;2,0,33072"));
  EXPECT_EQ(listener.calls.size(), 1);
  dispatch(QStringLiteral("req;postInfo;0;{\"data\":{\"errId\":33072,\"paramList\":[1,2,3,4,5]}}"));
  EXPECT_EQ(log.count(QStringLiteral("写入 VisualCheckController 失败: ")), 1);
}

}  // namespace
