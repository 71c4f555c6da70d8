// The camera printer's raw visual commands: found in the raw byte stream however it
// is cut, the configuration written as a user file after k inquiries, and a stored
// file taken back as the configuration.
#include "sim_fixture.h"

#include "printer_sim/sim_visual_commands.h"

#include <QElapsedTimer>
#include <QThread>

#include <functional>

using namespace sim_test;

namespace {

using printer_sim::SimVisualCommands;

// Each read is fed on its own and the results are joined, so a command has to be reported by the
// read that completes it, and not again by a later one.
TEST(SimVisualCommands, FindsEachCommandOnceHoweverTheStreamIsCut) {
  struct Case {
    const char *name;
    QList<QByteArray> reads;
    QList<QByteArray> commands;
  };
  const Case cases[] = {
      {"alone", {"#VISUALJ"}, {"#VISUALJ"}},
      {"cut before the letter", {"#VISUAL", "J"}, {"#VISUALJ"}},
      {"cut in the prefix", {"^XA#VIS", "UALU^XZ"}, {"#VISUALU"}},
      {"two in one read", {"#VISUALY#VISUALU"}, {"#VISUALY", "#VISUALU"}},
      {"byte by byte", {"#", "V", "I", "S", "U", "A", "L", "Y"}, {"#VISUALY"}},
      {"another letter", {"#VISUALX", "#VISUALJ"}, {"#VISUALJ"}},
      {"lower case is not a command", {"#visualj"}, {}},
      {"print data around it", {"^XA^FDlabel^FS^XZ\r\n", "#VISUALJ\r\n"}, {"#VISUALJ"}},
  };
  for (const Case &c : cases) {
    // A fresh object for each case, or an unfinished prefix from one case could complete in the
    // next.
    SimVisualCommands commands{printer_sim::Json::object()};
    QList<QByteArray> found;
    for (const QByteArray &read : c.reads)
      found << commands.feed(read);
    EXPECT_EQ(found, c.commands) << c.name;
    // The object's own log must agree with what feed returned.
    EXPECT_EQ(commands.commands(), c.commands) << c.name;
  }
}

class VisualCommandsOnThePrinter : public SimFixture {
 protected:
  // The persona has to be changed before the printer starts with it. The raw socket and the data
  // client are then two separate connections to the same simulator.
  void SetUp() override {
    printer_sim::Persona persona = printer_sim::Persona::current(false);
    persona.camera["configJson"] = printer_sim::Json{{"version", 3}, {"lightLevel", 70}};
    persona.camera["configVisibleFromInquiry"] = 3;
    startPrinter(persona);
    raw.connectToHost(address, 9100);
    ASSERT_TRUE(raw.waitForConnected(5000));
    data = connectedClient(false);
  }
  // Returns once the simulator has recorded as many new bytes as were sent, so a test can look at
  // the effect at once. The size is taken before the write, or bytes that arrive quickly would be
  // missed in the count.
  void sendRaw(const QByteArray &bytes) {
    const qsizetype before = sim->state().rawRecording().size();
    raw.write(bytes);
    // Sent now, because the wait below runs no event loop that would send it later.
    raw.flush();
    waitFor([&] { return sim->state().rawRecording().size() >= before + bytes.size(); });
  }
  // Gives up after five seconds without failing the test; the expectation that follows has to
  // notice.
  static void waitFor(const std::function<bool()> &done) {
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 5000)
      QThread::msleep(2);
  }
  // Each call is a real file inquiry and counts towards the number after which the configuration
  // shows up.
  QStringList userFiles() {
    const Reply reply = data->command(commandBody("fileInquire", Json{{"type", 3}}, data->nextRequestId++));
    QStringList names;
    for (const Json &entry : reply.json["data"]["fileList"])
      names << QString::fromStdString(entry["name"].get<std::string>());
    return names;
  }

  QTcpSocket raw;
  std::unique_ptr<SimClient> data;
};

TEST_F(VisualCommandsOnThePrinter, TheConfigurationIsListedFromTheKthInquiryAndTakenBack) {
  sendRaw("#VISUALY");
  // The number and order of these calls are the test: the persona asks for visibility from inquiry
  // 3, so one more call before this line would shift the results.
  EXPECT_FALSE(userFiles().contains("config.json"));
  EXPECT_FALSE(userFiles().contains("config.json"));
  EXPECT_TRUE(userFiles().contains("config.json"));  // the third inquiry
  EXPECT_TRUE(userFiles().contains("config.json"));
  const auto written = sim->state().file(3, "config.json");
  ASSERT_TRUE(written.has_value());
  // Compared as parsed JSON, so key order and spacing in the file do not matter.
  EXPECT_EQ(printer_sim::Json::parse(written->content.toStdString()),
            (printer_sim::Json{{"version", 3}, {"lightLevel", 70}}));

  // The operator's edited file goes back in; "#VISUALU" takes it.
  const printer_sim::Json edited{{"version", 4}, {"lightLevel", 55}};
  // Stored under the same type and name as the written file, which is where "#VISUALU" finds it.
  sim->state().putFile(3, "config.json", QByteArray::fromStdString(edited.dump()), {});
  sendRaw("#VISUALU");
  EXPECT_EQ(sim->state().visualCommands().configuration(), edited);
  EXPECT_EQ(sim->state().visualCommands().configurationsTaken(), QList<printer_sim::Json>{edited});
  EXPECT_EQ(sim->state().visualCommands().commands(), (QList<QByteArray>{"#VISUALY", "#VISUALU"}));
}

TEST_F(VisualCommandsOnThePrinter, UpdateWithoutAReadableFileKeepsTheConfiguration) {
  // The configuration given by the persona; neither a missing nor an unparsable file may replace
  // it.
  const printer_sim::Json before = sim->state().visualCommands().configuration();
  sendRaw("#VISUALU");  // no file stored
  sim->state().putFile(3, "config.json", "not json {", {});
  sendRaw("#VISUALU");
  sendRaw("#VISUALJ");  // recorded, nothing else
  EXPECT_EQ(sim->state().visualCommands().configuration(), before);
  EXPECT_TRUE(sim->state().visualCommands().configurationsTaken().isEmpty());
  // Updates that took nothing are still logged as commands, so the log shows what arrived and
  // configurationsTaken what had an effect.
  EXPECT_EQ(sim->state().visualCommands().commands(),
            (QList<QByteArray>{"#VISUALU", "#VISUALU", "#VISUALJ"}));
  EXPECT_EQ(sim->state().rawRecording(), QByteArray("#VISUALU#VISUALU#VISUALJ"));
}

}  // namespace
