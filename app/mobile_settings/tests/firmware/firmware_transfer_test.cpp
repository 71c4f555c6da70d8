/*
 * Checks the sending of firmware packages to a printer on port 9001, from the exact bytes written
 * to the way the wait for the answer ends. The first tests need no network: they record the
 * writes, the printer file names and the reading of answers. The others share a fixture that
 * stores packages on disk, hands the list to the controller and runs the transfer against a
 * simulator, a recording peer or a bare listening socket. Elapsed times are read from the
 * fixture's clock, and the global printer state is reset around each test.
 */
#include "../../../command/tests/files_sim/command_sim_fixture.h"

#include "core/sdk_log.h"
#include "link/sdk_func.h"
#include "mobile_settings/firmware_write_activity.h"
#include "mobile_settings/version_controller.h"
#include "printer_sim/firmware_package.h"
#include "testing/bench_timing.h"
#include "testing/loopback_copy.h"
#include "testing/printer_globals_reset.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {

using command_sim::CommandSimTest;
using Json = nlohmann::ordered_json;

// The timed rounds of the 64 MiB transfer and its floor (after one warm pair).
constexpr int kTransferRounds = 5;

// Fills the array from a xorshift generator with a fixed seed, so the same size gives the same
// bytes in every run. The seed must not be zero, since zero maps to itself and every byte would be
// zero.
QByteArray patternBytes(qint64 size) {
  QByteArray bytes(size, Qt::Uninitialized);
  quint32 x = 2463534242u;
  for (qint64 i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    bytes[i] = char(x);
  }
  return bytes;
}

// What the console shows while a test runs.
class ConsoleCapture {
 public:
  ConsoleCapture() : _file(std::tmpfile()) { attach(); }
  // Again after something else took the console.
  void attach() { sdk_func::setConsoleSink(_file); }
  // The sink is taken away before the file closes, so that no later output goes to a closed
  // stream.
  ~ConsoleCapture() {
    sdk_func::setConsoleSink(nullptr);
    std::fclose(_file);
  }
  QString text() const {
    // A stream opened for update needs a flush or a seek between writing and reading. The seek to
    // the end afterwards lets output go on behind the text already there, so text() can be called
    // repeatedly and returns everything so far.
    std::fflush(_file);
    std::rewind(_file);
    QByteArray all;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, _file)) {
      all.append(buffer, qsizetype(n));
    }
    std::fseek(_file, 0, SEEK_END);
    return QString::fromUtf8(all);
  }

 private:
  std::FILE *_file;
};

TEST(FirmwareUploadBytes, OnePackageGoesOutAsHeaderTwoDataWritesLineFeedThenTheApplyCommand) {
  // One and a half mebibytes: one full write of 1048576 bytes and a rest of 524288, with progress
  // at two thirds and then 1.
  const QByteArray data = patternBytes(1572864);
  QList<QByteArray> writes;
  QList<double> progress;
  const Json packages = Json::array({Json{{"localPath", "/pkg/qv.bz2"},
                                          {"componentType", "Qv"},
                                          {"originalFileName", "qv_AppQvPackage.tar.bz2"}}});
  // Takes the place of the socket: it keeps each write as a separate entry and finishes at once,
  // so the split into writes can be checked.
  auto writer = [&](QByteArray bytes) -> QCoro::Task<> {
    writes << bytes;
    co_return;
  };
  QCoro::waitFor(VersionController::emitFirmwareUpload(
      packages, [&](const QString &) { return data; }, writer, [&](double f) { progress << f; },
      data.size()));
  const QByteArray md5 = sdk_func::GenerateMd5Ascii(data);
  ASSERT_EQ(writes.size(), 5);
  // The header gives the byte count, the MD5 and the printer's own name for the component; the
  // original file name qv_AppQvPackage.tar.bz2 does not appear in it.
  EXPECT_EQ(writes[0], "#OM>DF5,1572864," + md5 + ",\"QvSeriesAppQvPackage.tar.bz2\"\n");
  EXPECT_EQ(writes[1].size(), 1048576);
  EXPECT_EQ(writes[2].size(), 524288);
  EXPECT_EQ(writes[1] + writes[2], data);
  EXPECT_EQ(writes[3], "\n");
  EXPECT_EQ(writes[4], "#OM>UP\r\n");
  EXPECT_EQ(progress, (QList<double>{1048576.0 / 1572864.0, 1.0}));

  // A total of 0 (nothing measured): no progress at all.
  progress.clear();
  writes.clear();
  QCoro::waitFor(VersionController::emitFirmwareUpload(
      packages, [&](const QString &) { return data; }, writer, [&](double f) { progress << f; }, 0));
  EXPECT_TRUE(progress.isEmpty());
  EXPECT_EQ(writes.size(), 5);
}

