// The Bluetooth LE tool against a stand-in peer behind the platform's client
// interface: connect, the service walk, writes in chunks, replies as notifications.
#include "transport/ble_tool.h"

#include "core/app_config.h"
#include "core/clock.h"
#include "link/aes.h"
#include "link/app_secrets.h"
#include "link/globals.h"
#include "platform/ble/qt_bluetooth_ble_client.h"
#include "testing/event_pump.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"
#include "transport/ble_send.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using platform_ble::BleCharacteristic;
using platform_ble::BleService;

// What the stand-in peer does; a test changes it before or between steps.
struct BlePeerScript {
  // Number of FFF1 characteristics the service walk offers; the tool accepts exactly one.
  int receivers = 1;
  bool refuseConnect = false;
  bool withoutWrittenAnswer = false;  // writes with response time out
  qint64 writeMs = 0;                 // a write with response takes this long
  // Taken from the front at a write with response, so two entries answer two frames in order; an
  // empty list sends nothing.
  QList<QByteArray> replies;          // one per written frame, sent as notifications
  // Grows in step with writeKinds: the same index in both lists is the same chunk.
  QList<int> writeSizes;
  QList<bool> writeKinds;  // with response
  int connects = 0;
};

class BleStandInDevice final : public platform_ble::BleDevice {
 public:
  BleStandInDevice(QString id, BlePeerScript *script) : _id(std::move(id)), _script(script) {}
  QString remoteId() const override { return _id; }
  QCoro::Task<> connect(bool autoReconnect) override {
    EXPECT_FALSE(autoReconnect);
    // Counted before the refusal, so this is the number of attempts, not of links made.
    ++_script->connects;
    if (_script->refuseConnect) {
      throw platform_ble::BleError(std::string("refused"));
    }
    _connected = true;
    co_return;
  }
  QCoro::Task<bool> isConnected() override { co_return _connected; }
  QCoro::Task<> disconnect() override {
    _connected = false;
    co_return;
  }
  QCoro::Task<QList<BleService>> discoverServices() override {
    BleService service{QStringLiteral("FFF0"), {}};
    for (int i = 0; i < _script->receivers; ++i) {
      service.characteristics << BleCharacteristic{service.uuid, QStringLiteral("FFF1"), {"notify"}};
    }
    service.characteristics << BleCharacteristic{
        service.uuid, QStringLiteral("FFF2"), {"writeWithoutResponse", "write"}};
    // A second writable characteristic: the tool lists both, while write() expects the data on
    // FFF2, so choosing this one would fail the test.
    service.characteristics << BleCharacteristic{service.uuid, QStringLiteral("FFF3"), {"write"}};
    co_return QList<BleService>{service};
  }
  QCoro::Task<> write(QString uuid, QByteArray value, bool withResponse) override {
    EXPECT_EQ(uuid, QStringLiteral("FFF2"));
    _script->writeSizes << value.size();
    _script->writeKinds << withResponse;
    _frame += value;
    if (withResponse) {
      if (_script->withoutWrittenAnswer) {
        // The time out passes on the manual clock, and the link is down before the exception
        // leaves, so isConnected() already answers false to whoever catches it.
        co_await core::clock().delay(3000);
        _connected = false;
        throw platform_ble::BleTimeout(std::string("no answer in time"));
      }
      if (_script->writeMs > 0) {
        co_await core::clock().delay(_script->writeMs);
      }
    }
    // A write with response counts as the end of the frame. That holds only while a test with
    // replies sends fewer than 200 chunks, because longer frames have confirmed writes in their
    // middle too.
    if (withResponse && !_script->replies.isEmpty()) {
      // The whole frame is in: its reply goes out 244 bytes a notification.
      const QByteArray reply = _script->replies.takeFirst();
      _frame.clear();
      // The reply waits for the clock to move on by 1 ms, so the write can finish before the first
      // notification. A frame of 657 bytes goes out as 244, 244 and 169.
      core::clock().callAfter(1, this, [this, reply] {
        for (qsizetype at = 0; at < reply.size(); at += 244) {
          emit notified(QStringLiteral("FFF1"), reply.mid(at, 244));
        }
      });
    }
  }
  QCoro::Task<> setNotify(QString uuid, bool) override {
    EXPECT_EQ(uuid, QStringLiteral("FFF1"));
    co_return;
  }

 private:
  QString _id;
  BlePeerScript *_script;
  bool _connected = false;
  QByteArray _frame;
};

// Hands out devices that point into its script, so it must outlive each of them.
class BleStandInPeer final : public platform_ble::BleClient {
 public:
  BlePeerScript script;
  std::unique_ptr<platform_ble::BleDevice> deviceFromId(const QString &id) override {
    return std::make_unique<BleStandInDevice>(id, &script);
  }
};

