// A scripted host against the simulated printer on both channels: the session,
// the settings store and a 5 MiB file round trip.
#include "sim_fixture.h"

#include <QRandomGenerator>

using namespace sim_test;

namespace {

// Runs every TEST_P below twice, once plain and once encrypted. The same flag picks the printer's
// persona and the client's channel, so both ends agree.
class ChannelSession : public SimFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { startPrinter(printer_sim::Persona::current(encrypted())); }
  bool encrypted() const { return GetParam(); }

  // Sends one command under the next request id and returns its answer. The id is used up even if
  // the command fails; `binary` is handed on as the bytes that accompany the JSON.
  Reply run(SimClient &c, const std::string &cmd, const Json &data, const QByteArray &binary = {}) {
    return c.command(commandBody(cmd, data, c.nextRequestId++), binary);
  }
};

// Lists the keys in the object's own iteration order, so comparing two lists checks their order as
// well as their names.
std::vector<std::string> keysOf(const Json &object) {
  std::vector<std::string> keys;
  for (const auto &[key, value] : object.items()) {
    keys.push_back(key);
  }
  return keys;
}

}  // namespace

// The first client walks through the opening by hand to see the raw bytes; the second uses
// handshake() and checks the numbers it leaves behind.
TEST_P(ChannelSession, HandshakeFixesTheSessionIdentifiers) {
  auto c = client(encrypted());
  c->sendRaw("#QVScript;check;0;SIMTEST;#End\n");
  EXPECT_TRUE(c->readText().startsWith("#QVScript;check;0;QV420-SIM;QV-420;300;"));
  c->writeFrame(0x40, {});
  const QByteArray wire = c->readBytes(57);
  // The reply comes in the printer's channel: plain frames start with "#UT>".
  EXPECT_EQ(wire.startsWith("#UT>"), !encrypted());
  // AES works in blocks of 16 bytes, so the 57 bytes of a plain reply become 64, four whole
  // blocks.
  EXPECT_EQ(wire.size(), encrypted() ? 64 : 57);

  auto d = client(encrypted());
  ASSERT_TRUE(d->handshake());
  EXPECT_EQ(d->pid, QByteArray("QV4200001"));
  // The characters "0123" are bytes 30 31 32 33, which read little-endian give 0x33323130; one
  // more is 0x33323131.
  EXPECT_EQ(d->seq, 0x33323131u);  // the printer acknowledged "0123" + 1
  const Reply info = run(*d, "getAllInfo", Json::object());
  ASSERT_TRUE(info.ok);
  EXPECT_EQ(info.control, 0x08);
  EXPECT_EQ(info.json["retCmd"], "getAllInfo");
  EXPECT_EQ(info.json["retCode"], 200);
  // The key is spelled this way in the reply itself. The value is the id that run() sent, 0 for a
  // client's first command.
  EXPECT_EQ(info.json["rquestId"], 0);
  EXPECT_EQ(info.json["data"], sim->state().persona().allInfo);
  EXPECT_EQ(keysOf(info.json), (std::vector<std::string>{"cmd", "source", "target", "retCmd", "retCode",
                                                         "ErrData", "rquestId", "data"}));
}

TEST_P(ChannelSession, SetPropertyIsReadBackInTheStoresKeyOrder) {
  auto c = connectedClient(encrypted());
  const Json before = run(*c, "getAllProperty", Json::object()).json["data"];
  const Reply set = run(*c, "setProperty", Json{{"labelWidth", 80.0}, {"printDarkness", 14}});
  ASSERT_TRUE(set.ok);
  EXPECT_EQ(set.json["retCode"], 200);
  const Reply after = run(*c, "getAllProperty", Json::object());
  ASSERT_TRUE(after.ok);
  const Json &data = after.json["data"];
  // Setting two values must leave the order of the keys as it was.
  EXPECT_EQ(keysOf(data), keysOf(before));
  EXPECT_EQ(data["printDarkness"], 14);
  // The type needs its own check, because the JSON library treats an integer 80 and a real 80.0 as
  // equal.
  EXPECT_TRUE(data["labelWidth"].is_number_float());
  EXPECT_EQ(data["labelWidth"], 80.0);
  // A reply text keeps the real as a real.
  EXPECT_NE(after.data.indexOf("\"labelWidth\":80.0"), -1);

  // One unknown key turns the answer into 404, yet the known key beside it still takes effect, as
  // the last read shows.
  const Reply unknown = run(*c, "setProperty", Json{{"noSuchKey", 1}, {"unit", 1}});
  EXPECT_EQ(unknown.json["retCode"], 404);
  const Json last = run(*c, "getAllProperty", Json::object()).json["data"];
  EXPECT_FALSE(last.contains("noSuchKey"));
  EXPECT_EQ(last["unit"], 1);
}