TEST(FirmwareUploadBytes, PrinterFileNamesByComponentThenMarkerThenOwnName) {
  ConsoleCapture console;
  struct Row {
    const char *component, *file, *expected;
  } rows[] = {
      {"Qv", "anything", "QvSeriesAppQvPackage.tar.bz2"},
      {"Bsp", "", "QvSeriesBsp.tar.bz2"},
      {"Os", "", "QvSeriesOs.tar.bz2"},
      {"Qvscript", "", "QvSeriesQvscriptPackage.tar.bz2"},
      {"Rt", "", "QvSeriesRtPackage.tar.bz2"},
      {"Lumo", "", "QvSeriesLumoPackage.tar.bz2"},
      {"Foo", "xRtPackagey.bz2", "QvSeriesRtPackage.tar.bz2"},
  };
  // A known component decides alone, even with a file called "anything". Foo is unknown, so the
  // marker RtPackage inside xRtPackagey.bz2 decides in the last row.
  for (const auto &row : rows) {
    EXPECT_EQ(VersionController::getPrinterExpectedFileName(row.component, row.file), row.expected)
        << row.component;
  }
  // Must come before the next call: the captured text only grows, and that call is the one
  // expected to print this warning.
  EXPECT_FALSE(console.text().contains(QStringLiteral("Could not determine")));
  EXPECT_EQ(VersionController::getPrinterExpectedFileName("Foo", "plain.bin"), "plain.bin");
  const QString text = console.text();
  EXPECT_TRUE(
      text.contains(QStringLiteral("Warning: Unknown componentType \"Foo\" for getPrinterExpectedFileName. "
                                   "Falling back to original filename heuristics.")));
  EXPECT_TRUE(text.contains(
      QStringLiteral("Warning: Could not determine printer expected filename for componentType: "
                     "Foo, originalFileName: plain.bin. Using original filename as a last "
                     "resort.")));
}

TEST(FirmwareUploadBytes, AnswerRules) {
  struct Row {
    QByteArray answer;
    bool success, failure;
  } rows[] = {
      {"#OM>:result=1,errorCode=0", true, false},
      {"#OM>:result=1", false, false},
      {"#OM>:result=10,errorCode=0", false, false},
      {"#OM>:result=1,errorCode=01", false, false},
      {"#OM>:result=1,errorCode=00", false, false},
      {"#OM>:result=0,errorCode=3", false, true},
      {"#OM>:result=0", false, true},
      {"#OM>:result=1,errorCode=12", false, true},
      {"errorCode=0 \xff\xfe result=1", true, false},  // malformed bytes do not hide the rest
  };
  // Success needs both result=1 and errorCode=0 as whole values, in either order. result=0 or an
  // error code such as 12 is a failure. Answers such as result=10 or errorCode=01 are neither, and
  // the transfer then goes on waiting.
  for (const auto &row : rows) {
    EXPECT_EQ(VersionController::firmwareReplyIsSuccess(row.answer), row.success) << row.answer.toStdString();
    EXPECT_EQ(VersionController::firmwareReplyIsFailure(row.answer), row.failure) << row.answer.toStdString();
  }
}

TEST(FirmwareWriteActivityCount, RaisedWhileRunningAndLoweredOnAnError) {
  // The count is static and shared by the whole process, so a transfer that failed to lower it
  // earlier would show here.
  ASSERT_EQ(FirmwareWriteActivity::activeCount, 0);
  auto failing = []() -> QCoro::Task<bool> {
    EXPECT_EQ(FirmwareWriteActivity::activeCount, 1);
    throw std::runtime_error("broken");
    // Never reached, but it makes the lambda a coroutine, so the error travels in the task and
    // surfaces at take().
    co_return true;
  };
  RunningTask<bool> running(FirmwareWriteActivity::run<bool>(failing));
  ASSERT_TRUE(running.done());
  EXPECT_THROW(running.take(), std::runtime_error);
  EXPECT_EQ(FirmwareWriteActivity::activeCount, 0);
}