// A plain reply frame of the printer: "#UT>" header announcing dataLen bytes.
QByteArray blePlainReply(const QByteArray &data) {
  // The length stands little-endian at offset 28, after the 4-byte mark and 24 zero bytes: 600
  // bytes of data give 58 02 00 00 in hex. The parts around the data add up to 57 bytes, so that
  // frame is 657 bytes long.
  QByteArray frame("#UT>");
  frame += QByteArray(24, '\0');
  const quint32 n = quint32(data.size());
  frame += char(n & 0xff);
  frame += char((n >> 8) & 0xff);
  frame += char((n >> 16) & 0xff);
  frame += char((n >> 24) & 0xff);
  frame += QByteArray(4, '\0');
  frame += data;
  frame += QByteArray(16, 'm');
  frame += "#End\n";
  return frame;
}

class BleToolTest : public ::testing::Test {
 protected:
  void SetUp() override { globals::connectType = 2; }
  // The globals outlast a test, so they are put back here; the handle in particular would
  // otherwise point at a destroyed tool.
  void TearDown() override {
    finishConnect(tool.disConnectDevice());
    globals::connectType = 1;
    globals::bleHandle = nullptr;
    testing_support::processEventsFor(2);
  }
  core::ManualClock &clock() { return log.clock(); }
  // Drives a task to its end on the manual clock, in at most 100 steps of 100 ms. That covers 10
  // seconds of clock time: a connect of 2000 ms is done after 20 steps, while a task that needs
  // longer fails the expectation. Pending Qt events are handled between the steps.
  template <class T>
  T finishConnect(QCoro::Task<T> task) {
    RunningTask<T> running(std::move(task));
    for (int i = 0; i < 100 && !running.done(); ++i) {
      clock().advance(100);
      QCoreApplication::processEvents();
    }
    EXPECT_TRUE(running.done());
    return running.take();
  }
  bool connect() { return finishConnect(tool.connectDevice(QStringLiteral("AA:BB:CC:DD:EE:FF"))); }

  LogCapture log;
  // Declared before the tool and so destroyed after it, since a device held by the tool points
  // into this peer's script.
  BleStandInPeer peer;
  BlueToothTool tool{&peer};
};

// The second round connects while the tool still holds the device of the first. That one has to be
// let go, hence two connects but a single disconnect line in the log.
TEST_F(BleToolTest, ConnectTakesTwoSecondsAndStartsCleanAlsoForTheDeviceHeld) {
  for (int round = 0; round < 2; ++round) {
    RunningTask<bool> connecting(tool.connectDevice(QStringLiteral("AA:BB:CC:DD:EE:FF")));
    // Stopping at 1999 ms and then adding 1 pins the duration to 2000 ms from both sides.
    clock().advance(1999);
    EXPECT_FALSE(connecting.done());
    clock().advance(1);
    ASSERT_TRUE(connecting.done());
    EXPECT_TRUE(connecting.take());
  }
  EXPECT_EQ(peer.script.connects, 2);
  EXPECT_EQ(log.text().count(QStringLiteral("Device disconnected successfully.")), 1);
  EXPECT_EQ(tool.connectedId(), QStringLiteral("AA:BB:CC:DD:EE:FF"));
  EXPECT_TRUE(log.contains(QStringLiteral("蓝牙连接成功")));
  EXPECT_EQ(tool.writeCharacteristics.size(), 2);
}

TEST_F(BleToolTest, AReceiveCharacteristicCountOtherThanOneFailsTheConnect) {
  // 0 and 2 lie on either side of the accepted count. Each failure must leave no characteristics,
  // device or id behind, or the tool would look connected.
  for (int receivers : {0, 2}) {
    peer.script.receivers = receivers;
    EXPECT_FALSE(connect()) << receivers;
    EXPECT_TRUE(tool.writeCharacteristics.isEmpty());
    EXPECT_TRUE(tool.auxCharacteristics.isEmpty());
    EXPECT_EQ(tool.device, nullptr);
    EXPECT_FALSE(tool.connectedDeviceId.has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("FFF1 接收特征数量异常: ") + QString::number(receivers)));
  }
  peer.script.refuseConnect = true;
  // The count is valid again, so the refusal is the only cause left for this failure.
  peer.script.receivers = 1;
  EXPECT_FALSE(connect());
  EXPECT_TRUE(log.contains(QStringLiteral("连接失败: refused")));
}

