// Script texts and maintenance texts on the data port, with time driven by hand.
#include "sim_fixture.h"

#include "printer_sim/firmware_package.h"
#include "printer_sim/sim_bytes.h"

#include "core/manual_clock.h"

using namespace sim_test;

namespace {

class Texts : public SimFixture {
 protected:
  void SetUp() override {
    startPrinter(printer_sim::Persona::current(true));
    data = client(true);
    status = std::make_unique<StatusClient>(address, kTestKey);
    ASSERT_TRUE(status->connectToPrinter());
    // The greeting: status, media and ribbon.
    for (int i = 0; i < 3; ++i) {
      ASSERT_FALSE(status->readMessage().isEmpty());
    }
  }

  // Moves the printer's time on and lets its thread run what fell due.
  void advance(qint64 ms) {
    clock.advance(ms);
    sim->sync();
  }

  QList<QByteArray> fieldsOf(const QByteArray &reply) {
    QList<QByteArray> f = reply.split(';');
    f.removeLast();
    return f;
  }

  core::ManualClock clock;
  core::ScopedClock scoped{clock};
  std::unique_ptr<SimClient> data;
  std::unique_ptr<StatusClient> status;
};

}  // namespace

TEST_F(Texts, CheckAnswerCarriesThePrintersStatus) {
  sim->state().setStatus(4);
  data->sendRaw("#QVScript;check;17;SIMTEST;#End\n");
  const auto f = fieldsOf(data->readText());
  ASSERT_EQ(f.size(), 14);
  EXPECT_EQ(f[2], QByteArray("17"));
  EXPECT_EQ(f[12], QByteArray("4"));
}

TEST_F(Texts, ARunStreamsItsConsoleAtTheScriptsPace) {
  data->sendRaw("#QVScript;run;3;hello.py;1;#End\n");
  auto first = fieldsOf(data->readText());
  ASSERT_GE(first.size(), 5);
  EXPECT_EQ(first[3], QByteArray("terminal_update"));
  EXPECT_EQ(first[4], QByteArray("hello\n"));
  EXPECT_EQ(status->readMessage(), QByteArray("req;qvscript;1"));

  advance(199);
  EXPECT_TRUE(data->pending().isEmpty());
  advance(1);
  const auto second = fieldsOf(data->readText());
  EXPECT_EQ(second[4], QByteArray("hello\nworld\n"));  // the console so far

  advance(200);
  const auto last = fieldsOf(data->readText());
  ASSERT_EQ(last.size(), 9);
  EXPECT_EQ(last[1], QByteArray("run"));
  EXPECT_EQ(last[2], QByteArray("3"));
  EXPECT_EQ(last[4], QByteArray("1"));
  EXPECT_EQ(last[7], printer_sim::bytes::md5Hex(last[6]));
  EXPECT_EQ(last[8], QByteArray("hello\nworld\n"));
  EXPECT_TRUE(QByteArray::fromBase64(last[6]).startsWith("\x89PNG"));
  EXPECT_EQ(status->readMessage(), QByteArray("req;qvscript;2"));
}

TEST_F(Texts, CloseEndsARunningScriptAndIsSilentOtherwise) {
  data->sendRaw("#QVScript;close;1;#End\n");
  sim->sync();
  EXPECT_TRUE(data->pending().isEmpty());

  data->sendRaw("#QVScript;run;2;hello.py;1;#End\n");
  data->readText();
  data->sendRaw("#QVScript;close;3;#End\n");
  const auto last = fieldsOf(data->readText());
  ASSERT_EQ(last.size(), 9);
  EXPECT_EQ(last[8], QByteArray("hello\nclosed\n"));
  advance(1000);
  EXPECT_TRUE(data->pending().isEmpty());  // nothing more of the stopped script
}

TEST_F(Texts, UnknownScriptsAndCommandsGetAnErrorAnswer) {
  data->sendRaw("#QVScript;run;4;nope/(1/).py;1;#End\n");
  const auto f = fieldsOf(data->readText());
  EXPECT_EQ(f[1], QByteArray("error"));
  EXPECT_EQ(f[3], QByteArray("404"));
  EXPECT_TRUE(f[4].endsWith("nope(1).py"));
  data->sendRaw("#QVScript;dance;5;#End\n");
  EXPECT_EQ(fieldsOf(data->readText())[1], QByteArray("error"));
}

TEST_F(Texts, UpdateStoresTheScriptWhenItsDigestMatches) {
  const QByteArray file = "print(1)\n#End\n";
  data->sendRaw("#QVScript;update;6;new/(2/).py;" + QByteArray::number(file.size()) + ";" + file + ";" +
                printer_sim::bytes::md5Hex(file) + ";1;#End\n");
  EXPECT_EQ(fieldsOf(data->readText())[3], QByteArray("terminal_update"));
  advance(100);
  const auto last = fieldsOf(data->readText());
  ASSERT_EQ(last.size(), 9);
  EXPECT_EQ(last[1], QByteArray("update"));
  EXPECT_EQ(last[7], printer_sim::bytes::md5Hex(QByteArray()));
  EXPECT_EQ(sim->state().file(3, QStringLiteral("new(2).py"))->content, file);

  data->sendRaw("#QVScript;update;7;bad.py;3;abc;00000000000000000000000000000000;1;#End\n");
  const auto bad = fieldsOf(data->readText());
  EXPECT_EQ(bad[1], QByteArray("error"));
  EXPECT_FALSE(sim->state().file(3, QStringLiteral("bad.py")));
}