// A peer on port 9001 of its own loopback address that keeps what it is sent and
// answers the apply command as told.
class CapturingPeer : public QObject {
 public:
  explicit CapturingPeer(QByteArray upAnswer) : _upAnswer(std::move(upAnswer)) {
    address = printer_sim::pickLoopbackAddress();
    // A constructor cannot use ASSERT, so the outcome of listen() is kept for the test to check.
    listening = _server.listen(address, VersionController::kFirmwarePort);
    connect(&_server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *socket = _server.nextPendingConnection()) {
        ++connections;
        // Sampled at the moment of connecting, to show that the write was already counted when the
        // printer was reached.
        countAtConnect = FirmwareWriteActivity::activeCount;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
          // TCP may cut the command anywhere, so the tail of everything received is checked and
          // not the single piece. _answered keeps later data from bringing a second answer.
          received += socket->readAll();
          if (received.endsWith("#OM>UP\r\n") && !_answered) {
            _answered = true;
            socket->write(_upAnswer);
          }
        });
      }
    });
  }
  QHostAddress address;
  bool listening = false;
  int connections = 0;
  // Stays at -1 until a connection arrives, which keeps "never connected" apart from a count of 0.
  int countAtConnect = -1;
  QByteArray received;

 private:
  QTcpServer _server;
  QByteArray _upAnswer;
  bool _answered = false;
};

class FirmwareTransferTest : public CommandSimTest {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    CommandSimTest::SetUp();
    // The capture attached itself when the fixture was constructed; it is attached again here
    // because the base setup ran in between.
    console.attach();
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override {
    CommandSimTest::TearDown();
    testing_support::resetPrinterGlobals();
  }
  // A printer package on disk, listed for the transfer.
  QString addPackage(const QString &component, const QString &fileName, const QByteArray &bytes) {
    const QString path = dir.filePath(fileName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the bytes, so the transfer finds the whole package on disk.
    file.close();
    // The list grows with each call and is handed over whole each time. A test that runs several
    // transfers must empty it first, or the earlier packages are sent again.
    packages.push_back(Json{{"localPath", path.toStdString()},
                            {"componentType", component.toStdString()},
                            {"originalFileName", fileName.toStdString()}});
    controller.setLatestFirmwarePackagesForTest(packages);
    return path;
  }
  QByteArray qvPackage() {
    return printer_sim::firmware::makePackage(QStringLiteral("3.2.1"), patternBytes(300000));
  }
  // Starts a simulator on a loopback address of its own and leaves that address in ip for
  // transfer(). An ASSERT that fails in here leaves only this function, so the calling test
  // carries on.
  void startSim(const QString &upReply, const std::function<void(printer_sim::Faults &)> &faults = {}) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    ASSERT_FALSE(options.address.isNull());
    options.persona = command_sim::persona(false);
    options.persona.omUpReply = upReply;
    options.channelKey = command_sim::kChannelKey;
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    // The faults are set before the start, so they hold from the first connection.
    if (faults) {
      sim->faults().update(faults);
    }
    QString error;
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    ip = options.address.toString();
  }
  // Runs the whole transfer to ip and gives its result. horizonMs bounds the wait and has to
  // exceed the limit under test: the default of 100000 leaves room for the ninety seconds of
  // silence.
  bool transfer(qint64 horizonMs = 100000) {
    RunningTask<bool> running(controller.updatePrinterLocally(ip));
    // Raised from the start; a transfer refused before connecting may already be over.
    EXPECT_TRUE(running.done() || FirmwareWriteActivity::activeCount >= 1);
    pumpUntil([&] { return running.done(); }, horizonMs);
    return running.take();
  }

  ConsoleCapture console;
  QTemporaryDir dir;
  Json packages = Json::array();
  VersionController controller;
  QString ip;
};