TEST_F(BleToolTest, WritesGoInChunksOfAtMost244BytesPacedByConfirmedWrites) {
  ASSERT_TRUE(connect());
  // 97610 bytes make 400 full chunks and a rest of 10, which is 401 writes. Index 199 below is
  // chunk 200.
  const QByteArray frame(244 * 400 + 10, 'x');
  EXPECT_TRUE(finishConnect(tool.writeToDevice(frame)));
  ASSERT_EQ(peer.script.writeSizes.size(), 401);
  EXPECT_EQ(*std::max_element(peer.script.writeSizes.begin(), peer.script.writeSizes.end()), 244);
  EXPECT_EQ(peer.script.writeSizes.last(), 10);
  EXPECT_EQ(peer.script.writeKinds.count(true), 3) << "chunks 200 and 400, and the last";
  EXPECT_TRUE(peer.script.writeKinds[199]);
  EXPECT_FALSE(tool.isWriting);
}

TEST_F(BleToolTest, ASecondWriteDuringAWriteIsRefusedAtOnce) {
  ASSERT_TRUE(connect());
  // Holds the first write open for 50 ms so that the second starts while it is still running. The
  // single recorded size at the end shows that no byte of the refused frame reached the peer.
  peer.script.writeMs = 50;
  RunningTask<bool> first(tool.writeToDevice(QByteArray(10, 'a')));
  RunningTask<bool> second(tool.writeToDevice(QByteArray(10, 'b')));
  ASSERT_TRUE(second.done());
  EXPECT_FALSE(second.take());
  EXPECT_FALSE(first.done());
  clock().advance(50);
  ASSERT_TRUE(first.done());
  EXPECT_TRUE(first.take());
  EXPECT_EQ(peer.script.writeSizes, QList<int>{10});
}

TEST_F(BleToolTest, AnEmptyCharacteristicListRefusesTheWriteAndTheNextIsAccepted) {
  ASSERT_TRUE(connect());
  const auto kept = tool.writeCharacteristics;
  tool.writeCharacteristics.clear();
  EXPECT_FALSE(finishConnect(tool.writeToDevice(QByteArray(4, 'a'))));
  // The early refusal has to clear the flag as well, otherwise the next write would be turned away
  // as a concurrent one.
  EXPECT_FALSE(tool.isWriting);
  EXPECT_TRUE(log.contains(QStringLiteral("No write characteristics available.")));
  tool.writeCharacteristics = kept;
  EXPECT_TRUE(finishConnect(tool.writeToDevice(QByteArray(4, 'a'))));
}

// The peer lets 3000 ms pass and drops the link, and the tool then gives up its device. The second
// send finds no link and makes one itself, which takes the connect count from 1 to 2.
TEST_F(BleToolTest, AWriteTimeOutDisconnectsAndTheNextSendReconnects) {
  globals::bleHandle = &tool;
  globals::currentBleId = QStringLiteral("AA:BB:CC:DD:EE:FF");
  ASSERT_TRUE(connect());
  peer.script.withoutWrittenAnswer = true;
  EXPECT_FALSE(finishConnect(transport_func::sendDataToBle(QByteArray(8, 'a'), globals::currentBleId)));
  EXPECT_EQ(tool.device, nullptr);
  EXPECT_TRUE(log.contains(QStringLiteral("[BlueToothTool.writeToDevice] 写入失败: no answer in time")));
  EXPECT_TRUE(log.contains(QStringLiteral("蓝牙写入失败！")));
  peer.script.withoutWrittenAnswer = false;
  EXPECT_TRUE(finishConnect(transport_func::sendDataToBle(QByteArray(8, 'a'), globals::currentBleId)));
  EXPECT_EQ(peer.script.connects, 2);
}

TEST_F(BleToolTest, ReadsWithoutALinkOrWithAnEmptyReply) {
  // The clock has not moved when the task is checked, so the answer cannot have come from the
  // 10000 ms timeout.
  RunningTask<QByteArray> idle(tool.readFromDevice(10000));
  ASSERT_TRUE(idle.done()) << "no wait while disconnected";
  EXPECT_EQ(idle.take(), QByteArrayLiteral("nothing"));

  ASSERT_TRUE(connect());
  // Marks a reply as complete by hand with no bytes received: the result is "done", as distinct
  // from the "nothing" of a read that got no reply.
  tool.replyReady = true;
  RunningTask<QByteArray> empty(tool.readFromDevice(100));
  clock().advance(1);
  ASSERT_TRUE(empty.done());
  EXPECT_EQ(empty.take(), QByteArrayLiteral("done"));
  EXPECT_TRUE(
      log.has(QStringLiteral("INFO"), QStringLiteral("蓝牙数据接收完成：--------------------------")));

  // The ready mark set above must be used up by the previous read; if it were still set, this one
  // would give "done" instead of running to its timeout.
  RunningTask<QByteArray> none(tool.readFromDevice(20));
  clock().advance(20);
  ASSERT_TRUE(none.done());
  EXPECT_EQ(none.take(), QByteArrayLiteral("nothing"));
  EXPECT_TRUE(log.contains(QStringLiteral("等待回复超时")));
}

