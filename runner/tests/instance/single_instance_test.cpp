#include "runner/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

const QString kPipe = QStringLiteral("abcdefghij0123456789_-klmnopqrst");

QString probePath() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/single_instance_probe");
}

QByteArray frameOf(const QByteArray &body) {
  QByteArray frame(4, '\0');
  qToBigEndian<quint32>(static_cast<quint32>(body.size()), frame.data());
  return frame + body;
}

TEST(SingleInstanceWire, ArgumentsSurviveTheTrip) {
  const QStringList arguments{QStringLiteral("D:/标签/样品.znte"), QStringLiteral(""),
                              QStringLiteral("--x \"y\"")};
  QStringList decoded;
  ASSERT_TRUE(runner::SingleInstance::decode(runner::SingleInstance::encode(arguments), decoded));
  EXPECT_EQ(decoded, arguments);
  ASSERT_TRUE(runner::SingleInstance::decode(runner::SingleInstance::encode({}), decoded));
  EXPECT_TRUE(decoded.isEmpty());
}

struct BadFrame {
  const char *name;
  QByteArray frame;
};

void PrintTo(const BadFrame &c, std::ostream *os) {
  *os << c.name;
}

class SingleInstanceWireRejects : public ::testing::TestWithParam<BadFrame> {};

TEST_P(SingleInstanceWireRejects, AnythingButAListOfTexts) {
  QStringList decoded{QStringLiteral("kept")};
  EXPECT_FALSE(runner::SingleInstance::decode(GetParam().frame, decoded));
  EXPECT_EQ(decoded, QStringList{QStringLiteral("kept")});
}

INSTANTIATE_TEST_SUITE_P(Frames, SingleInstanceWireRejects,
                         ::testing::Values(BadFrame{"Short", QByteArray("\0\0", 2)},
                                           BadFrame{"LengthTooLong", frameOf("[\"a\"]").left(7)},
                                           BadFrame{"TrailingBytes", frameOf("[\"a\"]") + "x"},
                                           BadFrame{"Oversized", QByteArray("\x7f\xff\xff\xff", 4)},
                                           BadFrame{"NotJson", frameOf("a,b")},
                                           BadFrame{"NotAList", frameOf("{\"a\":1}")},
                                           BadFrame{"NotTexts", frameOf("[\"a\",1]")},
                                           BadFrame{"BadUtf8", frameOf("[\"\xff\xfe\"]")}),
                         [](const auto &info) { return std::string(info.param.name); });

class SingleInstanceProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::exists(probePath())) << probePath().toStdString();
    ASSERT_TRUE(folder.isValid());
  }
  QTemporaryDir folder;
};

// This process is the first instance; a second program hands its arguments over.
TEST_F(SingleInstanceProcesses, SecondStartForwardsItsArgumentsAndEnds) {
  runner::SingleInstance first(folder.path());
  QList<QStringList> received;
  QEventLoop loop;
  ASSERT_TRUE(first.check({QStringLiteral("first.znte")}, kPipe,
                          [&](const QStringList &args) { received.append(args); }));

  QProcess second;
  int exitCode = -1;
  QObject::connect(&second, &QProcess::finished, &loop, [&](int code) {
    exitCode = code;
    loop.quit();
  });
  second.start(probePath(),
               {folder.path(), kPipe, QStringLiteral("C:/标签/样品.ZNTE"), QStringLiteral("--flag")});
  loop.exec();  // serves the second start until it has ended

  EXPECT_EQ(exitCode, 10);
  EXPECT_EQ(second.readAllStandardOutput().trimmed(), QByteArray("forwarded"));
  ASSERT_EQ(received.size(), 1);
  EXPECT_EQ(received.first(), (QStringList{QStringLiteral("C:/标签/样品.ZNTE"), QStringLiteral("--flag")}));
}