// The sim keeps what it was sent: each package under its printer name, whole.
TEST_P(FirmwareTransferTest, PackagesReachThePrinterWholeAndTheCloseEndsTheWait) {
  // This answer has no errorCode, so it is neither success nor failure, and the transfer ends only
  // when the printer closes the connection.
  startSim(QStringLiteral("#OM>:result=1"));
  const QByteArray qv = qvPackage();
  addPackage("Qv", "fw_AppQvPackage.tar.bz2", qv);
  const qint64 start = clock.nowMs();
  EXPECT_TRUE(transfer());
  const auto stored = sim->state().file(5, QStringLiteral("QvSeriesAppQvPackage.tar.bz2"));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(sdk_func::GenerateMd5Ascii(stored->content), sdk_func::GenerateMd5Ascii(qv));
  EXPECT_GE(clock.nowMs() - start, 2000);  // until the printer restarted and closed
  EXPECT_FALSE(controller.isSendingFirmware);
  // Progress goes back to 0 after a success too; it does not stay at 1.
  EXPECT_EQ(controller.firmwareSendProgress, 0);
  EXPECT_EQ(FirmwareWriteActivity::activeCount, 0);
  const QString text = console.text();
  EXPECT_TRUE(text.contains(QStringLiteral("已连接到打印机: ") + ip + QStringLiteral(":9001")));
  EXPECT_TRUE(text.contains(QStringLiteral("固件包已全部写入(") + QString::number(qv.size()) +
                            QStringLiteral(" B 数据)，等待打印机响应...")));
  EXPECT_TRUE(text.contains(QStringLiteral("Socket connection closed.")));
  // After its restart the printer reports the installed version where the phone compares
  // it, so the same update is not offered again.
  EXPECT_EQ(sim->state().allInfo().value("appQvVersion", ""), "3.2.1");
}

// How the apply command's answer ends the wait, and what the transfer gives then.
TEST_P(FirmwareTransferTest, AnswerDecidesHowTheWaitEnds) {
  // splitAt cuts the answer at these byte offsets. endsAtOnce tells a verdict read from the answer
  // from one reached at the close: result=10 also ends as true, but only after the printer has
  // restarted.
  struct Row {
    const char *reply;
    QList<qint64> splitAt;
    bool expected;
    bool endsAtOnce;
  } rows[] = {
      {"#OM>:result=1,errorCode=0", {}, true, true},
      {"#OM>:result=1,errorCode=0", {9}, true, true},  // "#OM>:resu" then "lt=1,errorCode=0"
      {"#OM>:result=10", {}, true, false},
      {"#OM>:result=1,errorCode=01", {}, true, false},
      {"#OM>:result=0,errorCode=3", {}, false, true},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.reply);
    // Without this the second row would send two packages, since addPackage appends.
    packages = Json::array();
    startSim(QString::fromLatin1(row.reply), [&](printer_sim::Faults &f) { f.splitAt = row.splitAt; });
    addPackage("Qv", "fw_AppQvPackage.tar.bz2", qvPackage());
    const qint64 start = clock.nowMs();
    EXPECT_EQ(transfer(), row.expected);
    // The printer restarts (and closes) 2 s after its upgrade reports.
    EXPECT_EQ(clock.nowMs() - start < 2000, row.endsAtOnce);
    EXPECT_FALSE(controller.isSendingFirmware);
    EXPECT_EQ(FirmwareWriteActivity::activeCount, 0);
    // Each row starts a simulator of its own with its own reply, so the present one is stopped and
    // released first.
    sim->stop();
    sim.reset();
  }
}

TEST_P(FirmwareTransferTest, SilenceWithoutACloseEndsAfterNinetySecondsAsSent) {
  // The answer gives no verdict and this peer does not close the connection, so only the answer
  // limit can end the wait; the result is then true.
  CapturingPeer peer("#OM>:result=10");
  ASSERT_TRUE(peer.listening);
  ip = peer.address.toString();
  // The component is unknown and the name holds no marker, so the file name stays as it is; the
  // header is checked only up to the byte count.
  addPackage("Foo", "plain.bin", patternBytes(1000));
  const qint64 start = clock.nowMs();
  EXPECT_TRUE(transfer(100000));
  EXPECT_GE(clock.nowMs() - start, VersionController::kFirmwareAnswerLimitMs);
  EXPECT_EQ(peer.connections, 1);
  EXPECT_GE(peer.countAtConnect, 1);
  EXPECT_TRUE(peer.received.startsWith("#OM>DF5,1000,"));
  EXPECT_TRUE(peer.received.endsWith("\n#OM>UP\r\n"));
}