TEST_P(ChannelSession, FiveMebibyteFileGoesUpAndComesBackUnchanged) {
  auto c = connectedClient(encrypted());
  QByteArray file(5 * 1024 * 1024, '\0');
  QRandomGenerator generator(42);
  // The fixed seed gives the same bytes on every run. 5,242,880 bytes are 1,310,720 words of four
  // bytes, so no tail is left unfilled.
  generator.fillRange(reinterpret_cast<quint32 *>(file.data()), file.size() / 4);

  Json upload =
      commandBody("fileUpload", Json{{"type", 3}, {"name", "big.bin"}, {"size", file.size()}, {"offset", 0}},
                  c->nextRequestId++);
  // The offset is the position of the first file byte: the JSON text's length plus one.
  for (int i = 0; i < 3; ++i) {
    // Writing the offset changes the length it is computed from, so it is repeated until it
    // settles. If the text had 120 bytes with offset 0, the passes would give 121, then 123 as the
    // text grew to 122, then 123 again.
    upload["data"]["offset"] = upload.dump().size() + 1;
  }
  // Sent without run(), because the offset depends on the finished text, request id included.
  const Reply up = c->command(upload, file);
  ASSERT_TRUE(up.ok);
  EXPECT_EQ(up.json["retCode"], 200) << up.json.dump();

  const Reply listing = run(*c, "fileInquire", Json{{"type", 3}});
  bool listed = false;
  for (const Json &entry : listing.json["data"]["fileList"]) {
    listed = listed || (entry["name"] == "big.bin" && entry["size"] == file.size());
  }
  EXPECT_TRUE(listed) << listing.json.dump();

  const Reply down = run(*c, "fileDownload", Json{{"type", 3}, {"name", "big.bin"}});
  ASSERT_TRUE(down.ok);
  EXPECT_EQ(down.json["retCode"], 200);
  const qsizetype offset = down.json["data"]["offset"].get<qsizetype>();
  EXPECT_EQ(down.json["data"]["size"], file.size());
  // JSON text escapes control characters, so the first zero byte in the data is the separator and
  // the file starts right after it.
  EXPECT_EQ(offset, down.data.indexOf('\0') + 1);
  // Taking everything from the offset on also catches extra bytes at the end. A plain == keeps a
  // failure from printing both 5 MiB arrays.
  EXPECT_TRUE(down.data.mid(offset) == file);
}

// The answer to a wrong sequence number carries the number the printer expected; once the client
// has adopted it, the next command works without a new handshake.
TEST_P(ChannelSession, IdentifiersOutOfStepAreAnsweredWithThePrintersOwn) {
  auto c = connectedClient(encrypted());
  const std::uint32_t goodSeq = c->seq;
  c->seq += 7;  // a host that lost track
  const Reply reply = run(*c, "getAllInfo", Json::object());
  ASSERT_TRUE(reply.ok);
  EXPECT_EQ(reply.control, 0x20);
  EXPECT_EQ(reply.ack, goodSeq);  // follow() adopted the printer's numbers
  const Reply again = run(*c, "getAllInfo", Json::object());
  EXPECT_EQ(again.control, 0x08);
  EXPECT_EQ(again.json["retCode"], 200);
}

TEST_P(ChannelSession, CloseEndsTheSession) {
  auto c = connectedClient(encrypted());
  // Shows that the session worked before the close, so the reset afterwards can be put down to the
  // close.
  ASSERT_TRUE(run(*c, "getPrinterSeries", Json::object()).ok);
  EXPECT_TRUE(c->close());
  // A data frame outside a session is answered with a reset code.
  const Reply after = run(*c, "getAllInfo", Json::object());
  EXPECT_EQ(after.control, 0x04);
}

TEST_P(ChannelSession, SessionSurvivesAReconnectOfTheSocket) {
  auto c = connectedClient(encrypted());
  ASSERT_EQ(run(*c, "getAllInfo", Json::object()).json["retCode"], 200);
  auto d = client(encrypted());
  // The second client makes no handshake: it carries on with the first one's numbers, which must
  // be copied after the last reply has moved them and before the first client is destroyed.
  d->seq = c->seq;
  d->ack = c->ack;
  d->pid = c->pid;
  c.reset();
  EXPECT_EQ(d->command(commandBody("getWifiInfo", Json::object(), 5)).json["retCode"], 200);
}

INSTANTIATE_TEST_SUITE_P(Channels, ChannelSession, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Encrypted" : "Plain"; });

namespace {

struct StrictFormCase {
  const char *name;
  bool strict;
  std::uint8_t expectedControl;  // of the answer to an encrypted connect request after the check
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace;
// otherwise failures would show the raw bytes of the case.
void PrintTo(const StrictFormCase &c, std::ostream *os) {
  *os << c.name;
}

// Has no SetUp of its own that starts a printer, since the test must first put the case's mode
// into the persona.
class StrictRequestForm : public SimFixture, public ::testing::WithParamInterface<StrictFormCase> {};

}  // namespace

// After the plain answer to the identity check a host that follows its channel flag
// sends the connect request plain: a strict printer refuses the encrypted one with a
// reset, the lenient printer answers it.
TEST_P(StrictRequestForm, EncryptedConnectRequestAfterThePlainCheckAnswer) {
  printer_sim::Persona persona = printer_sim::Persona::current(true);
  persona.strictRequestForm = GetParam().strict;
  startPrinter(persona);
  auto c = client(true);
  c->sendRaw("#QVScript;check;0;SIMTEST;#End\n");
  // Takes the plain answer off the stream first, so that readReply() below begins at the answer to
  // the connect request.
  ASSERT_TRUE(c->readText().startsWith("#QVScript;check;0;"));
  c->writeFrame(0x40, {});
  const Reply answer = c->readReply();
  ASSERT_TRUE(answer.ok);
  // 0x48 is the request's 0x40 together with the 0x08 seen on ordinary answers; 0x04 is the reset
  // that a command after a close also gets.
  EXPECT_EQ(answer.control, GetParam().expectedControl);
}

INSTANTIATE_TEST_SUITE_P(Modes, StrictRequestForm,
                         ::testing::Values(StrictFormCase{"Lenient", false, 0x48},
                                           StrictFormCase{"Strict", true, 0x04}),
                         [](const auto &info) { return std::string(info.param.name); });

// A persona that leaves the key out is lenient; strictness has to be asked for.
TEST(PersonaFile, StrictRequestFormIsReadFromThePersona) {
  EXPECT_FALSE(printer_sim::Persona::fromJson(Json::object()).strictRequestForm);
  EXPECT_TRUE(printer_sim::Persona::fromJson(Json{{"strictRequestForm", true}}).strictRequestForm);
}