// The first reply of 657 bytes comes in three notifications, the second of 87 in one. Bytes left
// over from the first would show up in the second comparison.
TEST_F(BleToolTest, TwoCommandsInARowGetTheirOwnRepliesFromSeveralNotifications) {
  ASSERT_TRUE(connect());
  const QByteArray firstReply = blePlainReply(QByteArray(600, 'A'));
  const QByteArray secondReply = blePlainReply(QByteArray(30, 'B'));
  peer.script.replies = {firstReply, secondReply};
  for (const QByteArray &expected : {firstReply, secondReply}) {
    ASSERT_TRUE(finishConnect(tool.writeToDevice(QByteArray(20, 'c'))));
    RunningTask<QByteArray> reading(tool.readFromDevice(10000));
    // At most 20 ms pass here against a timeout of 10000, so the read must see the end of the
    // frame from its content.
    for (int i = 0; i < 20 && !reading.done(); ++i) {
      clock().advance(1);
    }
    ASSERT_TRUE(reading.done());
    EXPECT_EQ(reading.take(), expected);
  }
}

// The encrypted channel: the printer encrypts each whole reply frame in pieces, and the
// notifications cut the ciphertext where they will; the tool hands on the plain frame
// and the channel the reply came on decides the next request's.
TEST_F(BleToolTest, AnEncryptedReplyIsHandedOnInPlainAndSetsTheChannel) {
  // The order counts: the key goes into the environment first, then the configuration is replaced,
  // then the secrets are reloaded. The end of the test undoes this in the same order.
  qputenv("ZANTOR_AES_CHANNEL_KEY", QByteArrayLiteral("ble-tool-key-16b"));
  core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(core::AppConfig::Sources{}));
  app_secrets::reload();
  ASSERT_TRUE(connect());
  const QByteArray big = blePlainReply(QByteArray(1500, 'A'));      // two cipher pieces
  const QByteArray small = blePlainReply(QByteArray(30, 'B'));      // one
  const QByteArray plainAfter = blePlainReply(QByteArray(8, 'C'));  // the channel turns plain
  peer.script.replies = {aes::encryptAesChunk(big), aes::encryptAesChunk(small), plainAfter};
  struct Step {
    QByteArray expected;
    bool encrypted;
  };
  // The third step checks the way back: after two encrypted replies a plain one must switch the
  // channel off again.
  for (const Step &step : {Step{big, true}, Step{small, true}, Step{plainAfter, false}}) {
    ASSERT_TRUE(finishConnect(tool.writeToDevice(QByteArray(20, 'c'))));
    RunningTask<QByteArray> reading(tool.readFromDevice(10000));
    for (int i = 0; i < 20 && !reading.done(); ++i) {
      clock().advance(1);
    }
    ASSERT_TRUE(reading.done()) << "the end of the reply shows by its header, not by a quiet";
    EXPECT_EQ(reading.take(), step.expected);
    EXPECT_EQ(sdk_func::isAesChannel, step.encrypted);
  }
  // The flag is global and would carry over into later tests if an assertion above had left it
  // set.
  sdk_func::isAesChannel = false;
  qunsetenv("ZANTOR_AES_CHANNEL_KEY");
  core::AppConfig::setCurrent(nullptr);
  app_secrets::reload();
}

// Uses the real system client and expects the message about a missing adapter, so it passes only
// on a machine that has none.
TEST(BleToolOnThisMachine, TheSystemClientFailsAtOnceWithoutAnAdapter) {
  LogCapture log;
  platform_ble::QtBluetoothBleClient system;
  BlueToothTool tool(&system);
  RunningTask<bool> connecting(tool.connectDevice(QStringLiteral("AA:BB:CC:DD:EE:FF")));
  // The manual clock stands still unless advanced, so a delay ahead of the connect is passed by
  // hand; the system's answer then gets up to 5000 ms of event processing.
  log.clock().advance(1000);
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return connecting.done(); }, 5000))
      << "the connect hung";
  EXPECT_FALSE(connecting.take());
  EXPECT_TRUE(log.contains(QStringLiteral("连接失败: Cannot find local adapter")))
      << log.text().toStdString();
  EXPECT_EQ(tool.device, nullptr);
}

}  // namespace