TEST_P(FirmwareTransferTest, AMissingPackageFailsBeforeAnyConnection) {
  CapturingPeer peer("");
  ASSERT_TRUE(peer.listening);
  ip = peer.address.toString();
  // A good package stands first in the list, so having no connection at all shows that every file
  // is looked for before the first is sent.
  addPackage("Qv", "fw_AppQvPackage.tar.bz2", qvPackage());
  // Added to the list by hand, because addPackage would create the file.
  packages.push_back(Json{{"localPath", dir.filePath("gone.tar.bz2").toStdString()},
                          {"componentType", "Bsp"},
                          {"originalFileName", "gone.tar.bz2"}});
  controller.setLatestFirmwarePackagesForTest(packages);
  EXPECT_FALSE(transfer());
  // Turns the event loop once more: the peer counts a connection only when its server handles it,
  // so an attempt could otherwise go unseen.
  pumpUntil([] { return true; });
  EXPECT_EQ(peer.connections, 0);
  EXPECT_EQ(FirmwareWriteActivity::activeCount, 0);
  EXPECT_TRUE(console.text().contains(
      QStringLiteral("Error: Required firmware file gone.tar.bz2 (Component: Bsp) not "
                     "found locally at ") +
      dir.filePath("gone.tar.bz2") + QStringLiteral(". Please ensure all packages are downloaded.")));

  // An empty list fails as well, with a message of its own; it does not count as a transfer with
  // nothing to do.
  controller.setLatestFirmwarePackagesForTest(Json::array());
  EXPECT_FALSE(transfer());
  EXPECT_TRUE(
      console.text().contains(QStringLiteral("No firmware packages defined on the server for update.")));
}

TEST_P(FirmwareTransferTest, AClosedDataPortFails) {
  startSim(QStringLiteral("#OM>:result=1"), [](printer_sim::Faults &f) { f.dataPortClosed = true; });
  addPackage("Qv", "fw_AppQvPackage.tar.bz2", qvPackage());
  const qint64 start = clock.nowMs();
  // A refused connection is an error at once, so the transfer has to end within the connect limit
  // without using up the 20 s given here.
  EXPECT_FALSE(transfer(20000));
  EXPECT_LE(clock.nowMs() - start, VersionController::kFirmwareConnectLimitMs);
  EXPECT_FALSE(controller.isSendingFirmware);
  EXPECT_TRUE(logText().contains(
      QStringLiteral("[VersionController/updatePrinterLocally] 固件发送 socket 错误/超时: ")));
}

// A printer that never completes the connection (its port takes no more connections,
// so the kernel drops the handshake): the transfer gives up after ten seconds.
TEST_P(FirmwareTransferTest, AConnectionThatNeverCompletesEndsAfterTenSeconds) {
  const QHostAddress address = printer_sim::pickLoopbackAddress();
  ASSERT_FALSE(address.isNull());
  // A listening socket with no room in its accept queue, filled by one connection
  // nobody takes: every later handshake is dropped and retried.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  // Lets bind() succeed while connections of an earlier test on the same address and port still
  // linger.
  const int reuse = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(9001);
  // toIPv4Address() gives the address in host byte order, while the socket structure needs network
  // order.
  at.sin_addr.s_addr = htonl(address.toIPv4Address());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&at), sizeof at), 0) << std::strerror(errno);
  // With a backlog of 0 Linux still queues one finished connection, which is the place the filler
  // takes.
  ASSERT_EQ(::listen(listener, 0), 0);
  QTcpSocket filler;
  filler.connectToHost(address, 9001);
  // The filler must be connected before the transfer starts, or the transfer could take the free
  // place and connect.
  ASSERT_TRUE(filler.waitForConnected(5000));
  ip = address.toString();
  addPackage("Qv", "fw_AppQvPackage.tar.bz2", qvPackage());
  const qint64 start = clock.nowMs();
  EXPECT_FALSE(transfer(20000));
  // An exact comparison: the transfer gives up neither before nor after the connect limit.
  EXPECT_EQ(clock.nowMs() - start, VersionController::kFirmwareConnectLimitMs);
  EXPECT_FALSE(controller.isSendingFirmware);
  EXPECT_TRUE(logText().contains(QStringLiteral("connect timed out after 10 s"))) << logText().toStdString();
  ::close(listener);
}