// Another program is the first instance; this process is the second start.
TEST_F(SingleInstanceProcesses, ThisProcessAsSecondStartIsTurnedAway) {
  QProcess first;
  first.start(probePath(), {folder.path(), kPipe});
  ASSERT_TRUE(first.waitForReadyRead(10000));
  ASSERT_EQ(first.readLine().trimmed(), QByteArray("serving"));

  runner::SingleInstance second(folder.path());
  bool handlerCalled = false;
  EXPECT_FALSE(
      second.check({QStringLiteral("x.znte")}, kPipe, [&](const QStringList &) { handlerCalled = true; }));
  EXPECT_FALSE(handlerCalled);

  ASSERT_TRUE(first.waitForFinished(10000));
  EXPECT_EQ(first.exitCode(), 0);
  const QByteArray line = first.readAllStandardOutput().trimmed();
  ASSERT_TRUE(line.startsWith("received:")) << line.toStdString();
  EXPECT_EQ(nlohmann::ordered_json::parse(line.mid(9).toStdString()),
            nlohmann::ordered_json::array({"x.znte"}));
}

TEST_F(SingleInstanceProcesses, DifferentPipeNamesDoNotMeet) {
  runner::SingleInstance first(folder.path());
  ASSERT_TRUE(first.check({}, kPipe, [](const QStringList &) {}));
  runner::SingleInstance other(folder.path());
  EXPECT_TRUE(other.check({}, QStringLiteral("another-pipe"), [](const QStringList &) {}));
}

TEST_F(SingleInstanceProcesses, StaleSocketFileIsTakenOver) {
  runner::SingleInstance instance(folder.path());
  {
    QFile stale(instance.serverPath(kPipe));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  }
  EXPECT_TRUE(instance.check({}, kPipe, [](const QStringList &) {}));
  // Served now: a later start in this folder is turned away.
  runner::SingleInstance later(folder.path());
  EXPECT_FALSE(later.check({}, kPipe, [](const QStringList &) {}));
}

TEST_F(SingleInstanceProcesses, SocketIsTheOwnersOnly) {
  runner::SingleInstance instance(folder.path());
  ASSERT_TRUE(instance.check({}, kPipe, [](const QStringList &) {}));
  const QFileInfo socket(instance.serverPath(kPipe));
  ASSERT_TRUE(socket.exists());
  EXPECT_FALSE(socket.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                       QFileDevice::ReadOther | QFileDevice::WriteOther));
}

TEST_F(SingleInstanceProcesses, PipeNameThatIsNoPlainNameIsRefused) {
  for (const QString &name : {QStringLiteral("../escape"), QStringLiteral("a/b"), QString()}) {
    runner::SingleInstance instance(folder.path());
    EXPECT_TRUE(instance.check({}, name, [](const QStringList &) {})) << name.toStdString();
  }
  EXPECT_TRUE(
      QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(folder.path()).dir().filePath(QStringLiteral("zantor-.."))));
}

// A peer that sends garbage is dropped and the instance keeps serving.
TEST_F(SingleInstanceProcesses, GarbageFromAPeerIsDropped) {
  runner::SingleInstance first(folder.path());
  QList<QStringList> received;
  ASSERT_TRUE(first.check({}, kPipe, [&](const QStringList &args) { received.append(args); }));
  {
    QLocalSocket raw;
    raw.connectToServer(first.serverPath(kPipe));
    ASSERT_TRUE(raw.waitForConnected(5000));
    raw.write(QByteArray("\x7f\xff\xff\xff", 4));
    raw.flush();
    QEventLoop loop;
    QObject::connect(&raw, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    if (raw.state() == QLocalSocket::ConnectedState) {
      loop.exec();
    }
  }
  EXPECT_TRUE(received.isEmpty());

  QProcess second;
  QEventLoop loop;
  QObject::connect(&second, &QProcess::finished, &loop, &QEventLoop::quit);
  second.start(probePath(), {folder.path(), kPipe, QStringLiteral("after.znte")});
  loop.exec();
  ASSERT_EQ(received.size(), 1);
  EXPECT_EQ(received.first(), QStringList{QStringLiteral("after.znte")});
}

}  // namespace