TEST_F(Texts, IdentityFileComesBackWithItsSizeAndDigest) {
  data->sendRaw("#OM>UF5,\"printerIdentify.json\"\r\n");
  const QByteArray reply = data->readBytes(20);
  ASSERT_TRUE(reply.startsWith("#OM>UF:5,"));
  const QByteArray json = reply.mid(reply.indexOf('\n') + 1);
  EXPECT_EQ(nlohmann::ordered_json::parse(json.toStdString()), sim->state().persona().identify);
  EXPECT_TRUE(reply.contains("," + printer_sim::bytes::md5Hex(json) + ",\"printerIdentify.json\""));
  data->sendRaw("#OM>UF5,\"missing.json\"\r\n");
  EXPECT_EQ(data->readBytes(13), QByteArray("#OM>:result=0"));
}

TEST_F(Texts, PackagesAreCheckedAndTheApplyStepRestartsThePrinter) {
  const QByteArray package = printer_sim::firmware::makePackage(QStringLiteral("2.0"), QByteArray(1234, 'b'));
  const QByteArray size = QByteArray::number(package.size());
  const QByteArray header =
      "#OM>DF5," + size + "," + printer_sim::bytes::md5Hex(package) + ",\"QvSeriesBsp.tar.bz2\"\n";
  data->sendRaw(header + package + "\n");
  EXPECT_EQ(data->readBytes(13)[12], '1');
  EXPECT_EQ(sim->state().file(5, QStringLiteral("QvSeriesBsp.tar.bz2"))->content, package);

  QByteArray damaged = package;
  damaged[7] = 'x';
  data->sendRaw("#OM>DF5," + size + "," + printer_sim::bytes::md5Hex(package) + ",\"QvSeriesOs.tar.bz2\"\n" +
                damaged + "\n");
  EXPECT_EQ(data->readBytes(13)[12], '0');
  EXPECT_FALSE(sim->state().file(5, QStringLiteral("QvSeriesOs.tar.bz2")));

  data->sendRaw("#OM>UP\r\n");
  EXPECT_EQ(data->readBytes(13), QByteArray("#OM>:result=1"));
  EXPECT_EQ(status->readMessage(), QByteArray("req;status;6"));
  advance(500);
  EXPECT_EQ(status->readMessage(), QByteArray("req;upgrade;50,1/1"));
  advance(500);
  EXPECT_EQ(status->readMessage(), QByteArray("req;upgrade;100,1/1"));
  advance(2000);
  // The restart drops both links.
  EXPECT_TRUE(data->socket().state() == QAbstractSocket::UnconnectedState ||
              data->socket().waitForDisconnected(5000));
  EXPECT_TRUE(status->socket().state() == QAbstractSocket::UnconnectedState ||
              status->socket().waitForDisconnected(5000));
  EXPECT_EQ(sim->state().status(), 0);
}

// A package whose digest matches but which does not unpack whole is not kept: the
// printer answers result=0, as for a damaged transfer.
TEST_F(Texts, FirmwarePackagesThatDoNotUnpackWholeAreRefused) {
  const QByteArray good = printer_sim::firmware::makePackage(QStringLiteral("2.0"), QByteArray(50000, 'g'));
  QByteArray middle = good;
  for (qsizetype i = middle.size() / 2; i < middle.size() / 2 + 8; ++i) {
    middle[i] = char(~middle[i]);
  }
  const std::vector<std::pair<const char *, QByteArray>> refused = {
      {"first half", good.left(good.size() / 2)},
      {"corrupted in the middle", middle},
      {"not bzip2", QByteArray("firmware image")},
      {"tar without VERSION", printer_sim::firmware::makePackage(std::nullopt, QByteArray(500, 'g'))},
  };
  for (const auto &[what, package] : refused) {
    SCOPED_TRACE(what);
    data->sendRaw("#OM>DF5," + QByteArray::number(package.size()) + "," +
                  printer_sim::bytes::md5Hex(package) + ",\"QvSeriesBsp.tar.bz2\"\n" + package + "\n");
    EXPECT_EQ(data->readBytes(13), QByteArray("#OM>:result=0"));
    EXPECT_FALSE(sim->state().file(5, QStringLiteral("QvSeriesBsp.tar.bz2")));
  }
}

TEST_F(Texts, AuthenticationAndTheProbeAreAnswered) {
  data->sendRaw("#OM>AU\"token\",1\r\n");
  EXPECT_EQ(data->readBytes(13), QByteArray("#OM>:result=1"));
  data->sendRaw("^G1\r\n");
  const QByteArray probe = data->readText("*E\r\n");
  // The eighth field is a three-part version: a current printer, not an older one.
  EXPECT_EQ(probe.split('*').value(7), QByteArray("2.4.1"));
}