// A printer that stops taking data: the transfer is torn down about a minute later.
TEST_P(FirmwareTransferTest, APrinterThatStopsReadingIsGivenUp) {
  startSim(QStringLiteral("#OM>:result=1"), [](printer_sim::Faults &f) { f.stallReading = true; });
  // The package has to be far larger than what the socket buffers on both sides can hold. A small
  // one would be written out completely, and the stalled reader would go unnoticed.
  addPackage("Foo", "big.bin", patternBytes(48 * 1024 * 1024));
  bool sawSending = false;
  // isSendingFirmware is false again by the time transfer() returns, so its rise can only be seen
  // through the signal while the transfer runs.
  QObject::connect(&controller, &VersionController::changed, &controller,
                   [&] { sawSending = sawSending || controller.isSendingFirmware; });
  const qint64 start = clock.nowMs();
  EXPECT_FALSE(transfer(100000));
  EXPECT_TRUE(sawSending);
  EXPECT_FALSE(controller.isSendingFirmware);
  EXPECT_EQ(controller.firmwareSendProgress, 0);
  const qint64 elapsed = clock.nowMs() - start;
  // The lower bound keeps a slow printer from being dropped early, and the upper one leaves five
  // seconds for the stall to be noticed.
  EXPECT_GE(elapsed, 60000);
  EXPECT_LE(elapsed, 65000);
  EXPECT_EQ(FirmwareWriteActivity::activeCount, 0);
}

// A 64 MiB package to the simulator through the whole transfer, set against its floor in
// turns: the file read, its MD5 (the command names it before the first byte), and a raw
// loopback copy of the bytes with the printer's own MD5 check running beside it (the
// printer digests what arrives and answers only when it has all of it); the median of the
// rounds' own ratios.
TEST_P(FirmwareTransferTest, SixtyFourMebibytesAtLeastHalfAsFastAsARawCopyAndADigest) {
  // This answer is a full success, so a round ends on it and does not wait for the printer to
  // restart and close.
  startSim(QStringLiteral("#OM>:result=1,errorCode=0"));
  const QByteArray bytes = patternBytes(64 << 20);
  const QString path = addPackage("Foo", "bench.bin", bytes);
  // Collects the result over all rounds. transfer() stands before the && in the lambda, so a
  // failed round does not keep later rounds from running.
  bool allSent = true;
  const testing_support::PairedTiming timed = testing_support::timePaired(
      [&] { allSent = transfer() && allSent; },
      [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray read = file.readAll();
        testing_support::keepResult(sdk_func::GenerateMd5Ascii(read).constData());
        // The thread reads the array by reference, so it must be joined before the array goes out
        // of scope.
        std::thread printerCheck(
            [&read] { testing_support::keepResult(sdk_func::GenerateMd5Ascii(read).constData()); });
        testing_support::rawLoopbackCopySeconds(QHostAddress(ip), read);
        // The floor of a round ends with the slower of the copy and the digest.
        printerCheck.join();
      },
      0, kTransferRounds);
  EXPECT_TRUE(allSent);
  const auto stored = sim->state().file(5, QStringLiteral("bench.bin"));
  ASSERT_TRUE(stored.has_value());
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both arrays of 64 MiB on a mismatch.
  EXPECT_TRUE(stored->content == bytes);
  const testing_support::SpeedBound bound = testing_support::pairedRateBound(
      "FirmwareTransferTest: phone firmware transfer of 64 MiB against a raw copy + MD5", 64, timed, 0.5);
  std::printf(
      "[ benchmark ] phone firmware transfer 64 MiB: %.1f MiB/s; raw copy + MD5 %.1f MiB/s; ratio %.2f "
      "(median of %d rounds)\n",
      bound.figure, bound.floor, *bound.ratio, kTransferRounds);
  testing_support::reportSpeedBound(bound);
}

// TEST_P cases run only through an instantiation; this one runs each of them once, with the
// parameter false.
INSTANTIATE_TEST_SUITE_P(Plain, FirmwareTransferTest, ::testing::Values(false));

}  // namespace
